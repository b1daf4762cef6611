/*
 * Looks up which print format, kind text and page graphic apply to a document. A document's
 * "FormatLink" leads to a format and its status picks the kind entry in it; the graphic path is
 * then read from that entry or from the preferences. Missing or deleted formats fall back to a
 * usable one, while a missing graphic falls back to none. Functions that read the document store
 * use it unchecked, so it must be open before they are called.
 */
#include "output/documents/FormularFormats.h"

#include "core/Globals.h"
#include "core/log/MessageList.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/Utilities.h"
#include "documents/ClFaktur.h"
#include "documents/FakturDicView.h"

#include <QDir>
#include <QFileInfo>

namespace orv {

namespace {

bool isDeleted(const Dict &entry) { return dicBool(entry, reckey::kDeleted); }

// The range test has to come first, because a format may carry fewer kind entries than there are
// kinds; an entry that is no Dict counts as missing too.
bool hasKind(const Dict &format, int kind)
{
    return kind >= 0 && kind < dicArray(format, formular::kArtArray).count() &&
           dicArray(format, formular::kArtArray).at(kind).toDict();
}

QString absoluteDataPath(const QString &path)
{
    // An empty path stays empty. With the folder put in front it would name the data folder itself
    // and no longer mean "no graphic".
    if (path.isEmpty() || QFileInfo(path).isAbsolute())
        return path;
    // Joined without a separator, so this relies on g.dataFolder ending in one.
    return g.dataFolder + path;
}

// A format's own graphic comes with the format from the other stations, so
// only a file inside the data folder is used: no "..", no path elsewhere.
QString ownGraphicPath(const QString &stored)
{
    if (stored.isEmpty())
        return {};
    const QString path = graphicInsideDataFolder(stored);
    if (path.isEmpty())
        errList(QStringLiteral("Grafik-Datei \"%1\" liegt nicht im Datenordner und wird nicht verwendet").arg(stored),
                MessageColor::Red);
    return path;
}

} // namespace

Array formularFormatArray() { return dicArray(ClFaktur::adr4c()->baseDic(), formular::kArray); }

Dict findFormularFormat(qint64 link)
{
    // With the links 3 (deleted), 5 and 8 in the list, asking for 3 or for an unknown 9 gives the
    // format 5.
    const Array formats = formularFormatArray();
    // A deleted format prints with the first live one.
    for (const Value &v : formats.items())
        if (dicLong(v.toDict(), reckey::kLink) == link && !isDeleted(v.toDict()))
            return v.toDict();
    for (const Value &v : formats.items())
        if (!isDeleted(v.toDict()))
            return v.toDict();
    return formats.at(0).toDict();
}

Dict formatKindEntry(const Dict &format, int kind)
{
    if (hasKind(format, kind))
        return dicArray(format, formular::kArtArray).at(kind).toDict();
    // A kind outside the known range is no gap in the format, so it gives a null Dict without a
    // message.
    if (kind < 0 || kind >= formular::kKindCount)
        return Dict();
    errList(QStringLiteral("Format \"%1\" hat keinen Text für diese Belegart").arg(dicString(format, formular::kName)),
            MessageColor::Red);
    for (const Value &v : formularFormatArray().items())
        if (!isDeleted(v.toDict()) && hasKind(v.toDict(), kind))
            return dicArray(v.toDict(), formular::kArtArray).at(kind).toDict();
    return Dict();
}

Dict formatTextForDocument(qint64 documentIndex)
{
    ClFaktur &store = *ClFaktur::adr4c();
    if (documentIndex < 0 || documentIndex >= store.count())
        return Dict();
    // The link may name a deleted format; the lookup has then already moved on to a live one
    // before the kind is chosen.
    const Dict format = findFormularFormat(FakturDicView(store.faktDic(documentIndex)).formatLink());
    return formatKindEntry(format, store.fakt(documentIndex).fStatus());
}

QString formatGraphicPaths(qint64 documentIndex, int which)
{
    const Dict entry = formatTextForDocument(documentIndex);
    const bool first = which == 0;
    const qint64 mode = dicLong(entry, first ? formular::kGrafik1Mode : formular::kGrafik2Mode);
    // Stays empty for kGrafikNone, for an unknown mode, and for the default mode when its
    // preference is off.
    QString path;
    if (mode == formular::kGrafikOwn)
        path = ownGraphicPath(dicString(entry, first ? formular::kGrafik1Path : formular::kGrafik2Path));
    else if (mode == formular::kGrafikDefault &&
             prefBool(first ? QStringLiteral("UseGrafik1") : QStringLiteral("UseGrafik2"), false))
        path =
            prefObject(first ? QStringLiteral("DefGrafik1Path") : QStringLiteral("DefGrafik2Path"), Value()).toString();
    path = absoluteDataPath(path);
    // A missing or empty file is reported and drawn as no graphic.
    if (!path.isEmpty() && QFileInfo(path).size() <= 0) {
        // The size test covers both cases, since QFileInfo gives size 0 for a file that does not
        // exist.
        errList(QStringLiteral("Grafik-Datei \"%1\" ist nicht vorhanden").arg(path), MessageColor::Red);
        return {};
    }
    return path;
}

QString graphicInsideDataFolder(const QString &path)
{
    if (path.isEmpty() || g.dataFolder.isEmpty())
        return {};
    const QString folder = QDir::cleanPath(g.dataFolder);
    // Cleaning resolves the ".." parts before the comparison: in the folder "/data/firm",
    // "../other/a.png" becomes "/data/other/a.png" and is refused below.
    const QString full = QDir::cleanPath(QDir::isAbsolutePath(path) ? path : folder + QLatin1Char('/') + path);
    // The slash belongs to the comparison; without it "/data/firm2/a.png" would pass as lying in
    // "/data/firm".
    if (!full.startsWith(folder + QLatin1Char('/')))
        return {};
    // A link inside the folder may lead out of it: what counts is where
    // the file really lies (a missing file is told as missing later).
    const QString real = QFileInfo(full).canonicalFilePath();
    // The folder is resolved as well, because it may itself be reached through a link and would
    // then match no resolved file path.
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    if (!real.isEmpty() && (realFolder.isEmpty() || !real.startsWith(realFolder + QLatin1Char('/'))))
        return {};
    return full;
}

Dict newFormularFormatEntry()
{
    const Dict entry = Dict::make();
    setDicStr(entry, formular::kName, QStringLiteral("Neu"));
    const Array kinds = Array::make();
    const Dict first = formularFormatArray().at(0).toDict();
    for (int k = 0; k < formular::kKindCount; ++k) {
        const Dict kindEntry = Dict::make();
        if (hasKind(first, k)) {
            const Dict source = dicArray(first, formular::kArtArray).at(k).toDict();
            if (source.contains(formular::kText))
                kindEntry.insert(formular::kText, source.value(formular::kText));
        }
        // Appended even when there is no text to copy, since an entry's position in the array is
        // its kind number.
        kinds.append(Value(kindEntry));
    }
    entry.insert(formular::kArtArray, Value(kinds));
    return entry;
}

// Compares the stored link, so documents that merely print with this format as a fallback are not
// found. The scan ends at the first hit.
qint64 documentUsingFormat(qint64 formatLink)
{
    ClFaktur &store = *ClFaktur::adr4c();
    for (qint64 i = 0; i < store.count(); ++i)
        if (!store.isDeleted(i) && FakturDicView(store.faktDic(i)).formatLink() == formatLink)
            return i;
    return -1;
}

} // namespace orv
