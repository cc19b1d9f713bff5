// A 20 MB HTML page into a read-only HTML source panel until its first paint, against a bare
// QsciScintilla with the same lexer given the same page.
#include <memory>
#include <string>

#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciscintilla.h>

#include "QtBenchMain.h"
#include "core/QtText.h"
#include "ui/StEditCoreMain.h"

namespace {

// Windows-1250 markup with Czech letters, about Size bytes.
std::string Page(std::size_t size)
{
    // A hex escape swallows every hex digit after it, so each one here is followed by another
    // escape or by a character outside 0-9 and a-f. Keep to that when changing the words.
    const std::string row = "<tr><td class=\"c\">P\xf8\xedli\x9a \x9elu\x9dou\xe8k\xfd k\xf9\xf2</td>"
                            "<td><a href=\"/send.php?id=12\">odeslat</a></td></tr>\r\n";
    std::string page = "<html><body><table>\r\n";
    // Stops at the first whole row that reaches the size. For 20 MiB that is 218,454 rows of 96
    // bytes, and with the opening and closing tags the page ends 109 bytes over.
    while (page.size() < size)
        page += row;
    return page + "</table></body></html>\r\n";
}

const std::string& Page20()
{
    static const std::string page = Page(20u << 20);
    return page;
}

void PanelFirstPaint(benchmark::State& state)
{
    for (auto _ : state) {
        auto panel = std::make_unique<TStEditCoreMain>();
        panel->SetSyntax(TSyntaxType::etHtml);
        panel->SetReadOnly(true);
        panel->SetText(Page20());
        panel->show();
        // repaint draws at once, without waiting for an event loop, so the first paint falls
        // inside the timed part.
        panel->Editor()->viewport()->repaint();
        state.PauseTiming();
        panel.reset();
        state.ResumeTiming();
    }
}

void BareFirstPaint(benchmark::State& state)
{
    // Converted ahead of the loop, so the bare editor's time starts from decoded text.
    const QString page = ToQString(Page20());
    for (auto _ : state) {
        auto editor = std::make_unique<QsciScintilla>();
        QsciLexerHTML lexer;
        editor->setUtf8(true);
        editor->setLexer(&lexer);
        editor->setText(page);
        editor->setReadOnly(true);
        editor->resize(450, 300);
        editor->show();
        editor->viewport()->repaint();
        state.PauseTiming();
        // The editor does not own the lexer, so it is destroyed here, untimed, while the lexer
        // still exists.
        editor.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(PanelFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BareFirstPaint)->Unit(benchmark::kMillisecond);

FORMSMITH_QT_BENCHMARK_MAIN()
