// "Replace all" through the source panel's find dialog against QScintilla's own find and replace
// loop over the same text: 20 MB with 100,000 occurrences, and 2 MB with 10,000 for the growth.
// QScintilla's loop as shipped handles every modification notice in time proportional to the
// whole text; it is measured that way on 200 KB only, and on the large texts with the notices
// off, as the panel itself runs.
#include <memory>
#include <string>

#include <QLineEdit>
#include <Qsci/qsciscintilla.h>

#include "QtBenchMain.h"
#include "core/QtText.h"
#include "ui/StEditCoreMain.h"
#include "ui/frmEditCoreFind.h"

namespace {

// Size bytes of filler with Count occurrences of "needle" spread evenly.
std::string Text(std::size_t size, int count)
{
    const std::size_t gap = size / static_cast<std::size_t>(count) - 6;
    std::string line(gap, 'x');
    for (std::size_t i = 79; i < gap; i += 80)
        line[i] = '\n';
    std::string text;
    text.reserve(size + 16);
    for (int i = 0; i < count; ++i)
        text += line + "needle";
    return text;
}

void PanelReplaceAll(benchmark::State& state)
{
    const std::string text
        = Text(static_cast<std::size_t>(state.range(0)) << 10, static_cast<int>(state.range(1)));
    TStEditCoreMain panel;
    for (auto _ : state) {
        state.PauseTiming();
        panel.SetText(text);
        TfrmEditCoreFind::NextAnswer = [](TfrmEditCoreFind& d) {
            d.edtText->setText(QStringLiteral("needle"));
            d.edtReplace->setText(QStringLiteral("pin"));
            return TfrmEditCoreFind::mrAll;
        };
        state.ResumeTiming();
        panel.Replace();
    }
}

void QsciReplaceLoop(benchmark::State& state)
{
    const QString text
        = ToQString(Text(static_cast<std::size_t>(state.range(0)) << 10, static_cast<int>(state.range(1))));
    QsciScintilla editor;
    editor.setUtf8(true);
    if (state.range(2) == 0)
        editor.SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, 0UL);
    for (auto _ : state) {
        state.PauseTiming();
        editor.setText(text);
        editor.setCursorPosition(0, 0);
        state.ResumeTiming();
        bool found = editor.findFirst(QStringLiteral("needle"), false, false, false, false);
        while (found) {
            editor.replace(QStringLiteral("pin"));
            found = editor.findNext();
        }
    }
}

} // namespace

// Arguments: kilobytes of text, occurrences, and for QScintilla whether its notices stay on.
BENCHMARK(PanelReplaceAll)
    ->Args({ 20480, 100000 })
    ->Args({ 2048, 10000 })
    ->Args({ 200, 1000 })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(QsciReplaceLoop)
    ->Args({ 20480, 100000, 0 })
    ->Args({ 2048, 10000, 0 })
    ->Args({ 200, 1000, 0 })
    ->Args({ 200, 1000, 1 })
    ->Unit(benchmark::kMillisecond);

FORMSMITH_QT_BENCHMARK_MAIN()
