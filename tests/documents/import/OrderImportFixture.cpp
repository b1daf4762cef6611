/*
 * Sets up the stores an order import writes to and reads the results back for the tests. The
 * constructor connects the import's totals hook to the real calculation and adds salutations and
 * payment methods; the destructor undoes the hook and the article access, because both outlive a
 * single test. Contacts and documents are reached through their shared stores, while problems and
 * settings of an import collect in the fixture's state member. Tests add articles and groups
 * first, then import, then query.
 */
#include "tests/documents/import/OrderImportFixture.h"

#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
#include "articles/ClArtikel.h"
#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "documents/FakturArticleStore.h"
#include "documents/FormArtklDic.h"
#include "documents/import/OrderImport.h"
#include "documents/import/OrderImportHooks.h"
#include "output/documents/DocumentRows.h"

namespace orv::test {

OrderImportTest::OrderImportTest()
{
    useRealArticleStore();
    orderImportHooks().calcTotals = [](qint64 fPos) { calcFakturTotals(fPos); };
    // The salutations a new contact's address is greeted with.
    const Array anreden = ClPerson::adr4c()->anredeArray();
    for (const char *name : {"Herrn", "Frau"}) {
        const Dict a = Dict::make();
        setDicStr(a, QStringLiteral("Name"), QString::fromLatin1(name));
        setDicStr(a, QStringLiteral("Text"), QStringLiteral("Guten Tag"));
        anreden.append(Value(a));
    }
    addNamedZahlart(1, QStringLiteral("Vorkasse"));
    addNamedZahlart(2, QStringLiteral("Rechnung"));
    addNamedZahlart(3, QStringLiteral("Lastschrift"));
}

OrderImportTest::~OrderImportTest()
{
    // Runs before the base class is torn down; a hook left in place would go on calculating in
    // tests that never asked for it.
    orderImportHooks() = OrderImportHooks();
    store().articles = FakturArticles();
}

QString orderFixture(const QString &name) { return QStringLiteral(ORV_ORDER_FIXTURES "/") + name; }

// The price is in hundredths, so 1480 means 14,80 gross. Without an order number nothing is
// written for the supplier, and the article can then be found only by its own number.
Dict OrderImportTest::addArticle(const QString &number, Amount gross, const QString &orderNumber)
{
    const Dict a = newArtikelDic(Dict(), true, true);
    setDicStr(a, artkey::kNr, number);
    setDicStr(a, artkey::kBezeich, QStringLiteral("Artikel ") + number);
    setDicLong(a, artkey::kMwstIdx, 2);
    setDicBool(a, artkey::kEuro, true);
    setVkPreis(a, 0, gross);
    if (!orderNumber.isEmpty())
        setLiefString(a, 0, artkey::kBestellNr, orderNumber);
    return a;
}

Dict OrderImportTest::addNamedZahlart(qint64 link, const QString &name)
{
    const Dict z = addZahlart(link, 14);
    setDicStr(z, QStringLiteral("Name"), name);
    return z;
}

Dict OrderImportTest::addGroup(qint64 link, const QString &name)
{
    const Dict group = Dict::make();
    setDicLong(group, QStringLiteral("Link"), link);
    setDicStr(group, QStringLiteral("Name"), name);
    ClPerson::adr4c()->groupArray().append(Value(group));
    return group;
}

// The format has to be in the preferences before the import starts, and it is written even when it
// is 0 so that an earlier call's value does not carry over. The result is that of the import
// itself, taken before the finishing step.
int OrderImportTest::importFile(const QString &name, int mode, qint64 format)
{
    setPrefLong(QStringLiteral("OrderImportFormat"), format);
    const int result = importOrderFile(state, fixture(name), mode);
    finishOrderImport(state);
    return result;
}

// Deleted documents keep their position in the store, so count() alone would be too high.
qint64 OrderImportTest::liveDocuments() const
{
    qint64 n = 0;
    const ClFaktur &s = *ClFaktur::adr4c();
    for (qint64 i = 0; i < s.count(); ++i)
        n += s.isDeleted(i) ? 0 : 1;
    return n;
}

qsizetype OrderImportTest::contactCount() const { return ClPerson::adr4c()->data().count(); }

// Compares the unformatted first name line of the first address exactly and returns the first
// match. An empty Dict means no match and tests as false.
Dict OrderImportTest::contactNamed(const QString &name1) const
{
    for (const Value &v : ClPerson::adr4c()->data().items())
        if (getPersName1Raw(v.toDict(), 0) == name1)
            return v.toDict();
    return {};
}

// A deleted document with the same order number is passed over, so the result is always a live
// one.
qint64 OrderImportTest::documentWithOrder(const QString &orderId) const
{
    const ClFaktur &s = *ClFaktur::adr4c();
    for (qint64 i = 0; i < s.count(); ++i)
        if (!s.isDeleted(i) && dicString(s.faktDic(i), QStringLiteral("OrderId")) == orderId)
            return i;
    return -1;
}

Array OrderImportTest::linesOf(qint64 fPos) { return dicArray(store().faktDic(fPos), line::kLines); }

// The number comes from the linked article, not from text in the line, so a line linked to the
// wrong article shows up here.
QStringList OrderImportTest::lineSummary(qint64 fPos)
{
    QStringList out;
    for (const Value &v : linesOf(fPos).items()) {
        const Dict l = v.toDict();
        const Dict article = store().articles.article(dicLong(l, line::kArtklLink));
        out << QStringLiteral("%1×%2").arg(dicString(article, artkey::kNr)).arg(dicLong(l, line::kAnzahl));
    }
    return out;
}

} // namespace orv::test
