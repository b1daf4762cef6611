#include "bookkeeping/BuchungImport.h"

#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/Konten.h"
#include "core/boxes/Boxes.h"
#include "core/log/MessageList.h"
#include "core/money/Currency.h"
#include "core/money/InputLimits.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/recordfile/StoreDesc.h"
#include "core/text/CountText.h"
#include "core/text/DecimalPlaces.h"
#include "core/text/Format.h"
#include "core/text/ImportFields.h"
#include "core/text/TextLimits.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <limits>
#include <vector>

namespace orv {

namespace {

// The days a booking holds: day number 0 is "no day", so the first day of
// the day numbers (1.1.1904) is none a booking can have.
constexpr DayNumber kFirstBookingDay = 1;
constexpr DayNumber kLastBookingDay = 65535;

QString bookingDayText(DayNumber day)
{
    return QDate(1904, 1, 1).addDays(day).toString(QStringLiteral("d.M.yyyy"));
}

// The text of the field at the range, for a message.
QString fieldText(const QString &text, TextRange range)
{
    const Dict scratch = Dict::make();
    nextField(text, range, scratch, QStringLiteral("F"));
    return dicString(scratch, QStringLiteral("F"));
}

// The first live account of the kind with the number; -1 when none.
qint64 kontoWithNumber(const ClKonto &konten, qint64 number, bool geld)
{
    for (qint64 i = 0, n = konten.count(); i < n; ++i) {
        const KontoStruct &k = konten.konto(i);
        if (!k.deleted() && k.geldkto() == geld && k.datev_nr() == number)
            return i;
    }
    return -1;
}

// A number field (whole number, amount, rate, day) that holds text which
// is none is listed by its line and name.
template <typename Read>
auto readNoted(const QString &text, TextRange &range, const QString &what, ImportedBuchung *out, Read read)
{
    const TextRange before = range;
    bool readable = true;
    const auto value = read(&readable);
    if (!readable)
        out->unreadable << fmt("Zeile %ld: %@ „%@“", out->line, what, fieldText(text, before));
    return value;
}

// The booking numbers in use, read once at the start of an import and kept
// up to date with what it books: the same answers as searchBuchNr and
// nextFreeBuchNr of the store, without a pass over every booking per line.
class BookingNumbers {
public:
    // The year of a day, worked out once per day: the calendar's own
    // answer goes through the time zone each time.
    int yearOf(DayNumber day)
    {
        qint16 &year = years_[day];
        if (year == 0)
            year = qint16(yearOfDayNumber(day));
        return year;
    }
    explicit BookingNumbers(const ClBuchung &s)
        : next_(prefLong(QStringLiteral("NextBuchNr"), 0)), perYear_(prefBool(QStringLiteral("BuchNr1NewYear"), true))
    {
        for (qint64 i = 0, n = s.count(); i < n; ++i) {
            const BuchStruct &b = s.buch(i);
            if (!b.deleted())
                take(yearOf(b.date()), b.buch_nr());
        }
    }
    // Whether a live booking of the year has the number.
    bool taken(int year, qint32 number) const { return taken_.contains({year, number}); }
    void take(int year, qint32 number)
    {
        taken_.insert({year, number});
        Counter &c = counters_[perYear_ ? year : 0];
        c.highest = qMax(c.highest, number);
        if (next_ != 0)
            c.used.insert(number);
    }
    // The next free number of the year, as the store gives it.
    qint32 nextFree(int year)
    {
        constexpr qint32 kLast = std::numeric_limits<qint32>::max();
        Counter &c = counters_[perYear_ ? year : 0];
        if (next_ == 0)
            return c.highest < kLast ? c.highest + 1 : kLast;
        // Numbers only ever become used, so the search goes on where it
        // ended last time.
        qint32 number = qMax(c.cursor, qint32(qBound(qint64(1), next_, qint64(kLast))));
        while (c.used.contains(number) && number < kLast)
            ++number;
        c.cursor = number;
        return number;
    }

private:
    struct Counter {
        qint32 highest = 0;
        qint32 cursor = 0;
        QSet<qint32> used;
    };
    const qint64 next_;
    const bool perYear_;
    QSet<QPair<int, qint32>> taken_;
    QHash<int, Counter> counters_;
    std::vector<qint16> years_ = std::vector<qint16>(65536, 0);
};

// Keeps the store's highest Link for the bookings an import makes.
class LinkBatch {
public:
    explicit LinkBatch(ClBuchung &s) : s_(s) { s_.beginLinkBatch(); }
    ~LinkBatch() { s_.endLinkBatch(); }
    LinkBatch(const LinkBatch &) = delete;
    LinkBatch &operator=(const LinkBatch &) = delete;

private:
    ClBuchung &s_;
};

} // namespace

int importBuchungLine(const QString &text, TextRange &range, qint64 lineNo, ImportedBuchung *out, ImportDayCache *days)
{
    TextRange line;
    if (!nextImportLine(text, range, &line))
        return 1;
    *out = ImportedBuchung{};
    out->line = lineNo;
    if (const QString why = overlongFieldIn(text, line); !why.isEmpty()) {
        out->refused << fmt("Zeile %ld: %@", lineNo, why);
        return 0;
    }
    const Dict none;
    const TextRange dayField = line;
    out->date = readNoted(text, line, QStringLiteral("Datum"), out, [&](bool *ok) {
        if (!days)
            return nextFieldDay(text, line, none, QString(), QString(), ok);
        // A file has few different days: each is read once.
        const TextRange start = line;
        const QString key = fieldText(text, start);
        if (const auto found = days->constFind(key); found != days->cend()) {
            nextField(text, line, Dict::make(), QStringLiteral("F"));
            *ok = found->second;
            return found->first;
        }
        const DayNumber day = nextFieldDay(text, line, none, QString(), QString(), ok);
        days->insert(key, {day, *ok});
        return day;
    });
    // A day the bookings cannot hold would be stored as another one; the
    // first day of the day numbers is no day at all (it reads as none).
    const QString dayText = fieldText(text, dayField).trimmed();
    if (out->date == 0 && !dayText.isEmpty() &&
        (dayBeyondDayNumbers(dayText) || out->unreadable.isEmpty())) {
        out->unreadable.clear();
        out->refused << fmt("Zeile %ld: Datum „%@“ liegt nicht zwischen %@ und %@", lineNo, dayText,
                            bookingDayText(kFirstBookingDay), bookingDayText(kLastBookingDay));
    } else if (out->date == 0 && out->unreadable.isEmpty()) {
        out->unreadable << fmt("Zeile %ld: Datum „%@“", lineNo, fieldText(text, dayField));
    }
    const Dict scratch = Dict::make();
    nextField(text, line, scratch, QStringLiteral("Name"));
    out->name = dicString(scratch, QStringLiteral("Name"));
    const TextRange grossField = line;
    out->gross = readNoted(text, line, QStringLiteral("Betrag"), out,
                           [&](bool *ok) { return nextFieldHundredths(text, line, none, QString(), ok); });
    if (!amountFits(out->gross))
        out->refused << fmt("Zeile %ld: Betrag „%@“ liegt über 999.999.999,99", lineNo,
                            fieldText(text, grossField).trimmed());
    // An amount is held in cents: 10,005 would become 10,01.
    else if (const QString grossText = fieldText(text, grossField).trimmed(); !decimalPlacesFit(grossText, 2))
        out->refused << fmt("Zeile %ld: Betrag „%@“ hat mehr als zwei Nachkommastellen", lineNo, grossText);
    const TextRange rateField = line;
    const qint64 rate = readNoted(text, line, QStringLiteral("MwSt-Satz"), out, [&](bool *ok) {
        return nextFieldHundredths(text, line, none, QString(), ok);
    });
    if (rate < 0 || rate > kMaxInputVatRate)
        out->refused << fmt("Zeile %ld: MwSt-Satz „%@“ liegt nicht zwischen 0 und 100 %%", lineNo,
                            fieldText(text, rateField).trimmed());
    // A rate is held in hundredths of a percent: 7,005 would become 7,01.
    else if (const QString rateText = fieldText(text, rateField).trimmed(); !decimalPlacesFit(rateText, 2))
        out->refused << fmt("Zeile %ld: MwSt-Satz „%@“ hat mehr als zwei Nachkommastellen", lineNo, rateText);
    out->rate = rate >= 0 && rate <= kMaxInputVatRate ? qint16(rate) : qint16(0);
    const qint64 gegenNr = readNoted(text, line, QStringLiteral("Gegenkonto"), out,
                                     [&](bool *ok) { return nextFieldInt(text, line, none, QString(), ok); });
    const qint64 geldNr = readNoted(text, line, QStringLiteral("Geldkonto"), out,
                                    [&](bool *ok) { return nextFieldInt(text, line, none, QString(), ok); });
    const TextRange numberField = line;
    const qint64 number = readNoted(text, line, QStringLiteral("Buchungsnummer"), out,
                                    [&](bool *ok) { return nextFieldInt(text, line, none, QString(), ok); });
    if (number < 0 || number > kMaxInputBookingNumber)
        out->refused << fmt("Zeile %ld: Buchungsnummer „%@“ liegt nicht zwischen 1 und 999.999.999", lineNo,
                            fieldText(text, numberField).trimmed());
    out->number = number >= 0 && number <= kMaxInputBookingNumber ? qint32(number) : 0;

    const ClKonto &konten = *ClKonto::adr4c();
    // A money account's number as counter account makes a transfer.
    qint64 gegen = kontoWithNumber(konten, gegenNr, true);
    if (gegen < 0)
        gegen = kontoWithNumber(konten, gegenNr, false);
    if (gegen < 0) {
        errorBox(fmt("Gegenkonto|%ld|in Zeile %ld nicht vorhanden", gegenNr, lineNo));
        return -1;
    }
    const qint64 geld = kontoWithNumber(konten, geldNr, true);
    if (geld < 0) {
        errorBox(fmt("Geldkonto|%ld|in Zeile %ld nicht vorhanden", geldNr, lineNo));
        return -1;
    }
    out->gegenLink = konten.konto(gegen).ktoLink();
    out->geldLink = konten.konto(geld).ktoLink();
    // A booking from an account to itself moves nothing.
    if (out->gegenLink == out->geldLink)
        out->refused << fmt("Zeile %ld: Geldkonto und Gegenkonto sind dasselbe Konto (%ld)", lineNo, geldNr);
    return 0;
}

qsizetype importBuchungen(const QString &text, bool newNumbers, const ImportProgress &progress)
{
    if (!isImportText(text)) {
        errorBox(QStringLiteral("|Die Datei ist keine Textdatei. Es wurden keine Buchungen importiert."));
        return 0;
    }
    ClBuchung &s = *ClBuchung::adr4c();
    progress.started(QStringLiteral("Importiere Buchungen"));
    // First every line is read and checked, so that what cannot be read is
    // known before anything is booked; the progress counts the reading as
    // the first half, the booking as the second.
    const qint64 whole = 2 * qint64(text.size());
    QList<ImportedBuchung> lines;
    // A place for every line from the start: the list is not moved to new
    // memory again and again as a large file fills it.
    lines.reserve(text.count(u'\n') + 1);
    QStringList unreadable;
    QStringList refused;
    BookingNumbers numbers(s);
    QSet<QPair<int, qint32>> numbersInFile;
    ImportLineNumbers lineNumbers(text);
    ImportDayCache days;
    TextRange range{0, text.size()};
    bool cancelled = false;
    for (qint64 read = 0;; ++read) {
        if (!progress.advance(range.location, whole)) {
            cancelled = true;
            break;
        }
        TextRange probe = range, line;
        if (!nextImportLine(text, probe, &line))
            break;
        ImportedBuchung b;
        if (importBuchungLine(text, range, lineNumbers.at(line.location), &b, &days) != 0)
            break;
        b.offset = line.location;
        if (!b.refused.isEmpty()) {
            refused += b.refused;
            continue;
        }
        if (!newNumbers && b.number != 0) {
            const int year = numbers.yearOf(b.date);
            if (numbers.taken(year, b.number) || numbersInFile.contains({year, b.number})) {
                errorBox(fmt("|Buchungsnummer %ld im Jahr %ld||in Zeile %ld existiert schon", qint64(b.number),
                             qint64(year), b.line));
                break;
            }
            numbersInFile.insert({year, b.number});
        }
        unreadable += b.unreadable;
        lines << std::move(b);
    }
    if (!refused.isEmpty() && !cancelled)
        reportLinesBeyondLimits(refused);
    bool bookUnreadable = false;
    if (!unreadable.isEmpty() && !cancelled) {
        for (const QString &u : std::as_const(unreadable))
            errList(u, MessageColor::Red);
        const int answer = askBox(
            fmt("|%@ nicht gelesen werden (siehe Meldungsfenster), zuerst: %@||Sollen die Zeilen mit "
                "diesen Werten trotzdem gebucht werden? Die Werte werden dann 0.",
                unreadable.size() == 1 ? QStringLiteral("1 Wert konnte") : fmt("%ld Werte konnten", unreadable.size()),
                unreadable.first()),
            QStringLiteral("Import abbrechen"), QStringLiteral("Trotzdem buchen"), QStringLiteral("Zeilen auslassen"));
        if (answer == 1)
            lines.clear();
        bookUnreadable = answer == 2;
    }
    qsizetype imported = 0;
    const bool euro = firmIsEuro();
    {
        const LinkBatch batch(s);
        // Room for every line at once: no copy of the whole table per few lines.
        growStore(&s.slotDesc(kBookingsSlot), lines.size());
        // A line's own number is taken before any is given out, so that a
        // line without one never gets a number a later line keeps.
        if (!newNumbers)
            for (const ImportedBuchung &line : std::as_const(lines))
                if (line.number != 0)
                    numbers.take(numbers.yearOf(line.date), line.number);
        for (const ImportedBuchung &line : std::as_const(lines)) {
            if (cancelled || !progress.advance(text.size() + line.offset, whole)) {
                cancelled = true;
                break;
            }
            if (!line.unreadable.isEmpty() && !bookUnreadable)
                continue;
            const qint64 i = s.newBuchung();
            if (i < 0)
                break;
            BuchStruct &b = s.buch(i);
            const int year = numbers.yearOf(line.date);
            b.setDate(line.date);
            b.setWert_brutto(line.gross);
            b.setUmst(line.rate);
            b.setGegenLinkNew(line.gegenLink);
            b.setGeldLinkNew(line.geldLink);
            b.setEuro(euro);
            // A line without a number gets the next free one, as with "Neue".
            const qint32 number = newNumbers || line.number == 0 ? numbers.nextFree(year) : line.number;
            numbers.take(year, number);
            b.setBuch_nr(number);
            setDicStr(s.buchDic(i), QStringLiteral("Name"), line.name);
            ++imported;
        }
    }
    if (imported > 0) {
        // The new bookings take their places, so the running balances hold.
        s.sortBuchungen(BuchTable::Buchungen, s.slotDesc(kBookingsSlot).sortKey);
        recalcKonten(false);
    }
    // Saved in their places, with the balances they make.
    progress.finished(QStringLiteral("Buchungen sind importiert"));
    if (cancelled)
        errList(QStringLiteral("Import abgebrochen: %1 importiert.")
                    .arg(countText(imported, QStringLiteral("Buchung wurde"), QStringLiteral("Buchungen wurden"))),
                MessageColor::Red);
    s.calcDisp(1);
    return imported;
}

} // namespace orv
