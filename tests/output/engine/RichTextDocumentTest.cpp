/*
 * Checks the way from an attributed string into a QTextDocument and back. Each test fills a
 * document, with fillTextDocument or by inserting through a cursor, and reads it out again with
 * attrStringOfDocument. Where RTF takes part, readRtf supplies the input or writeRtf takes the
 * result.
 */
#include "output/RichTextDocument.h"

#include "core/record/Accessors.h"
#include "core/record/AttrText.h"
#include "output/rtf/Rtf.h"

#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace orv;

TEST(RichTextDocument, EditorRoundTripKeepsTheText)
{
    // What an editor gets from a format file must come back unchanged.
    const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl\\f0\\fnil Helvetica;\\f1\\fnil Times-Bold;}"
                           "{\\colortbl;\\red255\\green0\\blue0;}"
                           "\\pard\\li200\\qc\\plain\\f0\\fs24 Kopf \\plain\\f1\\fs36\\b\\cf1 Rot\\par\n"
                           "\\pard\\tx560\\plain\\f0\\fs20 a\\tab b\\line c x\\plain\\f0\\fs20\\super 2}";
    const AttrString original = readRtf(rtf);
    QTextDocument document;
    fillTextDocument(document, original);
    // The raw text shows Qt's own separators: \par has become a paragraph end, U+2029, while \line
    // stays inside its paragraph as U+2028.
    EXPECT_EQ(document.toRawText(), QStringLiteral("Kopf Rot\u2029a\tb\u2028c x2"));
    const AttrString back = attrStringOfDocument(document);
    EXPECT_EQ(back.text, original.text);
    // Compared per character and not per run, so the same attributes split into different runs do
    // not count as a difference.
    for (qsizetype i = 0; i < original.text.size(); ++i) {
        const Value a(attributesAt(original, i)), b(attributesAt(back, i));
        EXPECT_TRUE(a.deepEquals(b)) << "character " << i << " '" << QString(original.text.at(i)).toStdString() << "'";
    }
}

// Typed text goes out in the document's font, a chosen font under its
// name: the written font table is never empty.
TEST(RichTextDocument, TypedTextKeepsItsFont)
{
    QTextDocument document;
    // Only the document carries this font. The first insertion names no family, so
    // attrStringOfDocument has to fall back on the document's default.
    document.setDefaultFont(QFont(QStringLiteral("DejaVu Sans")));
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("Angebot "));
    QTextCharFormat chosen;
    chosen.setFontFamilies({QStringLiteral("Times")});
    cursor.insertText(QStringLiteral("fett"), chosen);
    const QByteArray rtf = writeRtf(attrStringOfDocument(document));
    EXPECT_TRUE(rtf.contains("\\f0\\fnil\\fcharset0 DejaVu Sans;\\f1\\fnil\\fcharset0 Times;")) << rtf.constData();
    const AttrString back = readRtf(rtf);
    EXPECT_EQ(dicString(attributesAt(back, 0), attrkey::font), QStringLiteral("DejaVu Sans"));
    // "Angebot " has 8 characters, so index 9 lies inside "fett".
    EXPECT_EQ(dicString(attributesAt(back, 9), attrkey::font), QStringLiteral("Times"));
}

TEST(RichTextDocument, ImagesKeepTheirBytes)
{
    Dict image = Dict::make();
    // These bytes cannot be decoded as a picture, so they come back only if they are carried along
    // unchanged and not encoded anew.
    image.insert(attrkey::attachment, Value(QByteArray("not really a picture")));
    image.insert(attrkey::attachmentType, Value(QStringLiteral("jpeg")));
    image.insert(attrkey::attachmentWidth, Value(30.0));
    image.insert(attrkey::attachmentHeight, Value(15.0));
    AttrString t;
    attrAppend(t, QStringLiteral("Logo "), Dict());
    attrAppend(t, QString(kAttachmentChar), image);
    QTextDocument document;
    fillTextDocument(document, t);
    const AttrString back = attrStringOfDocument(document);
    ASSERT_EQ(back.text, t.text);
    // "Logo " fills the indexes 0 to 4, which puts the attachment character at 5.
    const Dict a = attributesAt(back, 5);
    EXPECT_EQ(a.value(attrkey::attachment).toData(), QByteArray("not really a picture"));
    EXPECT_EQ(dicString(a, attrkey::attachmentType), QStringLiteral("jpeg"));
    EXPECT_DOUBLE_EQ(dicDouble(a, attrkey::attachmentWidth), 30.0);
}
