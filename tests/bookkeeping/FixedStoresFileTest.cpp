// The accounts, account groups and assets as the file "Buchungen" keeps
// them: every store operation a user reaches (new, copy, move, sort,
// change, soft and hard delete, the purge at loading) leaves the same bytes
// as the program has always written, and a file loaded and saved again
// comes back byte for byte.

#include "bookkeeping/ClAfa.h"
#include "bookkeeping/KontoListActions.h"
#include "bookkeeping/ProfitListActions.h"
#include "core/recordfile/StoreFile.h"
#include "tests/bookkeeping/BookkeepingFixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <string>

using namespace orv;
using namespace orv::test;

namespace {

class FixedStoresFileTest : public BookkeepingTest {
protected:
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    // The file as the firm's save writes it.
    QByteArray save(const char *name) const
    {
        journal().clean(true);
        journal().markNew();
        EXPECT_EQ(saveStoreFile(path(name), *journal().saveBlocks(false), journal().baseDic(), false), 0);
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    void load(const char *name) const
    {
        journal().setUp();
        journal().setFilepath(path(name));
        ASSERT_EQ(journal().load(), 0);
    }
    static std::string digest(const QByteArray &bytes)
    {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(16).toStdString();
    }

    // Each store goes through every operation its list and editor offer.
    static void workTheStores()
    {
        ClKonto &k = konten();
        ClProfit &p = gruppen();
        ClAfa &a = *ClAfa::adr4c();
        for (const char *name : {"Bank", "Kasse", "Miete", "Erlöse"}) {
            const qint64 g = p.newKontengruppe();
            setDicStr(p.gruppeDic(g), QStringLiteral("Name"), QString::fromUtf8(name));
            p.gruppe(g).setNr(qint32(10 + g));
            p.gruppe(g).setGeld(g < 2 ? 1 : 0);
        }
        const KontengruppeStruct groupCopy = p.gruppe(1);
        p.newKontengruppe(&groupCopy, p.gruppeDic(1), true);
        p.moveRecord(4, 0);
        p.sortRecords(kGruppeSortName);
        p.setSortDescending(true);
        p.sortRecords(kGruppeSortNr);
        p.sortRecords(kGruppeSortPos);
        moveGruppenBefore({p.gruppe(3).p_link()}, 1);
        p.deleteRecord(2, true);
        p.deleteRecord(1, false);
        p.setRecordChanged(0);

        for (const char *name : {"Girokonto", "Kasse", "Büromiete", "Umsatz 19 %", "Porto"}) {
            const qint64 i = k.newKonto();
            setDicStr(k.kontoDic(i), QStringLiteral("Name"), QString::fromUtf8(name));
            k.konto(i).setDatev_nr(qint32(1000 + 100 * i));
            k.konto(i).setFlag(kKontoGeld, i < 2);
            k.konto(i).setGruppeLink(p.gruppe(i % 3).p_link());
        }
        const KontoStruct kontoCopy = k.konto(2);
        k.newKonto(&kontoCopy, k.kontoDic(2), true);
        k.moveRecord(5, 1);
        k.sortRecords(kKontoSortName);
        k.setSortDescending(true);
        k.sortRecords(kKontoSortNr);
        k.sortRecords(kKontoSortPos);
        moveKontenBefore({k.konto(4).ktoLink(), k.konto(0).ktoLink()}, 2);
        k.deleteRecord(3, true);
        k.deleteRecord(2, false);
        k.setRecordChanged(1);

        for (const char *name : {"Laptop", "Drucker", "Regal"}) {
            const qint64 i = a.newAfa(nullptr, Dict(), true);
            setDicStr(a.afaDic(i), QStringLiteral("Name"), QString::fromUtf8(name));
            a.afa(i).setNettopreis(Amount(100000 - 20000 * i));
            a.afa(i).setJahre(qint32(3 + i));
        }
        const AfaStruct assetCopy = a.afa(0);
        a.newAfa(assetCopy, a.afaDic(0));
        a.newAfa(&assetCopy, a.afaDic(0), true);
        a.sortRecords(kAfaSortName);
        a.setSortDescending(true);
        a.sortRecords(kAfaSortNettopreis);
        a.deleteRecord(1, true);
        a.deleteRecord(2, false);
        a.setRecordChanged(0);
    }

    QTemporaryDir dir;
};

} // namespace

// The digests were taken from the file the stores wrote before they shared
// their code; a change of them is a change of the file format.
TEST_F(FixedStoresFileTest, TheStoresWriteTheSameBytesAndReadThemBack)
{
    struct Case {
        const char *name;
        qint64 station;
        const char *written;
        const char *reloaded;
        qint64 assetsKept; // of four, one soft-deleted
    };
    const Case cases[] = {
        {"alone", 0, "228fb9f5a531c587", "6c7d1e67f1d83764", 3},
        {"network", 1, "2d4c1d497504ae14", "c4d95287b4f4b051", 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        journal().setUp();
        setPrefLong(QStringLiteral("ClientServer"), c.station);
        if (c.station != 0)
            prefIndexSet(QStringLiteral("ActiveClientsSet")).add(2);
        clock.setWall(QDateTime(QDate(2026, 3, 20), QTime(10, 0)));
        workTheStores();
        // A network keeps the user's order of the accounts in one more, deleted record.
        ASSERT_EQ(konten().count(), c.station == 0 ? 5 : 6);
        ASSERT_EQ(gruppen().count(), 4);
        ASSERT_EQ(ClAfa::adr4c()->count(), 4);
        const QByteArray written = save("first");
        EXPECT_EQ(digest(written), std::string(c.written));

        // Loading purges what no station needs any more; what stays is
        // written back unchanged, however often.
        load("first");
        EXPECT_EQ(ClAfa::adr4c()->count(), c.assetsKept);
        const QByteArray reloaded = save("second");
        EXPECT_EQ(digest(reloaded), std::string(c.reloaded));
        load("second");
        EXPECT_EQ(save("third").toHex().toStdString(), reloaded.toHex().toStdString());
    }
}
