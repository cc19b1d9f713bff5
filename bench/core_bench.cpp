// What the application core adds to opening a window: core construction, Start, and preparing
// (saved layout, translation, reset command) a window of 50 controls, against building and
// showing the same window without a core.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>

#include "bench/QtBenchmarkMain.h"
#include "core/StAppCore.h"

namespace {

// 50 controls: 13 rows of a label, an edit, a check box and a button, less two.
std::unique_ptr<QWidget> MakeWindow()
{
    // The object name equals the [frmBench] section that TProgramFolder writes to the language
    // file; rename both together.
    auto form = std::make_unique<QWidget>();
    form->setObjectName(QStringLiteral("frmBench"));
    form->resize(640, 480);
    auto* grid = new QGridLayout(form.get());
    // Indexes 0 to 49 fill four columns row by row: 47 is the button at row 11, column 3, while 48
    // and 49, a label and an edit, start row 12 and leave its last two cells empty.
    for (int i = 0; i < 50; ++i) {
        const QString n = QString::number(i);
        QWidget* control = nullptr;
        switch (i % 4) {
        case 0:
            control = new QLabel(QStringLiteral("Label ") + n, form.get());
            // The number in a name is the running index, not the row: lbl0, edt1, chk2, btn3,
            // lbl4. The language file builds its keys by the same i % 4 rule, so a change of order
            // here needs the same change there.
            control->setObjectName(QStringLiteral("lbl") + n);
            break;
        case 1:
            control = new QLineEdit(form.get());
            control->setObjectName(QStringLiteral("edt") + n);
            break;
        case 2:
            control = new QCheckBox(QStringLiteral("Check ") + n, form.get());
            control->setObjectName(QStringLiteral("chk") + n);
            break;
        default:
            control = new QPushButton(QStringLiteral("Button ") + n, form.get());
            control->setObjectName(QStringLiteral("btn") + n);
            break;
        }
        grid->addWidget(control, i / 4, i % 4);
    }
    // Every control has the form as its parent, so resetting this one pointer deletes them all.
    return form;
}

// A program folder with a language file that translates every control of the window.
struct TProgramFolder {
    // Must stay declared before Path, whose initializer reads it: members are initialized in the
    // order of declaration.
    QTemporaryDir Dir;
    std::string Path;
    TProgramFolder()
        : Path(Dir.path().toStdString() + "/")
    {
        // Both folders have to exist before the copy and the stream below, neither of which
        // creates a missing directory.
        std::filesystem::create_directories(Path + "Language");
        std::filesystem::create_directories(Path + "System");
        std::filesystem::copy_file(
            std::string(FORMSMITH_DIST_DIR) + "/System/pictlib.rcc", Path + "System/pictlib.rcc");
        // The stream is closed when the constructor returns, so the whole file is on disk before a
        // core can read it.
        std::ofstream language(Path + "Language/default.lng", std::ios::binary);
        language << "[_Lang]\r\nTitle=English\r\n[_dict]\r\nresetform=Reset\r\nok=&OK\r\n[frmBench]"
                    "\r\nCaption=Bench\r\n";
        for (int i = 0; i < 50; ++i) {
            const char* prefix[] = { "lbl", "edt", "chk", "btn" };
            // An edit gets a Text key and the other kinds a Caption: 1 gives "edt1.Text=text " and
            // 2 gives "chk2.Caption=@ok", where ok is a key of the [_dict] section above.
            language << prefix[i % 4] << i << (i % 4 == 1 ? ".Text=text " : ".Caption=@ok") << "\r\n";
            language << prefix[i % 4] << i << ".Hint=Hint " << i << "\r\n";
        }
    }
};

void BM_WindowWithoutCore(benchmark::State& state)
{
    for (auto _ : state) {
        std::unique_ptr<QWidget> form = MakeWindow();
        form->show();
        QApplication::processEvents();
        // Destroying the window is left out of the time, here and in the run with a core.
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WindowWithoutCore)->Unit(benchmark::kMillisecond);

void BM_WindowWithCore(benchmark::State& state)
{
    // Made once, ahead of the loop, so that writing the folder is not measured.
    TProgramFolder folder;
    const std::string title = "Core Bench " + std::to_string(QCoreApplication::applicationPid());
    for (auto _ : state) {
        // The options are moved into the core, so each round needs a new set.
        TStAppCoreOptions options;
        options.AppDir = folder.Path;
        options.Params = std::vector<std::string>();
        auto core = std::make_unique<TStAppCore>(title, "1.0", std::move(options));
        core->Start();
        std::unique_ptr<QWidget> form = MakeWindow();
        core->PrepareForm(form.get());
        form->show();
        QApplication::processEvents();
        state.PauseTiming();
        // The form goes first, while the core that prepared it still exists.
        form.reset();
        core.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WindowWithCore)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
