/*
 * Streams through the news document and acts on each message while still reading. parseXML tracks
 * the element path and its text, and endElement stores the version range and RO in the public
 * fields until Text triggers the action. FirstVersion, LastVersion and RO must therefore precede
 * the Text they apply to.
 */
#include "desktop/update/ClParseXML.h"

#include "core/log/Protocol.h"
#include "core/text/Format.h"
#include "desktop/update/VersionText.h"

#include <QXmlStreamReader>
#include <optional>

namespace orv {

namespace {

// Text that yields no version counts as 0.
qint64 hexValue(const QString &text) { return qint64(readHexVersion(text).value_or(0)); }

} // namespace

bool ClParseXML::parseXML(const QByteArray &data)
{
    QXmlStreamReader xml(data);
    QString level;
    std::optional<QString> current;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            // The raised error also makes atEnd() true, which ends the loop.
            xml.raiseError(QStringLiteral("Eine DTD ist in den Nachrichten nicht erlaubt"));
            break;
        case QXmlStreamReader::StartElement:
            level += u'/' + xml.name().toString();
            // Collecting starts afresh with each element and stops at its end, so blanks between
            // sibling elements are dropped.
            current = QString();
            break;
        case QXmlStreamReader::Characters:
            // The reader may deliver one element's text in several pieces, hence the appending.
            if (current)
                *current += xml.text();
            break;
        case QXmlStreamReader::EndElement:
            endElement(level, current.value_or(QString()));
            current.reset();
            level.truncate(qMax<qsizetype>(0, level.lastIndexOf(u'/')));
            break;
        default: break;
        }
    }
    if (!xml.hasError())
        return true;
    protocolError("News: %@", xml.errorString());
    actions_.showNews(fmt("Fehler %ld in Zeile %ld, Spalte %ld: %@", qint64(xml.error()), qint64(xml.lineNumber()),
                          qint64(xml.columnNumber()), xml.errorString()));
    return false;
}

void ClParseXML::endElement(const QString &level, const QString &text)
{
    if (level == QLatin1String("/Messages/Message/FirstVersion")) {
        firstVersion = hexValue(text);
    } else if (level == QLatin1String("/Messages/Message/LastVersion")) {
        lastVersion = hexValue(text);
    } else if (level == QLatin1String("/Messages/Message/RO")) {
        ro = text;
    } else if (level == QLatin1String("/Messages/Message/Text")) {
        // Both bounds are inclusive: equal first and last versions address exactly one version.
        if (firstVersion > progVersion_ || progVersion_ > lastVersion)
            return;
        if (!text.isEmpty())
            actions_.showNews(text);
        // RO takes effect even when the Text is empty and nothing is shown.
        if (ro == QLatin1String("1"))
            actions_.switchToReadOnly();
        else if (ro == QLatin1String("2"))
            actions_.quitForNews();
    }
}

} // namespace orv
