// Building and showing the 18-field settings dialog with the dialog builder, against a dialog of
// the same 18 controls written by hand, side by side.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "bench/QtBenchmarkMain.h"
#include "dialogs/StXmlEdit.h"
#include "dialogs/frmXmlEditU.h"
#include "ui/StButton.h"
#include "ui/StFontsCombo.h"
#include "ui/StNumEdit.h"
#include "ui/StPageControl.h"
#include "ui/StPwdEdit.h"

namespace {

// Three group lines and 15 fields that name their group: three in l, seven in c, five in e. Ids
// differ even where titles repeat, as with host and shost, since the callbacks below find a field
// by its id. HandWrittenDialog repeats these controls, so change both together.
const char* const SetupFields[] = {
    "<group id=\"l\" title=\"Layout\" image=\"view\">",
    "<font title=\"Default font\" id=\"fontname\" nowrap width=\"210\" group=\"l\">",
    "<integer title=\"Size\" id=\"fontsize\" width=\"80\" group=\"l\">",
    "<boolean title=\"Grey buttons\" id=\"gray\" group=\"l\">",
    "<group id=\"c\" title=\"Connection\" image=\"globe\">",
    "<combo title=\"Connection\" id=\"type\" subtype=\"list\" group=\"c\" required>",
    "<combo title=\"Host\" id=\"host\" nowrap width=\"210\" group=\"c\" sorted>",
    "<integer title=\"Port\" id=\"port\" width=\"80\" group=\"c\">",
    "<string title=\"User\" id=\"user\" group=\"c\">",
    "<password title=\"Password\" id=\"pwd\" group=\"c\">",
    "<string title=\"Bypass\" id=\"bypass\" group=\"c\">",
    "<boolean title=\"No cache\" id=\"nocache\" group=\"c\">",
    "<group id=\"e\" title=\"Smtp\" image=\"email\">",
    "<string title=\"E-mail\" id=\"email\" group=\"e\">",
    "<combo title=\"Host\" id=\"shost\" nowrap width=\"210\" group=\"e\" sorted>",
    "<integer title=\"Port\" id=\"sport\" width=\"80\" group=\"e\">",
    "<string title=\"User\" id=\"suser\" group=\"e\">",
    "<password title=\"Password\" id=\"spwd\" group=\"e\">",
};

void BuiltDialog(benchmark::State& State)
{
    // Hides each form once it is shown, so that Execute can return with nobody at the window. It
    // must be set before the first Execute.
    TfrmXmlEdit::SetShownHook([](TfrmXmlEdit& Form) { Form.hide(); });
    for (auto _ : State) {
        // The description is filled in anew each round, so adding the field lines belongs to the
        // measured cost.
        TStXmlEdit Edit;
        for (const char* Line : SetupFields)
            Edit.Fields.Add(Line);
        // Fills the list of the type field alone: auto is item 0, direct 1, proxy 2. The host
        // combos get no values.
        Edit.OnGetCombo = [](TStXmlEdit&, const std::string& Id, TEditParams&, TStringList& Values) {
            if (Id == "type")
                Values.SetText("auto\ndirect\nproxy");
        };
        // Of the three items only proxy, index 2, is above 1 and enables the host; auto, direct
        // and no selection (-1) disable it.
        Edit.OnChange = [](TStXmlEdit& Sender, const std::string& Id, TEditParams& P) {
            if (Id == "type")
                Sender.EnableField("host", P.FieldById("type").ItemIndex > 1);
        };
        Edit.Execute(emNone);
    }
    // The hook belongs to the form class and not to one dialog, so it is cleared here lest it hide
    // forms shown later.
    TfrmXmlEdit::SetShownHook({});
}

// Puts a control into a titled box 44 high. The box belongs to the page and the control to the
// box, so the caller has nothing to delete. The control keeps its preferred height and is 20
// narrower than the box: a width of 210 gives 190, with 8 free on the left and 12 on the right.
QWidget* Framed(QWidget* Page, const QString& Title, QWidget* Control, int X, int Y, int W)
{
    auto* Box = new QGroupBox(Title, Page);
    Box->setGeometry(X, Y, W, 44);
    Control->setParent(Box);
    Control->setGeometry(8, 16, W - 20, Control->sizeHint().height());
    return Control;
}

// The same window by hand: three tabs of framed controls and a row of buttons.
void HandWrittenDialog(benchmark::State& State)
{
    for (auto _ : State) {
        // Lives on the stack and owns the widgets below through their parents, so each round also
        // pays for destroying them, as the other benchmark does for its TStXmlEdit.
        QDialog Dialog;
        auto* Layout = new QVBoxLayout(&Dialog);
        auto* Pages = new TStPageControl(&Dialog);
        Layout->addWidget(Pages);
        // Returns the inner widget, on which the boxes are placed. The scroll area owns that
        // widget and the tabs own the scroll area. Its 310 by 300 hold the rightmost box edge,
        // 304, and the lowest, 288.
        auto Page = [&](const QString& Title) {
            auto* Scroll = new QScrollArea;
            Scroll->setWidget(new QWidget);
            Scroll->widget()->resize(310, 300);
            Pages->addTab(Scroll, Title);
            return Scroll->widget();
        };
        QWidget* L = Page("Layout");
        auto* Fonts = new TStFontsCombo;
        // Rows are 48 apart, a box of 44 and a gap of 4: 4, 52, 100 and so on to 244. A row is
        // either one box of 300 or one of 210 with one of 80 beside it.
        Framed(L, "Default font", Fonts, 4, 4, 210);
        Framed(L, "Size", new TStNumEdit, 224, 4, 80);
        Framed(L, "", new QCheckBox("Grey buttons"), 4, 52, 300);
        QWidget* C = Page("Connection");
        auto* Type = new QComboBox;
        Type->addItems({ "auto", "direct", "proxy" });
        Framed(C, "Connection", Type, 4, 4, 300);
        auto* Host = new QComboBox;
        Host->setEditable(true);
        Framed(C, "Host", Host, 4, 52, 210);
        Framed(C, "Port", new TStNumEdit, 224, 52, 80);
        Framed(C, "User", new QLineEdit, 4, 100, 300);
        Framed(C, "Password", new TStPwdEdit, 4, 148, 300);
        Framed(C, "Bypass", new QLineEdit, 4, 196, 300);
        Framed(C, "", new QCheckBox("No cache"), 4, 244, 300);
        // The same rule as OnChange in BuiltDialog. It is connected after the items are added, so
        // the change from no selection to the first item does not call it. Host as the context
        // ends the connection with the combo.
        QObject::connect(
            Type, &QComboBox::currentIndexChanged, Host, [Host](int I) { Host->setEnabled(I > 1); });
        QWidget* E = Page("Smtp");
        Framed(E, "E-mail", new QLineEdit, 4, 4, 300);
        auto* SmtpHost = new QComboBox;
        SmtpHost->setEditable(true);
        Framed(E, "Host", SmtpHost, 4, 52, 210);
        Framed(E, "Port", new TStNumEdit, 224, 52, 80);
        Framed(E, "User", new QLineEdit, 4, 100, 300);
        Framed(E, "Password", new TStPwdEdit, 4, 148, 300);
        auto* Buttons = new QWidget(&Dialog);
        // This row has no layout, so the buttons are placed by hand; 4 above plus 23 of button fit
        // into the 32.
        Buttons->setFixedHeight(32);
        (new TStButton(Buttons))->setGeometry(4, 4, 80, 23);
        (new TStButton(Buttons))->setGeometry(88, 4, 80, 23);
        Layout->addWidget(Buttons);
        // Has to be queued before exec, which blocks. The timer fires once exec runs its event
        // loop, and hiding the dialog ends that loop.
        QTimer::singleShot(0, &Dialog, &QDialog::hide);
        Dialog.exec();
    }
}

BENCHMARK(BuiltDialog)->Unit(benchmark::kMillisecond);
BENCHMARK(HandWrittenDialog)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
