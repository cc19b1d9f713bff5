// Widget tests need one application object for the whole program, and message boxes that
// never wait for a user.
#include <gtest/gtest.h>

#include <QApplication>

#include "core/StMessages.h"

namespace {

class TApplicationEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "ui_tests";
        static char* argv[] = { name, nullptr };
        App = std::make_unique<QApplication>(argc, argv);
        // A box without a queued answer must never wait for a user.
        StDialogHooks::SetAutoCancel(true);
    }
    void TearDown() override { App.reset(); }

private:
    std::unique_ptr<QApplication> App;
};

const auto* const Registered = testing::AddGlobalTestEnvironment(new TApplicationEnvironment);

} // namespace
