// Feeds arbitrary text to the booking import's reader of whole lines, with
// a small chart of accounts in memory (two money accounts, two others, a
// deleted money account): every line is consumed and the reading moves on,
// a line is taken only with accounts that exist and are live (the money
// account a money account), and what a booking cannot hold (rate, number,
// amount) never comes out of a line that is not refused.
#include "bookkeeping/BuchungImport.h"
#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "core/Globals.h"
#include "core/money/InputLimits.h"
#include "core/record/Accessors.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>

using namespace orv;

namespace {

struct Account {
    qint32 number;
    quint16 flags;
    bool deleted;
};

// Account numbers are their Links, as in a chart of accounts made by hand.
constexpr Account kAccounts[] = {
    {1000, kKontoGeld, false}, {1200, kKontoGeld, false}, {1300, kKontoGeld, true},
    {4400, kKontoEinnahme, false}, {6800, 0, false},
};

void setUpAccounts()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    prefs = Dict::make();
    secData = Dict::make();
    firmState.vatTable = {0, 700, 1900, 0, 0, 0, 0};
    ClBuchung::adr4c()->setUp();
    ClKonto &konten = *ClKonto::adr4c();
    for (const Account &a : kAccounts) {
        const qint64 i = konten.newKonto(nullptr, Dict(), false);
        KontoStruct &k = konten.konto(i);
        k.setKtoLink(a.number);
        k.setDatev_nr(a.number);
        k.setB(quint16(a.flags | kKontoAnfEuro));
        k.setDeleted(a.deleted);
        setDicLong(konten.kontoDic(i), QStringLiteral("Link"), a.number);
        setDicStr(konten.kontoDic(i), QStringLiteral("Name"), QStringLiteral("Konto %1").arg(a.number));
    }
}

bool liveAccount(qint32 link, bool money)
{
    for (const Account &a : kAccounts)
        if (a.number == link && !a.deleted && (!money || a.flags == kKontoGeld))
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::setUpOnce();
    setUpAccounts();
    if (size < 1)
        return 0;
    static const QString separators[] = {QStringLiteral(";"), QStringLiteral(","), QStringLiteral("\t")};
    const QString saved = g.fieldSeparator;
    g.fieldSeparator = separators[data[0] % 3];
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    TextRange range{0, text.size()};
    ImportDayCache days;
    for (qint64 lineNo = 1; lineNo < 10000; ++lineNo) {
        const qsizetype before = range.location;
        ImportedBuchung b;
        const int result = importBuchungLine(text, range, lineNo, &b, &days);
        if (result == 1)
            break;
        if (result != 0 && result != -1)
            abort();
        // Every line read moves the reading on and stays inside the text.
        if (range.location <= before || range.location < 0 || range.location + range.length > text.size())
            abort();
        if (b.rate < 0 || b.rate > kMaxInputVatRate || b.number < 0 || b.number > kMaxInputBookingNumber)
            abort();
        if (b.refused.isEmpty() && !amountFits(b.gross))
            abort();
        if (result == 0 && (!liveAccount(b.geldLink, true) || !liveAccount(b.gegenLink, false)))
            abort();
    }
    g.fieldSeparator = saved;
    return 0;
}
