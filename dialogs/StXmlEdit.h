// A dialog built at run time from a field description: data-entry dialogs (new, edit, view,
// multi-edit), settings dialogs with tabs, and non-modal progress windows the host updates while
// it works. All values travel through the parameter block handed to the host's events.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QObject>
#include <QPointer>

#include "base/DateTimeUtils.h"
#include "base/StringList.h"
#include "dialogs/StXmlEditTypes.h"
#include "dialogs/frmXmlEditU.h"

class QWidget;
class TStXmlEdit;

enum TEditMode : std::uint8_t { emNew, emEdit, emView, emProgress, emNone };

using TNotifyEvent = std::function<void(TStXmlEdit& Sender)>;
using TOnValues = std::function<void(TStXmlEdit& Sender, TEditParams& Params)>;
using TOnGetCombo = std::function<void(
    TStXmlEdit& Sender, const std::string& Id, TEditParams& Params, TStringList& Values)>;
// Id is lower-cased.
using TOnChange = std::function<void(TStXmlEdit& Sender, const std::string& Id, TEditParams& Params)>;
// The moment progress estimates use; replaceable so that tests control time.
using TProgressClock = std::function<TDateTime()>;

class TStXmlEdit : public QObject {
    Q_OBJECT
public:
    // The owner (QObject parent) names the translation section; a window owner is the owner form
    // that a progress window disables.
    explicit TStXmlEdit(QObject* Owner = nullptr);
    ~TStXmlEdit() override;

    std::string Title;
    TStringList Fields;
    TEditMode EditMode = emNew;
    bool MultiEdit = false;
    bool AllowCancel = true;
    bool Canceled = false;
    bool CoreSetup = false;
    TNotifyEvent BeforeExecute;
    TOnValues OnGetValues;
    TOnValues OnSetValues;
    TOnValues OnCheckValues;
    TOnGetCombo OnGetCombo;
    TOnValues OnTranslateValues;
    TOnChange OnChange;

    TEditParams& Params() { return *EditParams; }
    TGroupsParams& Groups() { return *GroupsParams; }
    // The component's name (its object name).
    std::string Name() const;
    void SetName(const std::string& Name);

    // Modal modes: true when the user confirmed with OK. emProgress opens the progress window
    // and returns false; emNone keeps the current mode.
    bool Execute(TEditMode Mode);
    // In an open window: shows Value when it differs from the field's stored one.
    void SetFieldValue(const std::string& Id, const TVariant& Value);
    // Mode 1: " (n %)" after the title; 2: " (pos units / max units)"; else no suffix.
    void SetFieldProgress(const std::string& Id, std::int32_t Position, std::int32_t Max, std::uint8_t Mode,
        const std::string& Units);
    void EndProgress();
    void EnableField(const std::string& Id, bool Enabled);
    void ShowEmptyField(const std::string& Title);

    // The window's on-show and change handling call back into the component.
    void NotifyChange(int Index);
    static void SetClock(TProgressClock Clock);
    static TDateTime Now();

private:
    void UpdateField(const std::string& Id, const TVariant& Value, bool Force, const std::string& Suffix);
    QWidget* OwnerForm() const;
    void TranslateTitles();

    std::unique_ptr<TEditParams> EditParams;
    // The window this component has open: its progress window, or its dialog while it runs.
    QPointer<TfrmXmlEdit> Window;
    std::unique_ptr<TGroupsParams> GroupsParams;
};

// The builder window that is open, or none.
TfrmXmlEdit* CurrentXmlEditForm();
