// A window that shows every control of the system at work, for looking at them side by side
// with pictures in colour or greyed until hot.
#pragma once

#include <QWidget>

class QCheckBox;
class QMenu;
class TStEditCoreMain;
class TStListView;
class TStPageControl;
class TStTreeView;

class TfrmControlsGallery : public QWidget {
    Q_OBJECT
public:
    explicit TfrmControlsGallery(QWidget* parent = nullptr);

    // Pictures greyed until hot (the core's setting, when there is a core), or always in colour.
    void SetGrayedInactive(bool Value);

    QCheckBox* chkGrayed;
    TStEditCoreMain* edcSource;
    TStListView* lsvRows;
    TStTreeView* trvXml;
    TStPageControl* pgcPages;
    QMenu* mnuButton;
};
