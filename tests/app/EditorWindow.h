// The main window and the field dialog as the program entry creates them, with every modal
// question answered through the windows' test hooks.
#pragma once

#include <QString>
#include <QStringList>
#include "ui/StButton.h"
#include "ui/StEditCoreMain.h"
#include "ui/StSpeedButton.h"

#include "app/CoreBridge.h"
#include "app/EditorFile.h"
#include "app/frmFieldU.h"
#include "app/frmMainU.h"

struct TEditorWindow {
    TEditorWindow()
    {
        ErrorMessageHook = [this](const QString& Text) { Errors << Text; };
        Main.FieldDialog = &Field;
        Main.show();
    }
    ~TEditorWindow()
    {
        ErrorMessageHook = {};
        TEditorFile::NextFileNameHook = {};
        TEditorFile::SaveQuestionHook = {};
        TfrmField::ExecuteHook = {};
        Main.sysEditor->Modified = false;
    }

    // Opens Path through the window's open command.
    void Open(const std::string& Path)
    {
        TEditorFile::NextFileNameHook = [Path] { return Path; };
        Main.btnOpenFile->click();
    }
    // Saves through the save-as command; the result of the command.
    bool SaveAs(const std::string& Path)
    {
        TEditorFile::NextFileNameHook = [Path] { return Path; };
        return Main.sysEditor->SaveFileAs();
    }

    TfrmMain Main;
    TfrmField Field { &Main };
    QStringList Errors;
};
