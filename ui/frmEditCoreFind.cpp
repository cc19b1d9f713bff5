/*
 * Builds a single dialog that serves both finding and replacing, and gives back the chosen button
 * as a number. The constructor creates the controls with English texts, overwrites those for which
 * the core has a translation, and ends in find mode. A caller picks the mode with SetReplaceMode,
 * calls Execute and can then read the public controls. NextAnswer is shared by all instances and
 * lets a test stand in for the modal loop once.
 */
#include "ui/frmEditCoreFind.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/StButton.h"
#include "ui/StCoreLink.h"

// Empty by default, in which case Execute opens the real modal dialog.
std::function<int(TfrmEditCoreFind&)> TfrmEditCoreFind::NextAnswer;

namespace {

// The parent is set at once, so ownership and grouping do not depend on the layouts that follow.
template <typename T> T* Named(T* widget, const char* name, QWidget* parent)
{
    widget->setObjectName(QLatin1String(name));
    widget->setParent(parent);
    return widget;
}

// Sets a text from the dictionary when the core has one.
void TextFrom(QWidget* widget, const char* key, int flags, void (*apply)(QWidget*, const QString&))
{
    // An empty translation leaves the widget's present text alone, which is why the English texts
    // are set first.
    const QString text = CoreTranslate(key, flags);
    if (!text.isEmpty())
        apply(widget, text);
}

} // namespace

TfrmEditCoreFind::TfrmEditCoreFind(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEditCoreFind"));
    setWindowTitle(QStringLiteral("Find"));
    // Set on the dialog, the font is inherited by the controls below. Its size is in pixels, so it
    // does not follow the screen's DPI as a point size would.
    QFont f(QStringLiteral("Verdana"));
    f.setPixelSize(11);
    setFont(f);

    grbText = Named(new QGroupBox(QStringLiteral("Text")), "grbText", this);
    edtText = Named(new QLineEdit, "edtText", grbText);
    (new QVBoxLayout(grbText))->addWidget(edtText);

    grbReplace = Named(new QGroupBox(QStringLiteral("Replace with")), "grbReplace", this);
    edtReplace = Named(new QLineEdit, "edtReplace", grbReplace);
    // The prompt box lives inside grbReplace, so hiding that group in find mode hides it too.
    chkPrompt = Named(new QCheckBox(QStringLiteral("Prompt on replace")), "chkPrompt", grbReplace);
    auto* replaceLayout = new QVBoxLayout(grbReplace);
    replaceLayout->addWidget(edtReplace);
    replaceLayout->addWidget(chkPrompt);

    grbOptions = Named(new QGroupBox(QStringLiteral("Options")), "grbOptions", this);
    chkCase = Named(new QCheckBox(QStringLiteral("Case sensitive")), "chkCase", grbOptions);
    chkWhole = Named(new QCheckBox(QStringLiteral("Whole words")), "chkWhole", grbOptions);
    auto* optionsLayout = new QVBoxLayout(grbOptions);
    optionsLayout->addWidget(chkCase);
    optionsLayout->addWidget(chkWhole);

    grbScope = Named(new QGroupBox(QStringLiteral("Scope")), "grbScope", this);
    // Radio buttons with the same parent exclude each other, so both scopes must stay children of
    // grbScope.
    chkGlobal = Named(new QRadioButton(QStringLiteral("Global")), "chkGlobal", grbScope);
    chkSelected = Named(new QRadioButton(QStringLiteral("Selected text")), "chkSelected", grbScope);
    chkGlobal->setChecked(true);
    auto* scopeLayout = new QVBoxLayout(grbScope);
    scopeLayout->addWidget(chkGlobal);
    scopeLayout->addWidget(chkSelected);

    btnOk = Named(new TStButton, "btnOk", this);
    btnOk->SetCaption(QStringLiteral("&OK"));
    btnOk->SetDefault(true);
    btnOk->SetModalResult(QDialog::Accepted);
    btnCancel = Named(new TStButton, "btnCancel", this);
    btnCancel->SetCaption(QStringLiteral("Cancel"));
    btnCancel->SetCancel(true);
    // Cancel has the result 2, whereas QDialog::Rejected is 0. Callers should therefore test for 1
    // or mrAll rather than treat every nonzero result as consent.
    btnCancel->SetModalResult(2);
    btnAll = Named(new TStButton, "btnAll", this);
    btnAll->SetCaption(QStringLiteral("&All"));
    btnAll->SetCancel(true);
    btnAll->SetModalResult(mrAll);
    for (TStButton* button : { btnOk, btnCancel, btnAll })
        button->setFixedSize(80, 23);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(grbText);
    layout->addWidget(grbReplace);
    auto* row = new QHBoxLayout;
    row->addWidget(grbOptions);
    row->addWidget(grbScope);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnAll);
    buttons->addStretch();
    layout->addLayout(buttons);

    // These lambdas capture nothing, so they convert to the plain function pointer TextFrom takes.
    // Each casts without a check, so the widget passed with it must be of the matching type;
    // setCheck fits check boxes and radio buttons alike, as both derive from QAbstractButton.
    auto setButton = [](QWidget* w, const QString& t) { static_cast<TStButton*>(w)->SetCaption(t); };
    auto setTitle = [](QWidget* w, const QString& t) { static_cast<QGroupBox*>(w)->setTitle(t); };
    auto setCheck = [](QWidget* w, const QString& t) { static_cast<QAbstractButton*>(w)->setText(t); };
    // The check boxes keep their accelerators too, so that every option is reached from the keyboard.
    TextFrom(btnOk, "ok", tfKeepAmpersands, setButton);
    TextFrom(btnCancel, "cancel", tfKeepAmpersands, setButton);
    TextFrom(btnAll, "all", tfKeepAmpersands, setButton);
    TextFrom(grbText, "text", 0, setTitle);
    TextFrom(grbOptions, "setup", 0, setTitle);
    TextFrom(grbScope, "range", 0, setTitle);
    TextFrom(chkWhole, "wholewords", tfKeepAmpersands, setCheck);
    TextFrom(chkGlobal, "global", tfKeepAmpersands, setCheck);
    TextFrom(chkSelected, "selected", tfKeepAmpersands, setCheck);
    TextFrom(chkPrompt, "replaceprompt", tfKeepAmpersands, setCheck);
    TextFrom(chkCase, "casesensitive", tfKeepAmpersands, setCheck);
    TextFrom(grbReplace, "replace", tfRemoveAmpersands, setTitle);
    // Read after the translations, so that the accessible names match the titles on the screen.
    edtText->setAccessibleName(grbText->title());
    edtReplace->setAccessibleName(grbReplace->title());
    // Has to come last, because it fixes the dialog's size from the finished layout and the
    // translated texts.
    SetReplaceMode(false);
}

// Can be called repeatedly on the same dialog: each call sets the caption, the visible parts and
// the size anew, and leaves the texts and options entered so far as they are.
void TfrmEditCoreFind::SetReplaceMode(bool Replace)
{
    const QString caption = CoreTranslate(Replace ? "replace" : "find", Replace ? tfRemoveAmpersands : 0);
    setWindowTitle(!caption.isEmpty() ? caption
            : Replace                 ? QStringLiteral("Replace")
                                      : QStringLiteral("Find"));
    // Hidden widgets take no room in a layout, so visibility must change before the size is
    // measured below.
    grbReplace->setVisible(Replace);
    btnAll->setVisible(Replace);
    adjustSize();
    // The width is at least 301: a hint of 260 gives 301, a hint of 340 stays 340. The height
    // follows the hint, so find mode is lower than replace mode.
    setFixedSize(std::max(sizeHint().width(), 301), sizeHint().height());
}

int TfrmEditCoreFind::Execute()
{
    if (NextAnswer) {
        // The answer is taken out and the static cleared before the call. The callback can thus
        // set a new NextAnswer for the following dialog without losing it, and a dialog it opens
        // itself does not get the same answer again.
        const auto answer = std::move(NextAnswer);
        NextAnswer = nullptr;
        const int result = answer(*this);
        // Makes result() agree with the returned value, as it would after exec. The dialog is not
        // shown on this path, so showEvent does not run.
        setResult(result);
        return result;
    }
    return exec();
}

void TfrmEditCoreFind::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Puts the cursor in the search text at every showing, also when the dialog is reused after a
    // button had the focus.
    edtText->setFocus();
}
