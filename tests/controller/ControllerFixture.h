#pragma once
// A main controller started on firms in a private temporary folder, with a
// stepped clock; "restart" stands for a new run of the program.

#include "controller/ClOrVi.h"
#include "core/record/Value.h"
#include "tests/support/FakeClock.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace orv::test {

class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A firm folder below the temporary folder (made), ending in "/".
    QString firmFolder(const QString &name) const;
    // Writes the firm list of the machine-wide settings; `current` starts.
    void setFirms(const QStringList &folders, int current);
    // Starts the main controller as the program does (the firm list's choice).
    void start();
    // Ends this run without the quit sequence (as a crash would) and starts anew.
    void restart();
    // Runs the quit sequence through the one quit request.
    void quit();

    FakeClock clock;
    QTemporaryDir tmp;
    std::unique_ptr<ClOrVi> controller;
    int terminations = 0;
};

// The contact with that number in the contact store, or a null dictionary.
Dict contactWithNr(const QString &nr);
// Appends a contact through the accessors and marks the list changed.
void addContact(const QString &nr, const QString &name);

} // namespace orv::test
