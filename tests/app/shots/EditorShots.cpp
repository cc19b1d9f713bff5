// Takes the README's pictures of the editor: the basic tab, the field table with the field
// dialog, and the test tab after a send. Run under an X server (xvfb-run) with the example
// definitions and the demonstration portal prepared by scripts/screenshots.sh.
//
//   editor-shots PROGRAM_FOLDER DEFINITION OUTPUT_FOLDER [MORE_FOLDER]
// With MORE_FOLDER the other tabs and the prefix dialog are taken there as well.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>

#include "app/frmFieldU.h"
#include "app/frmMainU.h"
#include "core/StAppCore.h"
#include "dialogs/StXmlEdit.h"
#include "ui/StFileDialog.h"
#include "ui/StFileEditor.h"
#include "ui/StListView.h"
#include "ui/StPageControl.h"
#include "ui/StSpeedButton.h"

namespace {

// Keeps handling events for Ms milliseconds, so that windows and web pages can load and paint; a
// plain sleep would hold them up.
void Settle(int Ms)
{
    const QDeadlineTimer Deadline(Ms);
    while (!Deadline.hasExpired())
        QTest::qWait(20);
}

// What the screen shows of the given widgets' area.
void Shoot(const QString& File, const QRect& Area)
{
    // The picture is taken from the screen, so pending painting has to get there first.
    Settle(300);
    // Window 0 stands for the whole screen, so a dialog lying over the main window is in the
    // picture as well. Area is in screen coordinates.
    const QPixmap Picture
        = QGuiApplication::primaryScreen()->grabWindow(0, Area.x(), Area.y(), Area.width(), Area.height());
    if (!Picture.save(File))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(File));
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: editor-shots PROGRAM_FOLDER DEFINITION OUTPUT_FOLDER [MORE_FOLDER]\n");
        return 64;
    }
    // Chromium does not start as root with its sandbox on. The final 0 keeps a value that the
    // environment already has.
    if (geteuid() == 0)
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    // The web engine needs shared contexts, and the attribute has to be set before the
    // QApplication is made.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication Application(argc, argv);
    const QString Out = QString::fromLocal8Bit(argv[3]);
    TStAppCoreOptions Options;
    Options.AppDir = argv[1];
    Options.Params = std::vector<std::string> { "lang=czech.lng" };
    // An editor that is already running must not take over this start.
    Options.SingleInstance = false;
    auto Core = std::make_unique<TStAppCore>("Sms Relayster Editor", "1.02", std::move(Options));

    TfrmMain Main;
    Core->SetMainForm(&Main);
    Core->CoreMenu = Main.mnuCore;
    TfrmField Field(&Main);
    Main.FieldDialog = &Field;
    Core->Start();
    Main.move(0, 0);
    Main.show();
    // Answers the file dialog that the click on the next line would otherwise open.
    TStFileDialog::NextFileName = std::optional<QString>(QString::fromLocal8Bit(argv[2]));
    Main.btnOpenFile->click();
    Shoot(Out + QStringLiteral("/editor-basic.png"), Main.frameGeometry());
    const QString More = argc == 5 ? QString::fromLocal8Bit(argv[4]) : QString();
    if (!More.isEmpty()) {
        Main.pgcMain->setCurrentWidget(Main.tabResult);
        Shoot(More + QStringLiteral("/answers.png"), Main.frameGeometry());
        Main.pgcMain->setCurrentWidget(Main.tabPrefixes);
        Main.lsvPrefixes->setCurrentItem(Main.lsvPrefixes->topLevelItem(0));
        // The click on the edit button returns only after the dialog closes, so the picture has to
        // be taken from inside the hook. Rejecting the dialog then lets the run go on and leaves
        // the row as it was.
        TfrmXmlEdit::SetShownHook([&](TfrmXmlEdit& Dialog) {
            Dialog.move(Main.x() + 150, Main.y() + 120);
            Shoot(More + QStringLiteral("/prefix-dialog.png"),
                Main.frameGeometry().united(Dialog.frameGeometry()));
            Dialog.reject();
        });
        Main.btnEditPrefix->click();
        // The hook refers to local variables, so it is removed as soon as it has served.
        TfrmXmlEdit::SetShownHook({});
    }

    Main.pgcMain->setCurrentWidget(Main.tabFields);
    // Reads the form's fields from the definition's page first, so that the picture shows their
    // values and the third row can be selected.
    Main.btnGetFields->click();
    Main.lsvFields->setCurrentItem(Main.lsvFields->topLevelItem(2));
    TfrmField::ExecuteHook = [&](TfrmField& Dialog) {
        Dialog.move(Main.x() + 120, Main.y() + 200);
        Settle(200);
        // The united rectangle encloses both frames, even where the dialog reaches beyond the main
        // window.
        Shoot(
            Out + QStringLiteral("/editor-fields.png"), Main.frameGeometry().united(Dialog.frameGeometry()));
        Dialog.reject();
    };
    Main.btnEditField->click();
    TfrmField::ExecuteHook = {};

    Main.pgcMain->setCurrentWidget(Main.tabTest);
    // The prefix is looked up by its text, so the definition given has to contain 777.
    Main.cmbPrefix->setCurrentIndex(Main.cmbPrefix->findText(QStringLiteral("777")));
    Main.edtNumber->setText(QStringLiteral("123456"));
    Main.edtMessage->setText(QStringLiteral("Ahoj, zkušební zpráva z editoru"));
    Main.btnSend->click();
    Main.pgcTest->setCurrentWidget(Main.tabResponse);
    // The web view loads and paints the answer on its own time, so a fixed 2.5 seconds are allowed
    // on top of the 300 ms in Shoot.
    Settle(2500);
    Shoot(Out + QStringLiteral("/editor-test.png"), Main.frameGeometry());
    if (!More.isEmpty()) {
        Main.pgcTest->setCurrentWidget(Main.tabResponseSource);
        Shoot(More + QStringLiteral("/answer-source.png"), Main.frameGeometry());
        Main.pgcTest->setCurrentWidget(Main.tabForm);
        // The form's view gets time of its own, as its page has only now been brought to the
        // front.
        Settle(1500);
        Shoot(More + QStringLiteral("/form.png"), Main.frameGeometry());
    }
    // With the flag set, closing the window would ask a question that nobody answers here.
    Main.sysEditor->Modified = false;
    // Core was declared before Main and Field and would otherwise be destroyed after them,
    // although it was given a pointer to Main.
    Core.reset();
    return 0;
}
