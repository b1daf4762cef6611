/*
 * Turns font attributes into fonts and measures attributed texts in points. A font name is mapped
 * to a family and style, the attributes add size and style, and the metrics of the resulting font
 * are cached. Texts are measured run by run: widths are added up, while the height is that of the
 * tallest run. Pictures and barcodes bypass the font metrics and take their size from their
 * attributes.
 */
#include "output/engine/TextMetrics.h"

#include "core/record/Accessors.h"
#include "core/record/AttrText.h"
#include "output/engine/Barcode128.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <algorithm>

namespace orv {

namespace {

// PostScript family → URW base35 family (Debian "fonts-urw-base35").
const QHash<QString, QString> &substitutions()
{
    static const QHash<QString, QString> table{
        {QStringLiteral("Helvetica"), QStringLiteral("Nimbus Sans")},
        {QStringLiteral("HelveticaNeue"), QStringLiteral("Nimbus Sans")},
        {QStringLiteral("Arial"), QStringLiteral("Nimbus Sans")},
        {QStringLiteral("ArialMT"), QStringLiteral("Nimbus Sans")},
        {QStringLiteral("Helvetica-Narrow"), QStringLiteral("Nimbus Sans Narrow")},
        {QStringLiteral("Times"), QStringLiteral("Nimbus Roman")},
        {QStringLiteral("TimesNewRoman"), QStringLiteral("Nimbus Roman")},
        {QStringLiteral("TimesNewRomanPSMT"), QStringLiteral("Nimbus Roman")},
        {QStringLiteral("Courier"), QStringLiteral("Nimbus Mono PS")},
        {QStringLiteral("CourierNew"), QStringLiteral("Nimbus Mono PS")},
        {QStringLiteral("CourierNewPSMT"), QStringLiteral("Nimbus Mono PS")},
        {QStringLiteral("Symbol"), QStringLiteral("Standard Symbols PS")},
        {QStringLiteral("ZapfDingbats"), QStringLiteral("D050000L")},
        {QStringLiteral("Palatino"), QStringLiteral("P052")},
        {QStringLiteral("NewCenturySchlbk"), QStringLiteral("C059")},
        {QStringLiteral("Bookman"), QStringLiteral("URW Bookman")},
        {QStringLiteral("AvantGarde"), QStringLiteral("URW Gothic")},
        {QStringLiteral("ZapfChancery"), QStringLiteral("Z003")},
    };
    return table;
}

// Measurements in points: a device of 72 dots per inch.
const QImage &pointDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        // 72 / 0.0254 is 2834.6, rounded to 2835 because QImage takes whole dots per metre. One
        // pixel is then one point, so the metrics need no conversion.
        image.setDotsPerMeterX(2835); // 72 dpi
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return device;
}

QFontMetricsF metricsOf(const Dict &attributes)
{
    // Formats use a handful of fonts; building metrics is the costly part.
    static QHash<QString, QFontMetricsF> cache;
    const QFont font = fontOfAttributes(attributes);
    const QString key = font.key();
    auto it = cache.constFind(key);
    if (it == cache.cend())
        it = cache.insert(key, QFontMetricsF(font, &pointDevice()));
    // Returned by value, since a later insertion may rehash the table and would leave a reference
    // dangling.
    return *it;
}

// The height of a line of text: 7/6 of the font size (14 points for 12),
// whatever the face, so that a 12-point row less the 2 points the engine
// takes off is exactly the default pitch of 6 lines per inch.
double lineHeightOf(const Dict &a)
{
    // Size 9 gives 10.5 points; a size that is not above 0 counts as 12 and gives 14.
    const double size = dicDouble(a, attrkey::size);
    return (size > 0 ? size : kDefaultFontSize) * 7.0 / 6.0;
}

// A negative side counts as 0, so a picture can never make a text narrower.
double attachmentSide(const Dict &a, const QString &key) { return std::max(0.0, dicDouble(a, key)); }

} // namespace

FontChoice substituteFont(const QString &postScriptName)
{
    QString base = postScriptName.trimmed();
    QString style;
    // The whole name is looked up before it is split, because "Helvetica-Narrow" is an entry of
    // its own and would otherwise end as plain Helvetica. "Helvetica-BoldOblique" is not in the
    // table and splits into the family "Helvetica" and the style "BoldOblique".
    if (!substitutions().contains(base)) {
        const qsizetype dash = base.indexOf(QLatin1Char('-'));
        if (dash > 0) {
            style = base.mid(dash + 1);
            base = base.left(dash);
        }
    }
    FontChoice choice;
    // A family without an entry passes through under its own name.
    choice.family = substitutions().value(base, base);
    choice.bold = style.contains(QLatin1String("Bold")) || style.contains(QLatin1String("Black"));
    choice.italic = style.contains(QLatin1String("Italic")) || style.contains(QLatin1String("Oblique"));
    return choice;
}

QFont fontOfAttributes(const Dict &attributes)
{
    const QString name = dicString(attributes, attrkey::font);
    const FontChoice choice = substituteFont(name.isEmpty() ? QStringLiteral("Helvetica") : name);
    QFont font(choice.family);
    const double size = dicDouble(attributes, attrkey::size);
    font.setPointSizeF(size > 0 ? size : kDefaultFontSize);
    // The name and the attribute can each switch the style on, but neither can switch it off:
    // "Helvetica-Bold" stays bold when the bold attribute is false.
    font.setBold(choice.bold || dicBool(attributes, attrkey::bold));
    font.setItalic(choice.italic || dicBool(attributes, attrkey::italic));
    font.setUnderline(dicBool(attributes, attrkey::underline));
    font.setStrikeOut(dicBool(attributes, attrkey::strike));
    return font;
}

// The runs of a text as the engine makes them (sorted, covering); a text
// without runs is one run without attributes.
static QList<AttrRun> runsOf(const AttrString &text)
{
    if (text.runs.isEmpty())
        return {AttrRun{0, text.text.size(), Dict()}};
    return text.runs;
}

double attrTextWidth(const AttrString &text)
{
    double width = 0.0;
    for (const AttrRun &run : runsOf(text)) {
        const QString part = text.text.mid(run.start, run.length);
        const Dict &a = run.attributes;
        // Only a run of exactly the one attachment character is as wide as its picture; other text
        // carrying the attribute is measured as letters.
        if (a.contains(attrkey::attachment) && part == QString(kAttachmentChar))
            width += attachmentSide(a, attrkey::attachmentWidth);
        else if (dicBool(a, kBarcodeAttribute))
            width += barcode128Width(part, dicDouble(a, attrkey::size));
        else
            width += metricsOf(a).horizontalAdvance(part);
    }
    return width;
}

double attrTextHeight(const AttrString &text)
{
    double height = 0.0;
    if (text.text.isEmpty())
        return 0.0;
    for (const AttrRun &run : runsOf(text)) {
        const Dict &a = run.attributes;
        if (a.contains(attrkey::attachment))
            height = std::max(height, attachmentSide(a, attrkey::attachmentHeight));
        else if (dicBool(a, kBarcodeAttribute))
            height = std::max(height, dicDouble(a, attrkey::size));
        else
            height = std::max(height, lineHeightOf(a));
    }
    return height;
}

} // namespace orv
