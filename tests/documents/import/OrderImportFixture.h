#pragma once
// An empty firm for the order import: fresh contact, article and document
// stores, the payment methods and groups the fixtures name, the articles
// they order, and the document totals computed as the program computes them.

#include "core/record/Value.h"
#include "documents/import/OrderImportState.h"
#include "tests/documents/DocumentsFixture.h"

#include <QString>

namespace orv::test {

// The path of a fixture file beside the tests.
QString orderFixture(const QString &name);

class OrderImportTest : public DocumentsTest {
protected:
    OrderImportTest();
    ~OrderImportTest() override;

    static QString fixture(const QString &name) { return orderFixture(name); }
    // An article with its gross sale price at 19 % and, when given, the
    // order number at its first supplier.
    static Dict addArticle(const QString &number, Amount gross, const QString &orderNumber = QString());
    Dict addNamedZahlart(qint64 link, const QString &name);
    Dict addGroup(qint64 link, const QString &name);
    // Imports the fixture file with the mode (and "OrderImportFormat").
    int importFile(const QString &name, int mode, qint64 format = 0);

    qint64 liveDocuments() const;
    qsizetype contactCount() const;
    Dict contactNamed(const QString &name1) const;
    // The document with the shop's order number, or -1.
    qint64 documentWithOrder(const QString &orderId) const;
    Array linesOf(qint64 fPos);
    // Article number and quantity of every line, "NR×Q" with Q in hundredths.
    QStringList lineSummary(qint64 fPos);

    OrderImportState state;
};

} // namespace orv::test
