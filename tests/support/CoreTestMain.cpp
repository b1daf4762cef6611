// Test main for model tests: a plain QCoreApplication, no widgets.
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    orv::test::prepareEnvironment();
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
