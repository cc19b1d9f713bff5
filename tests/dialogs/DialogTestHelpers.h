// Driving generated dialogs headless: every message box answers through a hook, and the test's
// steps run once the window has shown.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QWidget>

#include "dialogs/StCoreLink.h"
#include "dialogs/StXmlEdit.h"
#include "dialogs/frmXmlEditU.h"

class TDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        DialogCore::SetErrorHook([this](const std::string& Text) { Errors.push_back(Text); });
        DialogCore::SetConfirmHook([this](const std::string& Text) {
            Questions.push_back(Text);
            return Answer;
        });
    }
    void TearDown() override
    {
        TfrmXmlEdit::SetShownHook({});
        DialogCore::SetErrorHook({});
        DialogCore::SetConfirmHook({});
        TStXmlEdit::SetClock({});
    }
    // Steps runs in the shown window and should close it; a dialog left open fails the test.
    void WhenShown(std::function<void(TfrmXmlEdit&)> Steps)
    {
        TfrmXmlEdit::SetShownHook([Steps = std::move(Steps)](TfrmXmlEdit& Form) {
            Steps(Form);
            if (Form.isModal() && Form.isVisible()) {
                ADD_FAILURE() << "the dialog was left open";
                Form.hide();
            }
        });
    }
    // The control that has the keyboard focus in its window (offscreen windows are never active).
    static bool Focused(QWidget* W) { return W != nullptr && W->window()->focusWidget() == W; }

    template <class T> static T* Control(TStXmlEdit& Edit, const std::string& Id)
    {
        auto* C = qobject_cast<T*>(Edit.Params().FieldById(Id).Control);
        EXPECT_NE(C, nullptr) << Id;
        return C;
    }

    std::vector<std::string> Errors;
    std::vector<std::string> Questions;
    bool Answer = true;
};
