// A 1,000-, 10,000-, 14,000- and 20,000-line invoice of the demo firm through the road
// a user's output takes: `outputFaktur` ("invoice only") with the firm's
// own "Standard" format, wired by the program's start. It measures the
// checks, numbering, stock and customer steps, the rows from the format
// (placeholder expansion, placement, pagination, the totals), drawing
// every page and writing the PDF into the firm's "PDFs" folder. The lines
// take the demo articles in turn, as a user inserts them. An invoice too
// big to be synchronised gets a box saying so at its output, by the size
// the output measures when it is through (it has grown by then): the bench
// reads that same figure, reports it as "record_bytes" and, above the
// limit, no time; one already too big before the output is not timed.
#include "articles/ClArtikel.h"
#include "bench/BenchMain.h"
#include "bench/DemoFirm.h"
#include "bookkeeping/FakturBooking.h"
#include "core/archive/Archive.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "documents/ClFaktur.h"
#include "documents/FakturDicView.h"
#include "documents/FakturKinds.h"
#include "documents/ui/FakturOutput.h"

#include <QDir>
#include <QFileInfo>
#include <benchmark/benchmark.h>

using namespace orv;

namespace {

// A new invoice with that many lines of the demo articles in turn.
qint64 demoInvoice(ClFaktur &store, int lineCount)
{
    QList<Dict> articles;
    for (const Value &v : ClArtikel::adr4c()->data().items())
        articles.append(v.toDict());
    const qint64 fPos = bench::DemoFirm::newInvoice(store);
    if (fPos < 0 || articles.isEmpty())
        return -1;
    ClFaktur::LineRequest request;
    request.quantity = 100;
    for (int i = 0; i < lineCount; ++i)
        if (store.insertArticle(fPos, articles.at(i % articles.size()), request) < 0)
            return -1;
    return fPos;
}

void OutputInvoicePdf(benchmark::State &state)
{
    const int lineCount = int(state.range(0));
    bench::DemoFirm *firm = bench::DemoFirm::get(state);
    if (!firm)
        return;
    ClFaktur &store = *ClFaktur::adr4c();
    const qint64 fPos = demoInvoice(store, lineCount);
    if (fPos < 0) {
        state.SkipWithError("no demo invoice");
        return;
    }
    // Already too big before the output, it would not be worth timing.
    const qint64 bytes = archivedLength(Value(store.faktDic(fPos)));
    if (bytes > kMaxSyncSize) {
        state.SkipWithError(qPrintable(QStringLiteral("%1 lines make %2 bytes, over the %3 a record may have to be "
                                                      "synchronised")
                                           .arg(lineCount)
                                           .arg(bytes)
                                           .arg(kMaxSyncSize)));
        return;
    }
    firm->boxes.texts.clear();
    // An issued invoice shows its booking in the booking editor, whose
    // modal loop would wait for a user: the bench takes the proposed
    // booking as the editor's OK does.
    fakturBookingHooks().editBooking = [](qint64, bool, const QString &) { return true; };
    for (auto _ : state)
        if (outputFaktur(store, fPos, FormOutputMode::InvoiceOnly, BatchPosition::Single, nullptr) != 0)
            state.SkipWithError("output refused");
    // The output measures the record as it left it (with the stock taken
    // and the numbers given, more than before) and warns above the limit:
    // the bench goes by that same figure.
    const qint64 outputBytes = dicLong(store.faktDic(fPos), faktkey::kDataSize);
    state.counters["record_bytes"] = double(outputBytes);
    if (outputBytes > kMaxSyncSize)
        state.SkipWithError(qPrintable(QStringLiteral("%1 lines make %2 bytes after the output, over the %3 a record "
                                                      "may have to be synchronised")
                                           .arg(lineCount)
                                           .arg(outputBytes)
                                           .arg(kMaxSyncSize)));
    // The one box of an invoice's first output: whether to take the stock.
    for (const QString &text : firm->boxes.texts)
        if (!text.startsWith(QStringLiteral("Ware vom Lagerbestand abziehen")) && outputBytes <= kMaxSyncSize)
            state.SkipWithError(qPrintable(QStringLiteral("unexpected box: ") + text));
    const QStringList files = QDir(firmState.pdfFolder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
    state.counters["pdf_bytes"] = files.isEmpty() ? 0.0 : double(QFileInfo(firmState.pdfFolder + files.first()).size());
    state.counters["per_line"] = bench::DemoFirm::perLine(lineCount);
}
BENCHMARK(OutputInvoicePdf)->Arg(1000)->Arg(10000)->Arg(14000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    bench::DemoFirm::usePrivateHome();
    return bench::run<ClApp>(argc, argv, {}, [] { bench::DemoFirm::stop(); });
}
