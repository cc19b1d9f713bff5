// The message boxes every window shows its messages with, and the two standard choices (an entry
// of a list, a folder). Texts are Windows-1250; captions and button texts follow the language.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <QPoint>

class TStringList;

// Results of a box, as the buttons set them.
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrNo = 7;

enum TMessageKind { mkInfo, mkError, mkConfirm, mkConfirmCancel };

void InfoMessage(std::string_view text, std::string_view caption = {});
// With a source, F12 or the source button shows it in a second box that offers the report
// window; sysInfo offers the report window at once.
void ErrorMessage(std::string_view text, std::string_view caption = {}, std::string_view source = {},
    std::string_view sourceCaption = {}, bool sysInfo = false);
// True for yes; Esc or closing the box count as no.
bool ConfirmMessage(std::string_view text, std::string_view caption = {});
// 1 yes, 0 no, 2 cancel (also Esc and closing the box).
int ConfirmCancelMessage(std::string_view text, std::string_view caption = {});
// Index of the chosen entry, the first one preselected; -1 when cancelled or the list is empty.
int SelectFromList(std::string_view title, const TStringList& list);
// The chosen folder goes to folder (empty when none was chosen).
bool SelectFolder(std::string_view title, std::string& folder);

// Boxes open at this moment; each box is placed counter × 10 pixels right of and below the centre.
int MessageNesting();

// Test hooks: queued answers stand in for the user, so that no test and no window built on these
// boxes waits in a modal loop. A box whose kind has a queued answer is built as usual, recorded
// and answered with it without being shown.
namespace StDialogHooks {

struct TShownMessage {
    TMessageKind Kind;
    std::string Caption;
    std::string Text;
    std::string Source;
    std::string SourceCaption;
    bool SysInfo = false;
    int Nesting = 0;
    QPoint Position;
};

// modalResult: mrOk, mrNo or mrCancel (info and error boxes take any).
void QueueNextAnswer(TMessageKind kind, int modalResult);
void QueueNextListIndex(int index);
// An empty folder stands for a cancelled choice.
void QueueNextFolder(const std::string& folder);
// Boxes without a queued answer are answered as cancelled instead of being shown.
void SetAutoCancel(bool on);
bool AutoCancelling();
void ClearNextAnswers();
// The boxes shown or answered so far (the latest 256), oldest first.
const std::vector<TShownMessage>& ShownMessages();
void ClearShownMessages();

} // namespace StDialogHooks
