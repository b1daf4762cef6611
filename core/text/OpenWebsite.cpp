#include "core/text/OpenWebsite.h"

#include "core/boxes/Boxes.h"
#include "core/text/Format.h"
#include "platform/Workspace.h"

#include <QUrl>

namespace orv {

void openWebsite(const QString &address)
{
    // Everything outside the characters allowed in a URL query is
    // percent-encoded (a blank becomes %20, "%" itself %25).
    const QByteArray encoded = QUrl::toPercentEncoding(address, "!$&'()*+,-./:;=?@_~");
    if (encoded.isEmpty()) {
        errorBox(QStringLiteral("||Website ist nicht eingetragen"));
        return;
    }
    QString text = QString::fromLatin1(encoded);
    if (!text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) &&
        !text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        text = text.startsWith(u'/') ? fmt("http:/%@", text) : fmt("http://%@", text);
    platform::workspace().openUrl(QUrl::fromEncoded(text.toLatin1()));
}

} // namespace orv
