/*
 * Hosts a Scintilla editor in a panel that takes and returns Windows-1250 text, while the editor
 * holds UTF-8 and counts positions in bytes. Key releases caught by the event filter and the
 * public commands lead into one search routine, which reads its settings from a find dialog shared
 * by all panels. Caret, selection and read-only changes go out as an event to the children of the
 * panel's window. The lexer belongs to the panel and not to the editor, so it has to be detached
 * before it is destroyed.
 */
#include "ui/StEditCoreMain.h"

#include <array>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>
#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerpascal.h>
#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include "base/CodePage.h"
#include "ui/StCoreLink.h"
#include "ui/frmEditCoreFind.h"

namespace {

// The one find dialog of all panels.
QPointer<TfrmEditCoreFind> FindDialog;

// The hypertext lexer that starts in PHP code rather than in HTML text.
class TStPhpLexer : public QsciLexerHTML {
public:
    const char* language() const override { return "PHP"; }
    const char* lexer() const override { return "phpscript"; }
};

// The editor tells its panel when the read-only flag changes.
class TStSynMemo : public QsciScintilla {
public:
    TStSynMemo(TStEditCoreMain* panel)
        : QsciScintilla(panel)
        , Panel(panel)
    {
    }
    void setReadOnly(bool ro) override
    {
        QsciScintilla::setReadOnly(ro);
        Panel->NotifyState();
    }

private:
    TStEditCoreMain* Panel;
};

// ASCII reads the same in Windows-1250 and UTF-8: whole runs of it are copied, and the other
// bytes take the code page's UTF-8 form, asked of it once per byte value. A page of many
// megabytes loads quickly so.
std::string PageToUtf8(std::string_view text)
{
    // Built on the first call and kept. Byte b has its form at index b - 0x80, so 0x8A is found at
    // 10.
    static const auto high = [] {
        std::array<std::string, 128> forms;
        for (int b = 0x80; b < 0x100; ++b)
            forms[static_cast<std::size_t>(b - 0x80)] = Cp1250ToUtf8(std::string(1, static_cast<char>(b)));
        return forms;
    }();
    std::string out;
    // An eighth more than the input is only an estimate for the longer forms; the string still
    // grows if a text needs more.
    out.reserve(text.size() + text.size() / 8);
    std::size_t i = 0;
    // Each pass takes one run of ASCII and the run of high bytes behind it. One of the two may be
    // empty but not both, so i moves on every time.
    while (i < text.size()) {
        std::size_t j = i;
        while (j < text.size() && static_cast<unsigned char>(text[j]) < 0x80)
            ++j;
        out.append(text.data() + i, j - i);
        for (; j < text.size() && static_cast<unsigned char>(text[j]) >= 0x80; ++j)
            out += high[static_cast<unsigned char>(text[j]) - 0x80u];
        i = j;
    }
    return out;
}

// Decides word boundaries for the "whole word" option. Bytes of accented letters and the
// underscore do not count as word characters, so "cat" is refused in "cats" but accepted in
// "cat_1".
bool IsAsciiAlnum(int ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
}

// The range that "selected text" searches, remembered when the dialog is shown so that the
// repeats of F3 and "all" go on through the rest of it.
struct TScope {
    long Start = 0;
    long End = 0;
};
TScope SelectedScope;

// QScintilla does work in proportion to the whole text for every modification it hears of, so a
// long run of replacements keeps those notices off and reports one text change at the end.
class TQuietEdits {
public:
    // Keeps the old event mask and sets an empty one. The mask governs modification notices only,
    // so the update notice that drives NotifyState still arrives.
    explicit TQuietEdits(QsciScintilla* editor)
        : Editor(editor)
        , Mask(editor->SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK))
    {
        Editor->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, 0UL);
    }
    ~TQuietEdits()
    {
        if (!Editor)
            return;
        // The mask comes back before the signal, so whoever edits the text in answer to
        // textChanged is heard normally again.
        Editor->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, static_cast<unsigned long>(Mask));
        if (Changed)
            emit Editor->textChanged();
    }
    TQuietEdits(const TQuietEdits&) = delete;
    TQuietEdits& operator=(const TQuietEdits&) = delete;

    // Set by the search once it has replaced something; a search that only finds text reports no
    // change.
    bool Changed = false;

private:
    // Guarded, because a question shown during the search runs its own event loop, in which the
    // editor may be destroyed.
    QPointer<QsciScintilla> Editor;
    long Mask;
};

} // namespace

TStEditCoreMain::TStEditCoreMain(QWidget* parent)
    : QWidget(parent)
    , FEditor(new TStSynMemo(this))
{
    resize(450, 300);
    FEditor->setObjectName(QStringLiteral("Editor"));
    FEditor->setUtf8(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FEditor);
    FEditor->installEventFilter(this);
    // Scrolling and pure content updates come through the same signal; only those with the
    // selection flag, which also covers caret moves, are passed on.
    connect(FEditor, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if (updated & QsciScintillaBase::SC_UPDATE_SELECTION)
            NotifyState();
    });
    SetSyntax(TSyntaxType::etPascal);
}

TStEditCoreMain::~TStEditCoreMain()
{
    // The guarded pointer becomes null here, so the next search in another panel creates a new
    // dialog.
    delete FindDialog;
    // Members are destroyed before the child widgets, so FLexer goes while the editor still lives;
    // without this the editor would keep a pointer to a deleted lexer.
    FEditor->setLexer(nullptr);
}

// Replaces the lexer in a fixed order: detach the old one, destroy it, create the new one, attach
// it. Destroying it first would leave the editor with a dangling pointer for a moment.
void TStEditCoreMain::SetSyntax(TSyntaxType Value)
{
    FEditor->setLexer(nullptr);
    FLexer.reset();
    FSyntax = Value;
    switch (Value) {
    case TSyntaxType::etPascal:
        FLexer = std::make_unique<QsciLexerPascal>();
        break;
    case TSyntaxType::etHtml: {
        auto html = std::make_unique<QsciLexerHTML>();
        QFont plain = html->defaultFont(QsciLexerHTML::Default);
        plain.setBold(false);
        plain.setItalic(false);
        html->setColor(Qt::black, QsciLexerHTML::Tag);
        for (int style : { QsciLexerHTML::HTMLValue, QsciLexerHTML::HTMLDoubleQuotedString,
                 QsciLexerHTML::HTMLSingleQuotedString, QsciLexerHTML::HTMLNumber })
            html->setColor(QColor(0, 0, 255), style);
        for (int style : { QsciLexerHTML::Attribute, QsciLexerHTML::UnknownAttribute }) {
            html->setColor(QColor(0x80, 0x80, 0x80), style);
            html->setFont(plain, style);
        }
        html->setFont(plain, QsciLexerHTML::UnknownTag);
        FLexer = std::move(html);
        break;
    }
    case TSyntaxType::etPhp:
        FLexer = std::make_unique<TStPhpLexer>();
        break;
    case TSyntaxType::etCss:
        FLexer = std::make_unique<QsciLexerCSS>();
        break;
    case TSyntaxType::etSql:
        FLexer = std::make_unique<QsciLexerSQL>();
        break;
    }
    FEditor->setLexer(FLexer.get());
}

std::string TStEditCoreMain::Text() const
{
    // The length is in UTF-8 bytes. The buffer has one byte more for the closing zero, which is
    // cut off again before the conversion.
    const long length = FEditor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    std::string utf8(static_cast<std::size_t>(length) + 1, '\0');
    FEditor->SendScintilla(
        QsciScintillaBase::SCI_GETTEXT, static_cast<unsigned long>(length + 1), utf8.data());
    utf8.resize(static_cast<std::size_t>(length));
    return Utf8ToCp1250(utf8);
}

void TStEditCoreMain::SetText(std::string_view Value)
{
    const std::string utf8 = PageToUtf8(Value);
    // The flag is switched by direct messages and not through setReadOnly, so lifting and
    // restoring it sends no state notices.
    const bool readOnly = FEditor->isReadOnly();
    // A read-only editor refuses every change, the host's own included.
    FEditor->SendScintilla(QsciScintillaBase::SCI_SETREADONLY, 0L);
    FEditor->SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0UL, utf8.c_str());
    // Without this, Undo would step back from the newly loaded text to the former one.
    FEditor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    FEditor->SendScintilla(QsciScintillaBase::SCI_SETREADONLY, readOnly ? 1L : 0L);
}

bool TStEditCoreMain::ReadOnly() const { return FEditor->isReadOnly(); }

void TStEditCoreMain::SetReadOnly(bool Value) { FEditor->setReadOnly(Value); }

bool TStEditCoreMain::CanEdit() const { return FEditor && !FEditor->isReadOnly(); }

bool TStEditCoreMain::HasSelection() const { return FEditor->hasSelectedText(); }

// Offers the event to each direct child widget of the window until one accepts it. Widgets nested
// deeper do not get it, and a panel that is itself the window has nobody to tell.
void TStEditCoreMain::NotifyState()
{
    QWidget* owner = window();
    if (owner == this)
        return;
    for (QObject* child : owner->children()) {
        if (!child->isWidgetType())
            continue;
        QEvent notice(static_cast<QEvent::Type>(EditCoreStateEvent));
        // Qt creates events already accepted; left so, the loop would stop after the first child
        // even if that one ignored the notice.
        notice.setAccepted(false);
        QCoreApplication::sendEvent(child, &notice);
        if (notice.isAccepted())
            break;
    }
}

// Acts on key release, when the editor has already handled the press; for Insert the mode has
// therefore changed by the time the notice goes out. The release is then passed on to the base
// filter.
bool TStEditCoreMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FEditor && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        if (key->key() == Qt::Key_Insert)
            NotifyState(); // the editor reports no change of its insert mode
        else if (key->key() == Qt::Key_F3)
            FindNext();
        else if (ctrl && key->key() == Qt::Key_F)
            Find();
        else if (ctrl && key->key() == Qt::Key_R)
            Replace();
    }
    return QWidget::eventFilter(watched, event);
}

void TStEditCoreMain::Find() { Search(false, false, true, 0); }

// Repeats with the settings still in the dialog, without showing it. Replace mode is off, so F3
// after a replacement only finds the next match.
void TStEditCoreMain::FindNext() { Search(true, false, true, 0); }

void TStEditCoreMain::Replace()
{
    if (CanEdit())
        Search(false, true, true, 0);
}

// Finds or replaces from the dialog's settings. A new search shows the dialog, a repeat does not.
// Each pass of the loop picks a range, searches it, checks word boundaries, then selects or
// replaces the match; without "all" it ends after one match.
void TStEditCoreMain::Search(bool Repeat, bool ReplaceMode, bool ReportNotFound, int Preset)
{
    if (!FindDialog)
        FindDialog = new TfrmEditCoreFind(this);
    TfrmEditCoreFind& dialog = *FindDialog;
    dialog.SetReplaceMode(ReplaceMode);
    auto send = [this](unsigned int message, unsigned long w = 0, long l = 0) {
        return FEditor->SendScintilla(message, w, l);
    };
    if (!Repeat) {
        const bool selection = FEditor->hasSelectedText();
        dialog.chkSelected->setEnabled(selection);
        (selection ? dialog.chkSelected : dialog.chkGlobal)->setChecked(true);
        // Taken before the dialog opens and before the first match is selected, since selecting a
        // match overwrites the user's own selection.
        SelectedScope = { send(QsciScintillaBase::SCI_GETSELECTIONSTART),
            send(QsciScintillaBase::SCI_GETSELECTIONEND) };
    }
    // A repeat does not execute the dialog, so this value is what result() returns below. It
    // clears an earlier mrAll, which would otherwise make F3 run through all matches.
    dialog.setResult(Preset);
    if (!Repeat) {
        const int result = dialog.Execute();
        if (result != QDialog::Accepted && result != TfrmEditCoreFind::mrAll)
            return;
    }
    // The strings are UTF-8 like the editor's text, so their sizes can be set against its byte
    // positions.
    const std::string needle = dialog.edtText->text().toStdString();
    const std::string replacement = dialog.edtReplace->text().toStdString();
    const bool global = dialog.chkGlobal->isChecked();
    const bool all = dialog.result() == TfrmEditCoreFind::mrAll;
    const int flags = dialog.chkCase->isChecked() ? QsciScintillaBase::SCFIND_MATCHCASE : 0;
    const bool whole = dialog.chkWhole->isChecked();
    const bool prompt = dialog.chkPrompt->isChecked();
    const QString notFound = CoreTranslate("textnotfound", 0);
    const QString query = CoreTranslate("replacequery", 0);
    const QPointer<TStEditCoreMain> self(this);

    const bool quick = ReplaceMode && all && !prompt;
    TQuietEdits quiet(FEditor);
    // "All" goes on from the caret, which follows each replacement, until nothing is left.
    bool first = true;
    while (self && !needle.empty()) {
        const long caret = send(QsciScintillaBase::SCI_GETCURRENTPOS);
        long start = caret;
        long end = send(QsciScintillaBase::SCI_GETLENGTH);
        if (!global) {
            // With 100 to 200 selected, a new search starts at 100 although the caret may stand at
            // 200. After a match at 120 to 125 the caret is at 125, and the next pass or F3
            // searches 125 to 200. A caret before the scope is moved up to its start.
            start = std::max(SelectedScope.Start, first && !Repeat ? SelectedScope.Start : caret);
            end = SelectedScope.End;
        }
        long found = -1;
        // Scintilla searches backwards when the target's start lies behind its end, so an
        // exhausted range must not reach it.
        if (start < end) {
            send(QsciScintillaBase::SCI_SETSEARCHFLAGS, static_cast<unsigned long>(flags));
            send(QsciScintillaBase::SCI_SETTARGETRANGE, static_cast<unsigned long>(start), end);
            found = FEditor->SendScintilla(QsciScintillaBase::SCI_SEARCHINTARGET,
                static_cast<unsigned long>(needle.size()), needle.c_str());
        }
        if (found >= 0 && whole) {
            // Only the first occurrence is looked at; the scope's edges count as boundaries.
            const long after = send(QsciScintillaBase::SCI_GETTARGETEND);
            if ((found > start
                    && IsAsciiAlnum(static_cast<int>(
                        send(QsciScintillaBase::SCI_GETCHARAT, static_cast<unsigned long>(found - 1)))))
                || (after < end
                    && IsAsciiAlnum(static_cast<int>(
                        send(QsciScintillaBase::SCI_GETCHARAT, static_cast<unsigned long>(after))))))
                found = -1;
        }
        if (found < 0) {
            // In an "all" run the message appears only if the very first pass finds nothing;
            // running out of matches later is the normal end.
            if (ReportNotFound && first)
                CoreInfoMessage(notFound);
            if (quick && !first)
                send(QsciScintillaBase::SCI_SCROLLCARET);
            return;
        }
        const long matchEnd = send(QsciScintillaBase::SCI_GETTARGETEND);
        if (quick) {
            // Nobody looks at the matches in between: the target is replaced in place and only
            // the caret follows, which saves scrolling to every one of them.
            send(QsciScintillaBase::SCI_BEGINUNDOACTION);
            FEditor->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET,
                static_cast<unsigned long>(replacement.size()), replacement.c_str());
            send(QsciScintillaBase::SCI_ENDUNDOACTION);
            // After the replacement the target spans the new text, so the caret lands behind it
            // and the inserted text is not searched again. Otherwise replacing "a" by "aa" would
            // never end.
            send(QsciScintillaBase::SCI_SETEMPTYSELECTION,
                static_cast<unsigned long>(send(QsciScintillaBase::SCI_GETTARGETEND)));
            // Keeps the scope's end on the same text: 3 bytes replaced by 5 move it by +2, 5
            // replaced by 3 by -2. The cast to a signed type makes the negative case work.
            SelectedScope.End += static_cast<long>(replacement.size()) - (matchEnd - found);
            quiet.Changed = true;
            first = false;
            Repeat = true;
            continue;
        }
        // The caret goes to the end of the match, so the next pass goes on behind it even when the
        // match is left unreplaced.
        send(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(found), matchEnd);
        send(QsciScintillaBase::SCI_SCROLLCARET);
        // 1 replaces and is also the value when nobody is asked; 2 ends the run; with another
        // answer the match stays as it is and an "all" run goes on.
        int answer = 1;
        if (ReplaceMode) {
            if (prompt)
                answer = CoreConfirmCancel(query);
            if (!self)
                return;
            if (answer == 1) {
                send(QsciScintillaBase::SCI_BEGINUNDOACTION);
                FEditor->SendScintilla(QsciScintillaBase::SCI_REPLACESEL, 0UL, replacement.c_str());
                send(QsciScintillaBase::SCI_ENDUNDOACTION);
                quiet.Changed = true;
                SelectedScope.End += static_cast<long>(replacement.size()) - (matchEnd - found);
            }
        }
        if (!all || answer == 2)
            return;
        first = false;
        Repeat = true;
    }
}
