/*
 * Builds and draws Code 128 symbols from one table of bar widths. makeBarcode128 turns a text into
 * barcode characters; barcode128Width and drawBarcode128 turn these back into symbol values
 * through barcode128Values and look up the widths, so the measured and the drawn width agree.
 */
#include "output/engine/Barcode128.h"

#include <QPainter>
#include <array>

namespace orv {

namespace {

constexpr int kStartB = 104;
constexpr int kStop = 106;
constexpr char16_t kStartBChar = 209;
constexpr char16_t kStopChar = 211;

// Bar and space widths in modules of the symbols 0 to 106.
constexpr std::array<const char *, 107> kPatterns{
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211", "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111", "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112", "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

constexpr int modulesOf(const char *pattern)
{
    int sum = 0;
    for (const char *p = pattern; *p; ++p)
        sum += *p - '0';
    return sum;
}

// Checked while compiling, so a mistyped width in the table stops the build instead of giving an
// unreadable barcode.
constexpr bool patternsWellFormed()
{
    for (int i = 0; i < 106; ++i)
        if (modulesOf(kPatterns[std::size_t(i)]) != 11)
            return false;
    return modulesOf(kPatterns[kStop]) == 13;
}
static_assert(patternsWellFormed(), "every symbol is 11 modules wide, the stop 13");

// Two ranges, because the characters jump: 32 to 134 are the values 0 to 102, 208 to 211 the
// values 103 to 106. Start 209 thus gives 104 and stop 211 gives 106.
int valueOf(char16_t c)
{
    if (c >= 32 && c <= 134)
        return c - 32;
    if (c >= 208 && c <= 211)
        return c - 208 + 103;
    return -1;
}

} // namespace

Barcode128 makeBarcode128(const QString &text)
{
    Barcode128 code;
    code.symbols += QChar(kStartBChar);
    qint64 sum = kStartB;
    qint64 position = 0;
    for (QChar c : text) {
        if (c.unicode() < 32 || c.unicode() > 126) {
            code.rejected += c;
            continue;
        }
        code.symbols += c;
        // Each kept character counts by its position from 1; a rejected one takes no position. For
        // "AB" the sum is 104 + 33 * 1 + 34 * 2 = 205, the remainder by 103 is 102, and the check
        // character is 134.
        sum += (c.unicode() - 32) * ++position;
    }
    code.symbols += QChar(char16_t(sum % 103 + 32));
    code.symbols += QChar(kStopChar);
    return code;
}

QList<int> barcode128Values(const QString &symbols)
{
    QList<int> values;
    for (QChar c : symbols) {
        const int v = valueOf(c.unicode());
        if (v >= 0)
            values.append(v);
    }
    return values;
}

double barcode128Width(const QString &symbols, double size)
{
    int modules = 0;
    for (int v : barcode128Values(symbols))
        modules += modulesOf(kPatterns[std::size_t(v)]);
    // "AB" has four symbols of 11 modules and the stop of 13, together 57 modules, so 57 points at
    // size 40.
    return modules * size / 40.0;
}

void drawBarcode128(QPainter &painter, const QPointF &topLeft, double size, const QString &symbols)
{
    const double module = size / 40.0;
    double x = topLeft.x();
    for (int v : barcode128Values(symbols)) {
        // Every symbol begins with a bar. The six widths of a normal symbol end in a space; the
        // seventh of the stop adds the closing bar.
        bool bar = true;
        for (const char *p = kPatterns[std::size_t(v)]; *p; ++p) {
            const double w = (*p - '0') * module;
            if (bar)
                painter.fillRect(QRectF(x, topLeft.y(), w, size), painter.pen().color());
            x += w;
            bar = !bar;
        }
    }
}

} // namespace orv
