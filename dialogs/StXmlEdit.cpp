/*
 * Builds a dialog from the Fields description and moves values between the field table and the
 * form. Execute parses the description, lets the handlers adjust titles and values, and builds the
 * controls. A normal dialog then runs modally and hands its values to OnSetValues once accepted.
 * In emProgress mode Execute returns with the window open, and SetFieldValue and SetFieldProgress
 * feed it through UpdateField until EndProgress deletes it. Window is this builder's own form,
 * while CurrentForm is shared by all builders.
 */
#include "dialogs/StXmlEdit.h"

#include <cmath>

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QGroupBox>
#include <QPointer>

#include "base/CodePage.h"
#include "base/StrUtils.h"
#include "core/StMessages.h"
#include "dialogs/StCoreLink.h"
#include "dialogs/StFieldControls.h"
#include "dialogs/StFieldDescription.h"
#include "dialogs/frmXmlEditU.h"
#include "ui/StButton.h"
#include "ui/StPageControl.h"

namespace {

// A QPointer turns null by itself when the form is destroyed.
QPointer<TfrmXmlEdit> CurrentForm;
TProgressClock Clock;

constexpr double MsPerDay = 86400000.0;

void SetCurrentXmlEditForm(TfrmXmlEdit* Form) { CurrentForm = Form; }

} // namespace

TfrmXmlEdit* CurrentXmlEditForm() { return CurrentForm.data(); }

void TStXmlEdit::SetClock(TProgressClock NewClock) { Clock = std::move(NewClock); }
TDateTime TStXmlEdit::Now() { return Clock ? Clock() : NowDateTime(); }

TStXmlEdit::TStXmlEdit(QObject* Owner)
    : QObject(Owner)
    , EditParams(std::make_unique<TEditParams>())
    , GroupsParams(std::make_unique<TGroupsParams>())
{
}

// Deletes a progress window that is still open; after a modal run Window is already null.
TStXmlEdit::~TStXmlEdit() { delete Window.data(); }

std::string TStXmlEdit::Name() const { return FromQString(objectName()); }
void TStXmlEdit::SetName(const std::string& NewName) { setObjectName(ToQString(NewName)); }

// Null unless the owner is a widget that is itself a window.
QWidget* TStXmlEdit::OwnerForm() const
{
    auto* W = qobject_cast<QWidget*>(parent());
    return W != nullptr && W->isWindow() ? W : nullptr;
}

// The section is the owner's object name, or the builder's own name without an owner. A field
// "file" of the builder "sysDownloader" is looked up as "sysDownloader.file"; an empty result
// keeps the title from the description.
void TStXmlEdit::TranslateTitles()
{
    const std::string Own = Name();
    const std::string Section = parent() != nullptr ? FromQString(parent()->objectName()) : Own;
    for (int I = 0; I < EditParams->Count; ++I) {
        TEditItem& F = EditParams->Items[I];
        const std::string Text = DialogCore::TranslateText(Section, Own + "." + F.Id);
        if (!Text.empty())
            F.Title = Text;
    }
}

bool TStXmlEdit::Execute(TEditMode Mode)
{
    // emNone means keeping the EditMode set beforehand.
    if (Mode != emNone)
        EditMode = Mode;
    if (BeforeExecute)
        BeforeExecute(*this);
    if (Window) {
        // A progress window still open from an earlier run ends before a new window is built.
        EndProgress();
    }
    // This resets the field items, which point to the controls of the earlier form; that form has
    // to be gone by now.
    ParseFieldDescription(Fields, *EditParams, *GroupsParams);

    auto Form = std::make_unique<TfrmXmlEdit>(*this);
    Form->btnSetup->setVisible(CoreSetup);
    Form->BuildTabs();
    Form->ClearCaptionField();
    DialogCore::PrepareForm(Form.get());
    Form->btnOk->SetCaption(ToQString(DialogCore::Translate("ok", 4)));
    Form->btnCancel->SetCaption(ToQString(DialogCore::Translate("cancel", 4)));
    Form->btnCancel->setEnabled(AllowCancel);
    if (EditMode == emProgress)
        Form->SetProgressLook(!Form->btnCancel->isHidden());
    else
        Form->SetMainLook();
    Form->setWindowTitle(ToQString(Title));
    Form->setAccessibleName(ToQString(Title));

    TranslateTitles();
    if (OnTranslateValues)
        OnTranslateValues(*this, *EditParams);
    // Runs before BuildFields so that the controls start with the values and indexes set by the
    // handler.
    if (OnGetValues)
        OnGetValues(*this, *EditParams);
    Form->BuildFields();
    if (!(MultiEdit && EditMode == emEdit))
        Form->ChooseInitialFocus();

    // A dialog opened over another one (the settings from a progress window) hands the reference
    // back when it closes, so the window below keeps taking updates.
    QPointer<TfrmXmlEdit> Previous = CurrentForm;
    SetCurrentXmlEditForm(Form.get());
    Form->UseSinglePage();
    Window = Form.get();

    if (EditMode == emProgress) {
        Canceled = false;
        // The form now outlives this call: EndProgress or the destructor deletes it. The false
        // returned here does not mean that the user cancelled.
        Form.release()->OpenProgress(OwnerForm());
        return false;
    }

    // Declared after Form, so it is destroyed first: both references are put right before the form
    // is deleted, on an exception too.
    struct TRestore {
        TStXmlEdit& Edit;
        QPointer<TfrmXmlEdit> Previous;
        ~TRestore()
        {
            Edit.Window = nullptr;
            SetCurrentXmlEditForm(Previous.data());
        }
    } Restore { *this, Previous };
    const bool Ok = Form->exec() == QDialog::Accepted;
    // In emView mode nothing is read back, though the result is still true when the dialog was
    // accepted.
    if (Ok && EditMode != emView) {
        Form->ReadValues();
        if (OnSetValues)
            OnSetValues(*this, *EditParams);
    }
    return Ok;
}

void TStXmlEdit::UpdateField(
    const std::string& Id, const TVariant& Value, bool Force, const std::string& Suffix)
{
    if (!Window || CurrentForm.isNull())
        return;
    // A paused window holds the caller here, handling events until it is resumed, cancelled or
    // closed. Since those events can destroy the window, it is tested again afterwards.
    while (Window && Window->Paused() && !Canceled)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!Window)
        return;
    TEditItem& F = EditParams->FieldById(Id);
    // Skips an unchanged value, and its title with it, unless Force is set.
    if (!Force && VarSame(Value, F.Value))
        return;
    if (!Suffix.empty() && F.Box != nullptr) {
        F.Box->setTitle(ToQString(F.Title + Suffix));
        if (F.SetCaption) {
            // A minimised window shows the field's progress in its own title.
            if (Window->isMinimized())
                Window->setWindowTitle(F.Box->title());
            Window->SetCaptionField(F.Id);
        }
    }
    PutFieldValue(F, Value);
    F.Value = Value;
}

void TStXmlEdit::SetFieldValue(const std::string& Id, const TVariant& Value)
{
    UpdateField(Id, Value, false, {});
}

void TStXmlEdit::SetFieldProgress(const std::string& Id, std::int32_t Position, std::int32_t Max,
    std::uint8_t Mode, const std::string& Units)
{
    if (!Window || CurrentForm.isNull())
        return;
    TEditItem& F = EditParams->FieldById(Id);
    const TDateTime Moment = Now();
    // The clock starts at the first report and again at position 0. StartPos keeps where this run
    // began, so that the speed of a resumed transfer leaves out what was there before.
    if (Position == 0 || !F.Started) {
        F.StartTime = Moment;
        F.LastTime = Moment;
        F.Started = true;
        F.StartPos = Position;
    }
    // The product is computed in 64 bits: position 30000000 of 40000000 gives 3000000000 /
    // 40000000 = 75, although the product exceeds 32 bits. A Max of 0 gives 0 percent.
    const std::int32_t Percent
        = Max == 0 ? 0 : static_cast<std::int32_t>(static_cast<std::int64_t>(Position) * 100 / Max);
    std::string Suffix;
    if (Mode == 1)
        Suffix = " (" + std::to_string(Percent) + " %)";
    else if (Mode == 2)
        Suffix = " (" + std::to_string(Position) + Units + " / " + std::to_string(Max) + Units + ")";

    // Refreshes the estimate at most once in half a second; TDateTime counts days, hence the
    // factor.
    if ((Moment - F.LastTime) * MsPerDay >= 500) {
        F.LastTime = Moment;
        const TDateTime End = EstimateFinish(Max, Position, F.StartPos, F.StartTime, Moment);
        const auto Remaining = static_cast<std::int64_t>(std::nearbyint((End - Moment) * MsPerDay));
        const std::string UnitText = !Units.empty() ? Units : DialogCore::Translate("units", 1);
        const double Elapsed = (Moment - F.StartTime) * 86400.0;
        // From position 1000 to 5000 in 2 seconds gives 2000 units per second. With no time
        // elapsed the speed is 0, which avoids a division by zero.
        const auto Speed
            = Elapsed == 0 ? 0 : static_cast<std::int64_t>(std::nearbyint((Position - F.StartPos) / Elapsed));
        if (Remaining != 0 && F.Box != nullptr) {
            const std::string Left = DurationText(Remaining, DialogCore::Translate("days", 1), false);
            F.Box->setToolTip(ToQString(Left + "\r\n" + std::to_string(Speed) + " " + UnitText + " / s"));
        }
    }
    // Mode 2 shows the position itself, which can change while the percentage does not, so the
    // update is forced.
    UpdateField(Id, Percent, Mode == 2, Suffix);
}

void TStXmlEdit::EndProgress()
{
    // The owner's form is enabled again before the test for a window, so this happens even when
    // none is open.
    if (QWidget* Owner = OwnerForm())
        Owner->setEnabled(true);
    if (!Window)
        return;
    TfrmXmlEdit* Form = Window.data();
    if (Form->windowState() != Qt::WindowNoState) {
        Form->hide();
        Form->TimerStep();
    }
    // Both references are dropped before the deletion, so code that runs during it finds no
    // window.
    Window = nullptr;
    if (CurrentForm == Form)
        SetCurrentXmlEditForm(nullptr);
    delete Form;
}

void TStXmlEdit::EnableField(const std::string& Id, bool Enabled)
{
    EnableFieldControl(EditParams->FieldById(Id), Enabled);
}

void TStXmlEdit::ShowEmptyField(const std::string& FieldTitle)
{
    ErrorMessage(ReplaceAll(DialogCore::Translate("emptyfield"), "%s", FieldTitle));
}

// Refreshes all values from the form first, so the handler sees the current state of every field,
// and passes the id in lower case. Execute sets Window after BuildFields, so changes made while
// the form is being built are not reported.
void TStXmlEdit::NotifyChange(int Index)
{
    TEditItem& F = EditParams->Items[Index];
    if (!OnChange || F.Id.empty() || !Window)
        return;
    Window->ReadValues();
    OnChange(*this, AnsiLowerCase(F.Id), *EditParams);
}
