#include "app/FormBuild.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "ui/StSpeedButton.h"

QGroupBox* NewGroup(QWidget* Parent, const char* Name, const char* Caption)
{
    auto* Box = new QGroupBox(QString::fromUtf8(Caption), Parent);
    Box->setObjectName(QString::fromLatin1(Name));
    Box->setAccessibleName(Box->title());
    auto* Layout = new QVBoxLayout(Box);
    Layout->setContentsMargins(4, 0, 4, 1);
    Layout->setSpacing(1);
    return Box;
}

QToolBar* NewToolBar(QWidget* Parent, const char* Name)
{
    auto* Bar = new QToolBar(Parent);
    Bar->setObjectName(QString::fromLatin1(Name));
    Bar->setAccessibleName(QString::fromLatin1(Name));
    Bar->setMovable(false);
    Bar->setIconSize(QSize(16, 16));
    return Bar;
}

void RefreshAccessibleNames(QWidget* Form)
{
    for (QGroupBox* Box : Form->findChildren<QGroupBox*>()) {
        Box->setAccessibleName(Box->title());
        for (QWidget* Control : Box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!qobject_cast<QAbstractButton*>(Control))
                Control->setAccessibleName(Box->title());
    }
    for (QAbstractButton* Button : Form->findChildren<QAbstractButton*>()) {
        const QString Name = Button->text().isEmpty() ? Button->toolTip() : Button->text();
        if (!Name.isEmpty())
            Button->setAccessibleName(QString(Name).remove(QLatin1Char('&')));
    }
    for (QTabWidget* Tabs : Form->findChildren<QTabWidget*>())
        for (int i = 0; i < Tabs->count(); ++i)
            Tabs->widget(i)->setAccessibleName(Tabs->tabText(i));
}

TStSpeedButton* NewToolButton(QToolBar* Bar, const char* Name, const char* Hint, const char* Image)
{
    auto* Button = new TStSpeedButton(Bar);
    Button->setObjectName(QString::fromLatin1(Name));
    Button->SetHint(QString::fromUtf8(Hint));
    if (*Image)
        Button->SetResource(Image);
    Button->setFixedSize(23, 22);
    Bar->addWidget(Button);
    return Button;
}
