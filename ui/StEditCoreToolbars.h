// Small toolbars that serve a source panel: clipboard (cut, copy, paste) and search (find,
// find next, replace). They keep their buttons' enabled state in step with the panel.
#pragma once

#include <string>
#include <vector>

#include <QFrame>
#include <QPointer>

#include "ui/StEditCoreMain.h"

class TStSpeedButton;

class TStEditCoreBasePanel : public QFrame {
    Q_OBJECT
public:
    explicit TStEditCoreBasePanel(QWidget* parent = nullptr);

    TStEditCoreMain* EditMain() const { return FEditMain; }
    void SetEditMain(TStEditCoreMain* Value);
    // Refreshes the buttons' enabled state.
    virtual void UpdateState() { }

protected:
    bool event(QEvent* event) override;

private:
    QPointer<TStEditCoreMain> FEditMain;
};

class TStEditCoreBaseTlb : public TStEditCoreBasePanel {
    Q_OBJECT
public:
    explicit TStEditCoreBaseTlb(QWidget* parent = nullptr);

    void UpdateState() override { }
    // One of the toolbar's buttons was clicked.
    virtual void ButtonClick(TStSpeedButton* Button);
    TStSpeedButton* Button(const std::string& ImageName) const;

protected:
    TStSpeedButton* AddButton(const std::string& ImageName, const char* HintKey, int Left);

private:
    std::vector<TStSpeedButton*> FButtons;
};

class TStEditCoreClipTlb : public TStEditCoreBaseTlb {
    Q_OBJECT
public:
    explicit TStEditCoreClipTlb(QWidget* parent = nullptr);

    void UpdateState() override;
    void ButtonClick(TStSpeedButton* Button) override;
    // "paste" follows the clipboard.
    void ClipboardChanged();
};

class TStEditCoreFindTlb : public TStEditCoreBaseTlb {
    Q_OBJECT
public:
    explicit TStEditCoreFindTlb(QWidget* parent = nullptr);

    void UpdateState() override;
    void ButtonClick(TStSpeedButton* Button) override;
};
