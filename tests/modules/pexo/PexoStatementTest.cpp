// The member statement's rows from a small format of its own: a statement
// of one supplier announces the coming bookings of every supplier (when
// its own supplier has one), and a format without the supplier sum row is
// reported once while the statement is still made.

#include "modules/pexo/PexoStatement.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "modules/pexo/ClPexo.h"
#include "output/engine/OutputState.h"
#include "tests/contacts/PersonFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace orv;
using namespace orv::test;

namespace {

class PexoStatementTest : public PersonFixture {
protected:
    void SetUp() override
    {
        PersonFixture::SetUp();
        g.date = 44000;
        g.formZoom = 1.0;
        for (const char *key : {"BorderLeft", "BorderRight", "BorderTop"})
            setPrefLong(QString::fromLatin1(key), 10);
        setPrefDouble(QStringLiteral("LinesZoll"), 6.0);
        setPrefDouble(QStringLiteral("SpaltenZoll"), 12.0);
        ClPexo::adr4c()->setUp();
        // The slash at the end is needed, because dir.path() comes without one.
        g.dataFolder = dir.path() + u'/';
        // QFile creates no folders, so the path must exist before writeFormat opens its file
        // there.
        QDir(dir.path()).mkpath(QStringLiteral("Formate/Pexo"));
        member = Dict::make();
        // The output goes into this string instead of onto a page, and lines() reads it back.
        o.textBuffer = &placed;
    }
    void TearDown() override
    {
        // The temporary folder is deleted together with the fixture object, so the global path to
        // it must not remain for later tests.
        g.dataFolder.clear();
        PersonFixture::TearDown();
    }
    // The statement's format: the rows named, each showing its code, the
    // booking rows also the booking's supplier.
    void writeFormat(const QStringList &codes)
    {
        QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Helvetica;}}\\f0\\fs20\n";
        for (const QString &code : codes) {
            const bool bookingRow = code == QLatin1String("#B") || code == QLatin1String("#F");
            // Each line has the code, its letters without the #, and for booking rows the supplier
            // field. #B thus comes out as B 80003, which lets a test read the order of the rows
            // from the text.
            rtf += code.toLatin1() + ' ' + code.mid(1).toLatin1() + (bookingRow ? " <VLIEFERANT,8>" : "") + "\\par\n";
        }
        rtf += "}";
        QFile f(pexoStatementPath());
        // ASSERT_TRUE leaves only this helper; the test that called it goes on without a format.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(rtf);
    }
    // A value date of 0 makes a booking to be settled now, any other a booking with the flag set
    // and that date. All are marked and dated three days before today.
    static qint64 booking(const char *lief, DayNumber valuta)
    {
        ClPexo &s = *ClPexo::adr4c();
        const qint64 i = s.newPexoRecord();
        setDicStr(s.pexoDic(i), QStringLiteral("PexoKundNr"), QStringLiteral("100"));
        setDicStr(s.pexoDic(i), QStringLiteral("PexoLiefNr"), QString::fromLatin1(lief));
        s.rec(i).setBrutto(1000);
        s.rec(i).setRech_date(DayNumber(g.date - 3));
        s.rec(i).setFlag(kPexoValuta, valuta != 0);
        s.rec(i).setValuta_date(valuta);
        s.rec(i).setMark(true);
        return i;
    }
    // The lines placed, each "<row letter> <supplier>".
    QStringList lines() const
    {
        // Blank lines are dropped and runs of spaces reduced to one, so the comparisons do not
        // depend on field widths.
        QStringList l = placed.split(u'\n', Qt::SkipEmptyParts);
        for (QString &line : l)
            line = line.simplified();
        return l;
    }

    QTemporaryDir dir;
    OutputState o;
    QString placed;
    Dict member;
};

// The order is the order in the format. #D1 and #D3 are offered too, but the statements below
// place only D2 of the three.
const QStringList kAllRows = {QStringLiteral("#A"),  QStringLiteral("#B"),  QStringLiteral("#SU"), QStringLiteral("#C"),
                              QStringLiteral("#D1"), QStringLiteral("#D2"), QStringLiteral("#D3"), QStringLiteral("#E"),
                              QStringLiteral("#F"),  QStringLiteral("#G")};

} // namespace

TEST_F(PexoStatementTest, AStatementOfOneSupplierAnnouncesTheComingBookingsOfAll)
{
    writeFormat(kAllRows);
    const DayNumber tomorrow = DayNumber(g.date + 1);
    const qint64 settled = booking("80003", 0);
    // Open and marked, but of the other supplier: it must not appear among the settled bookings of
    // the statement for 80003.
    booking("81400", 0);
    const qint64 coming80 = booking("80003", tomorrow), coming81 = booking("81400", tomorrow);
    std::optional<PexoStatement> s =
        drawListe(o, *ClPexo::adr4c(), member, QStringLiteral("100"), QStringLiteral("80003"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->settled, QList<qint64>{settled});
    EXPECT_EQ(s->announced, (QList<qint64>{coming80, coming81}));
    // One B row for 80003 alone, but two F rows, one for each supplier's coming booking.
    EXPECT_EQ(lines().join(u'|').toStdString(), "A|B 80003|SU|C|D2|E|F 80003|F 81400|G");

    // A supplier without coming bookings announces nothing.
    ClPexo::adr4c()->rec(coming81).setMark(false);
    // Emptied so that lines() shows the second statement alone.
    placed.clear();
    s = drawListe(o, *ClPexo::adr4c(), member, QStringLiteral("100"), QStringLiteral("81400"));
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->announced.isEmpty());
    EXPECT_FALSE(lines().contains(QStringLiteral("E")));
}

TEST_F(PexoStatementTest, AFormatWithoutTheSupplierSumIsReportedOnce)
{
    QStringList rows = kAllRows;
    rows.removeAll(QStringLiteral("#SU"));
    writeFormat(rows);
    booking("80003", 0);
    // With two suppliers the sum row is needed twice, yet only one message is expected.
    booking("81400", 0);
    prompter.expect(QStringLiteral("#SU-Zeile im Layout-Format nicht vorhanden"), QStringLiteral("OK"));
    const std::optional<PexoStatement> s = drawListe(o, *ClPexo::adr4c(), member, QStringLiteral("100"), QString());
    ASSERT_TRUE(s) << "the statement is still made";
    EXPECT_EQ(s->settled.size(), 2);
    // The B rows of both suppliers follow each other without a sum. E, F and G are absent because
    // no booking has a coming value date.
    EXPECT_EQ(lines().join(u'|').toStdString(), "A|B 80003|B 81400|C|D2");
}
