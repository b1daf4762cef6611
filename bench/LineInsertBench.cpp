// Adding 2,500 and 10,000 lines of a time-based article (a rental by the
// day) to an invoice of the demo firm, one after the other as the article
// list's "take into the document" does: each line takes its period from
// the line before and widens the document's period. The time per line
// stays the same however long the document grows.
#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
#include "bench/BenchMain.h"
#include "bench/DemoFirm.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "documents/ClFaktur.h"
#include "documents/FormArtklDic.h"

#include <benchmark/benchmark.h>

using namespace orv;

namespace {

Dict rentalArticle()
{
    static Dict article;
    if (!article) {
        article = newArtikelDic(Dict(), true, true);
        setDicStr(article, artkey::kBezeich, QStringLiteral("Gerüstmiete je Tag"));
        setDicLong(article, artkey::kType, line::kTimeBased);
    }
    return article;
}

void InsertTimeBasedLines(benchmark::State &state)
{
    const int lineCount = int(state.range(0));
    bench::DemoFirm *firm = bench::DemoFirm::get(state);
    if (!firm)
        return;
    ClFaktur &store = *ClFaktur::adr4c();
    const Dict article = rentalArticle();
    ClFaktur::LineRequest request;
    request.quantity = 100;
    for (auto _ : state) {
        state.PauseTiming();
        const qint64 fPos = bench::DemoFirm::newInvoice(store);
        state.ResumeTiming();
        for (int i = 0; i < lineCount; ++i)
            if (store.insertArticle(fPos, article, request) < 0) {
                state.SkipWithError("line refused");
                break;
            }
        state.PauseTiming();
        store.deleteFaktur(fPos, false);
        state.ResumeTiming();
    }
    if (!firm->boxes.texts.isEmpty())
        state.SkipWithError(qPrintable(QStringLiteral("unexpected box: ") + firm->boxes.texts.first()));
    state.counters["per_line"] = bench::DemoFirm::perLine(lineCount);
}
BENCHMARK(InsertTimeBasedLines)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    bench::DemoFirm::usePrivateHome();
    return bench::run<ClApp>(argc, argv, {}, [] { bench::DemoFirm::stop(); });
}
