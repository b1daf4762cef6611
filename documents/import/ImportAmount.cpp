#include "documents/import/ImportAmount.h"

namespace orv {

namespace {

// Above this many whole digits an amount no longer fits comfortably.
constexpr int kMaxWholeDigits = 15;

// The decimal mark of a number written with "," or "." or both: the last
// of the two when both occur, a single comma, or a single point.
QChar decimalMarkOf(QStringView number)
{
    const qsizetype comma = number.lastIndexOf(u',');
    const qsizetype point = number.lastIndexOf(u'.');
    if (comma >= 0 && point >= 0)
        return comma > point ? QChar(u',') : QChar(u'.');
    if (comma >= 0)
        return number.count(u',') == 1 ? QChar(u',') : QChar();
    if (point >= 0)
        return number.count(u'.') == 1 ? QChar(u'.') : QChar();
    return QChar();
}

// The reading of importHundredths; *dropped tells whether a digit other
// than 0 after the hundredths was left out.
std::optional<qint64> readImportHundredths(const QString &text, ImportRounding rounding, bool *dropped)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+'))
        negative = t.at(i++) == u'-';
    qsizetype end = i;
    while (end < t.size() && (t.at(end).isDigit() || t.at(end) == u',' || t.at(end) == u'.'))
        ++end;
    const QStringView number = QStringView(t).mid(i, end - i);
    const QChar mark = decimalMarkOf(number);
    qint64 whole = 0;
    int wholeDigits = 0;
    int fraction[3] = {0, 0, 0};
    int fractionDigits = 0;
    bool anyDigit = false;
    bool afterMark = false;
    for (const QChar c : number) {
        if (c == mark) {
            afterMark = true;
            continue;
        }
        if (!c.isDigit())
            continue; // a grouping mark
        const int digit = c.digitValue();
        if (digit < 0 || digit > 9)
            return std::nullopt;
        anyDigit = true;
        if (!afterMark) {
            if (++wholeDigits > kMaxWholeDigits)
                return std::nullopt;
            whole = whole * 10 + digit;
        } else {
            if (fractionDigits >= 2 && digit != 0)
                *dropped = true;
            if (fractionDigits < 3)
                fraction[fractionDigits++] = digit;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    qint64 value = whole * 100 + fraction[0] * 10 + fraction[1];
    if (rounding == ImportRounding::HalfAway && fraction[2] >= 5)
        ++value;
    return negative ? -value : value;
}

} // namespace

std::optional<qint64> importHundredths(const QString &text, ImportRounding rounding)
{
    bool dropped = false;
    return readImportHundredths(text, rounding, &dropped);
}

bool importDropsDecimals(const QString &text)
{
    bool dropped = false;
    readImportHundredths(text, ImportRounding::Cut, &dropped);
    return dropped;
}

qint64 parseImportAmount(const QString &text) { return importHundredths(text, ImportRounding::HalfAway).value_or(-1); }

} // namespace orv
