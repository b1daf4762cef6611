// Expanding and placing a document format of 1,000 rows: every row with
// literal text, a literal heading in a right-aligned column, numbers and
// amounts, into printData and the plain-text buffer, with page breaks.
#include "core/Globals.h"
#include "core/record/AttrText.h"
#include "core/record/PrefAccessors.h"
#include "output/engine/OutputEngine.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>

using namespace orv;

namespace {

constexpr int kRows = 1000;

// Every row is appended as three runs, plain, bold and plain again, so the attributes change twice
// within each row.
AttrString documentFormat()
{
    Dict plain = Dict::make();
    plain.insert(attrkey::font, Value(QStringLiteral("Helvetica")));
    plain.insert(attrkey::size, Value(10.0));
    // A copy, so that the bold font set next does not reach the runs appended with plain.
    Dict bold = copyAttributes(plain);
    bold.insert(attrkey::font, Value(QStringLiteral("Helvetica-Bold")));
    bold.insert(attrkey::bold, Value(true));
    AttrString f;
    attrAppend(f, QStringLiteral("#P1 <LNAME1> Seite <SEITE>\n#P2 <LSTRASSE>, <LORT>  <HR>\n"), plain);
    for (int i = 0; i < kRows; ++i) {
        attrAppend(f, QStringLiteral("#D%1 ").arg(i), plain);
        attrAppend(f, QStringLiteral("Pos. <LISTPOS,3>"), bold);
        // Only %1 is a place marker for arg; the percent sign before the space stays as literal
        // text. Row 7 reads "#D7 Pos. <LISTPOS,3> Artikel 7 mit Beschreibung" and so on.
        attrAppend(f,
                   QStringLiteral(" Artikel %1 mit Beschreibung <\"Menge\",R40> <LISTSUMME,R62> <MWSTSATZ2,,1> % "
                                  "// Bemerkung\n")
                       .arg(i),
                   plain);
    }
    return f;
}

void ExpandAndPlaceDocument(benchmark::State &state)
{
    const AttrString format = documentFormat();
    prefs = Dict::make();
    setPrefLong(QStringLiteral("BorderLeft"), 16);
    setPrefLong(QStringLiteral("BorderRight"), 16);
    setPrefLong(QStringLiteral("BorderTop"), 5);
    setPrefDouble(QStringLiteral("LinesZoll"), 6.0);
    setPrefValue(QStringLiteral("OwnerFirma"), Value(QStringLiteral("Muster GmbH")));
    for (auto _ : state) {
        // State and text are new in each pass, so rows and pages do not add up over the
        // iterations; opening the format is therefore timed too.
        OutputState o;
        QString text;
        o.textBuffer = &text;
        openFormat(o, QString(), QStringLiteral("Rechnung"), -1, &format);
        o.listSum = 123456;
        o.listPos = 1;
        // A negative result marks the benchmark as failed; the rest of this pass still runs before
        // the loop ends.
        if (place_row(o, QStringLiteral("#D"), RowMode::Required, u'>', 0) < 0)
            state.SkipWithError("row placement failed");
        benchmark::DoNotOptimize(text);
        // Set anew in each pass, so the last one's figures are reported; a page of 2 counts as 3
        // pages.
        state.counters["pages"] = double(o.page + 1);
        state.counters["rows"] = double(o.printData.size());
    }
}
BENCHMARK(ExpandAndPlaceDocument)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The 0 keeps a platform already set in the environment. This has to come before the
    // application object, which reads the variable when constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    initGlobals();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
