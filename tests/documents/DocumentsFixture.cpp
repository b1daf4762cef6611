/*
 * Gives each document test empty stores and fills them with just the records it asks for. The
 * constructor first resets the process-wide state, then puts in new preferences and firm stores,
 * and sets up the contact store before the document store; the destructor replaces the stores
 * again so that no records reach the next test. Documents come from the store's own newFaktur,
 * while contacts and payment methods are written straight into the contact store's dictionaries,
 * where documents find them by Link.
 */
#include "tests/documents/DocumentsFixture.h"

#include "articles/ClArtikel.h"
#include "contacts/ClPerson.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/recordfile/StoreDesc.h"
#include "documents/FakturArticleStore.h"
#include "framework/FirmStores.h"

namespace orv::test {

// Takes the year first, whereas dateOfDayMonthYear wants the day first.
DayNumber day(int year, int month, int d) { return dayNumberOfDate(dateOfDayMonthYear(d, month, year)); }

void DocumentsTest::useRealArticleStore()
{
    firmState.vatTable = {0, 700, 1900, 240, 760, 1000, 2000};
    firmState.euroIsMain = 1;
    iniArtikelStore();
    store().articles = articleStoreServices();
}

DocumentsTest::DocumentsTest()
{
    resetProcessState();
    initGlobals();
    prefs = Dict::make();
    secData = Dict::make();
    g.date = todayDayNumber();
    replaceFirmStores();
    ClPerson::adr4c()->setUp();
    ClFaktur::adr4c()->setUp();
}

DocumentsTest::~DocumentsTest() { replaceFirmStores(); }

qint64 DocumentsTest::addDoc(int kind, DayNumber made, qint32 faktNr, qint32 rechNr)
{
    const qint64 i = store().newFaktur(nullptr, Dict(), true);
    FaktStruct &r = store().fakt(i);
    r.setFStatus(qint16(kind));
    // The date goes into the slot of the document's own kind; the other slots are left as
    // newFaktur made them.
    r.setDateOld(kind, made);
    r.setFFakt_nr(faktNr);
    r.setFRech_nr(rechNr);
    return i;
}

Dict DocumentsTest::addPerson(qint64 link, const QString &name, QList<quint64> groups)
{
    const Dict p = Dict::make();
    setDicLong(p, QStringLiteral("Link"), link);
    const Array adr = dicArray(p, QStringLiteral("PersAdrArray"));
    // Two addresses, with Links made from the contact's: contact 5 gets 51 and 52. The name goes
    // to the first one.
    for (int e = 0; e < 2; ++e) {
        const Dict entry = Dict::make();
        setDicLong(entry, QStringLiteral("Link"), link * 10 + e + 1);
        adr.append(Value(entry));
    }
    setDicStr(adr.at(0).toDict(), QStringLiteral("Name1"), name);
    const IndexSet set = dicIndexSet(p, QStringLiteral("GroupIdxSet"));
    for (const quint64 grp : groups)
        set.add(grp);
    dicArray(ClPerson::adr4c()->baseDic(), QStringLiteral("PersonenArray")).append(Value(p));
    return p;
}

Dict DocumentsTest::addZahlart(qint64 link, qint64 zahlfrist, qint64 skontofrist, qint64 skontoProz, qint64 mahnfrist)
{
    const Dict z = Dict::make();
    setDicLong(z, QStringLiteral("Link"), link);
    setDicLong(z, QStringLiteral("Zahlfrist"), zahlfrist);
    setDicLong(z, QStringLiteral("Skontofrist"), skontofrist);
    setDicLong(z, QStringLiteral("SkontoProz"), skontoProz);
    setDicLong(z, QStringLiteral("Mahnfrist"), mahnfrist);
    dicArray(ClPerson::adr4c()->baseDic(), QStringLiteral("ZahlartArray")).append(Value(z));
    return z;
}

} // namespace orv::test
