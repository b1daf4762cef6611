#pragma once
// A firm with one customer and a one-line invoice, a PDF folder, and a
// small row builder standing in for the print formats: a head with kind,
// number and customer, filler rows up to row 30, one row per line with its
// amount right-aligned at column 80 (and one for the line's text, if it has
// one), and the total.

#include "core/Globals.h"
#include "documents/ui/FakturOutput.h"
#include "tests/documents/DocumentsFixture.h"

#include <QTemporaryDir>

namespace orv::test {

class FormularTest : public DocumentsTest {
protected:
    FormularTest();
    ~FormularTest() override;

    // A line of the invoice: quantity in pieces, gross unit price in cents.
    void addLine(qint64 fPos, const QString &text, qint64 pieces, qint64 cents);
    QString pdfFolder() const { return firmState.pdfFolder; }

    QTemporaryDir dir;
    Dict customer;
    qint64 invoice = -1;
    int builds = 0; // row builds so far
};

// The builder the fixture installs (also used by the benchmark).
int standInRows(OutputState &o, qint64 fPos);

} // namespace orv::test
