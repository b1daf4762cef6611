/*
 * Converts attributed text into a QTextDocument and back. fillTextDocument walks the normalized
 * runs and turns attributes into character and block formats, line breaks into blocks and
 * attachments into image characters. attrStringOfDocument walks blocks and fragments and rebuilds
 * the attributes through attributesOf. The two directions mirror each other, so a key added to
 * charFormat or blockFormat needs its counterpart in attributesOf, and a value Qt cannot hold
 * needs a property of its own.
 */
#include "output/RichTextDocument.h"

#include "core/record/Accessors.h"
#include "core/record/AttrText.h"
#include "output/engine/TextMetrics.h"

#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>

namespace orv {

namespace {

// Qt leaves the ids from UserProperty upwards to the application, so these do not collide with its
// own format properties.
enum Property {
    FontName = QTextFormat::UserProperty + 1,
    Baseline,
    ParagraphRtf,
    ImageBytes,
    ImageType,
    Strike,
};

QColor qColor(const Color &c) { return QColor::fromRgbF(float(c.r), float(c.g), float(c.b), float(c.a)); }

QTextCharFormat charFormat(const Dict &a)
{
    QTextCharFormat f;
    f.setFont(fontOfAttributes(a));
    if (a.contains(attrkey::font))
        f.setProperty(FontName, dicString(a, attrkey::font));
    // A symbolic colour is not set as a brush, so such a run appears in the editor's default text
    // colour.
    if (a.contains(attrkey::color) && !dicColor(a, attrkey::color).isSymbolic())
        f.setForeground(qColor(dicColor(a, attrkey::color)));
    const qint64 sup = dicLong(a, attrkey::superscript);
    // Only the sign counts here; attributesOf gives back 1 or -1.
    if (sup != 0)
        f.setVerticalAlignment(sup > 0 ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignSubScript);
    if (a.contains(attrkey::baseline))
        f.setProperty(Baseline, dicDouble(a, attrkey::baseline));
    // setFont has stored a point size even if the run names none. Removing it keeps attributesOf
    // from finding the property and writing a size the text never had.
    if (!a.contains(attrkey::size))
        f.clearProperty(QTextFormat::FontPointSize);
    return f;
}

QTextBlockFormat blockFormat(const Dict &a)
{
    QTextBlockFormat f;
    // The codes are the text's own, not Qt's: 1 right, 2 centred, 3 justified, anything else left.
    // attributesOf uses the same numbers and writes no key for left.
    switch (dicLong(a, attrkey::alignment)) {
    case 1: f.setAlignment(Qt::AlignRight); break;
    case 2: f.setAlignment(Qt::AlignHCenter); break;
    case 3: f.setAlignment(Qt::AlignJustify); break;
    default: f.setAlignment(Qt::AlignLeft); break;
    }
    QList<QTextOption::Tab> tabs;
    // Each stop becomes a left tab, as the attribute holds positions only.
    for (const Value &t : a.value(attrkey::tabs).toArray().items())
        tabs.append(QTextOption::Tab(t.toDouble(), QTextOption::LeftTab));
    f.setTabPositions(tabs);
    if (a.contains(attrkey::paragraphRtf))
        f.setProperty(ParagraphRtf, dicString(a, attrkey::paragraphRtf));
    return f;
}

// The font a run is written with: the name it was read with, else the
// family chosen in the editor, else the document's own; so that no run
// goes out without a font.
QString fontNameOf(const QTextCharFormat &f, const QString &documentFamily)
{
    if (const QString name = f.property(FontName).toString(); !name.isEmpty())
        return name;
    if (const QStringList families = f.fontFamilies().toStringList(); !families.isEmpty() && !families.first().isEmpty())
        return families.first();
    return documentFamily;
}

// The reverse of charFormat and blockFormat. An attribute is inserted only where the format sets
// it, so a missing key stands for the default: plain left-aligned text comes back with little more
// than its font and size.
Dict attributesOf(const QTextCharFormat &f, const QTextBlockFormat &b, const QString &documentFamily)
{
    Dict a = Dict::make();
    const QString name = fontNameOf(f, documentFamily);
    if (!name.isEmpty())
        a.insert(attrkey::font, Value(name));
    if (f.hasProperty(QTextFormat::FontPointSize))
        a.insert(attrkey::size, Value(f.fontPointSize()));
    // Weights below Bold do not count: DemiBold at 600 is under 700 and comes back without the
    // key.
    if (f.fontWeight() >= QFont::Bold)
        a.insert(attrkey::bold, Value(true));
    if (f.fontItalic())
        a.insert(attrkey::italic, Value(true));
    if (f.fontUnderline())
        a.insert(attrkey::underline, Value(true));
    if (f.fontStrikeOut())
        a.insert(attrkey::strike, Value(true));
    if (f.hasProperty(QTextFormat::ForegroundBrush)) {
        const QColor c = f.foreground().color();
        a.insert(attrkey::color, Value(Color::rgba(c.redF(), c.greenF(), c.blueF(), c.alphaF())));
    }
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        a.insert(attrkey::superscript, Value(qint64(1)));
    else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        a.insert(attrkey::superscript, Value(qint64(-1)));
    if (f.hasProperty(Baseline))
        a.insert(attrkey::baseline, Value(f.doubleProperty(Baseline)));
    // The mask drops the vertical bits, which share the same flags value.
    const Qt::Alignment align = b.alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignRight)
        a.insert(attrkey::alignment, Value(qint64(1)));
    else if (align & Qt::AlignHCenter)
        a.insert(attrkey::alignment, Value(qint64(2)));
    else if (align & Qt::AlignJustify)
        a.insert(attrkey::alignment, Value(qint64(3)));
    if (!b.tabPositions().isEmpty()) {
        Array tabs = Array::make();
        for (const QTextOption::Tab &t : b.tabPositions())
            tabs.append(Value(double(t.position)));
        a.insert(attrkey::tabs, Value(tabs));
    }
    if (b.hasProperty(ParagraphRtf))
        a.insert(attrkey::paragraphRtf, Value(b.stringProperty(ParagraphRtf)));
    return a;
}

// The number keeps the resource names within a document apart; under a shared name, a later image
// would replace an earlier one. fillTextDocument counts from 1, so its second image is number 2.
void insertImage(QTextDocument &document, QTextCursor &cursor, const Dict &a, int number)
{
    const QByteArray bytes = a.value(attrkey::attachment).toData();
    const QUrl name(QStringLiteral("orvidan-image:%1").arg(number));
    document.addResource(QTextDocument::ImageResource, name, QImage::fromData(bytes));
    QTextImageFormat f;
    // The text attributes are merged first, so that the image character keeps its font and
    // baseline for the way back.
    f.merge(charFormat(a));
    f.setName(name.toString());
    if (a.contains(attrkey::attachmentWidth))
        f.setWidth(dicDouble(a, attrkey::attachmentWidth));
    if (a.contains(attrkey::attachmentHeight))
        f.setHeight(dicDouble(a, attrkey::attachmentHeight));
    // The resource holds just the decoded picture. The file's original bytes travel in the format,
    // and attrStringOfDocument takes them from there without encoding the image again.
    f.setProperty(ImageBytes, bytes);
    f.setProperty(ImageType, dicString(a, attrkey::attachmentType));
    cursor.insertText(QString(kAttachmentChar), f);
}

} // namespace

void fillTextDocument(QTextDocument &document, const AttrString &text)
{
    document.clear();
    QTextCursor cursor(&document);
    const AttrString norm = normalizedAttrString(text);
    // A cleared document already has one empty block, which insertBlock below does not reach; the
    // first paragraph's format is therefore set here.
    if (!norm.runs.isEmpty())
        cursor.setBlockFormat(blockFormat(norm.runs.first().attributes));
    int images = 0;
    for (const AttrRun &run : norm.runs) {
        const QTextCharFormat format = charFormat(run.attributes);
        QString segment;
        // Collected characters have to go in before a block or an image is inserted, or the order
        // would change. The run "ab", line break, "cd" is inserted as "ab", a new block and then
        // "cd".
        const auto flush = [&] {
            if (!segment.isEmpty())
                cursor.insertText(segment, format);
            segment.clear();
        };
        for (qsizetype i = run.start; i < run.start + run.length; ++i) {
            const QChar c = norm.text.at(i);
            if (c == u'\n') {
                flush();
                // The block opened here belongs to the text after the line break, so its format
                // comes from the next character, which may lie in another run. A line break at the
                // very end has no next character and uses its own run.
                const Dict next = i + 1 < norm.text.size() ? attributesAt(norm, i + 1) : run.attributes;
                cursor.insertBlock(blockFormat(next), format);
            } else if (c == kAttachmentChar && run.attributes.contains(attrkey::attachment)) {
                flush();
                insertImage(document, cursor, run.attributes, ++images);
            } else {
                segment += c;
            }
        }
        flush();
    }
}

AttrString attrStringOfDocument(const QTextDocument &document)
{
    AttrString out;
    const QString family = document.defaultFont().family();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // An empty paragraph has no fragments; its line break then takes the attributes from the
        // block's own formats.
        Dict last = attributesOf(block.charFormat(), block.blockFormat(), family);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat f = fragment.charFormat();
            Dict a = attributesOf(f, block.blockFormat(), family);
            if (f.isImageFormat() && f.hasProperty(ImageBytes)) {
                const QTextImageFormat image = f.toImageFormat();
                a.insert(attrkey::attachment, Value(image.property(ImageBytes).toByteArray()));
                a.insert(attrkey::attachmentType, Value(image.stringProperty(ImageType)));
                // Qt reports 0 for a size that was not set, so only sizes that were given are
                // written back.
                if (image.width() > 0)
                    a.insert(attrkey::attachmentWidth, Value(image.width()));
                if (image.height() > 0)
                    a.insert(attrkey::attachmentHeight, Value(image.height()));
            }
            attrAppend(out, fragment.text(), a);
            last = a;
        }
        // Line breaks stand between blocks, not after the last: the two blocks "a" and "b" give
        // "a\nb".
        if (block.next().isValid()) {
            // A Dict is shared when assigned, so the removals work on a copy; otherwise they could
            // strip the run just appended. Without them, a line break after an image would carry
            // the attachment too.
            Dict separator = copyAttributes(last);
            separator.remove(attrkey::attachment);
            separator.remove(attrkey::attachmentType);
            separator.remove(attrkey::attachmentWidth);
            separator.remove(attrkey::attachmentHeight);
            attrAppend(out, QStringLiteral("\n"), separator);
        }
    }
    return out;
}

} // namespace orv
