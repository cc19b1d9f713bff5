// A page control whose tabs the system draws itself: the tab picture in colour on the active
// tab, in grey on the others and on a lone page.
#pragma once

#include <QTabBar>
#include <QTabWidget>

class TStTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit TStTabBar(QWidget* parent = nullptr);

    // With an application core, owner drawing follows its GrayedInactive setting.
    bool OwnerDraw = true;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TStPageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit TStPageControl(QWidget* parent = nullptr);

    TStTabBar* Tabs() const { return FTabs; }

private:
    TStTabBar* FTabs;
};
