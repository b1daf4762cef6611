/*
 * Sets up a small firm for each test and builds the formats, documents, lines and contacts the
 * output tests share. The constructor resets the global state before it fills settings and stores.
 * The add functions append records to those stores, and those returning a Dict hand back the
 * stored record itself, so a test can go on setting values in it. build() collects a document's
 * rows in the buffer attached to o, and expandFor() builds first because the expansion reads what
 * that run leaves in o.
 */
#include "tests/output/documents/DocumentOutputFixture.h"

#include "contacts/ClPerson.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/AttrText.h"
#include "core/record/PrefAccessors.h"
#include "core/recordfile/StoreDesc.h"
#include "documents/FormArtklDic.h"
#include "output/documents/DocumentRows.h"
#include "output/documents/FormularFormats.h"
#include "output/engine/OutputEngine.h"

namespace orv::test {

DocumentOutputTest::DocumentOutputTest()
{
    resetProcessState();
    initGlobals();
    g.master = false;
    g.formZoom = 1.0;
    prefs = Dict::make();
    secData = Dict::make();
    g.date = todayDayNumber();
    // Rates in hundredths of a percent. The position is the slot under which a document's sums are
    // kept: 700 is slot 1, 1900 slot 2.
    firmState.vatTable = {0, 700, 1900, 0, 0, 0, 0};
    setPrefLong(QStringLiteral("BorderLeft"), 16);
    setPrefLong(QStringLiteral("BorderRight"), 16);
    setPrefDouble(QStringLiteral("LinesZoll"), 6.0);
    setPrefDouble(QStringLiteral("SpaltenZoll"), 12.0);
    setPrefValue(QStringLiteral("SymbolEuro"), Value(QStringLiteral("€")));
    setPrefValue(QStringLiteral("SymbolCHF"), Value(QStringLiteral("CHF")));
    resetStoreTable();
    iniPersonStore();
    iniFakturStore();
    // Captures this fixture, so the lookup is valid only while the fixture lives. A link missing
    // from the map gives a default-constructed Dict.
    store().articles.articleForLink = [this](qint64 link, const QString &) { return articles.value(link); };
    o.textBuffer = &buffer;
}

DocumentOutputTest::~DocumentOutputTest()
{
    iniFakturStore();
    resetStoreTable();
}

AttrString DocumentOutputTest::helvetica(const QString &text)
{
    Dict a = Dict::make();
    a.insert(attrkey::font, Value(QStringLiteral("Helvetica")));
    a.insert(attrkey::size, Value(10.0));
    AttrString t;
    attrAppend(t, text, a);
    return t;
}

QString DocumentOutputTest::withAllRows(const QString &head)
{
    return head + QStringLiteral("\n#A1\n#A2\n#A3\n#T\n#A5\n#R\n#B1\n#B2\n#B3\n#B4\n#N3\n#N4\n#AZ\n#S\n#G");
}

Dict DocumentOutputTest::addFormat(qint64 link, const QString &text)
{
    const Dict format = Dict::make();
    setDicLong(format, QStringLiteral("Link"), link);
    setDicStr(format, formular::kName, QStringLiteral("Format %1").arg(link));
    const Array kinds = dicArray(format, formular::kArtArray);
    for (int k = 0; k < formular::kKindCount; ++k) {
        const Dict entry = Dict::make();
        entry.insert(formular::kText, Value(helvetica(text)));
        kinds.append(Value(entry));
    }
    formularFormatArray().append(Value(format));
    return format;
}

qint64 DocumentOutputTest::addDoc(int kind, quint16 fBits)
{
    const qint64 i = store().newFaktur(nullptr, Dict(), true);
    store().fakt(i).setFStatus(qint16(kind));
    store().fakt(i).setF_bit(fBits | kEuro);
    // Format 1 is fixed here, so a test that needs its own texts adds them with addFormat(1, ...).
    setDicLong(store().faktDic(i), QStringLiteral("FormatLink"), 1);
    return i;
}

Dict DocumentOutputTest::addLine(qint64 doc, Amount gross, Quantity quantity, VatRate rate)
{
    const Dict l = Dict::make();
    setDicLong(l, line::kBrutto, gross);
    setDicLong(l, line::kAnzahl, quantity);
    setDicLong(l, line::kMwst, rate);
    dicArray(store().faktDic(doc), line::kLines).append(Value(l));
    return l;
}

Dict DocumentOutputTest::addPerson(qint64 link, const QString &name1)
{
    const Dict p = Dict::make();
    setDicLong(p, QStringLiteral("Link"), link);
    const Array adr = dicArray(p, QStringLiteral("PersAdrArray"));
    for (int e = 0; e < 2; ++e) {
        const Dict entry = Dict::make();
        // Link 7 gives the entries 71 and 72.
        setDicLong(entry, QStringLiteral("Link"), link * 10 + e + 1);
        adr.append(Value(entry));
    }
    // Only the first entry gets the name; a test that needs it in the second sets it there itself.
    setDicStr(adr.at(0).toDict(), QStringLiteral("Name1"), name1);
    dicArray(ClPerson::adr4c()->baseDic(), QStringLiteral("PersonenArray")).append(Value(p));
    return p;
}

QStringList DocumentOutputTest::build(qint64 doc)
{
    buffer.clear();
    EXPECT_EQ(buildDocumentRows(o, doc), 0);
    QStringList l = buffer.split(QLatin1Char('\n'));
    // A closing line feed makes split() return one empty string too many. Just that one goes, so
    // blank rows remain: "A\n\nB\n" gives A, an empty row and B.
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

QString DocumentOutputTest::expandFor(qint64 doc, const QString &row, const Dict &line)
{
    build(doc);
    o.context.line = line;
    return expandText(o, helvetica(row));
}

} // namespace orv::test
