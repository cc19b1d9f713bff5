// The window a dialog builder generates: tabs of framed value controls above a row of buttons.
// Modal for data entry and settings, a non-modal tool window in progress mode.
#pragma once

#include <string>

#include <QDialog>

#include "dialogs/StXmlEditTypes.h"

class QAction;
class QFrame;
class QScrollArea;
class QTimer;
class TStButton;
class TStPageControl;
class TStXmlEdit;

class TfrmXmlEdit : public QDialog {
    Q_OBJECT
public:
    explicit TfrmXmlEdit(TStXmlEdit& Edit);
    ~TfrmXmlEdit() override;

    TStXmlEdit& XmlEdit() { return Edit; }

    // Design coordinates scaled to the window font.
    int Scaled(int DesignPixels) const;

    // One tab per group of the table (after the main tab).
    void BuildTabs();
    // Frames and value controls for every field, placed by the running X and per-tab tops.
    void BuildFields();
    // The first field that is to take the focus when the window shows; -1 for none.
    void ChooseInitialFocus();
    // A description without groups puts its fields straight into a lowered panel.
    void UseSinglePage();
    // Other modes: the main tab's caption and picture.
    void SetMainLook();
    // Progress mode: the buttons and window style of a progress window.
    void SetProgressLook(bool OkHidden);

    // Value and ItemIndex of every applied field from its control.
    void ReadValues();
    void FocusField(int Index);
    // Progress mode.
    void OpenProgress(QWidget* OwnerForm);
    void TimerStep();
    bool Paused() const { return IsPaused; }
    void SetCaptionField(const std::string& Id);
    const std::string& CaptionField() const { return CaptionId; }
    void ClearCaptionField() { CaptionId.clear(); }

    TStButton* btnOk;
    TStButton* btnCancel;
    TStButton* btnMinimize;
    TStButton* btnPause;
    TStButton* btnSetup;
    QWidget* pnlButtons;
    QFrame* pnlClient;
    TStPageControl* pgcMain;
    QWidget* tabMain;
    QScrollArea* pnlScrollMain;
    QAction* actOk;
    QAction* actCancel;
    QTimer* tmrMain;

    // Test hook: called once the window has shown and its fields have notified their values.
    static void SetShownHook(std::function<void(TfrmXmlEdit&)> Hook);

public slots:
    void done(int Result) override;
    void reject() override;

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    void Changed(QWidget* Control);
    void ToggleInclude(int Index);
    void PauseClick();
    void CancelClick();
    void MinimizeClick();
    void SetupClick();
    void SizeToContent();
    QWidget* MainContainer() const;

    TStXmlEdit& Edit;
    TEditParams& Params;
    double Scale = 1.0;
    int ContentHeight = 0;
    int ContentWidth = 0;
    int FocusIndex = -1;
    bool Shown = false;
    QWidget* OwnerForm = nullptr;
    Qt::WindowStates OwnerState {};
    std::string CaptionId;
    bool IsPaused = false;
};
