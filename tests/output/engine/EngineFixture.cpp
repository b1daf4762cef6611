/*
 * Resets the globals and preferences before each test and points o.textBuffer at buffer. A test
 * then opens a format, places rows and reads their text back from buffer through lines(). expand()
 * needs no open format, as it resolves a single row directly.
 */
#include "tests/output/engine/EngineFixture.h"

#include "core/Globals.h"
#include "core/record/AttrText.h"
#include "core/record/PrefAccessors.h"

namespace orv::test {

void EngineTest::SetUp()
{
    initGlobals();
    g.master = false;
    g.formZoom = 1.0;
    prefs = Dict::make();
    setPrefLong(QStringLiteral("BorderLeft"), 16);
    setPrefLong(QStringLiteral("BorderRight"), 16);
    setPrefLong(QStringLiteral("BorderTop"), 5);
    setPrefDouble(QStringLiteral("LinesZoll"), 6.0);
    setPrefDouble(QStringLiteral("SpaltenZoll"), 12.0);
    setPrefValue(QStringLiteral("SymbolEuro"), Value(QStringLiteral("€")));
    setPrefValue(QStringLiteral("SymbolCHF"), Value(QStringLiteral("CHF")));
    o.textBuffer = &buffer;
}

AttrString EngineTest::helvetica(const QString &text)
{
    Dict a = Dict::make();
    a.insert(attrkey::font, Value(QStringLiteral("Helvetica")));
    a.insert(attrkey::size, Value(12.0));
    AttrString t;
    attrAppend(t, text, a);
    return t;
}

void EngineTest::open(const QString &format)
{
    const AttrString f = helvetica(format);
    ASSERT_EQ(openFormat(o, QString(), QStringLiteral("Test"), -1, &f).status, OpenFormatResult::Ready);
}

QStringList EngineTest::lines() const
{
    QStringList l = buffer.split(QLatin1Char('\n'));
    // A line end closes each row, so "a\n" splits into "a" and "", and just that tail is dropped;
    // an empty row, "\n", still gives one empty line.
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

QString EngineTest::expand(const QString &row) { return expandText(o, helvetica(row)); }

} // namespace orv::test
