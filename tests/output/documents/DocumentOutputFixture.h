#pragma once
// A fresh firm for the document outputs: contact and document stores, the
// default VAT table (0, 7 %, 19 %), one print format whose texts the test
// sets, articles from a map, and an output whose text buffer collects the
// plain text of every placed row.

#include "core/record/Value.h"
#include "documents/ClFaktur.h"
#include "output/engine/OutputState.h"
#include "tests/support/FakeClock.h"

#include <QMap>
#include <QStringList>
#include <gtest/gtest.h>

namespace orv::test {

class DocumentOutputTest : public ::testing::Test {
public:
    // The text in Helvetica 10.
    static AttrString helvetica(const QString &text);

protected:
    DocumentOutputTest();
    ~DocumentOutputTest() override;

    ClFaktur &store() { return *ClFaktur::adr4c(); }
    // The head followed by every row a document requires, empty.
    static QString withAllRows(const QString &head);
    // A format (Link) whose text of every kind is the one given.
    Dict addFormat(qint64 link, const QString &text);
    // A document in Euro of the kind on format 1; lines appended with addLine.
    qint64 addDoc(int kind, quint16 fBits = 0);
    // A line: gross unit price, quantity and VAT in hundredths.
    Dict addLine(qint64 doc, Amount gross, Quantity quantity, VatRate rate);
    // A contact with a billing and a delivery entry.
    Dict addPerson(qint64 link, const QString &name1);
    // Builds the document's rows into o and buffer; the placed lines.
    QStringList build(qint64 doc);
    // The plain text of one row expanded for the document (its line when
    // given), after its totals were computed.
    QString expandFor(qint64 doc, const QString &row, const Dict &line = Dict());

    FakeClock clock{QDateTime(QDate(2026, 3, 2), QTime(10, 0))};
    QMap<qint64, Dict> articles;
    OutputState o;
    QString buffer;
};

} // namespace orv::test
