#pragma once
// Bookings from a separated text file (text or CSV), one booking a line
// with seven fields: day ("d.M.yyyy" or "yyyy-MM-dd"), booking text, gross
// amount, VAT rate in percent, counter-account number, money-account
// number, booking number. The separator is `g.fieldSeparator`; a field may
// be enclosed in double quotes. Accounts are named by their numbers: a
// money account's number as counter account makes the booking a transfer.

#include "bookkeeping/BuchStruct.h"
#include "core/money/Money.h"
#include "core/record/Value.h"
#include "core/system/ImportProgress.h"
#include "core/text/TextHelpers.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <utility>

namespace orv {

// One line of the file as read, before it becomes a booking.
struct ImportedBuchung {
    DayNumber date = 0;
    QString name;
    Amount gross = 0;
    qint16 rate = 0;
    qint32 gegenLink = 0;
    qint32 geldLink = 0;
    qint32 number = 0;
    qint64 line = 0;
    qint64 offset = 0; // where the line begins in the text
    // The values of the line that could not be read (each "Zeile n: ...").
    QStringList unreadable;
    // The values beyond the limits a booking can hold (an amount or rate
    // with more than two decimals among them), or a money account that is
    // its own counter account: the line is never booked (each "Zeile n: ...").
    QStringList refused;
};

// Reads the next line (the last one also without a line end; empty lines
// are skipped) at the range, which moves past it. 0 when read; 1 when no
// line is left; -1 when the line names an account no account has (after
// the box "Gegenkonto|<nr>|in Zeile <n> nicht vorhanden" or "Geldkonto|...").
// days: the day fields read so far (text → day and whether it was readable).
using ImportDayCache = QHash<QString, std::pair<DayNumber, bool>>;
int importBuchungLine(const QString &text, TextRange &range, qint64 lineNo, ImportedBuchung *out,
                      ImportDayCache *days = nullptr);

// Imports the lines as new bookings in the main currency. newNumbers: each
// gets the next free number of its year; else the file's number stays (a
// line without one gets the next free number) and a number another booking
// of the same year has stops the import at that line, after the box. An
// unknown account stops it too; the lines before stay imported. Lines
// with values that cannot be read are listed in the message window and
// booked only when the user says so; lines with a day, amount, rate or
// number beyond what a booking holds are never booked and listed in one
// box. The number of bookings made.
qsizetype importBuchungen(const QString &text, bool newNumbers, const ImportProgress &progress = {});

} // namespace orv
