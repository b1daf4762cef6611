/*
 * Checks conversion between bytes and text in the supported encodings. Single known characters pin
 * the tables, and a round trip over all byte values shows that no two bytes of a single-byte
 * encoding share a character. The remaining cases cover characters that an encoding lacks, which
 * are replaced and reported through the lossless flag.
 */
#include "core/text/TextEncoding.h"

#include <gtest/gtest.h>

using namespace orv;

TEST(TextEncoding, KnownCharacters)
{
    // The same byte means different things: 0x80 is Ä in Mac Roman but € in Windows-1252.
    // Windows-1252 assigns no character to 0x81, so it maps to the control character U+0081 and
    // can still be written back.
    const struct {
        TextEncoding encoding;
        unsigned char byte;
        char16_t character;
    } cases[] = {
        {TextEncoding::MacRoman, 0x80, u'Ä'},      {TextEncoding::MacRoman, 0x8A, u'ä'},
        {TextEncoding::MacRoman, 0xA7, u'ß'},      {TextEncoding::MacRoman, 0xDB, u'€'},
        {TextEncoding::MacRoman, 0xCA, 0x00A0},    {TextEncoding::Windows1252, 0x80, u'€'},
        {TextEncoding::Windows1252, 0x84, u'„'},   {TextEncoding::Windows1252, 0xE4, u'ä'},
        {TextEncoding::Windows1252, 0x81, 0x0081}, {TextEncoding::Cp850, 0x81, u'ü'},
        {TextEncoding::Cp850, 0x8E, u'Ä'},         {TextEncoding::Cp850, 0xE1, u'ß'},
        {TextEncoding::Cp850, 0x99, u'Ö'},         {TextEncoding::Latin1, 0xFC, u'ü'},
    };
    for (const auto &c : cases) {
        const QByteArray byte(1, char(c.byte));
        EXPECT_EQ(decodeText(byte, c.encoding), QString(QChar(c.character))) << int(c.byte);
        EXPECT_EQ(encodeText(QString(QChar(c.character)), c.encoding), byte) << int(c.byte);
    }
}

TEST(TextEncoding, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    for (TextEncoding e :
         {TextEncoding::Latin1, TextEncoding::Windows1252, TextEncoding::MacRoman, TextEncoding::Cp850}) {
        const QString text = decodeText(all, e);
        ASSERT_EQ(text.size(), 256);
        // Starts as false, so the check below passes only if encodeText sets it.
        bool lossless = false;
        EXPECT_EQ(encodeText(text, e, &lossless), all) << int(e);
        EXPECT_TRUE(lossless);
    }
}

TEST(TextEncoding, MissingCharactersBecomeQuestionMarks)
{
    bool lossless = true;
    EXPECT_EQ(encodeText(QStringLiteral("a€b"), TextEncoding::Latin1, &lossless), QByteArray("a?b"));
    EXPECT_FALSE(lossless);
    // The emoji takes two UTF-16 units but must become one question mark, not two.
    EXPECT_EQ(encodeText(QStringLiteral("x😀y"), TextEncoding::Cp850, &lossless), QByteArray("x?y"));
    EXPECT_FALSE(canEncode(QStringLiteral("€"), TextEncoding::Cp850));
    EXPECT_TRUE(canEncode(QStringLiteral("Müller"), TextEncoding::Cp850));
    // In UTF-8 the two bytes form a single character, unlike in the encodings above.
    EXPECT_EQ(decodeText(QByteArray("\xC3\xBC"), TextEncoding::Utf8), QStringLiteral("ü"));
}
