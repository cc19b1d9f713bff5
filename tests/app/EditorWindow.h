// The main window and the field dialog as the program entry creates them, with every modal
// question answered through the windows' test hooks.
#pragma once

#include <string>
#include <vector>

#include <QLineEdit>
#include <QTest>

#include "app/EditorText.h"
#include "app/frmFieldU.h"
#include "app/frmMainU.h"
#include "core/QtText.h"
#include "core/StMessages.h"
#include "dialogs/StXmlEdit.h"
#include "ui/StButton.h"
#include "ui/StEditCoreMain.h"
#include "ui/StFileDialog.h"
#include "ui/StFileEditor.h"
#include "ui/StListView.h"
#include "ui/StNumEdit.h"
#include "ui/StPageControl.h"
#include "ui/StSpeedButton.h"

struct TEditorWindow {
    TEditorWindow()
    {
        StDialogHooks::ClearShownMessages();
        StDialogHooks::ClearNextAnswers();
        Main.FieldDialog = &Field;
        Main.show();
    }
    ~TEditorWindow()
    {
        TStFileDialog::NextFileName.reset();
        TfrmField::ExecuteHook = {};
        TfrmXmlEdit::SetShownHook({});
        Main.sysEditor->Modified = false;
        StDialogHooks::ClearNextAnswers();
    }

    // Opens Path through the window's open command.
    void Open(const std::string& Path)
    {
        TStFileDialog::NextFileName = std::optional<QString>(ToQPath(Path));
        Main.btnOpenFile->click();
    }
    // Saves through the save-as command; the result of the command.
    bool SaveAs(const std::string& Path)
    {
        TStFileDialog::NextFileName = std::optional<QString>(ToQPath(Path));
        return Main.sysEditor->SaveFileAs();
    }
    // The next prefix dialog is answered with these values and OK.
    static void AnswerPrefixDialog(const QString& Prefix, int Length, const QString& Substitution = {})
    {
        TfrmXmlEdit::SetShownHook([=](TfrmXmlEdit& Form) {
            // The system's buttons click only in the active window.
            Form.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&Form));
            EXPECT_EQ(Form.windowTitle(), QStringLiteral("Předvolba"));
            TEditParams& Fields = Form.XmlEdit().Params();
            EXPECT_EQ(Fields.Items[1].Title, FromQString(QStringLiteral("Délka")));
            qobject_cast<QLineEdit*>(Fields.Items[0].Control)->setText(Prefix);
            qobject_cast<QLineEdit*>(Fields.Items[1].Control)->setText(QString::number(Length));
            qobject_cast<QLineEdit*>(Fields.Items[2].Control)->setText(Substitution);
            Form.btnOk->click();
        });
    }
    // The texts of the error boxes shown since the window was made.
    static std::vector<std::string> Errors()
    {
        std::vector<std::string> Texts;
        for (const auto& Shown : StDialogHooks::ShownMessages())
            if (Shown.Kind == mkError)
                Texts.push_back(Shown.Text);
        return Texts;
    }

    TfrmMain Main;
    TfrmField Field { &Main };
};
