// The print formats of documents: lookups, page graphics and the upgrade
// of old formats.
#include "core/Globals.h"
#include "core/log/MessageList.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "documents/FakturKinds.h"
#include "output/documents/FormatUpgrade.h"
#include "output/documents/FormularFormats.h"
#include "tests/output/documents/DocumentOutputFixture.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>

using namespace orv;
using orv::test::DocumentOutputTest;

namespace {

// Checks how a document finds its print format and page graphic, and how old formats are brought
// up to date. The upgrade is tested as a plain text conversion, with the constants below serving
// both as input and as the rows it must add. The other tests work on the fixture's store: they add
// formats, point a document at one through "FormatLink", and look at the text, the graphic path or
// the messages that result. A format holds one entry for each document kind, found by using the
// kind as index into its array. Where messages matter, a sink collects them in a local list for
// the length of the test.
const QString kOldHeader = QStringLiteral("#K<HR>\n#KPos  Artklnr <\"Bezeichnung\",14><\"Menge\",R62>"
                                          "<\"E-Preis\",R72><\"G-Preis\",R83>\n#K<HR>");
// Starts with a line break of its own, so after a text that already ends in one it leaves an empty
// row in between. It also ends with a line break, unlike the tax text below.
const QString kSubTotal = QStringLiteral("\n#A5 <ATEXT,R71>: <FTEILSUMME,R83>\n#A5 \n");
const QString kVatFree = QStringLiteral("\n#US\n#USDie Lieferung erfolgt ohne Umsatzsteuer. UmSt-ID: <KUMSTID>");

} // namespace

// Compares complete texts, so a row added twice, dropped or moved elsewhere shows up as well.
TEST(FormatUpgrade, ExactOldHeadersMoveAndMissingRowsAreAdded)
{
    const QString head = QStringLiteral("#K Kopfzeile mit Text\n");
    // Already has "#L", "#A5 " and "#US" rows and must come back unchanged, so upgrading a current
    // format again does no harm.
    const QString current = head + QStringLiteral("#L<HR>\n#A5 x\n#US y\n");
    // One changed word is enough for the header no longer to count as the old one. It then keeps
    // its "#K" marks, but the missing rows are still added.
    const QString changedHeader = QString(kOldHeader).replace(QStringLiteral("Menge"), QStringLiteral("Anzahl"));
    // Only the three header rows change from "#K" to "#L"; the "#K" row in head stays as it is.
    QString moved = kOldHeader;
    moved.replace(QStringLiteral("#K"), QStringLiteral("#L"));
    // In the last case the existing "#US" keeps the tax text from being added again, while
    // "#A5<FTEILSUMME>", with no blank after the mark, does not stop the subtotal rows from being
    // added.
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {current, current},
        {head + kOldHeader, head + moved + kSubTotal + kVatFree},
        {head + changedHeader, head + changedHeader + kSubTotal + kVatFree},
        {head + QStringLiteral("#A5<FTEILSUMME>\n#US\n"), head + QStringLiteral("#A5<FTEILSUMME>\n#US\n") + kSubTotal},
    };
    for (const auto &c : cases)
        EXPECT_EQ(upgradeFakturFormat(DocumentOutputTest::helvetica(c.in)).text, c.out) << c.in.toStdString();
    // Added rows take the attributes of the 17th character.
    const AttrString up = upgradeFakturFormat(DocumentOutputTest::helvetica(head));
    // head has 22 characters, so there is a 17th one to take the attributes from.
    EXPECT_EQ(up.text, head + kSubTotal + kVatFree);
    EXPECT_FALSE(up.runs.isEmpty());
}

// Format 1 is marked as deleted, 7 does not exist and 3 is usable. The first two links must end at
// format 2, the first one not deleted, while link 3 keeps its own format and shows that the
// fallback applies only when it is needed.
TEST_F(DocumentOutputTest, DeletedOrMissingFormatFallsBackToTheFirstLiveOne)
{
    setDicBool(addFormat(1, withAllRows(QStringLiteral("#KEins"))), QStringLiteral("Deleted"), true);
    addFormat(2, withAllRows(QStringLiteral("#KZwei")));
    addFormat(3, withAllRows(QStringLiteral("#KDrei")));
    for (const qint64 link : {1, 7, 3}) {
        const qint64 doc = addDoc(kRechnung);
        setDicLong(store().faktDic(doc), QStringLiteral("FormatLink"), link);
        EXPECT_EQ(dicAttrString(formatTextForDocument(doc), formular::kText).text.section(u'\n', 0, 0),
                  link == 3 ? QStringLiteral("#KDrei") : QStringLiteral("#KZwei"))
            << link;
    }
}

// A format whose kind list ends before the document's kind must not be indexed past its end.
// Format 1 prints instead, and exactly one message names the short format.
TEST_F(DocumentOutputTest, ShortKindListIsReportedAndTheFirstUsableFormatPrints)
{
    QStringList lines;
    setMessageSink([&lines](const QString &text, MessageColor) { lines << text; });
    addFormat(1, withAllRows(QStringLiteral("#KErstes")));
    const Dict shortOne = addFormat(2, withAllRows(QStringLiteral("#KKurz")));
    dicArray(shortOne, formular::kArtArray).removeAt(kRechnung);
    // Removing at the same index again and again cuts off the tail, since later entries move down.
    // What remains has no entry at index kRechnung, while the kinds before it are kept.
    while (dicArray(shortOne, formular::kArtArray).count() > kRechnung)
        dicArray(shortOne, formular::kArtArray).removeAt(kRechnung);
    const qint64 doc = addDoc(kRechnung);
    setDicLong(store().faktDic(doc), QStringLiteral("FormatLink"), 2);
    EXPECT_EQ(build(doc).value(0), QStringLiteral("Erstes"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().contains(QStringLiteral("Format 2")));
    // The sink refers to the local list, so it is taken out before that list goes away.
    setMessageSink(nullptr);
}

// Mode 0 takes the default graphic if "UseGrafik1" is on, mode 2 gives none even then, and mode 1
// takes the format's own path. The own path does not depend on the switch: the missing file is
// looked for and reported with it off.
TEST_F(DocumentOutputTest, PageGraphicsFollowTheModes)
{
    QTemporaryDir dir;
    // The folder name ends in a slash, because file names are appended to it directly here and in
    // the expected paths.
    g.dataFolder = dir.path() + QLatin1Char('/');
    QFile logo(g.dataFolder + QStringLiteral("Firmen_Logo.pdf"));
    ASSERT_TRUE(logo.open(QIODevice::WriteOnly));
    logo.write("%PDF-1.4\n");
    logo.close();
    QStringList lines;
    setMessageSink([&lines](const QString &text, MessageColor) { lines << text; });
    setPrefValue(QStringLiteral("DefGrafik1Path"), Value(logo.fileName()));

    const Dict format = addFormat(1, withAllRows(QStringLiteral("#KK")));
    // A handle to the invoice entry of the stored format, so the mode and path set in the loop
    // take effect at the next lookup.
    const Dict entry = dicArray(format, formular::kArtArray).at(kRechnung).toDict();
    const qint64 doc = addDoc(kRechnung);
    // "Formate/../../x.pdf" leaves the folder only with its second "..", so looking at the start
    // of the path is not enough. An absolute path is accepted if it lies inside the folder. For a
    // link that leads to a file inside, the result is the path of the link, not of its target.
    const struct {
        qint64 mode;
        bool use;
        QString ownPath;
        QString expected;
    } cases[] = {
        {0, false, {}, {}},
        {0, true, {}, logo.fileName()},
        {2, true, {}, {}},
        {1, true, QStringLiteral("Firmen_Logo.pdf"), logo.fileName()},
        // A missing file, and own files outside the data folder, give none.
        {1, false, QStringLiteral("Fehlt.pdf"), {}},
        {1, true, QStringLiteral("../Firmen_Logo.pdf"), {}},
        {1, true, QStringLiteral("Formate/../../x.pdf"), {}},
        {1, true, QStringLiteral("/etc/x.pdf"), {}},
        {1, true, g.dataFolder + QStringLiteral("Firmen_Logo.pdf"), logo.fileName()},
        // A link inside the folder counts where it leads.
        {1, true, QStringLiteral("nach-aussen.pdf"), {}},
        {1, true, QStringLiteral("Logo-Verweis.pdf"), g.dataFolder + QStringLiteral("Logo-Verweis.pdf")},
    };
    // A second temporary folder holds a file that does exist, so the link to it is refused for
    // where it leads and not because its target is missing.
    QTemporaryDir outsideDir;
    test::put(outsideDir.path() + QStringLiteral("/geheim.pdf"), QByteArray("%PDF-1.4 geheim"));
    ASSERT_TRUE(QFile::link(outsideDir.path() + QStringLiteral("/geheim.pdf"),
                            g.dataFolder + QStringLiteral("nach-aussen.pdf")));
    ASSERT_TRUE(QFile::link(logo.fileName(), g.dataFolder + QStringLiteral("Logo-Verweis.pdf")));
    // The links named in the last two cases must exist before this loop; the table above holds
    // only their names.
    for (const auto &c : cases) {
        setDicLong(entry, formular::kGrafik1Mode, c.mode);
        setDicStr(entry, formular::kGrafik1Path, c.ownPath);
        setPrefBool(QStringLiteral("UseGrafik1"), c.use);
        EXPECT_EQ(formatGraphicPaths(doc, 0), c.expected) << c.mode << c.use;
    }
    const QString outside = QStringLiteral("Grafik-Datei \"%1\" liegt nicht im Datenordner und wird nicht verwendet");
    // The order follows the cases, and only the five refused own files report anything; the cases
    // without a graphic in modes 0 and 2 stay silent. A missing file is named with its full path,
    // a file outside the folder as it was entered.
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("Grafik-Datei \"%1Fehlt.pdf\" ist nicht vorhanden").arg(g.dataFolder),
                           outside.arg(QStringLiteral("../Firmen_Logo.pdf")),
                           outside.arg(QStringLiteral("Formate/../../x.pdf")),
                           outside.arg(QStringLiteral("/etc/x.pdf")), outside.arg(QStringLiteral("nach-aussen.pdf"))}));
    setMessageSink(nullptr);
}

// A new entry is named "Neu" and takes its text for each kind from the first format, so it can
// print before anyone has edited it.
TEST_F(DocumentOutputTest, NewFormatCopiesTheTextsOfTheFirst)
{
    addFormat(1, withAllRows(QStringLiteral("#KVorlage")));
    const Dict fresh = newFormularFormatEntry();
    EXPECT_EQ(dicString(fresh, formular::kName), QStringLiteral("Neu"));
    const Array kinds = dicArray(fresh, formular::kArtArray);
    // Checked before the loop, which would otherwise pass without comparing anything if the list
    // were empty.
    ASSERT_EQ(kinds.count(), formular::kKindCount);
    for (const Value &v : kinds.items())
        EXPECT_EQ(dicAttrString(v.toDict(), formular::kText).text, withAllRows(QStringLiteral("#KVorlage")));
}
