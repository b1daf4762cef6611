/*
 * Reads each year's figures by moving the program's one current period: the date preferences are
 * written, the accounts recalculated, and their balance or sum appended as text. Since the
 * preferences and account figures are shared state, the old values are put back after the last
 * year and a final recalculation brings the figures back in line.
 */
#include "bookkeeping/KontoTabelle.h"

#include "bookkeeping/ClKonto.h"
#include "bookkeeping/Konten.h"
#include "core/money/AmountText.h"
#include "core/record/PrefAccessors.h"
#include "core/time/TimeBase.h"

namespace orv {

namespace {

const char *const kJahresPeriodKeys[] = {"Zeitraum", "AktJahr", "TimeStart", "TimeEnd"};

} // namespace

QString kontoJahresTabelle(const QList<qint64> &accounts, bool geld, int fromYear, int toYear)
{
    ClKonto &k = *ClKonto::adr4c();
    QList<Value> remembered;
    // Kept in key order, because the restore below pairs value and key by position.
    for (const char *key : kJahresPeriodKeys)
        remembered << prefObject(QString::fromLatin1(key), Value());
    QString text = QStringLiteral("Jahr\t");
    for (const qint64 i : accounts)
        text += k.kontoLabelForIdx(i) + QLatin1Char('\t');
    text += QLatin1Char('\n');
    for (int year = fromYear; year <= toYear; ++year) {
        setPrefLong(QStringLiteral("TimeStart"), dayNumberOfDate(dateOfDayMonthYear(1, 1, year)));
        setPrefLong(QStringLiteral("TimeEnd"), dayNumberOfDate(dateOfDayMonthYear(31, 12, year)));
        setPrefLong(QStringLiteral("AktJahr"), year);
        recalcKonten(true);
        text += QString::number(year) + QLatin1Char('\t');
        for (const qint64 i : accounts) {
            // A skipped account still gets its tab, so later columns stay under their labels.
            if (i >= 0 && i < k.count() && k.konto(i).geldkto() == geld)
                text += amountText(geld ? k.konto(i).stand() : k.konto(i).summe());
            text += QLatin1Char('\t');
        }
        text += QLatin1Char('\n');
    }
    for (qsizetype n = 0; n < remembered.size(); ++n)
        setPrefValueOrRemove(QString::fromLatin1(kJahresPeriodKeys[n]), remembered[n]);
    recalcKonten(true);
    return text;
}

} // namespace orv
