// Widget tests need one application object for the whole program.
#include <gtest/gtest.h>

#include <QApplication>

namespace {

class TApplicationEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "ui_tests";
        static char* argv[] = {name, nullptr};
        App = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { App.reset(); }

private:
    std::unique_ptr<QApplication> App;
};

const auto* const Registered = testing::AddGlobalTestEnvironment(new TApplicationEnvironment);

} // namespace
