#pragma once
// A fresh output for each engine test: the preferences of a new firm,
// A4 paper, the German number form, and a text buffer that collects the
// plain text of every placed row.

#include "output/engine/OutputEngine.h"
#include "output/engine/Providers.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace orv::test {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;

    // A format in Helvetica 12.
    static AttrString helvetica(const QString &text);
    // Opens the text as the format; fails the test when it is not ready.
    void open(const QString &format);
    // The plain lines placed so far (the last empty line dropped).
    QStringList lines() const;
    // The plain text of one placeholder row.
    QString expand(const QString &row);

    OutputState o;
    QString buffer;
};

} // namespace orv::test
