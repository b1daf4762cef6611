// A data file that is there but does not load (damaged, cut short, emptied)
// stops the start; when its ".old" copy from the save before loads, the
// user may take that copy instead, as for a missing file. The damaged file
// is kept aside under a name of its own, never removed or written over.

#include "controller/DamagedDataFile.h"
#include "controller/DataFiles.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/files/AtomicFile.h"
#include "core/files/FileKind.h"
#include "core/log/MessageList.h"
#include "core/log/Protocol.h"
#include "core/recordfile/FileHeader.h"
#include "core/text/DisplayPath.h"
#include "core/text/Format.h"
#include "framework/DataFileLayout.h"
#include "framework/RecordStore.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace orv {

namespace {

// A file of its kind from a newer program, as the reader judged it (the
// kind, then the version, before any checksum): no damage, and its older
// copy would lose what the newer program wrote.
bool writtenByNewerProgram(const QString &path, quint32 kindTag)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray raw = file.read(FileHeader::kSize);
    if (raw.size() < FileHeader::kSize)
        return false;
    const FileHeader header = FileHeader::decode(raw);
    return header.type == kindTag && header.version > g.progVersion;
}

// A free name beside the file: "<name>.beschädigt", "<name>.beschädigt-2" …
QString asidePath(const QString &path)
{
    QString aside = path + QStringLiteral(".beschädigt");
    for (int n = 2; fileKindAt(aside) != FileKind::Missing; ++n)
        aside = path + QStringLiteral(".beschädigt-%1").arg(n);
    return aside;
}

// The damaged file aside, the copy in its place; on failure the damaged
// file back where it was. Empty, or why it failed.
QString putOldCopyInPlace(const QString &path, const QString &aside)
{
    QFile damaged(path);
    if (!damaged.rename(aside))
        return damaged.errorString();
    syncFolderOf(path);
    QFile old(path + QStringLiteral(".old"));
    QString error;
    if (!old.open(QIODevice::ReadOnly))
        error = old.errorString();
    else if (replaceFileAtomically(path, old.readAll(), &error) == 0)
        return {};
    QFile::rename(aside, path);
    syncFolderOf(path);
    return error.isEmpty() ? QStringLiteral("unbekannter Fehler") : error;
}

} // namespace

bool takeOldCopyOfDamaged(const DataFile &f)
{
    RecordStore *store = f.store();
    const QString name = f.fileName();
    const QString path = store->filepath();
    const QString old = path + QStringLiteral(".old");
    if (fileKindAt(path) != FileKind::Regular || fileKindAt(old) != FileKind::Regular ||
        writtenByNewerProgram(path, store->fileLayout()->kindTag))
        return false;
    // Only a copy that loads is offered; a damaged one is said as the file was.
    store->setUp();
    store->setFilepath(old);
    const bool oldLoads = store->load() == 0;
    store->setFilepath(path);
    if (!oldLoads) {
        store->setUp();
        protocolError("%@ und %@.old lassen sich nicht laden", path, name);
        return false;
    }
    const QString when = QFileInfo(old).lastModified().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    protocolError("%@ lässt sich nicht laden; %@.old vom %@ ist lesbar", path, name, when);
    const int answer =
        askBox(fmt("Die Datei \"%@\" im Daten-Ordner||\"%@\"||ist beschädigt und kann nicht geladen werden. Es gibt "
                   "eine ältere Kopie \"%@.old\" vom %@ (vom Sichern davor). Soll sie wiederhergestellt "
                   "werden?||Die beschädigte Datei bleibt erhalten. Ohne die Kopie wird Orvidan ohne Sichern "
                   "beendet; beide Dateien bleiben unverändert.",
                   name, displayPath(g.dataFolder), name, when),
               QStringLiteral("Beenden"), QString(), QStringLiteral("Wiederherstellen"));
    if (answer != 2) {
        store->setUp(); // nothing of the copy is kept in a store
        return false;
    }
    const QString aside = asidePath(path);
    if (const QString why = putOldCopyInPlace(path, aside); !why.isEmpty()) {
        store->setUp();
        protocolError("Wiederherstellen %@ aus %@.old: %@", path, name, why);
        errorBox(fmt("\"%@\"||konnte nicht wiederhergestellt werden (%@).", displayPath(path), why));
        return false;
    }
    const QString asideName = QFileInfo(aside).fileName();
    protocolInfo("%@ beschädigt: beiseitegelegt als %@, %@.old vom %@ wiederhergestellt", path, asideName, name,
                 when);
    errList(fmt("Die beschädigte Datei \"%@\" liegt jetzt als \"%@\" im Daten-Ordner; an ihrer Stelle gilt ihre "
                "ältere Kopie vom %@.",
                name, asideName, when),
            MessageColor::Red);
    return true;
}

} // namespace orv
