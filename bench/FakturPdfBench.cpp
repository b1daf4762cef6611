// A 1,000-line and a 10,000-line invoice from the output routine to the
// finished PDF file in the firm's "PDFs" folder ("invoice only"): the
// checks, numbering, stock and customer steps, the rows (one per line with
// description, quantity, unit price and amount, a head and the total, on
// pages of 50 rows), drawing every page and writing the PDF with its fonts.
#include "bench/BenchMain.h"
#include "contacts/ClPerson.h"
#include "core/Globals.h"
#include "core/money/AmountText.h"
#include "core/record/Accessors.h"
#include "core/record/AttrText.h"
#include "core/recordfile/StoreDesc.h"
#include "documents/ClFaktur.h"
#include "documents/FakturKinds.h"
#include "documents/FormArtklDic.h"
#include "documents/LinePrices.h"
#include "documents/ui/FakturOutput.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace orv;

namespace {

PrintItem item(VarPlacement placement, double column, const QString &text, const Dict &attributes)
{
    AttrString t;
    attrAppend(t, text, attributes);
    return PrintItem{placement, t, column, 0};
}

// Rows of a document as a plain invoice format places them.
int invoiceRows(OutputState &o, qint64 fPos)
{
    static const Dict font = [] {
        Dict a = Dict::make();
        a.insert(attrkey::font, Value(QStringLiteral("Helvetica")));
        a.insert(attrkey::size, Value(10.0));
        return a;
    }();
    ClFaktur &store = *ClFaktur::adr4c();
    const FaktStruct &f = store.fakt(fPos);
    const Dict faktDic = store.faktDic(fPos);
    o.printData.clear();
    o.borderLeft = 20;
    o.borderTop = 20;
    qint64 page = 0, onPage = 0;
    const auto add = [&](char16_t kind, qint64 object, QList<PrintItem> items) {
        if (++onPage > 50) {
            ++page;
            onPage = 1;
        }
        o.printData.append(RowRecord{page, kind, object, o.printData.size(), 14.0, std::move(items)});
    };
    add(u'=', -1, {item(VarPlacement::Column, 0, QStringLiteral("Rechnung Nr. %1").arg(f.fRech_nr()), font)});
    const Array lines = dicArray(faktDic, line::kLines);
    Amount total = 0;
    for (qsizetype i = 0; i < lines.count(); ++i) {
        const Dict l = lines.at(i).toDict();
        const Amount amount = lineAmount(l, f, faktDic, false);
        total += amount;
        add(u'>', i,
            {item(VarPlacement::RightColumn, 4, QString::number(i + 1), font),
             item(VarPlacement::Column, 6, dicString(l, line::kBezeich), font),
             item(VarPlacement::RightColumn, 52, quantityText(dicLong(l, line::kAnzahl)), font),
             item(VarPlacement::RightColumn, 66, amountText(dicLong(l, line::kBrutto), QString(), true), font),
             item(VarPlacement::RightColumn, 80, amountText(amount, QString(), true), font)});
    }
    add(u'=', -1,
        {item(VarPlacement::Column, 50, QStringLiteral("Summe"), font),
         item(VarPlacement::RightColumn, 80, amountText(total, QString(), true), font)});
    return 0;
}

void OutputInvoicePdf(benchmark::State &state)
{
    const int lineCount = int(state.range(0));
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("PDFs"));
    firmState.pdfFolder = dir.filePath(QStringLiteral("PDFs/"));
    prefs = Dict::make();
    secData = Dict::make();
    resetStoreTable();
    iniPersonStore();
    iniFakturStore();
    fakturOutputHooks().buildRows = invoiceRows;
    const Dict person = Dict::make();
    setDicLong(person, QStringLiteral("Link"), 1);
    const Dict entry = Dict::make();
    setDicStr(entry, QStringLiteral("Name1"), QStringLiteral("Meier<Anna"));
    dicArray(person, QStringLiteral("PersAdrArray")).append(Value(entry));
    dicArray(ClPerson::adr4c()->baseDic(), QStringLiteral("PersonenArray")).append(Value(person));
    ClFaktur &store = *ClFaktur::adr4c();
    const qint64 fPos = store.newFaktur(nullptr, Dict(), true);
    store.fakt(fPos).setFStatus(kRechnung);
    store.fakt(fPos).setFPersLink(1);
    store.fakt(fPos).setFlag(kEuro, true);
    const Array lines = dicArray(store.faktDic(fPos), line::kLines);
    for (int i = 0; i < lineCount; ++i) {
        const Dict l = Dict::make();
        setDicStr(l, line::kBezeich, QStringLiteral("Kopierpapier A4, 500 Blatt, Sorte %1").arg(i % 37));
        setDicLong(l, line::kAnzahl, 100 * (1 + i % 9));
        setDicLong(l, line::kBrutto, 595 + i % 1000);
        setDicLong(l, line::kMwst, 1900);
        lines.append(Value(l));
    }
    for (auto _ : state)
        if (outputFaktur(store, fPos, FormOutputMode::InvoiceOnly, BatchPosition::Single, nullptr) != 0)
            state.SkipWithError("output refused");
    const QStringList files = QDir(firmState.pdfFolder).entryList({QStringLiteral("*.pdf")});
    state.counters["pdf_bytes"] = files.isEmpty() ? 0.0 : double(QFileInfo(firmState.pdfFolder + files.first()).size());
}
BENCHMARK(OutputInvoicePdf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return orv::bench::run<QApplication>(argc, argv); }
