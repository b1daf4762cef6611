/*
 * Reads both settings anew on each call, checks them strictly and falls back to the shared
 * default, reporting an error only when a value is present but malformed.
 */
#include "core/crypto/DataFileKey.h"

#include "core/log/Protocol.h"
#include "core/prefs/UserDefaults.h"

namespace orv {

QByteArray dataFileKey()
{
    const QString text = userDefaults()->value(QStringLiteral("DataFileKey")).toString().trimmed();
    if (!text.isEmpty()) {
        const QByteArray key = QByteArray::fromHex(text.toLatin1());
        // fromHex skips characters that are not hex digits: 31 digits and one stray character
        // still give 16 bytes. Only turning the bytes back into hex and comparing finds that.
        if (text.size() == 32 && key.size() == 16 && key.toHex() == text.toLower().toLatin1())
            return key;
        protocolError("DataFileKey: keine 32 Hexadezimalziffern, der Standardwert wird verwendet");
    }
    return QByteArray::fromHex(kDefaultDataFileKeyHex);
}

QByteArray ivText()
{
    // Not trimmed, unlike the key: a space around the text counts as a character and makes it
    // invalid.
    const QString text = userDefaults()->value(QStringLiteral("DataFileIVText")).toString();
    if (!text.isEmpty()) {
        const QByteArray bytes = text.toLatin1();
        bool ascii = text.size() == 8;
        for (QChar c : text)
            ascii = ascii && c.unicode() > 0x20 && c.unicode() < 0x7F;
        if (ascii)
            return bytes;
        protocolError("DataFileIVText: keine 8 Zeichen, der Standardwert wird verwendet");
    }
    return QByteArray(kDefaultIvText);
}

QByteArray dataFileIv()
{
    QByteArray iv = ivText();
    iv.append('\0');
    iv.append(reinterpret_cast<const char *>(kIvTail), sizeof kIvTail);
    return iv;
}

} // namespace orv
