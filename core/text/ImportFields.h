#pragma once
// The readers every text import uses: one field of a separated line (double
// quotes may enclose separators), typed variants that convert the field,
// and the finder of "keyword value" lines in a mail or text. Each reader
// takes the range still to be read and moves it past what it consumed; an
// empty range means the line or text is used up. The separator characters
// are those of `g.fieldSeparator`.

#include "core/record/Value.h"
#include "core/text/TextHelpers.h"
#include "core/time/TimeBase.h"

#include <QString>
#include <QStringList>

namespace orv {

// One field into dic[key]: 0 when a field was read (an empty unquoted field
// removes the key, an empty quoted one leaves it as it was), -1 when the
// range was already empty (the key is then removed).
int nextField(const QString &text, TextRange &range, const Dict &dic, const QString &key);

// The next line of an import text: *line gets the characters up to the
// next CR, LF or form feed (or up to the end of the range, so a last line
// without a line end is read too), and the range moves past the line ends
// that follow (empty lines vanish). A field in double quotes may hold
// separators and line breaks, and two quotes inside it stand for one (RFC
// 4180); a quote left open is a plain character. Control characters other
// than tab and line break are dropped from every field. False when the
// range is used up.
bool nextImportLine(const QString &text, TextRange &range, TextRange *line);

// False for a file that is no text (a binary or random file): more than one
// character in a hundred is a control character other than tab and line
// ends. Such a file is refused as a whole.
bool isImportText(const QString &text);

// How many fields the line holds ("a;;b;" holds four).
qsizetype importFieldCount(const QString &text, TextRange line);
// Whether the line holds a tab, ";" or "," that is not a separator now: a
// line of one field with one of them was most likely written with another
// separator.
bool otherSeparatorIn(const QString &text, TextRange line);
// Whether a field of the line opens a quote that never closes: its reader
// would take the rest of the line, separators and all, as one value.
bool unclosedQuoteIn(const QString &text, TextRange line);

// The typed readers store their value under the key when a dictionary is
// given (sparse: 0 removes it). *readable (when given) turns false when the
// field holds text that is not a value of the kind; an empty field reads
// as 0 and counts as readable. With *readable asked for, an unreadable
// field reads as 0 and stores nothing ("1e3" is no amount).
// The leading whole number, cut to 32 bits.
qint64 nextFieldInt(const QString &text, TextRange &range, const Dict &dic, const QString &key,
                    bool *readable = nullptr);
// The leading number with a point as decimal separator.
double nextFieldDouble(const QString &text, TextRange &range, const Dict &dic, const QString &key,
                       bool *readable = nullptr);
// A decimal number ("," or "." as separator) in hundredths, rounded half
// away from zero.
qint64 nextFieldHundredths(const QString &text, TextRange &range, const Dict &dic, const QString &key,
                           bool *readable = nullptr);
// The day of a date in the given format, else "d.M.yyyy", else
// "yyyy-MM-dd"; 0 when the field is no date or one beyond the day numbers
// (then not readable). The date itself (12:00 of
// the day) is stored only when it is one.
DayNumber nextFieldDay(const QString &text, TextRange &range, const Dict &dic, const QString &key,
                       const QString &format = QString(), bool *readable = nullptr);

// Tells the user which values of an import could not be read (each
// "Zeile <n>: <what>"): every one as a red line in the message window, and
// the first of them in one box. Nothing when the list is empty.
void reportImportProblems(const QStringList &problems);

// Tells the user which lines were refused because their fields do not fit
// the format (each "Zeile <n>: <why>"): red lines in the message window and
// the first of them in one box. Nothing when the list is empty.
void reportRefusedLines(const QStringList &refused);
// The same for lines refused because a value lies beyond what the program
// can hold (docs/file-formats.md, "Limits of imported values").
void reportLinesBeyondLimits(const QStringList &refused);
// Each item into the message window and one box with the heading and the
// first 15 of them, and how many more there are.
void reportList(const QString &heading, const QStringList &items);

// True when the field is a date (as nextFieldDay reads it) that lies
// outside the days a day number holds (1.1.1904 to 5.6.2083); such a date
// reads as no date rather than as another day.
bool dayBeyondDayNumbers(const QString &field, const QString &format = QString());

// The number of the line (from 1) a position of the text lies on, for
// positions that only grow: counting goes on from the last one.
class ImportLineNumbers {
public:
    explicit ImportLineNumbers(const QString &text) : text_(text) {}
    qint64 at(qsizetype position);

private:
    const QString &text_;
    qsizetype counted_ = 0;
    qint64 line_ = 1;
};

// Stores a non-zero long, removes the key for 0.
void storeDicLong(const Dict &dic, const QString &key, qint64 value);

// Finds the next line that begins with keyword1 or keyword2 (ignoring case
// and leading blanks) and stores the rest of that line, trimmed, under the
// key when it is not empty. 0 with the range at the following line; -1
// with the range unchanged, after a message when mustExist is set.
int findKeyLine(const QString &text, TextRange &range, const QString &keyword1, const QString &keyword2,
                const Dict &dic, const QString &key, bool mustExist);
// The same test for one line: 0 when it begins with a keyword (or
// keyword1 is empty, and the whole line is the value), -1 otherwise.
int keyLineValue(const QString &text, qsizetype location, qsizetype length, const QString &keyword1,
                 const QString &keyword2, const Dict &dic, const QString &key);

} // namespace orv
