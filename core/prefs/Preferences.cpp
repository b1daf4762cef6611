/*
 * Moves a firm's settings between its "Preferences" file and the globals `prefs` and `secData`.
 * Loading unarchives the file, deciphers the protected part out of it and replaces clear passwords
 * by hashes; saving goes the other way, with preparePrefs putting the enciphered part back into
 * `prefs` before the whole is archived. Two flags in `firmState` remember what could not be read:
 * they decide whether the ".old" copy may be replaced and which text explains a password mismatch.
 * `g.prefsPath` and `g.userDefDic` must be set before loading.
 */
#include "core/prefs/Preferences.h"
#include "core/system/QuitRequest.h"

#include "core/Globals.h"
#include "core/archive/KeyedArchive.h"
#include "core/boxes/Boxes.h"
#include "core/crypto/Cipher.h"
#include "core/crypto/DataFileKey.h"
#include "core/crypto/PasswordHash.h"
#include "core/files/AtomicFile.h"
#include "core/files/FileKind.h"
#include "core/locale/Localizable.h"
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
    // An absent flag reads as false, so rules that apply by default have to be stored explicitly.
    Dict sec = Dict::make();
    setDicBool(sec, QStringLiteral("BuchOnlyWithPW"), true);
    setDicBool(sec, QStringLiteral("FormEditOnlyWithPW"), true);
    return sec;
}

// Missing is kept apart from Unreadable because a firm without a file simply starts with empty
// preferences, while a damaged file leads to a question to the user.
enum class PrefsRead { Missing, Read, Unreadable };

// The preferences archive at path; why says what was wrong with it.
PrefsRead readPreferencesFile(const QString &path, Dict *out, QString *why)
{
    if (fileKindAt(path) == FileKind::Missing)
        return PrefsRead::Missing;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = file.errorString();
        return PrefsRead::Unreadable;
    }
    const QByteArray bytes = file.readAll();
    // An empty file counts as unreadable, not as missing, so the user still gets the chance to
    // take the older copy.
    const std::optional<Value> v = bytes.isEmpty() ? std::nullopt : unarchive(bytes, true);
    if (!v || v->kind() != Value::Kind::Dict) {
        *why = bytes.isEmpty() ? QStringLiteral("die Datei ist leer") : QStringLiteral("die Daten sind beschädigt");
        return PrefsRead::Unreadable;
    }
    *out = v->toDict();
    return PrefsRead::Read;
}

void quitWithoutSaving()
{
    // Set before the quit is requested, so that it already holds when quitting begins.
    g.noSaveAtQuit = true;
    requestQuit();
}

// "Preferences" is there but unreadable: the user chooses between the
// ".old" copy (when it reads), the default settings and quitting. The
// unreadable file is never kept as ".old". False when the start must stop.
bool recoverPreferences(const QString &why)
{
    // Stays set whichever way the user goes on. Until the firm's own file has been written again,
    // keepOldPreferences uses it to protect the ".old" copy.
    firmState.prefsUnreadable = true;
    protocolError("Preferences %@ konnten nicht gelesen werden: %@", g.prefsPath, why);
    const QString old = g.prefsPath + QStringLiteral(".old");
    Dict fromOld;
    QString oldWhy;
    const QString lost = QStringLiteral("Mit den Grundeinstellungen fehlen auch ein Daten-Passwort und seine Regeln.");
    if (fileKindAt(old) == FileKind::Regular && readPreferencesFile(old, &fromOld, &oldWhy) == PrefsRead::Read) {
        const int answer = askBox(fmt("Die Einstellungen \"%@\" können nicht gelesen werden (%@).||Es gibt eine "
                                      "ältere Kopie \"Preferences.old\" vom letzten Sichern. Soll sie verwendet "
                                      "werden?||%@",
                                      displayPath(g.prefsPath), why, lost),
                                  QStringLiteral("Beenden"), QStringLiteral("Grundeinstellungen"),
                                  QStringLiteral("Ältere Kopie verwenden"));
        if (answer == 3) {
            prefs = fromOld;
            protocolInfo("Preferences aus %@ übernommen", old);
            return true;
        }
        // `prefs` is still the empty dictionary made by loadPreferences, because a failed read
        // doesn't touch its output; the defaults come from the readers of absent keys.
        if (answer == 2)
            return true;
    } else {
        const int answer = askBox(fmt("Die Einstellungen \"%@\" können nicht gelesen werden (%@), und es gibt keine "
                                      "lesbare ältere Kopie.||Mit den Grundeinstellungen weiterarbeiten?||%@",
                                      displayPath(g.prefsPath), why, lost),
                                  QStringLiteral("Beenden"), QString(), QStringLiteral("Grundeinstellungen"));
        if (answer == 2)
            return true;
    }
    quitWithoutSaving();
    return false;
}

// Passwords of older files are stored in the clear: keep only their hash.
void hashStoredPasswords()
{
    // An empty entry means no password and stays empty. The isPasswordHash test keeps a hash from
    // being hashed again at the next load. The change is made in memory and reaches the file with
    // the next save.
    const QString master = dicString(secData, kMasterPW);
    if (!master.isEmpty() && !isPasswordHash(master))
        setDicStr(secData, kMasterPW, passwordHashOf(master));
    const QString pending = dicString(prefs, kWeckerPW);
    if (!pending.isEmpty() && !isPasswordHash(pending))
        setDicStr(prefs, kWeckerPW, passwordHashOf(pending));
}

} // namespace

// Works on local dictionaries, so any file can be examined without disturbing the loaded `prefs`
// and `secData`. One password lies directly in the preferences, the other inside the enciphered
// part. A file that can't be read or deciphered gives false.
bool preferencesKeepClearPassword(const QString &path)
{
    Dict file;
    QString why;
    if (readPreferencesFile(path, &file, &why) != PrefsRead::Read)
        return false;
    auto clear = [](const QString &text) { return !text.isEmpty() && !isPasswordHash(text); };
    if (clear(dicString(file, kWeckerPW)))
        return true;
    if (!dicHas(file, kSecData))
        return false;
    const std::optional<Dict> sec =
        decipherSecData(dicObject(file, kSecData).toData(), dicBool(file, QStringLiteral("KeyedArchiver")));
    return sec && clear(dicString(*sec, kMasterPW));
}

// Archives first and enciphers the resulting bytes; decipherSecData undoes the steps in reverse
// with the same key and IV, so the two must be changed together.
std::optional<QByteArray> encipherSecData(const Dict &sec)
{
    const std::optional<QByteArray> bytes = archive(Value(sec), true);
    if (!bytes)
        return std::nullopt;
    return cryptAll(*bytes, true, dataFileKey(), dataFileIv(), CRYPT_AES128);
}

// The caller passes the file's "KeyedArchiver" entry as `keyed`, which tells unarchive the form of
// the inner data. Bytes that decipher but don't unarchive to a dictionary count as a failure too.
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

// Returns -1 when the path holds something other than a regular file, when the user chooses to
// quit over an unreadable file, or when the file is from a newer version. In each case the quit
// has been requested and saving is switched off. The flags are cleared first, so that a failure
// with one firm doesn't carry over to the next.
int loadPreferences()
{
    firmState.prefsUnreadable = false;
    firmState.secDataUnreadable = false;
    prefs = Dict::make();
    if (fileKindAt(g.prefsPath) == FileKind::Other) {
        errorBox(notRegularFileText(g.prefsPath));
        quitWithoutSaving();
        return -1;
    }
    QString why;
    // A missing file passes through here with empty `prefs`; only an unreadable one starts the
    // recovery.
    if (readPreferencesFile(g.prefsPath, &prefs, &why) == PrefsRead::Unreadable && !recoverPreferences(why))
        return -1;
    g.protocol = prefBool(QStringLiteral("Protocol"), false);
    protocolLog("Preferences geladen: %@", g.prefsPath);
    // Without an entry this is 0, so fresh preferences pass the test. When it fails, `prefs`
    // already holds the newer content, which is why nothing may be saved on the way out.
    const qint64 stored = prefLong(QStringLiteral("ProgVersion"), 0);
    if (stored > g.dataVersion) {
        errorBox(fmt("Die Einstellungen stammen von einer neueren Programmversion (%@).|Diese Version kann sie nicht lesen.", versionString(stored, false)));
        quitWithoutSaving();
        return -1;
    }
    // Null marks "nothing loaded". It stays null both when the entry is absent and when it can't
    // be deciphered, and the defaults are filled in below for either case.
    secData = Dict();
    if (dicHas(prefs, kSecData)) {
        const std::optional<Dict> sec =
            decipherSecData(dicObject(prefs, kSecData).toData(), dicBool(prefs, QStringLiteral("KeyedArchiver")));
        if (sec) {
            secData = *sec;
        } else {
            // Without it the data password and its rules would be gone unnoticed.
            firmState.secDataUnreadable = true;
            protocolError("SecData in %@ konnte nicht entschlüsselt werden", g.prefsPath);
            errList(QStringLiteral("Die geschützten Einstellungen (Daten-Passwort und seine Regeln) konnten nicht "
                                   "gelesen werden. Es gelten die Grundeinstellungen; bitte prüfen Sie das "
                                   "Daten-Passwort in den Einstellungen."),
                    MessageColor::Red);
        }
    }
    if (secData.isNull())
        secData = newSecData();
    // Needs the final `secData` as well as `prefs`, so it follows the choice between loaded and
    // default settings.
    hashStoredPasswords();
    // Applies at the first start of a new version: the comparison holds until saveClientSettings
    // records the current version. After that a changed "DisableAppNap" is left alone until the
    // next upgrade.
    if (g.progVersion > dicLong(g.userDefDic, QStringLiteral("LastProgVersion")) &&
        prefLong(QStringLiteral("ClientServer"), 0) == 1)
        setPrefBool(QStringLiteral("DisableAppNap"), true);
    return 0;
}

// The flags come from the last load. Without them the mismatch lies in the data files themselves
// and the short text is given.
QString passwordMismatchText()
{
    if (firmState.prefsUnreadable || firmState.secDataUnreadable)
        return fmt("Die Daten-Dateien sind mit einem Daten-Passwort gespeichert, aber die Einstellungen \"%@\", "
                   "die es enthalten, konnten nicht gelesen werden.||Orvidan wird ohne Sichern beendet; die "
                   "Daten-Dateien bleiben unverändert. Bitte stellen Sie \"Preferences\" aus einer Sicherung wieder "
                   "her.",
                   displayPath(g.prefsPath));
    return QStringLiteral("Es sind nicht alle Dateien mit dem gleichen Passwort gespeichert worden!");
}

int savePreferences(bool keepOld) { return savePreferencesTo(g.prefsPath, keepOld); }

namespace {
// Changes `prefs` itself, not a copy. The enciphering comes first, so a failure leaves `prefs` as
// it was. "KeyedArchiver" must be true because encipherSecData archives in that form, and the
// version stored is the one loadPreferences compares.
bool preparePrefs()
{
    const std::optional<QByteArray> sec = encipherSecData(secData.isNull() ? newSecData() : secData);
    if (!sec)
        return false;
    setPrefValue(kSecData, Value(*sec));
    setPrefBool(QStringLiteral("KeyedArchiver"), true);
    setPrefLong(QStringLiteral("ProgVersion"), g.dataVersion);
    return true;
}
} // namespace

std::optional<QByteArray> preferencesBytes()
{
    if (!preparePrefs())
        return std::nullopt;
    return archive(Value(prefs), true);
}

bool keepOldPreferences(const QString &path, bool keepOld)
{
    // A file that did not load is not worth keeping, and would push out the good ".old".
    return keepOld && !(path == g.prefsPath && firmState.prefsUnreadable);
}

int savePreferencesTo(const QString &path, bool keepOld)
{
    if (!preparePrefs()) {
        errorBox(fmt(localized(QStringLiteral("\"%@\"||can't be created")), displayPath(path)));
        return -1;
    }
    if (writeArchive(Value(prefs), path, keepOldPreferences(path, keepOld)) != 0)
        return -1;
    // The firm's own file is good again, so the next save may keep it as ".old". A copy written
    // elsewhere says nothing about that file and leaves the flag alone.
    if (path == g.prefsPath)
        firmState.prefsUnreadable = false;
    return 0;
}

// The bytes are made before any file is touched, so an archive that fails leaves both the file and
// its ".old" copy alone.
int writeArchive(const Value &object, const QString &path, bool keepOld)
{
    const std::optional<QByteArray> bytes = archive(object, true);
    QString error;
    // The older copy is a convenience: if it can't be read or written, this is logged and the new
    // file is written all the same.
    if (bytes && keepOld && QFileInfo(path).isFile()) {
        QFile current(path);
        if (!current.open(QIODevice::ReadOnly) ||
            replaceFileAtomically(fmt("%@.old", path), current.readAll(), &error) < 0)
            protocolError("%@.old: %@", path, error);
    }
    if (!bytes || replaceFileAtomically(path, *bytes, &error) < 0) {
        protocolError("writeArchive %@: %@", path, error);
        // An empty error text means that archiving failed before any file operation, so "Archiv"
        // is named as the cause.
        errorBox(fmt(localized(QStringLiteral("\"%@\"||can't be created (%@)")), displayPath(path),
                     error.isEmpty() ? QStringLiteral("Archiv") : error));
        return -1;
    }
    return 0;
}

} // namespace orv
