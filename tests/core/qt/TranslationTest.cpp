/*
 * Puts language and settings files into the test folder, starts a core on them and checks which
 * texts come back from lookups and land on widgets. MakeCore already picks the language, so files
 * must be ready before it, and so must the WhenModal answer where a selection window is expected.
 * The form tests match object names with keys in the file.
 */
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QWidget>

#include "CoreTestSupport.h"
#include "base/CodePage.h"
#include "core/QtText.h"
#include "core/StFormComponents.h"
#include "core/StTranslateUtils.h"
#include "core/TfrmSelectLang.h"

namespace {

class TranslationTest : public CoreTest { };

TEST_F(TranslationTest, FlagsApplyInOrder)
{
    struct Row {
        const char* Name;
        int Flags;
        const char* Expected;
    };
    // The same text, Sa&ve, goes through each row. With no flags its ampersand is doubled, which
    // Qt shows as one literal ampersand instead of a shortcut; case flags combine with ampersand
    // flags by OR.
    const Row rows[] = {
        { "none doubles ampersands", 0, "Sa&&ve" },
        { "keep", tfKeepAmpersands, "Sa&ve" },
        { "remove", tfRemoveAmpersands, "Save" },
        { "lower and remove", tfLowerCase | tfRemoveAmpersands, "save" },
        { "upper and keep", tfUpperCase | tfKeepAmpersands, "SA&VE" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(ApplyTranslateFlags("Sa&ve", row.Flags), row.Expected);
    }
    // Changing case has to work on code page bytes: 8A is a capital already and stays, E8 becomes
    // C8. A conversion limited to ASCII would leave E8 as it is.
    EXPECT_EQ(ApplyTranslateFlags("\x8A\xE8", tfUpperCase), "\x8A\xC8"); // Windows-1250 letters
}

TEST_F(TranslationTest, DictionaryFallsBackToCompanionFileButWindowTextsDoNot)
{
    // A value starting with @ names a dictionary key. The key missing is absent from this file's
    // own dictionary, so lblA can be filled only through the companion.
    WriteFile("Language/test.lng",
        "[_dict]\r\nok=&Fine\r\nsave=@ok\r\n[frmT]\r\nCaption=@ok\r\nlblA.Caption=@missing\r\n");
    // Same base name, other extension. It holds both a dictionary and a window section, so the
    // test can tell that the first is consulted and the second is not.
    WriteFile("Language/test.sln",
        "[_dict]\r\nextra=From companion\r\nmissing=Companion &dict\r\n[frmT]\r\nlblB.Caption=Companion "
        "window text\r\n");
    TStAppCore& core = MakeCore({ "lang=test.lng" });
    EXPECT_EQ(core.LanguageFile, "test.lng");
    EXPECT_EQ(core.Translate("extra"), "From companion");
    EXPECT_EQ(core.Translate("ok", tfKeepAmpersands), "&Fine");
    EXPECT_EQ(core.Translate("absent"), "");

    QWidget form;
    form.setObjectName(QStringLiteral("frmT"));
    auto* a = new QLabel(QStringLiteral("designed A"), &form);
    a->setObjectName(QStringLiteral("lblA"));
    auto* b = new QLabel(QStringLiteral("designed B"), &form);
    b->setObjectName(QStringLiteral("lblB"));
    // Ampersands depend on the target: the window title gets &&Fine, while the label keeps the
    // single one of &dict.
    TranslateForm(&form, core.LanguagePath());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("&&Fine")); // a reference with the caption's flags
    EXPECT_EQ(a->text(), QStringLiteral("Companion &dict")); // the reference gets the fallback
    EXPECT_EQ(b->text(), QStringLiteral("designed B"));
}

TEST_F(TranslationTest, FormComponentsByName)
{
    // lblInner stands in both sections and both labels below carry that name, so a search that
    // went too deep would change one of them.
    WriteFile("Language/test.lng",
        "[frmT]\r\nbtnGo.Caption=&Go\r\nbtnGo.Hint=Starts &it\r\nedtName.Text=Na&me\r\n"
        "lsvList.Columns[0]=First\r\nlsvList.Columns[1]=Second\r\ngrbBox.Caption=Group\r\ntabFirst.Caption=&"
        "Page\r\n"
        "lblInner.Caption=not for frames\r\n[frmInner]\r\nlblInner.Caption=inner\r\n");
    TStAppCore& core = MakeCore({ "lang=test.lng" });
    QWidget form;
    form.setObjectName(QStringLiteral("frmT"));
    auto* button = new QPushButton(&form);
    button->setObjectName(QStringLiteral("btnGo"));
    auto* edit = new QLineEdit(&form);
    edit->setObjectName(QStringLiteral("edtName"));
    auto* list = new QTreeWidget(&form);
    list->setObjectName(QStringLiteral("lsvList"));
    list->setColumnCount(2);
    auto* group = new QGroupBox(&form);
    group->setObjectName(QStringLiteral("grbBox"));
    auto* pages = new QTabWidget(&form);
    pages->setObjectName(QStringLiteral("pgcPages"));
    // The page needs no parent here because addTab takes it over. Its caption is kept by the tab
    // widget, so the result is read from tabText.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabFirst"));
    pages->addTab(page, QStringLiteral("designed"));
    auto* frame = new QWidget(&form);
    MarkAsFrame(frame);
    auto* framed = new QLabel(QStringLiteral("designed"), frame);
    framed->setObjectName(QStringLiteral("lblInner"));
    // Qt::Dialog makes this child a window of its own although the form is its parent. Translating
    // the form leaves it alone, even with [frmInner] in the file.
    auto* inner = new QWidget(&form, Qt::Dialog);
    inner->setObjectName(QStringLiteral("frmInner"));
    auto* innerLabel = new QLabel(QStringLiteral("designed"), inner);
    innerLabel->setObjectName(QStringLiteral("lblInner"));
    TranslateForm(&form, core.LanguagePath());
    EXPECT_EQ(button->text(), QStringLiteral("&Go"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Starts &it")); // plain window texts are used as read
    EXPECT_EQ(edit->text(), QStringLiteral("Na&me"));
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("First"));
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Second"));
    EXPECT_EQ(group->title(), QStringLiteral("Group"));
    EXPECT_EQ(pages->tabText(0), QStringLiteral("&Page"));
    EXPECT_EQ(innerLabel->text(), QStringLiteral("designed")); // another window owns it
    EXPECT_EQ(framed->text(), QStringLiteral("designed")); // and a frame its own components
}

TEST_F(TranslationTest, LangParameterChoosesTheFileWhateverLastLanguageSays)
{
    InstallLanguages();
    // The saved choice names another file, so czech.lng can only come from the parameter.
    WriteFile("User/system.dat", "[Main]\r\nLastLanguage=default.lng\r\n");
    TStAppCore& core = MakeCore({ "lang=czech.lng" });
    EXPECT_TRUE(core.Running);
    EXPECT_EQ(core.LanguageFile, "czech.lng");
    EXPECT_EQ(core.Translate("cancel", tfRemoveAmpersands), "Storno");
    EXPECT_EQ(ToQString(GetLanguageTitle(core.LanguagePath(), "Title")), QStringLiteral("Čeština"));
    // Freed before the settings are read back, which by then must hold the language in use instead
    // of default.lng.
    FreeCore();
    EXPECT_NE(ReadFile("User/system.dat").find("LastLanguage=czech.lng"), std::string::npos);
}

TEST_F(TranslationTest, StartWithoutLanguageFolderEndsTheProgram)
{
    // Start values differ from the expected ones, so the checks fail if the window does not
    // appear.
    bool okEnabled = true;
    int entries = -1;
    WhenModal([&](QWidget* modal) {
        auto* form = qobject_cast<TfrmSelectLang*>(modal);
        ASSERT_NE(form, nullptr);
        okEnabled = form->btnOk->isEnabled();
        entries = form->lsvLang->count();
        form->close();
    });
    TStAppCore& core = MakeCore();
    EXPECT_FALSE(core.Running);
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(entries, 0);
}

TEST_F(TranslationTest, MissingLanguageShowsTheWindowOnceWithLastLanguagePreselected)
{
    InstallLanguages();
    // The capitals differ from czech.lng, so preselecting the entry must ignore case; LanguageFile
    // later holds the lower-case name.
    WriteFile("User/system.dat", "[Main]\r\nLastLanguage=CZECH.lng\r\n");
    int shown = 0;
    QString selected;
    bool okEnabled = false;
    std::function<void(QWidget*)> answer = [&](QWidget* modal) {
        ++shown;
        auto* form = qobject_cast<TfrmSelectLang*>(modal);
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(form->lsvLang->count(), 2);
        ASSERT_EQ(form->lsvLang->selectedItems().size(), 1);
        selected = form->lsvLang->selectedItems().first()->text();
        okEnabled = form->btnOk->isEnabled();
        form->btnOk->click();
    };
    WhenModal(answer);
    TStAppCore& core = MakeCore({ "lang=missing.lng" });
    EXPECT_TRUE(core.Running);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(selected, QStringLiteral("Čeština"));
    EXPECT_TRUE(okEnabled);
    EXPECT_EQ(core.LanguageFile, "czech.lng");
}

TEST_F(TranslationTest, SingleLanguageFileIsTakenWithoutAsking)
{
    WriteFile("Language/only.lng", "[_Lang]\r\nTitle=Only\r\n");
    TStAppCore& core = MakeCore();
    EXPECT_TRUE(core.Running);
    EXPECT_EQ(core.LanguageFile, "only.lng");
}

} // namespace
