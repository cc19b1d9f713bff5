/*
 * Exercises the field table and the prefix table together with the dialogs that add and edit their
 * rows, and the refresh of the field table from a web page. A test installs a hook and clicks the
 * button that opens the dialog; the hook fills the controls and clicks OK before that click
 * returns. Results are read from the rows, from the definition written to an in-memory ini, or
 * from a file saved and opened in a second window. One refresh test reads a page served by the
 * fixture, the other an address that does not answer.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "base/StIniFiles.h"
#include "core/QtText.h"
#include "tests/app/EditorWindow.h"
#include "tests/fixtures/HttpSuiteTest.h"
#include "tests/fixtures/TestServers.h"

namespace {

// Column numbers of lsvFields, which have to follow the order of the table's columns.
enum { Name, Template, Index, Type, Value };

// Searches depth first and compares the whole caption. An entry is compared before its submenu is
// entered, so a submenu title that matches is returned itself; nullptr means that no level holds
// the caption.
QAction* MenuEntry(QMenu* Menu, const QString& Caption)
{
    for (QAction* Item : Menu->actions()) {
        if (Item->text() == Caption)
            return Item;
        if (Item->menu())
            if (QAction* Found = MenuEntry(Item->menu(), Caption))
                return Found;
    }
    return nullptr;
}

TEST(FieldDialogTest, PlaceholderEntriesInsertTheirText)
{
    TfrmField Dialog;
    // The captions count messages from 1 and the placeholders from 0, so "Zpráva 3" inserts index
    // 2.
    const std::pair<const char*, const char*> Entries[] = {
        { "Zpráva 3", "<messages[2]>" },
        { "Zpráva 10", "<messages[9]>" },
        { "Předvolba vlastního čísla bez nuly", "<myprefix_nozero>" },
        { "Počet zpráv", "<messagescount>" },
        { "Typ zprávy", "<type>" },
    };
    for (const auto& [Caption, Inserted] : Entries) {
        SCOPED_TRACE(Caption);
        QAction* Item = MenuEntry(Dialog.mnuFormat, QString::fromUtf8(Caption));
        ASSERT_NE(Item, nullptr);
        EXPECT_EQ(Item->toolTip(), QString::fromLatin1(Inserted));
        Dialog.edtFormat->setText(QStringLiteral("a-SEL-b"));
        // Selects "-SEL-", five characters from position 1, so that for "<type>" the text becomes
        // "a<type>b".
        Dialog.edtFormat->setSelection(1, 5);
        Item->trigger();
        EXPECT_EQ(Dialog.edtFormat->text(), QStringLiteral("a%1b").arg(QString::fromLatin1(Inserted)));
    }
}

TEST(FieldDialogTest, OkIsRefusedWithoutNameOrWithNegativeIndex)
{
    TEditorWindow W;
    TfrmField& D = W.Field;
    // Each kind is checked only for what identifies it: a field row needs a name but may have
    // index -1, while an index row needs an index of 0 or more but no name. An empty Error means
    // that OK is accepted.
    struct {
        const char* Name;
        QString FieldName;
        bool IndexType;
        int Index;
        std::string Error;
    } Cases[] = {
        { "field without name", {}, false, 3, FromQString(Dict("FieldError")) },
        { "index below zero", {}, true, -1, FromQString(Dict("IndexError")) },
        { "named field", QStringLiteral("text"), false, -1, {} },
        { "index row without name", {}, true, 0, {} },
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Errors() returns every error box recorded so far, so the list is emptied to hold only
        // this case's.
        StDialogHooks::ClearShownMessages();
        bool StayedOpen = false;
        // The hook refers to this round's case and StayedOpen, and is replaced before the dialog
        // runs in the next round.
        TfrmField::ExecuteHook = [&](TfrmField& Shown) {
            Shown.edtField->setText(C.FieldName);
            (C.IndexType ? Shown.chkIndex : Shown.chkField)->setChecked(true);
            Shown.edtIndex->SetValue(C.Index);
            Shown.btnOk->click();
            StayedOpen = Shown.isVisible();
            // A refused OK leaves the dialog open, and it has to be cancelled for Execute to
            // return.
            if (StayedOpen)
                Shown.btnCancel->click();
        };
        const bool Accepted = D.Execute();
        EXPECT_EQ(Accepted, C.Error.empty());
        EXPECT_EQ(StayedOpen, !C.Error.empty());
        EXPECT_EQ(W.Errors(), C.Error.empty() ? std::vector<std::string>() : std::vector { C.Error });
        EXPECT_FALSE(D.isVisible());
    }
}

// New index-type row: empty name, the index, the index label, bold, saved under "@" + index; an
// empty template is not bold and not saved.
TEST(FieldTableTest, NewRowsShowTheirKindAndOnlyTemplatesAreSaved)
{
    TEditorWindow W;
    auto Add = [&](bool IndexType, int Index, const QString& FieldName, const QString& Format) {
        TfrmField::ExecuteHook = [=](TfrmField& D) {
            // Both calls use the same dialog object. The second finds these defaults only if
            // opening it for a new row clears the index 2 and the index kind left by the first.
            EXPECT_EQ(D.IndexValue(), -1);
            EXPECT_TRUE(D.chkField->isChecked());
            (IndexType ? D.chkIndex : D.chkField)->setChecked(true);
            D.edtIndex->SetValue(Index);
            D.edtField->setText(FieldName);
            D.edtFormat->setText(Format);
            D.btnOk->click();
        };
        W.Main.btnNewField->click();
    };
    Add(true, 2, {}, QStringLiteral("<message>"));
    Add(false, 5, QStringLiteral("lang"), {});
    ASSERT_EQ(W.Main.lsvFields->topLevelItemCount(), 2);
    const QTreeWidgetItem* IndexRow = W.Main.lsvFields->topLevelItem(0);
    EXPECT_EQ(IndexRow->text(Name), QString());
    EXPECT_EQ(IndexRow->text(Index), QStringLiteral("2"));
    EXPECT_EQ(IndexRow->text(Type), W.Main.IndexLabel);
    EXPECT_TRUE(IndexRow->font(0).bold());
    const QTreeWidgetItem* Plain = W.Main.lsvFields->topLevelItem(1);
    EXPECT_EQ(Plain->text(Type), W.Main.FieldLabel);
    EXPECT_FALSE(Plain->font(0).bold());
    // With equal labels the two type checks above would not tell the kinds apart.
    EXPECT_NE(W.Main.IndexLabel, W.Main.FieldLabel);
    EXPECT_TRUE(W.Main.sysEditor->Modified);

    TStMemIniFile Ini;
    W.Main.Definition().WriteTo(Ini);
    TStringList Keys;
    Ini.ReadSection("Fields", Keys);
    EXPECT_EQ(Keys.Lines(), std::vector<std::string> { "@2" });
    EXPECT_EQ(Ini.ReadString("Fields", "@2"), "<message>");
}

TEST(PrefixTableTest, DuplicatePrefixesCollapseIntoOneOnReopen)
{
    TTempDir Dir;
    TEditorWindow W;
    W.Main.pgcMain->setCurrentWidget(W.Main.tabPrefixes);
    EXPECT_FALSE(W.Main.btnEditPrefix->isEnabled());
    // The table accepts both rows, but in the file the prefix is the key, so 777 can stand there
    // once. The length of the later row, 9, is the one that comes back.
    for (const int Length : { 6, 9 }) {
        W.AnswerPrefixDialog(QStringLiteral("777"), Length);
        W.Main.btnNewPrefix->click();
    }
    EXPECT_EQ(W.Main.lsvPrefixes->topLevelItemCount(), 2);
    // Editing and deleting need a current row, so the buttons are checked again after one is
    // chosen.
    W.Main.lsvPrefixes->setCurrentItem(W.Main.lsvPrefixes->topLevelItem(0));
    EXPECT_TRUE(W.Main.btnEditPrefix->isEnabled());
    EXPECT_TRUE(W.Main.btnDeletePrefix->isEnabled());
    ASSERT_TRUE(W.SaveAs(Dir.File("p.def")));

    TEditorWindow Again;
    Again.Open(Dir.File("p.def"));
    ASSERT_EQ(Again.Main.lsvPrefixes->topLevelItemCount(), 1);
    EXPECT_EQ(Again.Main.lsvPrefixes->topLevelItem(0)->text(1), QStringLiteral("9"));
}

// Editing fills the dialog from the selected row and writes it back there.
TEST(PrefixTableTest, EditChangesTheSelectedRow)
{
    TEditorWindow W;
    W.Open(FORMSMITH_SOURCE_DIR "/examples/mail-to-sms.def");
    W.Main.pgcMain->setCurrentWidget(W.Main.tabPrefixes);
    W.Main.lsvPrefixes->setCurrentItem(W.Main.lsvPrefixes->topLevelItem(0));
    QString Shown;
    // AnswerPrefixDialog would only fill the dialog in. This hook first records what the selected
    // row put there, then changes the length and empties the substitution.
    TfrmXmlEdit::SetShownHook([&](TfrmXmlEdit& Form) {
        // The dialog's OK button reacts to a click only in the active window.
        Form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Form));
        TEditParams& Fields = Form.XmlEdit().Params();
        auto Edit = [&](int i) { return qobject_cast<QLineEdit*>(Fields.Items[i].Control); };
        Shown = Edit(0)->text() + QLatin1Char('|') + Edit(1)->text() + QLatin1Char('|') + Edit(2)->text();
        Edit(1)->setText(QStringLiteral("9"));
        Edit(2)->clear();
        Form.btnOk->click();
    });
    W.Main.btnEditPrefix->click();
    EXPECT_EQ(Shown, QStringLiteral("603|6|+420603"));
    // An unchanged count shows that the edit replaced the row and did not add one.
    ASSERT_EQ(W.Main.lsvPrefixes->topLevelItemCount(), 3);
    const QTreeWidgetItem* Row = W.Main.lsvPrefixes->topLevelItem(0);
    // Prefix "603", length "9" and an empty substitution join to "6039".
    EXPECT_EQ(Row->text(0) + Row->text(1) + Row->text(2), QStringLiteral("6039"));
    EXPECT_TRUE(W.Main.sysEditor->Modified);
}

class RefreshFieldsTest : public THttpSuiteTest { };

// Page fields match rows by name (ASCII case-insensitively) or, failing that, by index; other
// page fields become new rows without template. Nothing saved changes, so nor does the flag.
TEST_F(RefreshFieldsTest, RowsMatchByNameOrIndex)
{
    // The four inputs have the indexes 0 to 3. No row is named "first", so it falls to row @0 by
    // index; "Text" finds row "text" by name; "second" and "extra" match nothing and become new
    // rows.
    Http->SetRoutes({ Route("GET", "/form",
        "<form action=/send method=post><input name=first value=one><input name=second>"
        "<input name=Text value=three><input name=extra value=four></form>") });
    TTempDir Dir;
    WriteFile(Dir.File("f.def"),
        "[Main]\r\nGateURL=" + Http->Url("/form") + "\r\n[Fields]\r\n@0=<number>\r\ntext=<message>\r\n");
    TEditorWindow W;
    W.Open(Dir.File("f.def"));
    W.Main.btnGetFields->click();

    // Keyed by name, so the comparison does not depend on the order of the rows.
    std::map<QString, std::array<QString, 5>> Rows;
    for (int i = 0; i < W.Main.lsvFields->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* R = W.Main.lsvFields->topLevelItem(i);
        Rows[R->text(Name)]
            = { R->text(Name), R->text(Template), R->text(Index), R->text(Type), R->text(Value) };
    }
    const auto I = W.Main.IndexLabel;
    const auto F = W.Main.FieldLabel;
    // A matched row keeps its template and type and takes the name, index and value from the page:
    // row @0 becomes "first", and "text" takes the page's spelling and index 2.
    const std::map<QString, std::array<QString, 5>> Want {
        { QStringLiteral("first"),
            { QStringLiteral("first"), QStringLiteral("<number>"), QStringLiteral("0"), I,
                QStringLiteral("one") } },
        { QStringLiteral("second"), { QStringLiteral("second"), {}, QStringLiteral("1"), F, {} } },
        { QStringLiteral("Text"),
            { QStringLiteral("Text"), QStringLiteral("<message>"), QStringLiteral("2"), F,
                QStringLiteral("three") } },
        { QStringLiteral("extra"),
            { QStringLiteral("extra"), {}, QStringLiteral("3"), F, QStringLiteral("four") } },
    };
    EXPECT_EQ(Rows, Want);
    EXPECT_FALSE(W.Main.sysEditor->Modified);
}

TEST_F(RefreshFieldsTest, UnreachablePageLeavesTheTable)
{
    TTempDir Dir;
    WriteFile(Dir.File("f.def"),
        "[Main]\r\nGateURL=http://127.0.0.1:" + std::to_string(UnusedPort()) + "/\r\n[Fields]\r\nx=1\r\n");
    TEditorWindow W;
    W.Open(Dir.File("f.def"));
    W.Main.btnGetFields->click();
    // The row read from the file survives the failed request, and its value stays empty because
    // values come from the page.
    ASSERT_EQ(W.Main.lsvFields->topLevelItemCount(), 1);
    EXPECT_EQ(W.Main.lsvFields->topLevelItem(0)->text(Value), QString());
}

} // namespace
