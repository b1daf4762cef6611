#include "core/files/TextFile.h"

#include "core/boxes/Boxes.h"
#include "core/files/AtomicFile.h"
#include "core/files/FileRef.h"
#include "core/files/TypeCodes.h"
#include "core/locale/Localizable.h"
#include "core/text/DisplayPath.h"
#include "core/text/Format.h"

#include <QFile>
#include <QStringDecoder>

namespace orv {

namespace {

// Valid UTF-8 sequences of two or more bytes and invalid bytes.
struct Utf8Tally {
    qsizetype multiByte = 0;
    qsizetype invalid = 0;
};

Utf8Tally tallyUtf8(const QByteArray &bytes)
{
    Utf8Tally t;
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const uchar b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        const int length = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
        bool ok = length > 0 && i + length <= n;
        for (int k = 1; ok && k < length; ++k)
            ok = (p[i + k] & 0xC0) == 0x80;
        if (ok) {
            ++t.multiByte;
            i += length;
        } else {
            ++t.invalid;
            ++i;
        }
    }
    return t;
}

QString decodeDetected(const QByteArray &bytes, QString *used)
{
    auto say = [used](const char *name) {
        if (used)
            *used = QString::fromUtf8(name);
    };
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom);
        say(*bom == QStringConverter::Utf8 ? "UTF-8" : "UTF-16/32");
        QString text = decoder.decode(bytes);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text;
    }
    const Utf8Tally t = tallyUtf8(bytes);
    if (t.invalid == 0) {
        say("UTF-8");
        return QString::fromUtf8(bytes);
    }
    // Files made on Linux or Windows: Windows Latin 1 (which ISO Latin 1 is part of).
    if (t.multiByte == 0) {
        say("Windows-1252");
        return decodeText(bytes, TextEncoding::Windows1252);
    }
    // UTF-8 with broken bytes: every valid line stays UTF-8 (one bad byte
    // must not turn every umlaut of the file into two wrong characters).
    // A broken line with UTF-8 characters keeps them (the broken bytes
    // become U+FFFD); one without any is a line of Windows Latin 1. The
    // lines are named.
    QString text;
    QStringList broken;
    qsizetype lineNo = 0;
    for (qsizetype start = 0; start < bytes.size();) {
        qsizetype end = bytes.indexOf('\n', start);
        end = end < 0 ? bytes.size() : end + 1;
        const QByteArray line = bytes.mid(start, end - start);
        ++lineNo;
        const Utf8Tally lt = tallyUtf8(line);
        if (lt.invalid > 0)
            broken << QString::number(lineNo);
        text += lt.invalid > 0 && lt.multiByte == 0 ? decodeText(line, TextEncoding::Windows1252)
                                                    : QString::fromUtf8(line);
        start = end;
    }
    if (used) {
        constexpr qsizetype kNamed = 10;
        QString lines = QStringList(broken.mid(0, kNamed)).join(QStringLiteral(", "));
        if (broken.size() > kNamed)
            lines += QStringLiteral(" …");
        *used = QStringLiteral("UTF-8 (ungültige Bytes in Zeile %1)").arg(lines);
    }
    return text;
}

const char *encodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8: return "UTF-8";
    case TextEncoding::Latin1: return "ISO Latin 1";
    case TextEncoding::Windows1252: return "Windows-1252";
    case TextEncoding::MacRoman: return "Mac Roman";
    case TextEncoding::Cp850: return "DOS (Codepage 850)";
    }
    return "";
}

} // namespace

QString decodeDetectedText(const QByteArray &bytes, QString *used) { return decodeDetected(bytes, used); }

QString readText(const QString &path, std::optional<TextEncoding> encoding, QString *used)
{
    QFile file(path);
    // The system's reason alone does not say which file could not be read.
    const auto readFailed = [&] {
        errorBox(fmt("|„%@“||konnte nicht gelesen werden:|%@", displayPath(path), file.errorString()));
        return QString();
    };
    if (!file.open(QIODevice::ReadOnly))
        return readFailed();
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return readFailed();
    QString text = encoding ? decodeText(bytes, *encoding) : decodeDetected(bytes, used);
    if (encoding && used)
        *used = QString::fromUtf8(encodingName(*encoding));
    if (encoding == TextEncoding::Utf8 && text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    if (text.isNull())
        text = QLatin1String("");
    return text;
}

int writeText(const QString &text, const QString &path, int encodingIndex)
{
    QByteArray bytes;
    switch (encodingIndex) {
    case 0: bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8(); break;
    case 1: bytes = text.toUtf8(); break;
    case 2: bytes = encodeText(text, TextEncoding::Latin1); break;
    case 3: bytes = encodeText(text, TextEncoding::Windows1252); break;
    case 4: bytes = encodeText(text, TextEncoding::MacRoman); break;
    default: break;
    }
    // Exports, payment and e-invoice files are written at names made from
    // data: a link lying there is replaced, never written through.
    ReplaceOptions options;
    options.creator = fourCharCode("ttxt");
    options.type = fourCharCode("TEXT");
    QString why;
    if (replaceFileAtDataName(path, bytes, &why, options) != 0) {
        errorBox(fmt(localized(QStringLiteral("\"%@\"||can't be created (%@)")), displayPath(path), why));
        return -1;
    }
    return 0;
}

} // namespace orv
