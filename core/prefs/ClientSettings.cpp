/*
 * Rebuilds the firm list from three parallel arrays in the user defaults, picks one firm, and
 * derives the data folder and the preferences path from it; saving writes the same arrays back
 * from `g.mandantList`. Name, folder bookmark and link belong together by index, so the arrays
 * have to be filled in step. `userDefDic` is loaded before the choice because it holds the link of
 * the firm used last. Loading has to come before loadPreferences, which needs `g.prefsPath` and
 * `g.userDefDic`.
 */
#include "core/prefs/ClientSettings.h"

#include "core/Globals.h"
#include "core/archive/KeyedArchive.h"
#include "core/boxes/Boxes.h"
#include "core/locale/Localizable.h"
#include "core/log/Protocol.h"
#include "core/prefs/FolderBookmark.h"
#include "core/prefs/UserDefaults.h"
#include "core/record/Accessors.h"
#include "core/record/ListLink.h"
#include "core/record/RecordKeys.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace orv {

namespace {

const QString kFolders = QStringLiteral("MandantDataFolder");
const QString kNames = QStringLiteral("MandantNameArray");
const QString kLinks = QStringLiteral("MandantLinkArray");

struct StoredArray {
    // Tells an array that was never written from one written empty; the loader falls back to
    // derived names and links only when the whole array is absent.
    bool present = false;
    QVariantList items;
};

StoredArray readArray(QSettings &s, const QString &name)
{
    StoredArray a;
    // QSettings stores the length of an array under "size", also for length 0, so this key shows
    // whether the array was ever written.
    a.present = s.contains(name + QStringLiteral("/size"));
    const int n = s.beginReadArray(name);
    for (int i = 0; i < n; ++i) {
        s.setArrayIndex(i);
        a.items.append(s.value(QStringLiteral("value")));
    }
    s.endArray();
    return a;
}

void writeArray(QSettings &s, const QString &name, const QVariantList &items)
{
    // Writing a shorter array over a longer one would leave the surplus entries in the file, so
    // the old array goes first.
    s.remove(name);
    s.beginWriteArray(name, int(items.size()));
    for (int i = 0; i < items.size(); ++i) {
        s.setArrayIndex(i);
        s.setValue(QStringLiteral("value"), items[i]);
    }
    s.endArray();
}

QString withTrailingSlash(const QString &path) { return path.endsWith(u'/') ? path : path + u'/'; }

// Returns the first entry with this link, or a null Dict (not an empty one), which the caller
// tests with isNull.
Dict findLink(const Array &list, qint64 link)
{
    for (const Value &v : list.items())
        if (dicLong(v.toDict(), reckey::kLink) == link)
            return v.toDict();
    return Dict();
}

QString standardFolder()
{
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QFileInfo info(docs);
    // When Documents is itself a symbolic link, the path is built on its target.
    if (info.isSymLink())
        docs = info.symLinkTarget();
    const QString folder = withTrailingSlash(docs) + g.progName + u'/';
    // mkpath also succeeds when the folder is already there. After a failure the user is told, but
    // the path is still returned.
    if (!QDir().mkpath(folder))
        errorBox(fmt(localized(QStringLiteral("Folder %@ can't be created")), folder));
    return folder;
}

} // namespace

void loadClientSettings(qint64 index)
{
    g.mandantList = Array::make();
    auto s = userDefaults();
    const StoredArray folders = readArray(*s, kFolders);
    const StoredArray names = readArray(*s, kNames);
    const StoredArray links = readArray(*s, kLinks);
    for (qsizetype i = 0; i < folders.items.size(); ++i) {
        // value(i) gives an invalid variant past the end, so a names array that is too short
        // yields an empty name instead of an out-of-range access.
        const QString name = names.items.value(i).toString();
        QString why;
        const std::optional<QString> folder = resolveFolderBookmark(folders.items[i].toByteArray(), &why);
        if (!folder) {
            protocolError("Mandant %@: %@", name, why);
            errorBox(fmt("Daten-Ordner für Mandant \"%@\" konnte nicht gefunden werden",
                         names.present ? name : QStringLiteral("? ? ?")));
            continue;
        }
        // Dropped without a message, unlike the unresolvable bookmark above. An empty path, as a
        // folder in a trash resolves to, also ends here because it fails the exists test.
        if (isInTrash(*folder + u'/') || !QFileInfo::exists(*folder))
            continue;
        Dict firm = Dict::make();
        setDicStr(firm, QStringLiteral("Path"), withTrailingSlash(*folder));
        setDicStr(firm, QStringLiteral("Name"), names.present ? name : QFileInfo(*folder).fileName());
        // Without stored links each firm gets a new one, worked out from the list built so far;
        // the firm must therefore be appended before the next round.
        setDicLong(firm, reckey::kLink,
                   links.present ? links.items.value(i).toLongLong()
                                 : calcNextListLink(g.mandantList, QStringLiteral("MandantBox")));
        g.mandantList.append(Value(firm));
    }

    g.userDefDic = Dict::make();
    const QByteArray stored = s->value(QStringLiteral("UserDefDic")).toByteArray();
    if (!stored.isEmpty()) {
        const std::optional<Value> v = unarchive(stored, true);
        if (v && v->kind() == Value::Kind::Dict)
            g.userDefDic = v->toDict();
    }
    // An absent "LastProgVersion" reads as 0, so a first start counts as a new version too. The
    // stored number isn't raised here: loadPreferences makes the same comparison later, and
    // saveClientSettings writes the new one.
    if (g.progVersion > dicLong(g.userDefDic, QStringLiteral("LastProgVersion"))) {
        for (const char *key : {"LastVersionCheck", "NoBetaBox", "NoShowBetaVersion", "LastWarnOldOSDate"})
            g.userDefDic.remove(QString::fromUtf8(key));
        g.newVersionStart = true;
    }

    bool chosen = false;
    const qsizetype n = g.mandantList.count();
    if (n > 0) {
        // 0 means that no firm was remembered.
        const qint64 last = dicLong(g.userDefDic, QStringLiteral("LastMandantLink"));
        if (index < 0 && last != 0) {
            g.mandantLink = last;
        } else {
            // A negative index without a remembered firm takes the first entry; too large an index
            // is cut to the last one, so index 5 in a list of 3 gives 2.
            const qsizetype i = index < 0 ? 0 : qMin<qint64>(index, n - 1);
            g.mandantLink = dicLong(g.mandantList.at(i).toDict(), reckey::kLink);
        }
        // The remembered link may belong to a firm that was dropped above. Then findLink gives a
        // null Dict and the standard folder is used, as it is when `g.optionKey` is set.
        const Dict firm = findLink(g.mandantList, g.mandantLink);
        const QString path = dicString(firm, QStringLiteral("Path"));
        if (!firm.isNull() && !path.isEmpty() && !g.optionKey) {
            g.dataFolder = path;
            chosen = true;
        }
    }
    if (!chosen) {
        g.dataFolder = standardFolder();
        Dict firm = Dict::make();
        setDicStr(firm, QStringLiteral("Path"), g.dataFolder);
        setDicStr(firm, QStringLiteral("Name"), QStringLiteral("Standard"));
        setDicLong(firm, reckey::kLink, calcNextListLink(g.mandantList, QStringLiteral("MandantBox"), g.userDefDic));
        g.mandantList.append(Value(firm));
        g.mandantLink = dicLong(firm, reckey::kLink);
    }
    // Both ways of setting `dataFolder` end it with "/", so the file name can be appended
    // directly.
    g.prefsPath = g.dataFolder + QStringLiteral("Preferences");
    protocolLog("Mandant: %@", g.dataFolder);
}

int saveClientSettings()
{
    auto s = userDefaults();
    s->setValue(QStringLiteral("ProgVersion"), g.progVersion);
    QVariantList folders, names, links;
    for (const Value &v : g.mandantList.items()) {
        const Dict firm = v.toDict();
        QString why;
        const std::optional<QByteArray> data = folderBookmarkData(dicString(firm, QStringLiteral("Path")), &why);
        if (!data) {
            errorBox(why);
            continue;
        }
        // The three lists grow together and only once the bookmark exists; a firm skipped above
        // would otherwise shift the names and links of those after it.
        folders.append(*data);
        names.append(dicString(firm, QStringLiteral("Name")));
        links.append(dicLong(firm, reckey::kLink));
    }
    writeArray(*s, kFolders, folders);
    writeArray(*s, kNames, names);
    writeArray(*s, kLinks, links);
    if (g.userDefDic.isNull())
        g.userDefDic = Dict::make();
    setDicLong(g.userDefDic, QStringLiteral("LastMandantLink"), g.mandantLink);
    setDicLong(g.userDefDic, QStringLiteral("LastProgVersion"), g.progVersion);
    // If archiving fails, the "UserDefDic" stored earlier stays in place.
    if (const std::optional<QByteArray> bytes = archive(Value(g.userDefDic), true))
        s->setValue(QStringLiteral("UserDefDic"), *bytes);
    return 0;
}

} // namespace orv
