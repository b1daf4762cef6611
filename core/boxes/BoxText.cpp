#include "core/boxes/BoxText.h"

#include "core/boxes/Boxes.h"

#include <QStringList>

namespace orv {

namespace {

const QChar kEllipsis(0x2026);

// The characters of a quotation that close the one opened by `open`, or
// none when `open` opens no quotation.
QChar quoteCloser(QChar open)
{
    switch (open.unicode()) {
    case u'"': return u'"';
    case 0x201E: return QChar(0x201C); // „…“
    case 0x00BB: return QChar(0x00AB); // »…«
    default: return QChar();
    }
}

QString withShortQuotes(const QString &text)
{
    QString out;
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar close = quoteCloser(text.at(i));
        if (close.isNull())
            continue;
        const qsizetype end = text.indexOf(close, i + 1);
        if (end < 0)
            break;
        if (end - i - 1 > kBoxQuoteLength) {
            out += QStringView(text).sliced(from, i + 1 - from);
            out += elidedMiddle(text.sliced(i + 1, end - i - 1), kBoxQuoteLength);
            from = end;
        }
        i = end;
    }
    if (from == 0)
        return text;
    out += QStringView(text).sliced(from);
    return out;
}

// The rows a line takes in a box about 60 characters wide.
qsizetype rowsOf(const QString &line) { return 1 + line.size() / 60; }

} // namespace

QString elidedMiddle(const QString &text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    qsizetype head = (length - 1) / 2;
    qsizetype tail = length - 1 - head;
    if (text.at(head - 1).isHighSurrogate())
        --head;
    if (text.at(text.size() - tail).isLowSurrogate())
        --tail;
    return text.first(head) + kEllipsis + text.last(tail);
}

QString boxText(const QString &text)
{
    QStringList lines = lineRule(withShortQuotes(text)).split(u'\n');
    qsizetype rows = 0;
    for (QString &line : lines) {
        line = elidedMiddle(line, kBoxLineLength);
        rows += rowsOf(line);
    }
    if (rows <= kBoxRows)
        return lines.join(u'\n');
    // The first and the last lines, in turn, as long as they fit beside
    // the line "…".
    qsizetype budget = kBoxRows - 1, head = 0, tail = 0;
    bool fromStart = true;
    while (head + tail < lines.size()) {
        const QString &next = fromStart ? lines.at(head) : lines.at(lines.size() - 1 - tail);
        if (rowsOf(next) > budget)
            break;
        budget -= rowsOf(next);
        (fromStart ? head : tail) += 1;
        fromStart = !fromStart;
    }
    QStringList kept = lines.first(head);
    kept.append(QString(kEllipsis));
    kept.append(lines.last(tail));
    return kept.join(u'\n');
}

} // namespace orv
