/*
 * Saves the state of a form with one control of each kind and checks that a second form with the
 * same object names gets it back. SaveLayout stores the values, PrepareForm puts them into the new
 * form, and the names make up section names such as frmControls.pgcPages. The form counts its own
 * signals, so a test can tell whether a restored value also ran its handler.
 */
#include <QComboBox>
#include <QHeaderView>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>

#include "CoreTestSupport.h"
#include "core/StFormComponents.h"
#include "core/StSaveState.h"

namespace {

// One tagged control of every kind whose state is kept.
struct TControlsForm : QWidget {
    TControlsForm()
    {
        setObjectName(QStringLiteral("frmControls"));
        resize(400, 300);
        list = Named(new QTreeWidget(this), "lsvList");
        list->setColumnCount(2);
        pages = Named(new QTabWidget(this), "pgcPages");
        for (const char* page : { "tabOne", "tabTwo", "tabThree" })
            pages->addTab(Named(new QWidget, page), QLatin1String(page));
        radio = Named(new QRadioButton(this), "chkRadio");
        speed = Named(new QToolButton(this), "btnSpeed");
        speed->setCheckable(true);
        combo = Named(new QComboBox(this), "cmbChoice");
        combo->addItems({ QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three") });
        panel = Named(new QWidget(this), "pnlLeft");
        SetAlign(panel, alLeft);
        panel->resize(120, 300);
        hidden = Named(new QWidget(this), "pnlHidden");
        // The counters are connected last: adding the first page or the first combo item already
        // changes the current one and would be counted.
        connect(pages, &QTabWidget::currentChanged, this, [this] { ++PageChanges; });
        connect(speed, &QToolButton::clicked, this, [this] { ++SpeedClicks; });
        connect(combo, &QComboBox::currentTextChanged, this, [this] { ++ComboChanges; });
    }
    // Sets the name the saved state is found by, and Tag 5, which lies in the range 1 to 9 that
    // LayoutTest shows to be kept.
    template <class T> T* Named(T* widget, const char* name)
    {
        widget->setObjectName(QLatin1String(name));
        SetTag(widget, 5);
        return widget;
    }
    QTreeWidget* list;
    QTabWidget* pages;
    QRadioButton* radio;
    QToolButton* speed;
    QComboBox* combo;
    QWidget* panel;
    QWidget* hidden;
    int PageChanges = 0;
    int SpeedClicks = 0;
    int ComboChanges = 0;
};

class ControlsStateTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        InstallLanguages();
        MakeCore();
    }
};

TEST_F(ControlsStateTest, EveryKindKeepsItsStateAndRunsItsHandler)
{
    {
        // The inner scope destroys this form before the second one is made, so no value can come
        // from a live widget.
        TControlsForm form;
        Core->PrepareForm(&form);
        form.list->header()->resizeSection(1, 77);
        form.pages->setCurrentIndex(2);
        form.radio->setChecked(true);
        form.speed->setChecked(true);
        form.combo->setCurrentIndex(1);
        form.panel->resize(150, 300);
        form.hidden->hide();
        Core->SaveLayout(&form);
    }
    TControlsForm form;
    Core->PrepareForm(&form);
    EXPECT_EQ(form.list->header()->sectionSize(1), 77);
    EXPECT_EQ(form.pages->currentIndex(), 2);
    EXPECT_EQ(form.PageChanges, 1);
    EXPECT_TRUE(form.radio->isChecked());
    EXPECT_TRUE(form.speed->isChecked());
    // setChecked() alone does not emit clicked, so a count of 1 shows that the restore went
    // further than setting the state.
    EXPECT_EQ(form.SpeedClicks, 1);
    EXPECT_EQ(form.combo->currentText(), QStringLiteral("two"));
    EXPECT_EQ(form.ComboChanges, 1);
    EXPECT_EQ(form.panel->width(), 150);
    // The form is never shown, so isVisible() would be false for both panels; isHidden() tells the
    // one hidden on purpose from the other.
    EXPECT_TRUE(form.hidden->isHidden());
    EXPECT_FALSE(form.panel->isHidden());
}

TEST_F(ControlsStateTest, PageIndexBeyondTheLastKeepsTheShownPage)
{
    // Three pages have the indices 0 to 2, so 7 points at none of them.
    WriteFile("User/layout.dat", "[frmControls.pgcPages]\r\nActive=7\r\n");
    TControlsForm form;
    // Starting on page 1 rather than 0 would reveal a fallback to the first page.
    form.pages->setCurrentIndex(1);
    Core->PrepareForm(&form);
    EXPECT_EQ(form.pages->currentIndex(), 1);
}

} // namespace
