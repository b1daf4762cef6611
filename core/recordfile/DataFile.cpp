/*
 * Stores one dictionary as a single enciphered archive behind a small header, and reads it back.
 * Saving archives, enciphers and only then touches the disk. The header's MD5 is taken over the
 * plain archive, so loading has to decipher before it can check anything. Content that loading
 * refuses leads to an error box, a quit without saving and a null dictionary, while a file that
 * can't be opened just gives an empty one.
 */
#include "core/recordfile/DataFile.h"

#include "core/Globals.h"
#include "core/archive/KeyedArchive.h"
#include "core/boxes/Boxes.h"
#include "core/crypto/Cipher.h"
#include "core/crypto/DataFileKey.h"
#include "core/crypto/Md5.h"
#include "core/files/AtomicFile.h"
#include "core/files/FileKind.h"
#include "core/locale/Localizable.h"
#include "core/log/Protocol.h"
#include "core/record/Accessors.h"
#include "core/recordfile/LittleEndian.h"
#include "core/text/DisplayPath.h"
#include "core/time/TimeBase.h"

#include "core/system/QuitRequest.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cstring>

namespace orv {

namespace {

// For the log only: whole millions, rounded down, but at least 1. So 1999999 gives 1 and 2500000
// gives 2.
qint64 megabytes(qint64 bytes) { return bytes >= 2000000 ? bytes / 1000000 : 1; }

// The flag is set before the request, so that it already stands when the quit is handled.
void quitUnsaved()
{
    g.noSaveAtQuit = true;
    requestQuit();
}

} // namespace

// Dict is a shared handle, so the numbers set here show up in the caller's dictionary too, and
// they stay there even when the save fails.
int saveDataFile(const Dict &dic, const QString &path, quint32 kindTag)
{
    const QString name = QFileInfo(path).fileName();
    setDicLong(dic, QStringLiteral("ProgVersion"), g.progVersion);
    setDicLong(dic, QStringLiteral("DataVersion"), g.dataVersion);
    // A stored 0 counts as absent. Once set, the number is kept by later saves; the cast to 32
    // unsigned bits keeps it from being negative.
    if (dicLong(dic, QStringLiteral("FileId")) == 0)
        setDicLong(dic, QStringLiteral("FileId"), qint64(quint32(msTimer())));
    protocolLog("%@ packen", name);
    const std::optional<QByteArray> plain = archive(Value(dic), true);
    const std::optional<QByteArray> cipher =
        plain ? cryptAll(*plain, true, dataFileKey(), dataFileIv(), CRYPT_AES128) : std::nullopt;
    // A failed archive and a failed encryption both end here, before any file has been changed.
    if (!cipher) {
        errorBox(fmt(localized(QStringLiteral("\"%@\"||can't be created")), displayPath(path)));
        return -1;
    }
    protocolLog("%@ speichern (%ld MB)", name, megabytes(cipher->size()));
    if (g.debug)
        protocolLog("data = %ld MB crypt = %ld", megabytes(plain->size()), qint64(cipher->size()));
    QByteArray out(DataFileHeader::kSize, '\0');
    le::put32(out.data() + DataFileHeader::kType, kindTag);
    le::put32(out.data() + DataFileHeader::kProgVersion, quint32(g.progVersion));
    memcpy(out.data() + DataFileHeader::kMd5, md5OfData(*plain).constData(), 16);
    // loadDataFile passes this byte to unarchive as a flag; 1 matches the true given to archive
    // above.
    out[DataFileHeader::kArchiverKind] = 1;
    out += *cipher;

    protocolLog("create %@ Backup ", path);
    QString error;
    // The backup is a copy, so the current file stays in place until the new one replaces it. A
    // failed backup is logged and the save goes on.
    if (QFileInfo(path).isFile()) {
        QFile current(path);
        if (!current.open(QIODevice::ReadOnly) ||
            replaceFileAtomically(fmt("%@.old", path), current.readAll(), &error) < 0)
            protocolError("%@.old: %@", path, error);
    }
    if (replaceFileAtomically(path, out, &error) < 0) {
        protocolError("saveDataFile %@: %@", path, error);
        errorBox(fmt(localized(QStringLiteral("\"%@\"||can't be created (%@)")), displayPath(path), error));
        return -1;
    }
    return 0;
}

Dict loadDataFile(const QString &path)
{
    if (fileKindAt(path) == FileKind::Other) {
        errorBox(notRegularFileText(path));
        quitUnsaved();
        return Dict();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Dict::make();
    const QByteArray bytes = file.readAll();
    const QString name = QFileInfo(path).fileName();
    protocolLog("%@ laden (%ld MB)", name, megabytes(bytes.size()));
    protocolLog("%@ entpacken (%ld MB)", name, megabytes(bytes.size()));
    std::optional<QByteArray> plain;
    // A file of 64 bytes or fewer has nothing behind the header: plain stays unset and the check
    // below refuses it.
    if (bytes.size() > DataFileHeader::kSize)
        plain = cryptAll(bytes.mid(DataFileHeader::kSize), false, dataFileKey(), dataFileIv(), CRYPT_AES128);
    if (!plain || md5OfData(*plain) != bytes.mid(DataFileHeader::kMd5, 16)) {
        errorBox(fmt(localized(QStringLiteral("\"%@\"||Checksum error")), displayPath(path)));
        quitUnsaved();
        return Dict();
    }
    const std::optional<Value> v = unarchive(*plain, bytes.at(DataFileHeader::kArchiverKind) != 0);
    // Bytes that pass the MD5 can still fail to unpack or hold something other than a dictionary;
    // both get the same message.
    if (!v || v->kind() != Value::Kind::Dict) {
        errorBox(fmt(localized(QStringLiteral("\"%@\"||Checksum error")), displayPath(path)));
        quitUnsaved();
        return Dict();
    }
    const Dict dic = v->toDict();
    const qint64 version = dicLong(dic, QStringLiteral("ProgVersion"));
    if (version > g.progVersion && !g.master) {
        errorBox(fmt("\"%@\"||wurde mit einer neueren Programm-Version erstellt (%@)", displayPath(path),
                     versionString(version, false)));
        quitUnsaved();
        return Dict();
    }
    return dic;
}

} // namespace orv
