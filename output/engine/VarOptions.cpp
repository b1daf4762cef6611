/*
 * Reads what follows a placeholder's name, up to the ">" or the end of the line. The first option
 * gives a column or an absolute position, the second a code, a number or a wrap width. Absolute
 * positions and centring go into the output state, the rest into the returned options. Unreadable
 * options are passed over without a message.
 */
#include "output/engine/VarOptions.h"

namespace orv {

namespace {

char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

bool endsFirstOption(QChar c) { return c == u',' || c == u'>' || c == u'\r' || c == u'\n'; }

// A decimal number ("12", "-3", "12.5", "12,5" is not one: the comma ends
// the option); nullopt when there is none.
std::optional<double> readNumber(QStringView text, qsizetype &pos)
{
    const qsizetype start = pos;
    if (pos < text.size() && (text[pos] == u'-' || text[pos] == u'+'))
        ++pos;
    bool digits = false;
    while (pos < text.size() && (text[pos].isDigit() || text[pos] == u'.')) {
        digits = digits || text[pos].isDigit();
        ++pos;
    }
    // Without a digit pos goes back, so a lone sign is not consumed. "1.2.3" is consumed but
    // yields no number.
    if (!digits) {
        pos = start;
        return std::nullopt;
    }
    bool ok = false;
    const double v = text.mid(start, pos - start).toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

} // namespace

bool nameMatches(QStringView text, QStringView name)
{
    if (text.size() < name.size())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i)
        if (lower(text[i].unicode()) != lower(name[i].unicode()))
            return false;
    return true;
}

VarOptions parseVarOptions(OutputState &o, QStringView text, qsizetype pos)
{
    VarOptions r;
    if (pos >= text.size() || text[pos] != u',')
        return r;
    qsizetype i = pos + 1;
    bool right = false;
    if (i < text.size()) {
        const char16_t c = lower(text[i].unicode());
        if (c == u'c') {
            o.centreColumn = true;
            ++i;
        } else if (c == u'l') {
            ++i;
        } else if (c == u'r') {
            right = true;
            ++i;
        }
    }
    bool absolute = false;
    if (i < text.size() && lower(text[i].unicode()) == u'x') {
        ++i;
        if (const std::optional<double> x = readNumber(text, i)) {
            o.posX = *x;
            absolute = true;
        }
    } else if (const std::optional<double> col = readNumber(text, i)) {
        // The bound keeps a column clear of the special results from -666 down: "R700" becomes
        // -665.
        r.column = int(std::clamp(*col, double(-kMaxColumn), double(kMaxColumn))); // a text line of sane length
        if (right)
            r.column = -r.column;
    }
    while (i < text.size() && !endsFirstOption(text[i]))
        ++i;
    // A "Y" part is read only after an "X" with a number. In ",X100,Y50,2" the second option
    // therefore follows the third comma.
    if (absolute && i + 1 < text.size() && text[i] == u',' && lower(text[i + 1].unicode()) == u'y') {
        qsizetype j = i + 2;
        if (const std::optional<double> y = readNumber(text, j))
            o.posY = *y;
        i = j;
        while (i < text.size() && !endsFirstOption(text[i]))
            ++i;
    }
    if (i < text.size() && text[i] == u',') {
        ++i;
        const char16_t c = i < text.size() ? lower(text[i].unicode()) : 0;
        switch (c) {
        case u'd': r.second = kOptionD; break;
        case u'e': r.second = kOptionE; break;
        case u'i': r.second = kOptionI; break;
        case u'l': r.second = kOptionL; break;
        case u'w': r.second = kOptionW; break;
        case u'u': {
            qsizetype j = i + 1;
            const double columns = readNumber(text, j).value_or(0.0);
            // "U40" wraps at 40 columns; without a number, or below 1, wrapColumns stays 0 and
            // nothing wraps.
            if (columns >= 1)
                r.wrapColumns = qsizetype(std::min(columns, double(kMaxColumn)));
            break;
        }
        default: {
            qsizetype j = i;
            r.second = readNumber(text, j);
        }
        }
        // Further commas are passed over too, so extra options do not end up in the text.
        while (i < text.size() && text[i] != u'>' && text[i] != u'\r' && text[i] != u'\n')
            ++i;
    }
    // The closing character is not counted: ",R72>" gives 4, and finish adds the 1.
    r.length = i - pos;
    return r;
}

double parseNumberOption(QStringView text, qsizetype pos, qsizetype *lengthToClose)
{
    qsizetype i = pos;
    const double v = readNumber(text, i).value_or(0.0);
    qsizetype close = text.indexOf(u'>', i);
    if (close < 0)
        close = text.size() - 1;
    // Counted from the start of the text, not from pos; without a ">" it is the whole text.
    if (lengthToClose)
        *lengthToClose = close + 1;
    return v;
}

} // namespace orv
