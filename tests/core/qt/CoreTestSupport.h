// A program folder of its own for each test, and a core built on it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/StAppCore.h"

class QWidget;

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The program folder, with trailing slash.
    std::string Dir() const;
    void WriteFile(const std::string& relative, const std::string& content) const;
    std::string ReadFile(const std::string& relative) const;
    // The shipped default.lng and czech.lng in Language/.
    void InstallLanguages() const;
    // The built picture library in System/.
    void InstallPictures() const;

    TStAppCore& MakeCore(std::vector<std::string> params = {}, const std::string& title = "Core Test");
    void FreeCore();

    std::unique_ptr<TStAppCore> Core;

private:
    std::unique_ptr<QTemporaryDir> Folder;
    std::unique_ptr<QTemporaryDir> Config;
};

// Runs action on the next modal window as soon as it is shown (checked from the event loop).
void WhenModal(std::function<void(QWidget*)> action);
