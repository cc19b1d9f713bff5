/*
 * Shows message boxes and asks for list entries and folders, with queues that can answer in place
 * of the user. Each request first takes a queued answer, then cancels if AutoCancel is on, and
 * only then opens a dialog. The hook state is one process-wide object shared by all of these, and
 * answers are used up in the order they were queued. Message boxes need the core; list and folder
 * choices do not check for it.
 */
#include "core/StMessages.h"

#include <deque>
#include <map>
#include <optional>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/StringList.h"
#include "core/QtText.h"
#include "core/StAppCore.h"
#include "core/StCoreHandlers.h"
#include "core/StTranslateUtils.h"
#include "core/TfrmMessage.h"

namespace {

struct THooks {
    // One queue per kind: an answer queued for one kind of box is not used by another.
    std::map<TMessageKind, std::deque<int>> Answers;
    std::deque<int> ListIndexes;
    std::deque<std::string> Folders;
    bool AutoCancel = false;
    std::vector<StDialogHooks::TShownMessage> Shown;
};

constexpr std::size_t MaxShown = 256;

THooks& Hooks()
{
    static THooks hooks;
    return hooks;
}

template <class T> std::optional<T> PopFront(std::deque<T>& queue)
{
    if (queue.empty())
        return std::nullopt;
    T value = std::move(queue.front());
    queue.pop_front();
    return value;
}

// Returns the box's modal result, or mrCancel when no core exists. The box is built and recorded
// even when a queued answer or AutoCancel keeps it from opening, so ShownMessages lists those too.
int RunBox(TMessageKind kind, std::string_view text, std::string_view caption, std::string_view source = {},
    std::string_view sourceCaption = {}, bool sysInfo = false)
{
    if (!RequireCore())
        return mrCancel;
    TfrmMessage box(kind);
    box.Setup(text, caption, source, sourceCaption, sysInfo);
    // A long session keeps only the latest boxes.
    std::vector<StDialogHooks::TShownMessage>& shown = Hooks().Shown;
    if (shown.size() >= MaxShown)
        shown.erase(shown.begin());
    // Recorded before exec, so the entry exists while the box is open. The button is tested with
    // isHidden because isVisible is false for a child of a window not yet shown.
    shown.push_back({ kind, FromQString(box.windowTitle()), std::string(text), std::string(source),
        std::string(sourceCaption), !box.btnSysInfo->isHidden(), MessageNesting(), box.pos() });
    if (const std::optional<int> answer = PopFront(Hooks().Answers[kind]))
        return *answer;
    if (Hooks().AutoCancel)
        return mrCancel;
    return box.exec();
}

// The list dialog of the core, used until a higher layer installs its own.
int PlainSelectFromList(std::string_view title, const TStringList& list)
{
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("frmSelectFromList"));
    dialog.setWindowTitle(ToQString(title));
    dialog.setMinimumWidth(260);
    auto* label = new QLabel(ToQString(title), &dialog);
    label->setObjectName(QStringLiteral("lblTitle"));
    auto* combo = new QComboBox(&dialog);
    combo->setObjectName(QStringLiteral("c"));
    combo->setAccessibleName(ToQString(title));
    label->setBuddy(combo);
    for (const std::string& line : list)
        combo->addItem(ToQString(line));
    // The first entry is preselected; an empty list has none, so OK then returns -1 just as Cancel
    // does.
    combo->setCurrentIndex(list.Empty() ? -1 : 0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->setObjectName(QStringLiteral("btnsMain"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOk"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    // Without a core the buttons keep Qt's own texts.
    if (AppCore) {
        buttons->button(QDialogButtonBox::Ok)->setText(ToQString(AppCore->Translate("ok", tfKeepAmpersands)));
        buttons->button(QDialogButtonBox::Cancel)
            ->setText(ToQString(AppCore->Translate("cancel", tfKeepAmpersands)));
    }
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addWidget(combo);
    layout->addWidget(buttons);
    if (AppCore)
        AppCore->ApplyFont(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    return combo->currentIndex();
}

} // namespace

void InfoMessage(std::string_view text, std::string_view caption) { RunBox(mkInfo, text, caption); }

void ErrorMessage(std::string_view text, std::string_view caption, std::string_view source,
    std::string_view sourceCaption, bool sysInfo)
{
    RunBox(mkError, text, caption, source, sourceCaption, sysInfo);
}

bool ConfirmMessage(std::string_view text, std::string_view caption)
{
    // AutoCancel and a missing core give mrCancel, which counts as no.
    return RunBox(mkConfirm, text, caption) == mrOk;
}

int ConfirmCancelMessage(std::string_view text, std::string_view caption)
{
    const int result = RunBox(mkConfirmCancel, text, caption);
    // 1 is yes, 0 is no and 2 is any other result, such as the mrCancel of AutoCancel or a missing
    // core.
    return result == mrOk ? 1 : result == mrNo ? 0 : 2;
}

int SelectFromList(std::string_view title, const TStringList& list)
{
    // Used up even when it does not fit the list: with 3 entries a queued 3 gives -1.
    if (const std::optional<int> index = PopFront(Hooks().ListIndexes))
        return *index >= 0 && *index < list.Count() ? *index : -1;
    if (Hooks().AutoCancel)
        return -1;
    const int index = CoreHandlers().SelectFromList ? CoreHandlers().SelectFromList(title, list)
                                                    : PlainSelectFromList(title, list);
    // A handler's index gets the same range check, so callers receive an index inside the list or
    // -1.
    return index >= 0 && index < list.Count() ? index : -1;
}

bool SelectFolder(std::string_view title, std::string& folder)
{
    // Cleared first, so a false return leaves no old path in folder. A queued empty path acts like
    // a cancelled dialog.
    folder.clear();
    std::optional<std::string> chosen = PopFront(Hooks().Folders);
    if (!chosen && Hooks().AutoCancel)
        return false;
    if (!chosen)
        chosen = FromQPath(QFileDialog::getExistingDirectory(QApplication::activeWindow(), ToQString(title)));
    folder = *chosen;
    return !folder.empty();
}

namespace StDialogHooks {

void QueueNextAnswer(TMessageKind kind, int modalResult) { Hooks().Answers[kind].push_back(modalResult); }

void QueueNextListIndex(int index) { Hooks().ListIndexes.push_back(index); }

void QueueNextFolder(const std::string& folder) { Hooks().Folders.push_back(folder); }

void SetAutoCancel(bool on) { Hooks().AutoCancel = on; }

bool AutoCancelling() { return Hooks().AutoCancel; }

// Leaves AutoCancel and the recorded boxes unchanged.
void ClearNextAnswers()
{
    Hooks().Answers.clear();
    Hooks().ListIndexes.clear();
    Hooks().Folders.clear();
}

// Refers to the live list: the next box changes it, so copy what must outlast that.
const std::vector<TShownMessage>& ShownMessages() { return Hooks().Shown; }

void ClearShownMessages() { Hooks().Shown.clear(); }

} // namespace StDialogHooks
