/*
 * Builds the single text argument for Thunderbird's compose option. Fields are separated by commas
 * and lists stand in single quotes, so both signs must be encoded inside a value.
 */
#include "desktop/mail/ThunderbirdCompose.h"

#include <QUrl>

namespace orv {

QString thunderbirdEncode(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        // "%" is encoded too, so that a literal "%20" in a subject arrives as "%2520" and is not
        // decoded to a blank.
        case u'%': out += QLatin1String("%25"); break;
        case u' ':
        case 0x00A0: out += QLatin1String("%20"); break;
        case u',': out += QLatin1String("%2C"); break;
        case u'\'': out += QLatin1String("%27"); break;
        case u'"': out += QLatin1String("%22"); break;
        case u'<': out += QLatin1String("%3C"); break;
        case u'>': out += QLatin1String("%3E"); break;
        case u'=': out += QLatin1String("%3D"); break;
        default: out += c;
        }
    }
    return out;
}

QString thunderbirdFileUrl(const QString &path)
{
    return QStringLiteral("file://") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
}

QString thunderbirdComposeArgument(const QStringList &attachments, const QString &subject, const QStringList &addresses,
                                   const QString &body, const QString &from)
{
    QString argument;
    if (!attachments.isEmpty()) {
        QStringList urls;
        for (const QString &path : attachments)
            urls << thunderbirdFileUrl(path);
        // The quotes hold the comma-separated URLs together as one field; commas and quotes within
        // a path are already percent-encoded.
        argument = QStringLiteral("attachment='") + urls.join(u',') + QStringLiteral("',");
    }
    argument += QStringLiteral("subject=") + thunderbirdEncode(subject) + QStringLiteral(",to='") +
                addresses.join(u',') + QStringLiteral("',body=") + thunderbirdEncode(body) + QStringLiteral(",from=") +
                from;
    return argument;
}

} // namespace orv
