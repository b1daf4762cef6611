// The account list's work on the chart of accounts: the rows of each
// filter, the refusal to delete an account still in use, moving accounts
// by drag (with the order record of a network, kept through a save and a
// load), putting accounts into a group, and the sort by column.

#include "bookkeeping/KontoListActions.h"
#include "core/recordfile/StoreFile.h"
#include "tests/bookkeeping/BookkeepingFixture.h"

#include <QTemporaryDir>

using namespace orv;
using namespace orv::test;

namespace {

// The links run in the order in which the fixture adds the accounts, so the starting table reads 1
// to 5, with kMwstSoloLink as the sixth row.
enum : qint32 { kListKasse = 1, kListBank = 2, kListMiete = 3, kListPorto = 4, kListErloese = 5 };

// Gives each test a fresh chart of six accounts; tests name accounts by link, because a row index
// changes with every move or sort.
class KontoListActionsTest : public BookkeepingTest {
protected:
    // Kasse and Bank carry kKontoGeld, which the filter for money accounts looks for; the other
    // four end up under the filter for contra accounts.
    KontoListActionsTest()
    {
        addKonto(kListKasse, kKontoGeld, 0, 0, QStringLiteral("Kasse"));
        addKonto(kListBank, kKontoGeld, 0, 0, QStringLiteral("Bank"));
        addKonto(kListMiete, 0, 0, 0, QStringLiteral("Miete"));
        addKonto(kListPorto, 0, 0, 0, QStringLiteral("Porto"));
        addKonto(kListErloese, kKontoEinnahme, 2, 0, QStringLiteral("Erlöse"));
        addKonto(kMwstSoloLink, 0, 0, 0, QStringLiteral("Mehrwertsteuer Solo"));
        // Positions are the index plus one, 1 to 6. The sort test relies on them to get this order
        // back after sorting by name and number.
        for (qint64 i = 0; i < konten().count(); ++i)
            konten().konto(i).setListPosition(qint16(i + 1));
    }
    // Reads the table in its stored order and leaves out deleted records, so the order record of a
    // network, itself marked deleted, does not show up in the expected lists.
    static QList<qint32> linksInOrder()
    {
        QList<qint32> links;
        for (qint64 i = 0; i < konten().count(); ++i)
            if (!konten().konto(i).deleted())
                links << konten().konto(i).ktoLink();
        return links;
    }
    // calcKontoRows() runs once, in the loop's first part, and returns the number of rows. The
    // record at place r then holds in disp() the index of the account shown in row r, hence the
    // two nested lookups: the inner one finds the row, the outer one its account.
    static QList<qint32> rows(qint64 tag, const QString &search = QString())
    {
        QList<qint32> links;
        for (qint64 r = 0, n = calcKontoRows(tag, search); r < n; ++r)
            links << konten().konto(konten().konto(r).disp()).ktoLink();
        return links;
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(KontoListActionsTest, FiltersChooseTheirAccounts)
{
    // A deleted account stays in the table: Porto drops out of the contra accounts but is still
    // found by the filter for deleted ones.
    konten().deleteRecord(konten().findKontoIdx(kListPorto), true);
    setDicBool(konten().kontoDic(konten().findKontoIdx(kListBank)), QStringLiteral("Inaktiv"), true);
    setDicStr(konten().kontoDic(konten().findKontoIdx(kListMiete)), QStringLiteral("Abk"), QStringLiteral("RAUM"));
    EXPECT_EQ(rows(kKontoFilterGeld), QList<qint32>{kListKasse}); // the inactive bank is hidden
    EXPECT_EQ(rows(kKontoFilterGegen), (QList<qint32>{kListMiete, kListErloese, kMwstSoloLink}));
    // The search also reads the short name and ignores case: "raum" finds Miete through "RAUM",
    // although the name has no such part.
    EXPECT_EQ(rows(kKontoFilterGegen, QStringLiteral("raum")), QList<qint32>{kListMiete});
    EXPECT_EQ(rows(kKontoFilterGegen, QStringLiteral("löse")), QList<qint32>{kListErloese});
    // Writing straight into the dictionaries, as above, does not mark an account as changed, so
    // this filter stays empty.
    EXPECT_EQ(rows(kKontoFilterChanged), QList<qint32>{});
    EXPECT_EQ(rows(kKontoFilterDeleted), QList<qint32>{kListPorto});
    setPrefBool(QStringLiteral("ShowKontoInaktive"), true);
    EXPECT_EQ(rows(kKontoFilterGeld), (QList<qint32>{kListKasse, kListBank}));
}

TEST_F(KontoListActionsTest, AnAccountInUseIsNotDeleted)
{
    // Leaves Miete with two live bookings, Kasse and Bank with one each, and Porto with none,
    // since its only booking is deleted again.
    addBuchung(day(2026, 2, 1), 1000, kListKasse, kListMiete);
    addBuchung(day(2026, 2, 2), 1000, kListBank, kListMiete);
    const qint64 gone = addBuchung(day(2026, 2, 3), 1000, kListBank, kListPorto);
    journal().deleteBuchung(gone, true);
    // Three rules tie up Kasse and Erlöse. Kasse also has a booking and its refusal names that
    // one, so bookings are reported before rules; Erlöse has rules alone.
    for (int k = 0; k < 3; ++k) {
        const qint64 rule = journal().newBuchung(nullptr, Dict(), true, BuchTable::Regeln);
        journal().buch(rule, BuchTable::Regeln).setGeldLinkNew(kListKasse);
        journal().buch(rule, BuchTable::Regeln).setGegenLinkNew(kListErloese);
    }
    // The counts also pick the wording: one booking gives "1 Buchung", two give "2 Buchungen". The
    // solo VAT account is refused without any booking, by its link.
    const struct {
        qint32 link;
        const char *refusal;
    } cases[] = {
        {kListMiete, "Konto \"Miete\"|kann nicht gelöscht werden, weil es noch 2 Buchungen enthält."},
        {kListErloese, "Konto \"Erlöse\"|kann nicht gelöscht werden, weil es noch 3 regelmäßige Buchungen enthält."},
        {kListKasse, "Konto \"Kasse\"|kann nicht gelöscht werden, weil es noch 1 Buchung enthält."},
        {kMwstSoloLink, "Konto \"Mehrwertsteuer Solo\"|darf nicht gelöscht werden."},
        {kListPorto, ""}, // only a deleted booking
    };
    for (const auto &c : cases)
        EXPECT_EQ(kontoDeleteRefusal(konten().findKontoIdx(c.link)), QString::fromUtf8(c.refusal)) << c.link;
}

TEST_F(KontoListActionsTest, DraggedAccountsKeepTheirOrder)
{
    // Kasse and Bank from above dropped on Erlöse: both in front of it, in their order.
    moveKontenBefore({kListKasse, kListBank}, konten().findKontoIdx(kListErloese));
    // The target index counts the rows before the move: Erlöse is at 4, and once the two accounts
    // above it are taken out it would be at 2. The accounts must still land directly before it.
    EXPECT_EQ(linksInOrder(),
              (QList<qint32>{kListMiete, kListPorto, kListKasse, kListBank, kListErloese, kMwstSoloLink}));
    // One from below to the top, and a drop past the last row.
    moveKontenBefore({kListErloese}, 0);
    EXPECT_EQ(linksInOrder(),
              (QList<qint32>{kListErloese, kListMiete, kListPorto, kListKasse, kListBank, kMwstSoloLink}));
    // count(), here 6, is one past the last index and means the end of the list.
    moveKontenBefore({kListMiete}, konten().count());
    EXPECT_EQ(linksInOrder(),
              (QList<qint32>{kListErloese, kListPorto, kListKasse, kListBank, kMwstSoloLink, kListMiete}));
    // Each move numbers the positions anew without gaps, 1 to 6, so that a later sort by position
    // keeps the dragged order.
    for (qint64 i = 0; i < konten().count(); ++i)
        EXPECT_EQ(konten().konto(i).listPosition(), i + 1);
    // Outside a network no order record.
    for (qint64 i = 0; i < konten().count(); ++i)
        EXPECT_FALSE(dicHas(konten().kontoDic(i), QStringLiteral("Order")));
}

TEST_F(KontoListActionsTest, TheOrderRecordCarriesTheOrderAndSurvivesAReload)
{
    // This setting makes a move write the order record; the test before, which does not set it,
    // expects none.
    setPrefLong(QStringLiteral("ClientServer"), 1);
    journal().markConverted();
    moveKontenBefore({kListPorto}, 0);
    moveKontenBefore({kListKasse}, 0); // a second drag reuses the record
    qint64 order = -1, orders = 0;
    for (qint64 i = 0; i < konten().count(); ++i)
        if (dicHas(konten().kontoDic(i), QStringLiteral("Order"))) {
            order = i;
            ++orders;
        }
    // Must stop here on failure: with no record found, order is still -1 and would be used as an
    // index below.
    ASSERT_EQ(orders, 1);
    const Dict d = konten().kontoDic(order);
    EXPECT_TRUE(konten().konto(order).deleted());
    EXPECT_TRUE(dicBool(d, QStringLiteral("Deleted")));
    EXPECT_EQ(dicString(d, QStringLiteral("Name")), QStringLiteral("---- Order Tab ----"));
    EXPECT_TRUE(dicBool(d, QStringLiteral("Changed")));
    QList<qint32> sent;
    for (const Value &v : dicArray(d, QStringLiteral("Order")).items())
        sent << qint32(v.toLongLong());
    // Unlike linksInOrder() this takes deleted records too, so the array has to list every record
    // of the table, the order record itself included.
    QList<qint32> all;
    for (qint64 i = 0; i < konten().count(); ++i)
        all << konten().konto(i).ktoLink();
    EXPECT_EQ(sent, all);
    const QList<qint32> before = linksInOrder();
    // Porto to the top gives 4, 1, 2, 3, 5; Kasse to the top then gives 1, 4, 2, 3, 5, with the
    // VAT account last throughout.
    EXPECT_EQ(before, (QList<qint32>{kListKasse, kListPorto, kListBank, kListMiete, kListErloese, kMwstSoloLink}));

    const QString path = dir.filePath(QStringLiteral("Buchungen"));
    journal().clean(true);
    journal().markNew();
    // Both the save and the load return 0 on success; either failing ends the test, as the
    // comparison after them would mean nothing.
    ASSERT_EQ(saveStoreFile(path, *journal().saveBlocks(false), journal().baseDic(), false), 0);
    journal().setUp();
    journal().setFilepath(path);
    ASSERT_EQ(journal().load(), 0);
    EXPECT_EQ(linksInOrder(), before);
}

TEST_F(KontoListActionsTest, GroupsTakeAccountsButNotTheVatAccount)
{
    addGruppe(40, false);
    const QList<qint64> marked = {konten().findKontoIdx(kListMiete), konten().findKontoIdx(kMwstSoloLink)};
    // One refused account makes the result false, but the others are still moved: Miete gets group
    // 40 while the VAT account keeps 0. So false does not mean that nothing changed.
    EXPECT_FALSE(setKontengruppeOfKonten(marked, 40));
    EXPECT_EQ(konten().konto(marked.at(0)).gruppeLink(), 40);
    EXPECT_EQ(konten().konto(marked.at(1)).gruppeLink(), 0);
    // Group link 0 takes the account out of its group.
    EXPECT_TRUE(setKontengruppeOfKonten({marked.at(0)}, 0));
    EXPECT_EQ(konten().konto(marked.at(0)).gruppeLink(), 0);
}

TEST_F(KontoListActionsTest, SortByColumnAndPositionAlwaysAscending)
{
    const auto names = [] {
        QStringList n;
        for (qint64 i = 0; i < konten().count(); ++i)
            n << dicString(konten().kontoDic(i), QStringLiteral("Name"));
        return n;
    };
    konten().setSortDescending(false);
    konten().sortRecords(kKontoSortName);
    EXPECT_EQ(names(), (QStringList{"Bank", "Erlöse", "Kasse", "Mehrwertsteuer Solo", "Miete", "Porto"}));
    konten().setSortDescending(true);
    konten().sortRecords(kKontoSortNr);
    EXPECT_EQ(names().first(), QStringLiteral("Mehrwertsteuer Solo")); // number 31
    // The position ignores the direction the user chose.
    konten().setSortDescending(true);
    konten().sortRecords(kKontoSortPos);
    // If this sort followed the descending direction, the VAT account with position 6 would come
    // first.
    EXPECT_EQ(names(), (QStringList{"Kasse", "Bank", "Miete", "Porto", "Erlöse", "Mehrwertsteuer Solo"}));
    EXPECT_EQ(kontoSortKeyOf(QStringLiteral("Abkuerzung")), kKontoSortAbk);
    EXPECT_EQ(kontoSortKeyOf(QStringLiteral("Unbekannt")), -1);
}
