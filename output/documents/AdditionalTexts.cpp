#include "output/documents/AdditionalTexts.h"

#include "core/record/AttrText.h"
#include "core/text/TextEncoding.h"
#include "output/engine/LayoutFormat.h"
#include "output/engine/OutputState.h"
#include "output/rtf/Rtf.h"

#include <QFile>
#include <QStringDecoder>

namespace orv {

std::optional<AttrString> defaultAdditionalText(const OutputState &o, bool above)
{
    if (!o.formatLoaded)
        return std::nullopt;
    const QString code = above ? QStringLiteral("#OZ") : QStringLiteral("#Z");
    const QString &format = o.attriLayout.text;
    AttrString text;
    qsizetype from = 0;
    for (;;) {
        const qsizetype found = findRowCode(format, code, from);
        if (found < 0)
            break;
        const qsizetype start = found + code.size();
        const std::optional<RowRange> row = rowExtent(o.attriLayout, start, format.size() - start, 0.0);
        if (!row)
            break;
        attrAppend(text, attrMid(o.attriLayout, row->start, row->length));
        attrAppend(text, QStringLiteral("\n"), attributesAt(o.attriLayout, row->start));
        from = start;
    }
    return text;
}

std::optional<AttrString> readTextFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    if (bytes.startsWith("{\\rtf"))
        return normalizedAttrString(readRtf(bytes));
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = decodeText(bytes, TextEncoding::Windows1252);
    AttrString plain;
    plain.text = text;
    return normalizedAttrString(plain);
}

} // namespace orv
