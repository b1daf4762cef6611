#include "bookkeeping/BuchungImport.h"

#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/Konten.h"
#include "core/boxes/Boxes.h"
#include "core/log/MessageList.h"
#include "core/money/Currency.h"
#include "core/money/InputLimits.h"
#include "core/record/Accessors.h"
#include "core/text/CountText.h"
#include "core/text/Format.h"
#include "core/text/ImportFields.h"

#include <QSet>

namespace orv {

namespace {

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

} // namespace

int importBuchungLine(const QString &text, TextRange &range, qint64 lineNo, ImportedBuchung *out)
{
    TextRange line;
    if (!nextImportLine(text, range, &line))
        return 1;
    *out = ImportedBuchung{};
    out->line = lineNo;
    const Dict none;
    const TextRange dayField = line;
    out->date = readNoted(text, line, QStringLiteral("Datum"), out,
                          [&](bool *ok) { return nextFieldDay(text, line, none, QString(), QString(), ok); });
    if (out->date == 0 && out->unreadable.isEmpty())
        out->unreadable << fmt("Zeile %ld: Datum „%@“", lineNo, fieldText(text, dayField));
    // A day the bookings cannot hold would be stored as another one.
    if (dayBeyondDayNumbers(fieldText(text, dayField).trimmed())) {
        out->unreadable.removeIf([](const QString &u) { return u.contains(QStringLiteral(": Datum „")); });
        out->refused << fmt("Zeile %ld: Datum „%@“ liegt nicht zwischen 1.1.1904 und 5.6.2083", lineNo,
                            fieldText(text, dayField).trimmed());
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
    const TextRange rateField = line;
    const qint64 rate = readNoted(text, line, QStringLiteral("MwSt-Satz"), out, [&](bool *ok) {
        return nextFieldHundredths(text, line, none, QString(), ok);
    });
    if (rate < 0 || rate > kMaxInputVatRate)
        out->refused << fmt("Zeile %ld: MwSt-Satz „%@“ liegt nicht zwischen 0 und 100 %%", lineNo,
                            fieldText(text, rateField).trimmed());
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
    // known before anything is booked.
    QList<ImportedBuchung> lines;
    QStringList unreadable;
    QStringList refused;
    QSet<QPair<int, qint32>> numbersInFile;
    ImportLineNumbers lineNumbers(text);
    TextRange range{0, text.size()};
    bool cancelled = false;
    for (qint64 read = 0;; ++read) {
        if (!progress.advance(range.location, text.size())) {
            cancelled = true;
            break;
        }
        TextRange probe = range, line;
        if (!nextImportLine(text, probe, &line))
            break;
        ImportedBuchung b;
        if (importBuchungLine(text, range, lineNumbers.at(line.location), &b) != 0)
            break;
        if (!b.refused.isEmpty()) {
            refused += b.refused;
            continue;
        }
        if (!newNumbers && b.number != 0) {
            const int year = yearOfDayNumber(b.date);
            if (s.searchBuchNr(b.number, false, -1, year) >= 0 || numbersInFile.contains({year, b.number})) {
                errorBox(fmt("|Buchungsnummer %ld im Jahr %ld||in Zeile %ld existiert schon", qint64(b.number),
                             qint64(year), b.line));
                break;
            }
            numbersInFile.insert({year, b.number});
        }
        unreadable += b.unreadable;
        lines << b;
    }
    if (!refused.isEmpty() && !cancelled)
        reportLinesBeyondLimits(refused);
    bool bookUnreadable = false;
    if (!unreadable.isEmpty() && !cancelled) {
        for (const QString &u : std::as_const(unreadable))
            errList(u, MessageColor::Red);
        const int answer = askBox(
            fmt("|%ld Werte konnten nicht gelesen werden (siehe Meldungsfenster), zuerst: %@||Sollen die Zeilen mit "
                "diesen Werten trotzdem gebucht werden? Die Werte werden dann 0.",
                qint64(unreadable.size()), unreadable.first()),
            QStringLiteral("Import abbrechen"), QStringLiteral("Trotzdem buchen"), QStringLiteral("Zeilen auslassen"));
        if (answer == 1)
            lines.clear();
        bookUnreadable = answer == 2;
    }
    qsizetype imported = 0;
    const bool euro = firmIsEuro();
    for (const ImportedBuchung &line : std::as_const(lines)) {
        if (!line.unreadable.isEmpty() && !bookUnreadable)
            continue;
        const qint64 i = s.newBuchung();
        if (i < 0)
            break;
        BuchStruct &b = s.buch(i);
        b.setDate(line.date);
        b.setWert_brutto(line.gross);
        b.setUmst(line.rate);
        b.setGegenLinkNew(line.gegenLink);
        b.setGeldLinkNew(line.geldLink);
        b.setEuro(euro);
        // A line without a number gets the next free one, as with "Neue".
        b.setBuch_nr(newNumbers || line.number == 0 ? s.nextFreeBuchNr(yearOfDayNumber(line.date)) : line.number);
        setDicStr(s.buchDic(i), QStringLiteral("Name"), line.name);
        ++imported;
    }
    progress.finished(QStringLiteral("Buchungen sind importiert"));
    if (cancelled)
        errList(QStringLiteral("Import abgebrochen: %1 importiert.")
                    .arg(countText(imported, QStringLiteral("Buchung wurde"), QStringLiteral("Buchungen wurden"))),
                MessageColor::Red);
    if (imported > 0) {
        // The new bookings take their places, so the running balances hold.
        s.sortBuchungen(BuchTable::Buchungen, s.slotDesc(kBookingsSlot).sortKey);
        recalcKonten(false);
    }
    s.calcDisp(1);
    return imported;
}

} // namespace orv
