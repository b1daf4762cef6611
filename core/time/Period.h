#pragma once
// Periods of the firm (a start day, an end day, a period kind and a year)
// as a text and as the user's choice. The current period lives in the
// preferences "TimeStart", "TimeEnd" (day numbers), "Zeitraum" (kind) and
// "AktJahr" (year). Kinds: 0 whole year, 1 to 12 the months, 13 to 16 the
// quarters, 17 a free range.
//
// The period dialog and the bookkeeping lists lie above the core: they are
// reached through the two seams below, which the window framework and the
// bookkeeping install at start.

#include <QString>
#include <functional>

class QObject;

namespace orv {

inline constexpr int kPeriodDefined = 17;

// "Jan - Dez", "Januar" ... "1.Quartal" ... "Definiert"; empty outside 0..17.
QString periodKindName(int kind);

// With year 0 all four values come from the preferences.
QString periodText(qint64 start, qint64 end, qint64 kind, qint64 year);

// The period dialog: edits the four values in place and answers 0 when the
// user confirmed.
class PeriodDialog {
public:
    virtual ~PeriodDialog() = default;
    virtual int openZeitraum(qint64 &start, qint64 &end, qint64 &zeitraum, qint64 &jahr, bool hideMonat,
                             bool gewinnPopup, QObject *calcObjc) = 0;
};

// Installs the dialog (not owned); without one the choice is cancelled.
void setPeriodDialog(PeriodDialog *dialog);
PeriodDialog *periodDialog();

// What a new current period refreshes: the booking and recurring-booking
// lists and the account balances. Installed by the bookkeeping.
void setPeriodRefresh(std::function<void()> refresh);

// Asks for a period. Each value lives in its reference or, for a null
// reference, in its preference; the values are written back whatever the
// answer. With the Option key held, the period becomes "all" without a
// dialog. True when the period was confirmed (or set to "all").
bool choosePeriod(qint64 *start, qint64 *end, qint64 *kind, qint64 *year, bool hideMonat, bool gewinnPopup);

} // namespace orv
