// The source panel: a syntax-highlighting editor with five syntaxes, the shared find and
// replace dialog, Ctrl+F / Ctrl+R / F3, and a state notice to its companion toolbars.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <QWidget>

#include "base/StringList.h"

class QsciLexer;
class QsciScintilla;

enum class TSyntaxType { etPascal, etHtml, etPhp, etCss, etSql };

// The notice sent to the direct children of the panel's window when the caret, the selection
// or the read-only state changed; toolbars answer it by updating their buttons.
constexpr int EditCoreStateEvent = 45156;

class TStEditCoreMain : public QWidget {
    Q_OBJECT
public:
    explicit TStEditCoreMain(QWidget* parent = nullptr);
    // Destroying any panel destroys the shared find dialog.
    ~TStEditCoreMain() override;

    TSyntaxType Syntax() const { return FSyntax; }
    void SetSyntax(TSyntaxType Value);
    QsciScintilla* Editor() const { return FEditor; }
    QsciLexer* Lexer() const { return FLexer.get(); }

    // The text as Windows-1250 bytes.
    std::string Text() const;
    void SetText(std::string_view Value);
    TStringList Lines() const { return TStringList(Text()); }
    void SetLines(const TStringList& Value) { SetText(Value.Text()); }
    bool ReadOnly() const;
    void SetReadOnly(bool Value);

    void Find();
    void FindNext();
    void Replace();
    // The editor exists and is not read-only.
    bool CanEdit() const;
    bool HasSelection() const;

    // Sends the state notice (normally the editor does it).
    void NotifyState();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Search(bool Repeat, bool ReplaceMode, bool ReportNotFound, int Preset);

    QsciScintilla* FEditor;
    std::unique_ptr<QsciLexer> FLexer;
    TSyntaxType FSyntax = TSyntaxType::etPascal;
};
