#pragma once
// A fresh contact store of a firm for each test, with preferences,
// protected settings, a fake clock and a box script.

#include "core/record/Value.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestPrompter.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace orv::test {

struct PersonFixture : ::testing::Test {
    void SetUp() override;
    void TearDown() override;

    // A contact appended to the store: billing entry name (stored form),
    // number and further keys of the contact and of entry 0.
    static Dict person(qint64 link, const QString &nr, const QString &name1,
                       std::initializer_list<std::pair<const char *, Value>> keys = {},
                       std::initializer_list<std::pair<const char *, Value>> billing = {});
    static QStringList numbers(const Array &persons);
    // The contact groups of these Links, as "GroupIdxSet" holds them.
    static Value groups(std::initializer_list<int> links);

    FakeClock clock;
    TestPrompter prompter;
};

} // namespace orv::test
