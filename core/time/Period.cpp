/*
 * Names a period for display and lets the user change it, with the preferences standing in for
 * values the caller passes as null. choosePeriod loads the four values, hands them by reference to
 * the installed dialog and stores them again; when the current period was the target, it then runs
 * the installed refresh. Dialog and refresh are held for the whole process, and either may be
 * unset.
 */
#include "core/time/Period.h"

#include "core/Globals.h"
#include "core/record/PrefAccessors.h"
#include "core/text/Format.h"
#include "core/time/DateText.h"

namespace orv {

namespace {

PeriodDialog *installedDialog = nullptr;

std::function<void()> &periodRefresh()
{
    static std::function<void()> refresh;
    return refresh;
}

void refreshForPeriod()
{
    if (periodRefresh())
        periodRefresh()();
}

const QString kTimeStart = QStringLiteral("TimeStart");
const QString kTimeEnd = QStringLiteral("TimeEnd");
const QString kZeitraum = QStringLiteral("Zeitraum");
const QString kAktJahr = QStringLiteral("AktJahr");

qint64 readValue(const qint64 *ref, const QString &pref) { return ref ? *ref : prefLong(pref, 0); }

void writeValue(qint64 *ref, const QString &pref, qint64 value)
{
    if (ref)
        *ref = value;
    else
        setPrefLong(pref, value);
}

} // namespace

QString periodKindName(int kind)
{
    static const char *const names[] = {"Jan - Dez", "Januar",    "Februar",   "März",      "April",     "Mai",
                                        "Juni",      "Juli",      "August",    "September", "Oktober",   "November",
                                        "Dezember",  "1.Quartal", "2.Quartal", "3.Quartal", "4.Quartal", "Definiert"};
    // The table has 18 names, so 17 is the last valid index; -1 or 18 gives the empty text.
    if (kind < 0 || kind > kPeriodDefined)
        return QString();
    return QString::fromUtf8(names[kind]);
}

QString periodText(qint64 start, qint64 end, qint64 kind, qint64 year)
{
    // Year 0 discards the other three arguments too, so the text never mixes a caller's value with
    // stored ones.
    if (year == 0) {
        start = prefLong(kTimeStart, 0);
        end = prefLong(kTimeEnd, 0);
        kind = prefLong(kZeitraum, 0);
        year = prefLong(kAktJahr, 0);
    }
    // Tested before the kind: start 0 with end 65535 reads " Alle " even for a free range, while
    // start 1 with the same end does not.
    if (start == 0 && end >= kFirstOpenEndDay)
        return QStringLiteral(" Alle ");
    if (kind == kPeriodDefined)
        return fmt(" %@ - %@ ", dayNumberText(DayNumber(start), 1), dayNumberText(DayNumber(end), 1));
    // Kind 13 with year 2025 gives " 1.Quartal 2025 ".
    return fmt(" %@ %d ", periodKindName(int(kind)), year);
}

void setPeriodDialog(PeriodDialog *dialog) { installedDialog = dialog; }
PeriodDialog *periodDialog() { return installedDialog; }

void setPeriodRefresh(std::function<void()> refresh) { periodRefresh() = std::move(refresh); }

bool choosePeriod(qint64 *start, qint64 *end, qint64 *kind, qint64 *year, bool hideMonat, bool gewinnPopup)
{
    if (g.optionKey) {
        // Here `start` alone decides between references and preferences; a null `end` or `kind`
        // beside it is skipped, and the year stays as it was.
        if (start) {
            *start = 0;
            if (end)
                *end = kOpenEndDay;
            if (kind)
                *kind = kPeriodDefined;
        } else {
            setPrefLong(kTimeStart, 0);
            setPrefLong(kTimeEnd, kOpenEndDay);
            setPrefLong(kZeitraum, kPeriodDefined);
        }
        refreshForPeriod();
        return true;
    }
    qint64 s = readValue(start, kTimeStart);
    qint64 e = readValue(end, kTimeEnd);
    qint64 k = readValue(kind, kZeitraum);
    qint64 y = readValue(year, kAktJahr);
    // With no dialog installed the answer is 1, so the values go back unchanged and the result is
    // false.
    const int answer = installedDialog ? installedDialog->openZeitraum(s, e, k, y, hideMonat, gewinnPopup, nullptr) : 1;
    writeValue(start, kTimeStart, s);
    writeValue(end, kTimeEnd, e);
    writeValue(kind, kZeitraum, k);
    writeValue(year, kAktJahr, y);
    // A null `start` means the current period was edited; the lists are refreshed even after a
    // cancel, since the values were written back.
    if (!start)
        refreshForPeriod();
    return answer == 0;
}

} // namespace orv
