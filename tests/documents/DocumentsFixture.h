#pragma once
// A fresh document store and contact store on a fixed clock, with helpers
// that add documents of a kind, dated and numbered.

#include "core/record/Value.h"
#include "documents/ClFaktur.h"
#include "tests/support/FakeClock.h"

#include <QDate>
#include <gtest/gtest.h>

namespace orv::test {

DayNumber day(int year, int month, int d);

class DocumentsTest : public ::testing::Test {
protected:
    DocumentsTest();
    ~DocumentsTest() override;

    ClFaktur &store() { return *ClFaktur::adr4c(); }
    // A new draft of the kind, made that kind on the day (0: undated),
    // with the document and invoice numbers given.
    qint64 addDoc(int kind, DayNumber made = 0, qint32 faktNr = 0, qint32 rechNr = 0);
    // A contact in the contact store; groups by Link.
    Dict addPerson(qint64 link, const QString &name, QList<quint64> groups = {});
    // A payment method in the contact store.
    Dict addZahlart(qint64 link, qint64 zahlfrist, qint64 skontofrist = 0, qint64 skontoProz = 0, qint64 mahnfrist = 0);

    // The firm's VAT rates and main currency, and the documents over the
    // real article store, wired as the program wires it.
    void useRealArticleStore();

    FakeClock clock{QDateTime(QDate(2026, 3, 2), QTime(10, 0))};
};

// A window showing one document: records where the store re-binds it and
// whether it was closed.
class FakeView : public FakturView {
public:
    explicit FakeView(Dict d) : dic(std::move(d)) {}
    Dict viewedFaktDic() const override { return dic; }
    void setF_pos(qint64 index) override { pos = index; }
    void closeView() override { closed = true; }
    Dict dic;
    qint64 pos = -1;
    bool closed = false;
};

} // namespace orv::test
