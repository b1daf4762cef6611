/*
 * Formats the values of placeholders. A writer gets the position right after the name and lets
 * finish read the options, which sets the placeholder's length and column even when the value is
 * suppressed or empty. Plain results are appended to the placeholder's value, attributed ones go
 * into the state's valueOverride. A text longer than its line leaves its rest in the state
 * (wrapStarted or pendingText) and sets continueRow.
 */
#include "output/engine/ValueWriters.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/money/AmountText.h"
#include "core/money/Currency.h"
#include "core/record/Accessors.h"
#include "core/record/AttrText.h"
#include "core/text/DecimalText.h"
#include "core/time/DateText.h"
#include "output/engine/Barcode128.h"
#include "output/engine/LayoutFormat.h"
#include "output/engine/TextMetrics.h"
#include "output/engine/VarOptions.h"
#include "output/engine/WrapText.h"

#include <cmath>

namespace orv {

namespace {

// Only ASCII letters and digits count; isLetterOrNumber alone would accept umlauts too.
bool continuesName(QChar c) { return (c.unicode() < 128 && c.isLetterOrNumber()) || c == u'_'; }

// Letters and digits that run on after a recognised name ("<ANETTO1,R72>")
// belong to the placeholder when its options or its ">" follow them: they
// are passed over, so that the ">" is not left behind as text. Otherwise
// the character after the name closes the placeholder, as always.
qsizetype afterRunOnName(QStringView text, qsizetype pos)
{
    qsizetype i = pos;
    while (i < text.size() && continuesName(text[i]))
        ++i;
    return i > pos && i < text.size() && (text[i] == u',' || text[i] == u'>') ? i : pos;
}

// Parses the options, records the placeholder's length and column.
VarOptions finish(OutputState &o, Placeholder &ph, qsizetype pos)
{
    pos = afterRunOnName(ph.text, pos);
    const VarOptions opt = parseVarOptions(o, ph.text, pos);
    // The 1 is the closing character. For "<ANETTO1,R72>" with the name "<ANETTO", pos moves from
    // 7 to 8, the options ",R72" take 4, and the length is 13. The bound matters when the format
    // ends without a closing character.
    ph.length = std::min(pos + opt.length + 1, ph.text.size());
    ph.column = opt.column;
    return opt;
}

// The maximum length of a text option: applied when 0 to 254.
QString cut(const QString &text, const std::optional<double> &second)
{
    // With 4, "Rechnung" becomes "Rech"; 0 leaves nothing, and a fraction is dropped. Values
    // outside the range, such as the negative code of "L", leave the text whole.
    if (second && *second >= 0 && *second <= 254 && qsizetype(*second) < text.size())
        return text.left(qsizetype(*second));
    return text;
}

} // namespace

Dict placeholderAttributes(const Placeholder &ph) { return ph.format ? attributesAt(*ph.format, ph.at) : Dict(); }

int putStringVar(OutputState &o, Placeholder &ph, qsizetype pos, const QString &value, bool suppress)
{
    const VarOptions opt = finish(o, ph, pos);
    // Wrapping needs a row to continue on. Outside one, a "U" option has no effect and the text is
    // written whole, because "U" leaves the second option empty.
    if (!suppress && opt.wrapColumns > 0 && o.expandingIntoRow) {
        // The text's first line here; the rest on the continuation lines
        // of the row, where its line ends start new lines.
        const Dict attributes = placeholderAttributes(ph);
        const WrappedLine first = wrapFirstLine(value, attributes, opt.wrapColumns, columnsWidth(opt.wrapColumns));
        ph.value += first.line;
        if (!first.rest.isEmpty()) {
            // The attributes travel with the rest, so that the continuation lines can be broken in
            // the same font as the first.
            o.wrapStarted = WrappedValue{first.rest, attributes, opt.wrapColumns};
            o.continueRow = true;
        }
    } else if (!suppress) {
        // Every CR and every LF is a bar, a CR LF pair two.
        QString v = value;
        v.replace(QLatin1Char('\r'), QLatin1Char('|'));
        v.replace(QLatin1Char('\n'), QLatin1Char('|'));
        // The cut comes after the replacement, so bars count towards the maximum length.
        ph.value += cut(v, opt.second);
    }
    return ph.column;
}

int putDateVar(OutputState &o, Placeholder &ph, qsizetype pos, DayNumber day, bool suppress)
{
    qint64 offset = 0;
    // A signed offset of one or two digits may stand right after the name, before the options:
    // "+14" is fourteen days later. A sign without a digit is not taken as an offset.
    if (pos < ph.text.size() && (ph.text[pos] == u'+' || ph.text[pos] == u'-')) {
        const bool minus = ph.text[pos] == u'-';
        qsizetype i = pos + 1;
        while (i < ph.text.size() && i < pos + 3 && ph.text[i].isDigit())
            offset = offset * 10 + ph.text[i++].digitValue();
        if (i > pos + 1) {
            pos = i;
            offset = minus ? -offset : offset;
        }
    }
    const VarOptions opt = finish(o, ph, pos);
    // Day 0 means no date and writes nothing, whatever the offset; the placeholder's length is
    // already set by then.
    if (suppress || day == 0)
        return ph.column;
    int style = 1;
    // The letter codes are numbers too, so "E" acts as 1 and gives style 3, "D" as 2 gives style
    // 2, and "I" as 3 gives style 4.
    switch (int(opt.second.value_or(0))) {
    case 1: style = 3; break;
    case 2: style = 2; break;
    case 3: style = 4; break;
    case 5: style = 5; break;
    case 6: style = 6; break;
    default: style = 1;
    }
    // Day 5 with "-9" would be -4 and is held at 1, so a shifted date never turns into the 0 that
    // means no date.
    const qint64 shifted = std::clamp<qint64>(qint64(day) + offset, 1, 65535);
    ph.value += dayNumberText(DayNumber(shifted), style);
    return ph.column;
}

int putLongVar(OutputState &o, Placeholder &ph, qsizetype pos, qint64 value, bool suppress)
{
    finish(o, ph, pos);
    if (suppress)
        return ph.column;
    // Negating the smallest qint64 would overflow, so 1 is added before the negation and again
    // afterwards: -5 becomes 4, then 5.
    const quint64 magnitude = value < 0 ? quint64(-(value + 1)) + 1 : quint64(value);
    QString digits = QString::number(magnitude);
    // The minus sign takes one place of the width: with longWidth 5, -42 is written "-0042".
    // Longer numbers are not cut.
    const qsizetype width = std::min<qint64>(o.longWidth, 64) - (value < 0 ? 1 : 0);
    if (o.longWidth > 0 && digits.size() < width)
        digits = digits.rightJustified(width, QLatin1Char('0'));
    ph.value += (value < 0 ? QStringLiteral("-") : QString()) + digits;
    return ph.column;
}

int putDoubleVar(OutputState &o, Placeholder &ph, qsizetype pos, qint64 hundredths, bool suppress)
{
    const VarOptions opt = finish(o, ph, pos);
    if (suppress)
        return ph.column;
    const double v = double(hundredths) / 100.0;
    QString text;
    // The second option sets the decimals: 1250 hundredths give 12.5 without one and 12.50 with 2.
    // "L" formats as without an option but writes nothing for zero.
    if (opt.second && *opt.second == kOptionL) {
        if (hundredths == 0)
            return ph.column;
        text = QString::number(v, 'g', 6);
    } else if (opt.second && *opt.second >= 0) {
        text = QString::number(v, 'f', int(std::min(*opt.second, 12.0)));
    } else {
        text = QString::number(v, 'g', 6);
    }
    ph.value += localizeDecimalPoint(text);
    return ph.column;
}

int putMoneyVar(OutputState &o, Placeholder &ph, qsizetype pos, qint64 amount, bool isEuro, bool suppress)
{
    const VarOptions opt = finish(o, ph, pos);
    if (suppress)
        return ph.column;
    const int code = opt.second ? int(*opt.second) : 0;
    // Words are made of the whole units only, without conversion: 10599 gives the words for 105.
    if (code == int(kOptionW)) {
        ph.value += numberInWords(amount / 100);
        return ph.column;
    }
    // Target currency: 1 Euro, 2 the second currency, 3 the other one than the output's.
    int target = 0; // 0: no conversion
    // Only whole codes are known. With 7 or 1.5 the target stays 0 and the amount is written in
    // the currency it came in.
    const bool known = opt.second && *opt.second == std::floor(*opt.second) && code >= 0 && code <= 4;
    if (!opt.second || code == 0 || code == int(kOptionW))
        target = o.euroMode ? 1 : 2;
    else if (known && code == 1)
        target = 1;
    else if (known && code == 2)
        target = 2;
    else if (known && code == 3)
        target = o.euroMode ? 2 : 1;
    Amount value = amount;
    if (target == 1 && !isEuro)
        value = secondToEuro(amount);
    else if (target == 2 && isEuro)
        value = euroToSecond(amount);
    ph.value += amountText(value, QString(), true);
    return ph.column;
}

int putMoneyVar(OutputState &o, Placeholder &ph, qsizetype pos, qint64 amount)
{
    // Without an option the target is the output's currency, which the amount already has, so
    // nothing is converted; option 3 converts it to the other one.
    return putMoneyVar(o, ph, pos, amount, o.euroMode, false);
}

int putNumberVar(OutputState &o, Placeholder &ph, qsizetype pos, double value, bool suppress)
{
    const VarOptions opt = finish(o, ph, pos);
    if (suppress)
        return ph.column;
    // The second option limits the characters here, not the decimals as in putDoubleVar.
    ph.value += cut(numberTextGrouped(value), opt.second);
    return ph.column;
}

int putImageVar(OutputState &o, Placeholder &ph, qsizetype pos, const QByteArray &image, const QString &type,
                bool suppress)
{
    // This first reading is only for the size; putAttriText reads the options again and sets the
    // length and column.
    const VarOptions opt = parseVarOptions(o, ph.text, pos);
    if (suppress || image.isEmpty()) {
        finish(o, ph, pos);
        return ph.column;
    }
    // The second option is the side of a square box in millimetres, 20 when it is missing or not
    // positive.
    const double side = (opt.second && *opt.second > 0 ? *opt.second : 20.0) * kPointsPerMm;
    Dict a = copyAttributes(placeholderAttributes(ph));
    a.insert(attrkey::attachment, Value(image));
    a.insert(attrkey::attachmentType, Value(type));
    a.insert(attrkey::attachmentWidth, Value(side));
    a.insert(attrkey::attachmentHeight, Value(side));
    AttrString picture;
    attrAppend(picture, QString(kAttachmentChar), a);
    o.pendingText = picture;
    // parseVarOptions sets these fields but does not clear them, so they are reset before the
    // second reading.
    o.posX = o.posY = -1.0; // the options are read again below
    o.centreColumn = false;
    return putAttriText(o, ph, pos, false, o.textWidth, false);
}

int putAttriText(OutputState &o, Placeholder &ph, qsizetype pos, bool plain, double widthMm, bool suppress)
{
    const VarOptions opt = finish(o, ph, pos);
    if (suppress)
        return ph.column;
    if (!o.pendingText) {
        ph.column = kNoValueColumn;
        return ph.column;
    }
    AttrString text = *o.pendingText;
    // Plain text takes the font of the placeholder before it is measured, so that the line breaks
    // fit that font.
    if (plain) {
        const Dict font = placeholderAttributes(ph);
        if (font.isNull() || !font.contains(attrkey::font)) {
            errorBox(QStringLiteral("Einem Platzhalter des Formulars fehlt die Schrift."));
        } else {
            text.runs = {AttrRun{0, text.text.size(), copyAttributes(font)}};
        }
    }
    const std::optional<RowRange> line = rowExtent(text, 0, text.text.size(), widthMm * kPointsPerMm);
    // Without a line extent the whole text is taken as one line, which leaves no rest.
    const RowRange r = line.value_or(RowRange{0, text.text.size(), false});
    const AttrString first = attrMid(text, r.start, r.length);
    if (plain)
        ph.value += cut(first.text, opt.second);
    else
        o.valueOverride = first;
    // The line end itself is skipped: in "ab", line end, "cd", the first line has length 2 and the
    // rest starts at 3. Each further call takes the next line from pendingText until it is used
    // up.
    const qsizetype restStart = r.start + r.length + (r.endedByLineEnd ? 1 : 0);
    if (restStart < text.text.size()) {
        o.pendingText = attrMid(text, restStart, text.text.size() - restStart);
        o.continueRow = true;
    } else {
        o.pendingText.reset();
        o.continueRow = false;
    }
    return ph.column;
}

int putBarcode128(OutputState &o, Placeholder &ph, qsizetype pos, const QString &text, bool suppress)
{
    const VarOptions opt = finish(o, ph, pos);
    // No text, no bars: the start, check and stop characters alone would
    // print a barcode that reads as nothing (an article without an EAN).
    if (suppress || text.trimmed().isEmpty())
        return ph.column;
    ph.value += cut(text, opt.second);
    const Barcode128 code = makeBarcode128(text);
    if (!code.rejected.isEmpty())
        errorBox(QStringLiteral("Barcode128-Zeichen nicht darstellbar"));
    Dict a = Dict::make();
    a.insert(attrkey::font, Value(QStringLiteral("Code 128")));
    a.insert(attrkey::size, Value(40.0));
    // This attribute makes attrTextWidth measure the symbols as bars instead of letters; the size
    // of 40 is the height in points.
    a.insert(kBarcodeAttribute, Value(true));
    AttrString bars;
    attrAppend(bars, code.symbols, a);
    o.valueOverride = bars;
    return ph.column;
}

QString numberInWords(qint64 number)
{
    static const char *const words[] = {"Null", "Eins",  "Zwei",   "Drei", "Vier",
                                        "Fünf", "Sechs", "Sieben", "Acht", "Neun"};
    QString out;
    // Works on the decimal digits, so -12 gives " - Minus - Eins - Zwei -".
    for (QChar c : QString::number(number)) {
        if (c.isDigit())
            out += QStringLiteral(" - ") + QString::fromUtf8(words[c.digitValue()]);
        else
            out += QStringLiteral(" - Minus");
    }
    return out + QStringLiteral(" -");
}

QString houseNumber(const QString &street)
{
    // "Hauptstr. 12a" gives "12a", but "Hauptstr. 12 a" gives nothing, as its last word is "a".
    // Skipping empty sections keeps trailing blanks from hiding the number.
    const QString last = street.section(QLatin1Char(' '), -1, -1, QString::SectionSkipEmpty);
    return !last.isEmpty() && last.at(0).isDigit() ? last : QString();
}

} // namespace orv
