// Test main for window tests: the program's application object, offscreen.
#include "core/ui/ClApp.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    orv::test::prepareEnvironment();
    orv::ClApp app(argc, argv);
    orv::theApp = &app;
    return RUN_ALL_TESTS();
}
