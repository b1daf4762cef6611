#pragma once
// The outputs of the chart of accounts, each a list format filled row by
// row while the output's current booking, account and group name the
// record of the row: the overviews of the money and the counter accounts,
// the bookings of chosen accounts with their running balances, the VAT
// lists of income and expenses (formats "Formate/Konten/<title>.Form" of
// the firm's data folder) and the day journal of the cash account (the
// program's own format "Tagesjournal.rtf", with the day's income and
// expense totals as "<TJEINNAHMEN" and "<TJAUSGABEN", its days as "<TJVON"
// and "<TJBIS").

#include "core/money/Money.h"
#include "core/time/TimeBase.h"
#include "output/engine/OutputState.h"
#include "output/engine/Providers.h"

#include <QList>
#include <QString>

namespace orv {

enum KontoListMode : int {
    kListeGeldkonten = 1,
    kListeGegenkonten = 2,
    kListeBuchungenGeld = 3,
    kListeBuchungenGegen = 4,
    kListeMwstEinnahmen = 5,
    kListeMwstAusgaben = 6,
    kListeTagesjournal = 7,
};

// The title of the mode, which is also its format's name; empty outside 1..7.
QString kontoListTitle(int mode);
// The format file of the mode (the program's resource for the day journal).
QString kontoListFormatPath(int mode);

// Opens the format of modes 1-6 and places the rows; marked: the account
// indexes of the marked accounts in row order (modes 3 and 4). False when
// the format cannot be opened or a required row is missing.
bool placeKontoListe(OutputState &o, int mode, const QList<qint64> &marked);

// The day journal of the account (index; -1: head and foot only) over the
// days from..to: the head with the balances up to the day before, one row
// per booking of the account with its running balance and the day's totals.
bool placeTagesjournal(OutputState &o, qint64 konto, DayNumber from, DayNumber to);

// The totals of the day journal being placed (gross amounts as booked).
struct DayJournalTotals {
    Amount income = 0;
    Amount expense = 0;
};
const DayJournalTotals &dayJournalTotals();
// The placeholders only the day journal answers ("<TJVON" …), while it is placed.
const QList<ProviderName> &dayJournalNames();

} // namespace orv
