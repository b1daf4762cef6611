/*
 * Installs the prompter for its own lifetime; the destructor uninstalls it first, then reports
 * unexpected boxes and expected ones never shown.
 */
#include "tests/support/TestPrompter.h"

#include <gtest/gtest.h>

namespace orv::test {

TestPrompter::TestPrompter() { setPrompter(this); }

TestPrompter::~TestPrompter()
{
    setPrompter(nullptr);
    EXPECT_TRUE(unexpected().isEmpty()) << "unexpected box: " << qPrintable(unexpected().join(QStringLiteral(" / ")));
    EXPECT_EQ(pendingSteps(), 0) << "expected boxes were not shown";
}

} // namespace orv::test
