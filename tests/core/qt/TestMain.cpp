/*
 * Runs the tests while one application object exists around them.
 */
#include <gtest/gtest.h>

#include "core/StApplication.h"

int main(int argc, char** argv)
{
    TStApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
