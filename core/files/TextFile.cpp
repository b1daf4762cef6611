#include "core/files/TextFile.h"

#include "core/boxes/Boxes.h"
#include "core/files/FileRef.h"
#include "core/files/TypeCodes.h"

#include <QFile>
#include <QStringDecoder>

namespace orv {

namespace {

QString detectAndDecode(const QByteArray &bytes)
{
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom);
        return decoder.decode(bytes);
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return decodeText(bytes, TextEncoding::MacRoman);
}

} // namespace

QString readText(const QString &path, std::optional<TextEncoding> encoding)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        errorBox(file.errorString());
        return QString();
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        errorBox(file.errorString());
        return QString();
    }
    QString text = encoding ? decodeText(bytes, *encoding) : detectAndDecode(bytes);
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
    FileRef ref;
    const int created = fileCreate(ref, path, false, fourCharCode("ttxt"), fourCharCode("TEXT"));
    if (created < 0)
        return created;
    if (fileWrite(ref, bytes) != 0) {
        fileClose(ref);
        return -1;
    }
    return fileClose(ref);
}

} // namespace orv
