#include "core/prefs/Preferences.h"
#include "core/system/QuitRequest.h"

#include "core/Globals.h"
#include "core/archive/KeyedArchive.h"
#include "core/boxes/Boxes.h"
#include "core/crypto/Cipher.h"
#include "core/crypto/DataFileKey.h"
#include "core/crypto/PasswordHash.h"
#include "core/files/AtomicFile.h"
#include "core/log/MessageList.h"
#include "core/log/Protocol.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/text/DisplayPath.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace orv {

namespace {

const QString kSecData = QStringLiteral("SecData");
const QString kMasterPW = QStringLiteral("MasterPW");
const QString kWeckerPW = QStringLiteral("WeckerPW");

Dict newSecData()
{
    Dict sec = Dict::make();
    setDicBool(sec, QStringLiteral("BuchOnlyWithPW"), true);
    setDicBool(sec, QStringLiteral("FormEditOnlyWithPW"), true);
    return sec;
}

Dict readPreferencesFile(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return Dict::make();
    const std::optional<Value> v = unarchive(file.readAll(), true);
    if (!v || v->kind() != Value::Kind::Dict) {
        protocolError("Preferences %@ konnten nicht gelesen werden", path);
        return Dict::make();
    }
    return v->toDict();
}

// Passwords of older files are stored in the clear: keep only their hash.
void hashStoredPasswords()
{
    const QString master = dicString(secData, kMasterPW);
    if (!master.isEmpty() && !isPasswordHash(master))
        setDicStr(secData, kMasterPW, passwordHashOf(master));
    const QString pending = dicString(prefs, kWeckerPW);
    if (!pending.isEmpty() && !isPasswordHash(pending))
        setDicStr(prefs, kWeckerPW, passwordHashOf(pending));
}

} // namespace

std::optional<QByteArray> encipherSecData(const Dict &sec)
{
    const std::optional<QByteArray> bytes = archive(Value(sec), true);
    if (!bytes)
        return std::nullopt;
    return cryptAll(*bytes, true, dataFileKey(), dataFileIv(), CRYPT_AES128);
}

std::optional<Dict> decipherSecData(const QByteArray &data, bool keyed)
{
    const std::optional<QByteArray> plain = cryptAll(data, false, dataFileKey(), dataFileIv(), CRYPT_AES128);
    if (!plain)
        return std::nullopt;
    const std::optional<Value> v = unarchive(*plain, keyed);
    if (!v || v->kind() != Value::Kind::Dict)
        return std::nullopt;
    return v->toDict();
}

int loadPreferences()
{
    prefs = readPreferencesFile(g.prefsPath);
    g.protocol = prefBool(QStringLiteral("Protocol"), false);
    protocolLog("Preferences geladen: %@", g.prefsPath);
    const qint64 stored = prefLong(QStringLiteral("ProgVersion"), 0);
    if (stored > g.dataVersion) {
        errorBox(fmt("Preferences was created with a newer program version (%@)", versionString(stored, false)));
        g.noSaveAtQuit = true;
        requestQuit();
        return -1;
    }
    secData = Dict();
    if (dicHas(prefs, kSecData)) {
        const std::optional<Dict> sec =
            decipherSecData(dicObject(prefs, kSecData).toData(), dicBool(prefs, QStringLiteral("KeyedArchiver")));
        if (sec) {
            secData = *sec;
        } else {
            // Without it the data password and its rules would be gone unnoticed.
            protocolError("SecData in %@ konnte nicht entschlüsselt werden", g.prefsPath);
            errList(QStringLiteral("Die geschützten Einstellungen (Daten-Passwort und seine Regeln) konnten nicht "
                                   "gelesen werden. Es gelten die Grundeinstellungen; bitte prüfen Sie das "
                                   "Daten-Passwort in den Einstellungen."),
                    MessageColor::Red);
        }
    }
    if (secData.isNull())
        secData = newSecData();
    hashStoredPasswords();
    if (g.progVersion > dicLong(g.userDefDic, QStringLiteral("LastProgVersion")) &&
        prefLong(QStringLiteral("ClientServer"), 0) == 1)
        setPrefBool(QStringLiteral("DisableAppNap"), true);
    return 0;
}

int savePreferences(bool keepOld) { return savePreferencesTo(g.prefsPath, keepOld); }

int savePreferencesTo(const QString &path, bool keepOld)
{
    const std::optional<QByteArray> sec = encipherSecData(secData.isNull() ? newSecData() : secData);
    if (!sec) {
        errorBox(fmt("\"%@\"||can't be created", displayPath(path)));
        return -1;
    }
    setPrefValue(kSecData, Value(*sec));
    setPrefBool(QStringLiteral("KeyedArchiver"), true);
    setPrefLong(QStringLiteral("ProgVersion"), g.dataVersion);
    return writeArchive(Value(prefs), path, keepOld);
}

int writeArchive(const Value &object, const QString &path, bool keepOld)
{
    const std::optional<QByteArray> bytes = archive(object, true);
    QString error;
    if (bytes && keepOld && QFileInfo(path).isFile()) {
        QFile current(path);
        if (!current.open(QIODevice::ReadOnly) ||
            replaceFileAtomically(fmt("%@.old", path), current.readAll(), &error) < 0)
            protocolError("%@.old: %@", path, error);
    }
    if (!bytes || replaceFileAtomically(path, *bytes, &error) < 0) {
        protocolError("writeArchive %@: %@", path, error);
        errorBox(fmt("\"%@\"||can't be created", displayPath(path)));
        return -1;
    }
    return 0;
}

} // namespace orv
