// Driving generated dialogs headless: every message box answers through a hook, and the test's
// steps run once the window has shown.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "core/QtText.h"
#include "core/StAppCore.h"
#include "core/StMessages.h"
#include "dialogs/StXmlEdit.h"
#include "dialogs/frmXmlEditU.h"
#include "ui/StButton.h"
#include "ui/StPageControl.h"

class TDialogTest : public testing::Test {
protected:
    // A started core in a program folder of its own, with the shipped English texts. Boxes are
    // answered without showing: a queued answer, or else cancel (no for a question).
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid() && Config.isValid());
        ::setenv("XDG_CONFIG_HOME", Config.path().toLocal8Bit().constData(), 1);
        ::unsetenv("EMAIL");
        ::unsetenv("http_proxy");
        const std::string Dir = Folder.path().toStdString() + "/";
        std::filesystem::create_directories(Dir + "Language");
        std::filesystem::copy_file(std::string(FORMSMITH_SOURCE_DIR) + "/resources/Language/default.lng",
            Dir + "Language/default.lng");
        // Field titles by owner and component name, for the translation tests.
        std::ofstream(Dir + "Language/default.lng", std::ios::app)
            << "\r\n[frmTitles]\r\nsysTitles.B=Translated & title\r\n[sysLone]\r\nsysLone.a=Lone title\r\n";
        StDialogHooks::ClearNextAnswers();
        StDialogHooks::ClearShownMessages();
        StDialogHooks::SetAutoCancel(true);
        TStAppCoreOptions Options;
        Options.AppDir = Dir;
        Options.Params = std::vector<std::string> { "lang=default.lng" };
        Options.SingleInstance = false;
        Core = std::make_unique<TStAppCore>("Dialog Test", "1.0", std::move(Options));
        Core->Start();
    }
    void TearDown() override
    {
        TfrmXmlEdit::SetShownHook({});
        TStXmlEdit::SetClock({});
        Core.reset();
        StDialogHooks::ClearNextAnswers();
        StDialogHooks::ClearShownMessages();
        StDialogHooks::SetAutoCancel(false);
    }
    static std::string Tr(const std::string& Key, int Flags = 0) { return AppCore->Translate(Key, Flags); }
    static std::vector<std::string> Shown(TMessageKind Kind)
    {
        std::vector<std::string> Texts;
        for (const auto& M : StDialogHooks::ShownMessages())
            if (M.Kind == Kind)
                Texts.push_back(M.Text);
        return Texts;
    }
    static std::vector<std::string> Errors() { return Shown(mkError); }
    static std::vector<std::string> Questions() { return Shown(mkConfirm); }
    // The next question is answered with yes.
    static void AnswerYes() { StDialogHooks::QueueNextAnswer(mkConfirm, mrOk); }
    // Steps runs in the shown window and should close it; a dialog left open fails the test.
    void WhenShown(std::function<void(TfrmXmlEdit&)> Steps)
    {
        TfrmXmlEdit::SetShownHook([Steps = std::move(Steps)](TfrmXmlEdit& Form) {
            // The system's buttons click only in the active window.
            Form.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&Form));
            Steps(Form);
            if (Form.isModal() && Form.isVisible()) {
                ADD_FAILURE() << "the dialog was left open";
                Form.hide();
            }
        });
    }
    // The control that has the keyboard focus in its window (offscreen windows are never active).
    static bool Focused(QWidget* W) { return W != nullptr && W->window()->focusWidget() == W; }

    QTemporaryDir Folder;
    QTemporaryDir Config;
    std::unique_ptr<TStAppCore> Core;

    template <class T> static T* Control(TStXmlEdit& Edit, const std::string& Id)
    {
        auto* C = qobject_cast<T*>(Edit.Params().FieldById(Id).Control);
        EXPECT_NE(C, nullptr) << Id;
        return C;
    }
};
