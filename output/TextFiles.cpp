/*
 * Reads and writes texts as RTF, plain text or enciphered RTF. readTextFile first settles from
 * content and extension whether the bytes are enciphered, asks for a password only in that case,
 * and accepts the result only if it looks like text. readTextToInsert takes in a text from
 * elsewhere, with one limit on the file before reading and another on the text after decoding.
 * writeTextFile chooses the format and replaces the file in one step. Deciphered bytes are
 * overwritten with zeros once parsed or rejected.
 */
#include "output/TextFiles.h"

#include "core/crypto/TextFileCipher.h"
#include "core/files/AtomicFile.h"
#include "core/record/AttrText.h"
#include "core/text/DisplayPath.h"
#include "core/text/Format.h"
#include "core/text/TextEncoding.h"
#include "core/text/TextLimits.h"
#include "output/rtf/Rtf.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>

namespace orv {

namespace {

struct TypeRow {
    const char *type;
    QList<const char *> extensions;
};

// Types have four characters, filled up with a blank where needed, as in "PDF ". The extensions
// must be in capitals because fileTypeForPath compares them with the path in capitals.
const QList<TypeRow> &typeTable()
{
    static const QList<TypeRow> table{
        {"PDF ", {".PDF"}},          {"TEXT", {".TEXT", ".TXT"}}, {"RTF ", {".RTF"}},  {"FAX ", {".F0", ".F1"}},
        {"JPEG", {".JPEG", ".JPG"}}, {"PNGf", {".PNG"}},          {"TIFF", {".TIFF", ".TIF"}}, {"GIFf", {".GIF"}},
        {"HEIC", {".HEIC"}},         {"SFAX", {".STF"}},
    };
    return table;
}

// Older enciphered files carried their kind outside the file; here their
// extension tells it.
std::optional<LegacyTextCipher> legacyCipherOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("dypt"))
        return LegacyTextCipher::Des;
    if (suffix == QLatin1String("rypt"))
        return LegacyTextCipher::Blowfish;
    return std::nullopt;
}

// An older enciphered file under another name: bytes that are no text and
// fill whole 8-byte blocks of its block ciphers.
bool mayBeLegacyEnciphered(const QByteArray &data)
{
    // This is a suspicion, not proof: 24 bytes of binary data pass and 25 do not. readTextFile
    // then asks for a password, and deciphering decides.
    return !data.isEmpty() && data.size() % 8 == 0 && !looksLikeText(data);
}

// The text of an older enciphered file: with the cipher its name tells,
// else with each older cipher until one yields a text; none when none does.
std::optional<QByteArray> decipherLegacy(const QByteArray &data, const QString &password,
                                         std::optional<LegacyTextCipher> byName)
{
    const QList<LegacyTextCipher> ciphers =
        byName ? QList<LegacyTextCipher>{*byName} : QList<LegacyTextCipher>{LegacyTextCipher::Des,
                                                                            LegacyTextCipher::Blowfish};
    for (const LegacyTextCipher cipher : ciphers) {
        std::optional<QByteArray> plain = decipherLegacyTextFile(data, password, cipher);
        // Deciphering with the wrong key or cipher can still yield bytes, so the result counts
        // only if it reads as text.
        if (plain && looksLikeText(*plain))
            return plain;
        if (plain)
            plain->fill('\0');
    }
    return std::nullopt;
}

AttrString textOfBytes(const QByteArray &data) { return readRtf(data); }

} // namespace

QByteArray fileTypeForPath(const QString &path)
{
    const QString upper = path.toUpper();
    for (const TypeRow &row : typeTable())
        for (const char *ext : row.extensions)
            if (upper.lastIndexOf(QLatin1String(ext)) >= 0)
                return QByteArray(row.type);
    return QByteArray();
}

bool looksLikeText(const QByteArray &data)
{
    if (isRtfData(data))
        return true;
    // Stateless makes a character cut off at the end an error; otherwise the decoder would hold it
    // back, waiting for more data.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(data);
    if (utf8.hasError())
        return false;
    // A single control character other than tab, line feed, carriage return or form feed marks the
    // data as binary. Empty data passes as text.
    for (const QChar c : text)
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r' && c != u'\f')
            return false;
    return true;
}

std::optional<AttrString> readTextToInsert(const QString &path, QString *refusal)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *refusal = fmt("Datei \"%@\" kann nicht geladen werden", displayPath(path));
        return std::nullopt;
    }
    // Even as RTF with its formatting a free text within its limit is far
    // smaller: a larger file is not read into memory to be refused.
    if (file.size() > kMaxInsertedFileBytes) {
        // Sizes are given in units of 1048576 bytes with a decimal comma: 1572864 bytes are shown
        // as "1,5".
        const QLocale german(QLocale::German, QLocale::Germany);
        *refusal = fmt("Datei \"%@\" wird nicht eingefügt: sie ist %@ MB groß, höchstens %@ MB", displayPath(path),
                       german.toString(double(file.size()) / double(1 << 20), 'f', 1),
                       german.toString(kMaxInsertedFileBytes >> 20));
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got before a failure; without this check a part of the file
    // would be inserted as the whole.
    if (file.error() != QFileDevice::NoError) {
        *refusal = fmt("Datei \"%@\" kann nicht geladen werden", displayPath(path));
        return std::nullopt;
    }
    AttrString text;
    if (isRtfData(bytes)) {
        text = normalizedAttrString(readRtf(bytes));
    } else {
        // UTF-8 comes first because text in another encoding seldom passes as valid UTF-8. On an
        // error the bytes are decoded afresh as Windows-1252: a lone byte 0xE4 is invalid in UTF-8
        // and becomes "ä".
        QStringDecoder utf8(QStringDecoder::Utf8);
        text.text = utf8(bytes);
        if (utf8.hasError())
            text.text = decodeText(bytes, TextEncoding::Windows1252);
        text = normalizedAttrString(text);
    }
    // The limit applies to the decoded characters without formatting; an empty answer means the
    // text fits.
    if (const QString why = overlongText(QStringLiteral("Text"), text.text, kMaxInputLongText); !why.isEmpty()) {
        *refusal = fmt("Datei \"%@\" wird nicht eingefügt: %@", displayPath(path), why);
        return std::nullopt;
    }
    return text;
}

TextFileRead readTextFile(const QString &path, const TextPasswordAsker &askPassword)
{
    TextFileRead r;
    QFile file(path);
    if (!file.exists()) {
        // The status keeps its initial value for a missing file; the other failures set their own.
        r.error = fmt("Datei \"%@\" ist nicht vorhanden", displayPath(path));
        return r;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        r.status = TextFileRead::Unreadable;
        r.error = fmt("Datei \"%@\" kann nicht gelesen werden.|%@", displayPath(path), file.errorString());
        return r;
    }
    QByteArray data = file.readAll();
    const std::optional<LegacyTextCipher> legacy = legacyCipherOf(path);
    const bool current = isEncipheredTextFile(data);
    // Older enciphered files are known by their extension or, renamed, by
    // their content: opened as text they would be garbage saved over them.
    if (!current && !legacy && !mayBeLegacyEnciphered(data)) {
        r.status = TextFileRead::Read;
        r.text = textOfBytes(data);
        return r;
    }
    // Without an asker the read ends as cancelled, just as when the user gives no password.
    const std::optional<QString> password = askPassword ? askPassword() : std::nullopt;
    if (!password) {
        r.status = TextFileRead::Cancelled;
        return r;
    }
    std::optional<QByteArray> plain =
        current ? decipherTextFile(data, *password) : decipherLegacy(data, *password, legacy);
    // A wrong password and a damaged file cannot be told apart here, so the message names both.
    if (!plain || !looksLikeText(*plain)) {
        if (plain)
            plain->fill('\0');
        r.status = TextFileRead::WrongPassword;
        r.error = fmt("Die Datei \"%@\" lässt sich mit diesem Passwort nicht entschlüsseln.|"
                      "Das Passwort ist falsch oder die Datei ist beschädigt.",
                      displayPath(path));
        return r;
    }
    r.status = TextFileRead::Read;
    r.text = textOfBytes(*plain);
    // The bytes may be wiped only after textOfBytes has parsed them.
    plain->fill('\0');
    r.enciphered = true;
    // Handed back so that the caller can pass it to writeTextFile and keep the file enciphered.
    r.password = *password;
    return r;
}

std::optional<QString> writeTextFile(const QString &path, const AttrString &text,
                                     const std::optional<QString> &password)
{
    QByteArray data;
    // The password outranks the extension: even a ".txt" file is then written as enciphered RTF.
    // Without one, ".txt" and ".text" get the bare characters in UTF-8 and lose their formatting.
    if (password) {
        QByteArray rtf = writeRtf(text);
        data = encipherTextFile(rtf, *password);
        rtf.fill('\0');
    } else if (const QString suffix = QFileInfo(path).suffix().toLower();
               suffix == QLatin1String("txt") || suffix == QLatin1String("text")) {
        data = text.text.toUtf8();
    } else {
        data = writeRtf(text);
    }
    QString error;
    // A result other than 0 is a failure and is returned as a message; an empty optional means the
    // file was written.
    if (replaceFileAtomically(path, data, &error) != 0)
        return fmt("Datei \"%@\" konnte nicht gesichert werden.|%@", displayPath(path), error);
    return std::nullopt;
}

} // namespace orv
