/*
 * Turns bookings into three tab-separated texts and records the day of the clearing export. A
 * booking is read in two halves: rec(i) gives numbers, dates and flags, pexoDic(i) the texts. The
 * turnover walks the whole store and filters it, while the other functions take the indexes to
 * work on, in the order given. Building the clearing text leaves the bookings as they are;
 * markDzbExported() is a separate call.
 */
#include "modules/pexo/PexoExports.h"

#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "core/Globals.h"
#include "core/money/AmountText.h"
#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"
#include "core/text/DecimalText.h"
#include "core/time/DateText.h"
#include "modules/pexo/ClPexo.h"
#include "modules/pexo/PexoImport.h"
#include "modules/pexo/PexoMembers.h"

#include <QHash>

namespace orv {

namespace {

// Day 0 stands for no date and gives an empty cell.
QString exportDay(DayNumber day) { return day == 0 ? QString() : dayNumberText(day, 1); }

// Rates are held in hundredths of a percent: 1900 becomes 19.0, 250 becomes 2.5.
QString hundredthsDecimal(qint64 hundredths) { return decimalText(double(hundredths) / 100.0); }

} // namespace

QStringList pexoUmsatzSuppliers()
{
    return {QString::fromLatin1(kPexoLief80003), QString::fromLatin1(kPexoLief81400),
            QString::fromLatin1(kPexoLief81410), QString::fromLatin1(kPexoLief81930),
            QString::fromLatin1(kPexoLief81500), QString::fromLatin1(kPexoLief81700)};
}

// Works in two passes: the bookings are summed by member number, then the contacts are walked,
// which gives the rows their order, names and towns. A number without a contact, or with a deleted
// one, gets no row although its bookings were summed.
QString pexoUmsatzText(const ClPexo &store, const QString &liefNr, DayNumber from, DayNumber to)
{
    struct Turnover {
        Amount net = 0;
        qint32 herstKdNr = 0;
        // True once one matching booking carried a number other than 0; members without one are
        // left out below.
        bool withNumber = false;
    };
    QHash<QString, Turnover> perMember;
    for (qint64 i = 0, n = store.count(); i < n; ++i) {
        const PexoStruct &r = store.rec(i);
        const Dict d = store.pexoDic(i);
        // Both ends of the period count. A booking without an invoice date has day 0 and falls out
        // as soon as from is 1 or later.
        if (dicString(d, QStringLiteral("PexoLiefNr")) != liefNr || r.rech_date() < from || r.rech_date() > to)
            continue;
        Turnover &t = perMember[dicString(d, QStringLiteral("PexoKundNr"))];
        // Converted at the booking's own VAT rate before adding, so one member's bookings may have
        // different rates.
        t.net += netFromGross(pexoSkontoBetrag(r), r.mwst());
        t.herstKdNr = r.herst_kd_nr();
        t.withNumber = t.withNumber || r.herst_kd_nr() != 0;
    }
    QString out = QStringLiteral("Kd-Nr.\tHerst-Kd-Nr\tName\tPLZ\tOrt\tUmsatz Netto\r\n");
    for (const Value &v : ClPerson::adr4c()->data().items()) {
        const Dict p = v.toDict();
        const QString nr = dicString(p, QStringLiteral("Nr"));
        // contains() has to come before perMember[nr]: on this non-const hash the operator would
        // insert an empty entry for a contact without turnover.
        if (nr.isEmpty() || dicBool(p, reckey::kDeleted) || !perMember.contains(nr) || !perMember[nr].withNumber)
            continue;
        const Turnover &t = perMember[nr];
        // One arg() call with all the texts replaces the markers in a single pass, so a name
        // containing %4 is printed as it stands.
        out += QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\r\n")
                   .arg(nr, QString::number(t.herstKdNr), getPersName1(p, 0), getPersPLZ(p, 0), getPersOrt(p, 0),
                        amountText(t.net));
    }
    return out;
}

// Header and fields are matched by position alone, 20 each: a column added or moved in one must
// change in the other too.
QString pexoExcelText(const ClPexo &store, const QList<qint64> &indexes)
{
    const QStringList header = {
        QStringLiteral("Kd-Nr."),       QStringLiteral("Ku"),          QStringLiteral("Li"),
        QStringLiteral("Kunde"),        QStringLiteral("Skonto"),      QStringLiteral("%"),
        QStringLiteral("Delkredere"),   QStringLiteral("Delk.+19%"),   QStringLiteral("Herst-Rech-Nr"),
        QStringLiteral("Rech. Datum"),  QStringLiteral("Erstellung"),  QStringLiteral("Rech.Nr."),
        QStringLiteral("Herst-Kd-Nr"),  QStringLiteral("Druck Datum"), QStringLiteral("DTAUS Datum"),
        QStringLiteral("Lieferant"),    QStringLiteral("PLZ"),         QStringLiteral("Ort"),
        QStringLiteral("Valuta Datum"), QStringLiteral("Bemerkung")};
    QString out = header.join(u'\t') + u'\r';
    for (const qint64 i : indexes) {
        const PexoStruct &r = store.rec(i);
        const Dict d = store.pexoDic(i);
        // Empty when the number has no contact; name and town then come from the booking and the
        // postal code stays empty.
        const Dict member = pexoContact(dicString(d, QStringLiteral("PexoKundNr")));
        // An invoice number wins. With number 0 the cell reads Valuta while the value date lies
        // after today: with today at 44000, day 44001 gives Valuta and 44000 an empty cell.
        const QString rechNr = r.rech_nr() != 0           ? QString::number(r.rech_nr())
                               : r.valuta_date() > g.date ? QStringLiteral("Valuta")
                                                          : QString();
        const QStringList fields = {
            dicString(d, QStringLiteral("PexoKundNr")),
            r.kunde_bezahlt() ? QStringLiteral("X") : QStringLiteral(" "),
            r.lief_bezahlt() ? QStringLiteral("X") : QStringLiteral(" "),
            member ? getPersName1(member, 0) : dicString(d, QStringLiteral("PexoName")),
            amountText(pexoDiscounted(r)),
            hundredthsDecimal(r.skonto()),
            QStringLiteral(" "),
            QStringLiteral(" "),
            dicString(d, QStringLiteral("PexoHerstRechNr")),
            exportDay(r.rech_date()),
            exportDay(r.create_date()),
            rechNr,
            QString::number(r.herst_kd_nr()),
            r.druck() ? exportDay(r.druck_date()) : QString(),
            r.dtaus() ? exportDay(r.dtaus_date()) : QString(),
            dicString(d, QStringLiteral("PexoLiefNr")),
            member ? getPersPLZ(member, 0) : QString(),
            member ? getPersOrt(member, 0) : dicString(d, QStringLiteral("PexoOrt")),
            r.valuta() ? exportDay(r.valuta_date()) : QString(),
            dicString(d, QStringLiteral("PexoBemerk")),
        };
        out += fields.join(u'\t') + u'\r';
    }
    return out;
}

// The sign moves from the amount into its own column: -11900 gives GU and the amount of 11900,
// while 11900 gives RE. The settlement type is 2 without a discount rate and 1 with one.
QString pexoDzbText(const ClPexo &store, const QList<qint64> &indexes)
{
    QString out = QStringLiteral(" Zelm-Nr\tDeb-Nr.\tLieferland\tEmpfangsland\tBelegwährung\tRE/GU\t"
                                 "Rech-Nr. Hersteller\tRech-Datum\tValuta-Datum\tVerrechnungsart\tWarengruppe\t"
                                 "Bruttobetrag\tMwSt. %Satz\tSkontierfähiger Betrag\tSkonto %Satz\n");
    for (const qint64 i : indexes) {
        const PexoStruct &r = store.rec(i);
        const Dict d = store.pexoDic(i);
        const QStringList fields = {dicString(d, QStringLiteral("PexoZelm")),
                                    dicString(d, QStringLiteral("PexoKundNr")),
                                    QStringLiteral("CH"),
                                    QStringLiteral("DE"),
                                    QStringLiteral("EUR"),
                                    r.brutto() < 0 ? QStringLiteral("GU") : QStringLiteral("RE"),
                                    dicString(d, QStringLiteral("PexoHerstRechNr")),
                                    exportDay(r.rech_date()),
                                    r.valuta() ? exportDay(r.valuta_date()) : QString(),
                                    r.skonto() <= 0 ? QStringLiteral("2") : QStringLiteral("1"),
                                    QStringLiteral("11"),
                                    amountText(qAbs(r.brutto()), QString(), true),
                                    hundredthsDecimal(r.mwst()),
                                    QString(),
                                    hundredthsDecimal(r.skonto())};
        out += fields.join(u'\t') + u'\n';
    }
    return out;
}

// Writing through pexoDic(i) changes the booking in the store, and an earlier day is overwritten.
// The list counts as changed even when indexes is empty.
void markDzbExported(ClPexo &store, const QList<qint64> &indexes, DayNumber day)
{
    for (const qint64 i : indexes)
        setDicLong(store.pexoDic(i), QStringLiteral("PexoDZBDate"), day);
    store.setListChanged(true);
}

} // namespace orv
