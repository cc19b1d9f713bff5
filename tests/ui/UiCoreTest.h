// A program folder with the shipped languages and pictures, and an application core on it.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/StAppCore.h"

class UiCoreTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The core, started: buttons translate and load their pictures from here on.
    TStAppCore& MakeCore(bool GrayedInactive = true);

    std::unique_ptr<TStAppCore> Core;

private:
    std::unique_ptr<QTemporaryDir> Folder;
    std::unique_ptr<QTemporaryDir> Config;
};
