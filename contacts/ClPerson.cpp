/*
 * Holds a firm's contacts and keeps them in shape from loading to saving. Loading reads the root
 * dictionary, fills empty lists with defaults, runs three conversions that each leave a marker so
 * they happen once, and only then drops deleted contacts, because the conversions and the
 * consistency check find contacts by their position in the array. Around a transfer, preTrans
 * fetches pictures back from disk and postTrans passes the contact on to calendar, address book
 * and picture files. Calendar, address book, editor and progress display are reached only through
 * hooks, which may be unset. The timer looks for due reminders, and sorting rewrites the contact
 * array itself.
 */
#include "contacts/ClPerson.h"

#include "contacts/PersonAccessors.h"
#include "contacts/PersonCompare.h"
#include "contacts/PersonDefaults.h"
#include "contacts/PersonStore.h"
#include "contacts/PersonView.h"
#include "contacts/ZahlartView.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/files/Pictures.h"
#include "core/log/MessageList.h"
#include "core/log/Protocol.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/SyncMarks.h"
#include "core/recordfile/LittleEndian.h"
#include "core/recordfile/RecordFileFormat.h"
#include "core/recordfile/StoreFile.h"
#include "core/text/ConsistencyText.h"
#include "core/text/Format.h"
#include "core/time/TimeBase.h"
#include "framework/FirmStores.h"
#include "framework/GroupFunctions.h"
#include "framework/ListEntries.h"
#include "framework/StandIns.h"

#include <QFileInfo>
#include <algorithm>
#include <vector>

namespace orv {

namespace {

const QString kPersonenArray = QStringLiteral("PersonenArray");
using reckey::kDeleted;

// The fields of the legacy 1024-byte contact records that are still read.
namespace kunde {
constexpr qsizetype kSize = 1024;
constexpr qsizetype kBit = 4;      // u16: 0x0400 deleted
constexpr qsizetype kBit2 = 6;     // u16: 0x0040 inactive, 0x8000 no VAT, 0x2000/0x0080 debit kinds
constexpr qsizetype kLink = 8;     // i32
constexpr qsizetype kDicIdx = 996; // i32: index in "PersonenArray"
// The fields are reached by raw offsets into the record's bytes, so this keeps them in ascending
// order, free of overlap and inside the record: the last one ends at 996 + 4 = 1000 of 1024.
static_assert(kBit + 2 <= kBit2 && kBit2 + 2 <= kLink && kLink + 4 <= kDicIdx && kDicIdx + 4 <= kSize);
} // namespace kunde

// Does nothing while no progress hook is set, so loading also works without a display.
void progress(const ClPerson &store, const QString &text, bool show)
{
    if (store.hooks.progress)
        store.hooks.progress(text, show);
}

// Whole millions of bytes, rounded down: 2,750,000 bytes show as 2, and a file below one million,
// or a missing one, shows as 0.
QString megabytes(const QString &format, const QString &path)
{
    return fmt(format.toUtf8().constData(), qint64(QFileInfo(path).size() / 1000000));
}

} // namespace

// Gives the base class the file's description: its names and tag, the data version, the record
// slots and the lists the root holds. The employee name lookup set below keeps a bare pointer to
// this store, so it must not be called once the store is destroyed.
ClPerson::ClPerson()
    : RecordStore(QStringLiteral("Personen"),
                  {QStringLiteral("Personen"),
                   recordformat::kTagPersonen,
                   quint32(kDataVersion),
                   {{kSlotPersonen, kunde::kSize, 100}, {kSlotPersonen2, 96, 1000, false}},
                   {kPersonenArray, QStringLiteral("AnredeArray"), QStringLiteral("GroupArray"), zahlartkey::kArray},
                   kPersonenArray})
{
    setDeleteFlag = true;
    useSortLink = true;
    // The lists' "Mitarbeiter" column names the employee contact.
    setEmployeeNameLookup([](qint64 link) { return getPersName1(persDicForLink(link), 0); });
}

ClPerson *ClPerson::adr4c() { return firmStore<ClPerson>(); }

// The three lists are fetched from the base dictionary at each call, so they follow a newly
// adopted root. Callers fill the returned Array in place, as applyDefaults does, and rely on it
// sharing its content with the dictionary.
Array ClPerson::anredeArray() const { return dicArray(baseDic(), QStringLiteral("AnredeArray")); }
Array ClPerson::zahlartArray() const { return dicArray(baseDic(), zahlartkey::kArray); }
Array ClPerson::groupArray() const { return dicArray(baseDic(), QStringLiteral("GroupArray")); }

void iniPersonStore() { ClPerson::adr4c()->setUp(); }

// Resets what belongs to the running session. With hasLastRemindCheck_ false the first timer call
// checks reminders at once, whatever the millisecond timer reads.
void ClPerson::afterSetUp()
{
    selPersLink = 0;
    serienbriefRunning = false;
    persNotFoundSilenced = false;
    hasLastRemindCheck_ = false;
    lastRemindCheck_ = 0;
}

// ---------------------------------------------------------------- loading

int ClPerson::loadData()
{
    progress(*this, megabytes(QStringLiteral("Personen laden (%ld MB)"), filepath()), true);
    qint64 version = 0;
    Dict root;
    // A contact's address entries are most of the file: the start reads
    // only one value of each contact's first entry (see finishRecords), so
    // they are built when first read (the list's rows, the search texts).
    const int result = readFile(&root, &version, {perskey::kAdrArray});
    progress(*this, fmt("Personen Version %@ geladen", versionString(version, false)), false);
    // A failed read returns before adoptRoot, so a root that was not read properly never becomes
    // the store's data.
    if (result != 0)
        return result;
    // Data below 0x0C000000 is refused with -1, also before the root is adopted. Version 0 passes,
    // as it means there is no file yet.
    if (version != 0 && version < 0x0C000000) {
        errorBox(fmt("Personendaten von Versionen vor %@ können nicht automatisch konvertiert werden.|Die Daten "
                     "sind von Version %@|Bitte wenden Sie sich an Kelvardt Software",
                     versionString(0x0C000000, false), versionString(version, false)));
        return -1;
    }
    // Everything below reads through baseDic(), so the root has to be adopted first. The defaults
    // come before the conversions because convertEntryLinks also sets the reminder term of payment
    // lines that have none.
    adoptRoot(root);
    applyDefaults();
    if (version != 0) {
        convertBirthdays();
        convertLegacyFlags();
        convertEntryLinks();
    } else {
        // A firm without the file yet: nothing old to convert, nothing to save.
        for (const char *marker : {"Conv11_0_1", "Conv11_5", "Conv11_7_6_7"})
            setDicBool(baseDic(), QString::fromLatin1(marker), true);
    }
    // Has to run before finishRecords: the check compares the index in each legacy record with
    // array positions, and these shift as soon as a deleted contact is taken out.
    if (g.master && storeTable()[kSlotPersonen].count > 0)
        checkConsistency();
    // Relies on convertLegacyFlags having moved the deleted bit of the legacy records into the
    // contact, since it looks only at the contact's own deleted key.
    finishRecords();
    cleanSmallLists();
    // Counted after the deleted contacts are gone, so that they do not add to a group's members.
    calcGroupMemberAnz(data(), groupArray(), QStringLiteral("GroupIdxSet"), modulName());
    if (hooks.syncAddressBook)
        hooks.syncAddressBook();
    return 0;
}

// Each list is filled only while it is empty, so entries the user has made stay. A list the user
// empties completely gets its defaults again at the next load.
void ClPerson::applyDefaults()
{
    if (anredeArray().count() == 0)
        fillDefaultAnreden(anredeArray());
    if (zahlartArray().count() == 0)
        fillDefaultZahlarten(zahlartArray());
    if (groupArray().count() == 0)
        fillDefaultGroups(groupArray());
}

namespace {

// The contact a legacy record names, or null when its index lies outside.
Dict legacyPerson(const QByteArray &records, qint64 k, const Array &persons)
{
    // The index is stored as a signed 32-bit number, so bytes FF FF FF FF read as -1 and give a
    // null Dict rather than a huge position. k itself is not checked; callers keep it below the
    // slot's record count.
    const qint64 idx = qint32(le::u32(records.constData() + k * kunde::kSize + kunde::kDicIdx));
    return idx >= 0 && idx < persons.count() ? persons.at(idx).toDict() : Dict();
}

// Taking each date through its day number gives all birthdays of one day the same stored time,
// whatever time of day they carried before.
void birthdaysToNoon(const Dict &person)
{
    for (const Value &v : dicObject(person, perskey::kAdrArray).toArray().items()) {
        const Dict e = v.toDict();
        if (dicHas(e, adrkey::kGeburtstag))
            setDicDate(e, adrkey::kGeburtstag, dateOfDayNumber(dayNumberOfDate(dicDate(e, adrkey::kGeburtstag))));
    }
}

} // namespace

void ClPerson::convertBirthdays()
{
    // The marker is set only at the end, so a run that does not finish starts again at the next
    // load; converting a birthday twice gives the same date. The template for new contacts is not
    // named by a legacy record and is therefore converted on its own.
    const QString marker = QStringLiteral("Conv11_0_1");
    if (dicBool(baseDic(), marker))
        return;
    birthdaysToNoon(dicObject(baseDic(), QStringLiteral("PersonenDefault")).toDict());
    const qint64 count = storeTable()[kSlotPersonen].count;
    for (qint64 k = 0; k < count; ++k)
        birthdaysToNoon(legacyPerson(slotRecords(0), k, data()));
    setDicBool(baseDic(), marker, true);
}

// Moves the flags and the link of each legacy record into the contact's dictionary and clears them
// in the record, so that each value lives in one place only.
void ClPerson::convertLegacyFlags()
{
    const QString marker = QStringLiteral("Conv11_5");
    if (dicBool(baseDic(), marker))
        return;
    const qint64 count = storeTable()[kSlotPersonen].count;
    for (qint64 k = 0; k < count; ++k) {
        const Dict p = legacyPerson(slotRecords(0), k, data());
        if (!p)
            continue;
        // Points into the slot's own bytes, so the put calls below change the stored record
        // itself.
        char *rec = slotRecords(0).data() + k * kunde::kSize;
        quint16 bit = le::u16(rec + kunde::kBit), bit2 = le::u16(rec + kunde::kBit2);
        auto take = [](quint16 &word, quint16 flag) {
            const bool set = word & flag;
            word &= quint16(~flag);
            return set;
        };
        // take reports a flag and clears it in the word. With bit2 = 0x8040, this call sets
        // "Inaktiv" and leaves 0x8000, and the next one sets the no VAT key and leaves 0.
        if (take(bit2, 0x0040))
            setDicBool(p, QStringLiteral("Inaktiv"), true);
        if (take(bit2, 0x8000))
            setDicBool(p, perskey::kNoMwst, true);
        if (take(bit2, 0x2000))
            setDicLong(p, perskey::kEinzugsart, 1);
        // Comes after the test for 0x2000, so a record with both bits ends up with debit kind 2.
        if (take(bit2, 0x0080))
            setDicLong(p, perskey::kEinzugsart, 2);
        if (take(bit, 0x0400))
            setDicLong(p, kDeleted, 1);
        le::put16(rec + kunde::kBit, bit);
        le::put16(rec + kunde::kBit2, bit2);
        // A zero link is not copied, so a link the contact already has in its dictionary is not
        // overwritten with 0.
        if (const qint32 link = qint32(le::u32(rec + kunde::kLink))) {
            setDicLong(p, reckey::kLink, link);
            le::put32(rec + kunde::kLink, 0);
        }
        for (const Value &v : dicObject(p, perskey::kAdrArray).toArray().items()) {
            const Dict e = v.toDict();
            // Renames two picture keys of the entry to the names the rest of the store reads. The
            // value is written under the new key before the old key goes.
            if (e.contains(QStringLiteral("ArtklPicOnDisk"))) {
                setDicBool(e, QStringLiteral("PicOnDisk"), dicBool(e, QStringLiteral("ArtklPicOnDisk")));
                e.remove(QStringLiteral("ArtklPicOnDisk"));
            }
            if (e.contains(QStringLiteral("PersImage"))) {
                e.insert(QStringLiteral("Image"), e.value(QStringLiteral("PersImage")));
                e.remove(QStringLiteral("PersImage"));
            }
        }
    }
    // Links were just written into the contacts, so an index built earlier would not find them.
    clearLinkIndex();
    setDicBool(baseDic(), marker, true);
    setListChanged(true);
}

// Renames the link key of the address entries and, under the same marker, gives payment lines
// without a reminder term the one from the preferences.
void ClPerson::convertEntryLinks()
{
    const QString marker = QStringLiteral("Conv11_7_6_7");
    if (dicBool(baseDic(), marker))
        return;
    const QByteArray oldLink = QByteArrayLiteral("PersApLink");
    for (const Value &p : data().items()) {
        const Array entries = dicObject(p.toDict(), perskey::kAdrArray).toArray();
        if (!entries.mayHoldUtf8(oldLink))
            continue; // left unbuilt where the key is not in its bytes
        for (const Value &v : entries.items()) {
            const Dict e = v.toDict();
            if (e.contains(QStringLiteral("PersApLink"))) {
                setDicLong(e, reckey::kLink, dicLong(e, QStringLiteral("PersApLink")));
                e.remove(QStringLiteral("PersApLink"));
            }
        }
    }
    // Runs once only: after the marker is set, a term of 0 that the user enters stays 0. If the
    // preference is 0 too, the lines keep 0.
    const qint64 frist = prefLong(QStringLiteral("FristMahnung"), 0);
    for (const Value &v : zahlartArray().items())
        if (const ZahlartView z(v.toDict()); z.mahnfrist() == 0)
            z.setMahnfrist(frist);
    setListChanged(true);
    setDicBool(baseDic(), marker, true);
}

// Reports how legacy records and contacts match but repairs nothing. Each record writes its number
// under the temporary key "Test" into the contact it names; a mark found there already means a
// shared contact, and no mark at the end means an unused one.
void ClPerson::checkConsistency()
{
    progress(*this, QStringLiteral("Personen-Daten Konsistenz-Check"), true);
    const Array persons = data();
    const qint64 count = storeTable()[kSlotPersonen].count;
    const QString test = QStringLiteral("Test");
    const QString area = QStringLiteral("Personendaten");
    if (count != persons.count())
        errList(consistencyCountText(area, count, QStringLiteral("Person"), QStringLiteral("Personen"),
                                     persons.count()));
    auto dicIdx = [this](qint64 k) {
        return qint64(qint32(le::u32(slotRecords(0).constData() + k * kunde::kSize + kunde::kDicIdx)));
    };
    // Counts from 1 because dicLong gives 0 for a contact without a mark. If records 3 and 7 both
    // hold index 4, record 3 marks persons[4] with 3, and record 7 finds that 3 and is reported as
    // sharing data record 5 with person 3.
    for (qint64 k = 1; k <= count; ++k) {
        const qint64 idx = dicIdx(k - 1);
        if (idx < 0 || idx >= persons.count()) {
            errorBox(fmt("Die Personendatei ist beschädigt: Person %ld verweist auf den fehlenden Datensatz %ld. "
                         "Sie wird übergangen.",
                         k, idx + 1));
            continue;
        }
        const Dict p = persons.at(idx).toDict();
        const qint64 earlier = dicLong(p, test);
        if (earlier == 0) {
            setDicLong(p, test, k);
            continue;
        }
        // Both entries name the one data record, so its name is theirs.
        errList(consistencySharedText(area, fmt("Person %ld („%@“)", k, getPersName1Raw(p, 0)), idx + 1,
                                      fmt("Person %ld", earlier)),
                MessageColor::Red);
    }
    // Also takes the marks out again, so that "Test" does not stay in the contacts and get saved
    // with them.
    for (qsizetype i = 0; i < persons.count(); ++i) {
        const Dict p = persons.at(i).toDict();
        if (dicLong(p, test) == 0)
            errList(consistencyUnusedText(area, i + 1, QStringLiteral("keiner Person")));
        else
            p.remove(test);
    }
    progress(*this, QStringLiteral("Ende Personen-Daten Konsistenz-Check"), false);
}

void ClPerson::finishRecords()
{
    const Array persons = data();
    for (const Value &v : persons.items())
        clearChangeOpen(v.toDict());
    const bool network = prefLong(QStringLiteral("ClientServer"), 0) != 0;
    const bool picsOnDisk = prefBool(QStringLiteral("PicsOnDisk"), false);
    qint64 firms = 0;
    const QByteArray oldNumber = adrkey::kPersAltKdNr.toUtf8();
    // Has no step in its head: when a contact is removed, the next one moves to position i, and
    // advancing would skip it.
    for (qsizetype i = 0; i < persons.count();) {
        const Dict p = persons.at(i).toDict();
        const Array entries = dicObject(p, perskey::kAdrArray).toArray();
        // Asked without building the entries (they were read undecoded),
        // except where the old number is in their bytes.
        if (entries.mayHoldUtf8(oldNumber))
            entries.at(0).toDict().remove(adrkey::kPersAltKdNr);
        if (entries.itemValue(0, adrkey::kIsFirma).toBool()) // as dicBool reads a key that is no flag
            ++firms;
        if (dicHas(p, QStringLiteral("IcalId")) && !dicHas(p, QStringLiteral("RemindTime")))
            p.remove(QStringLiteral("IcalId"));
        // Moves pictures still held in the data into files. Walking items() builds the undecoded
        // entries, so this stays behind the preference to keep the start fast for everyone else.
        if (picsOnDisk) {
            for (const Value &e : entries.items()) {
                const Dict entry = e.toDict();
                if (dicHas(entry, QStringLiteral("Image")) && !dicBool(entry, QStringLiteral("PicOnDisk"))) {
                    savePicture(entry, QImage::fromData(dicObject(entry, QStringLiteral("Image")).toData()),
                                kPersonPicture, dicLong(p, reckey::kLink), dicLong(entry, reckey::kLink));
                    setListChanged(true);
                }
            }
        }
        // In network operation a deleted contact that still has a "ChangeSet" is kept; it goes at
        // a later load, once that key is gone. Without a network it goes at once.
        if (dicBool(p, kDeleted) && (!network || !dicHas(p, QStringLiteral("ChangeSet")))) {
            removePerson(p, false);
            continue;
        }
        ++i;
    }
    const qint64 left = persons.count();
    setPrefBool(QStringLiteral("DefaultFirma"), left > 0 && double(firms) / double(left) > 0.5);
}

void ClPerson::cleanSmallLists()
{
    for (const Value &v : anredeArray().items())
        clearChangeOpen(v.toDict());
    for (const Array &list : {groupArray(), zahlartArray()}) {
        for (const Value &v : list.items())
            clearChangeOpen(v.toDict());
        cleanListArray(list);
    }
    cleanListArray(dicArray(dicDic(baseDic(), QStringLiteral("FormateDic")), QStringLiteral("Formate")));
}

// ---------------------------------------------------------------- saving and network

void ClPerson::clean(bool quit)
{
    const quint64 t0 = msTimer();
    const QString image = QStringLiteral("Image");
    // Drops the picture bytes only where the entry is marked as having its picture on disk; for
    // other entries "Image" may be the only copy. preTrans loads the dropped ones again.
    if (prefBool(QStringLiteral("PicsOnDisk"), false))
        for (const Value &p : data().items())
            for (const Value &e : dicObject(p.toDict(), perskey::kAdrArray).toArray().items())
                if (dicBool(e.toDict(), QStringLiteral("PicOnDisk")))
                    e.toDict().remove(image);
    if (quit)
        for (const Value &v : data().items())
            cleanAllQuit(v.toDict());
    for (const Value &v : groupArray().items())
        v.toDict().remove(QStringLiteral("AABRecord"));
    if (g.debug)
        protocolLog("Personen.clean: %lld ms", qint64(msTimer() - t0));
}

// Counterpart to clean: puts the picture back into entries that have it only on disk. The file is
// found by the contact's link and the entry's link, the same pair savePicture is given, so neither
// may change in between.
void ClPerson::preTrans(const Dict &person)
{
    const qint64 link = dicLong(person, reckey::kLink);
    for (const Value &v : dicObject(person, perskey::kAdrArray).toArray().items()) {
        const Dict e = v.toDict();
        if (dicBool(e, QStringLiteral("PicOnDisk")) && !dicHas(e, QStringLiteral("Image")))
            loadPicture(e, kPersonPicture, link, dicLong(e, reckey::kLink));
    }
}

void ClPerson::postTrans(const Dict &person)
{
    if (hooks.saveCalendarEvent) {
        std::optional<Date> start;
        if (dicHas(person, QStringLiteral("RemindTime")))
            start = dicDate(person, QStringLiteral("RemindTime"));
        // start is empty when the contact has no reminder, and the hook is called all the same. A
        // true result means the contact has to be marked as changed.
        if (hooks.saveCalendarEvent(person, getPersName1(person, 0), start, dicString(person, perskey::kBemerk1)))
            setChanged(person);
    }
    if (hooks.exportToAddressBook)
        hooks.exportToAddressBook(person);
    const qint64 link = dicLong(person, reckey::kLink);
    if (prefBool(QStringLiteral("PicsOnDisk"), false))
        for (const Value &v : dicObject(person, perskey::kAdrArray).toArray().items()) {
            const Dict e = v.toDict();
            if (dicHas(e, QStringLiteral("Image")))
                savePicture(e, QImage::fromData(dicObject(e, QStringLiteral("Image")).toData()), kPersonPicture, link,
                            dicLong(e, reckey::kLink));
        }
    // A deleted contact is not checked, so its number can be given to another one without a
    // message. The message shows bits 24 to 31 of both links: 0x02000015 gives 2.
    if (!dicBool(person, kDeleted)) {
        const QString nr = dicString(person, perskey::kNr);
        if (const Dict other = findPersByNr(nr, person))
            errList(fmt("Kunden/Lieferanten-Nr. %@ \"%@\" ist doppelt vergeben. (%ld&%ld) --> Bitte korrigieren", nr,
                        getPersName1(person, 0), (link >> 24) & 0xFF, (dicLong(other, reckey::kLink) >> 24) & 0xFF),
                    MessageColor::Red);
    }
    sortTimer = 1000;
}

// ---------------------------------------------------------------- timer

void ClPerson::timer()
{
    checkReminders();
    RecordStore::timer();
}

void ClPerson::checkReminders()
{
    const qint64 mode = prefLong(QStringLiteral("ShowPersRemind"), 1);
    const qint64 now = qint64(msTimer());
    // Mode 0 turns reminders off. Otherwise the contacts are walked at most once in 10 seconds,
    // however often the timer fires.
    if (mode == 0 || (hasLastRemindCheck_ && now - lastRemindCheck_ < 10000))
        return;
    hasLastRemindCheck_ = true;
    lastRemindCheck_ = now;
    const qint64 station = prefLong(QStringLiteral("ClientServer"), 0);
    const Date nowD = nowDate();
    for (const Value &v : data().items()) {
        const Dict p = v.toDict();
        if (dicBool(p, kDeleted) || !dicHas(p, QStringLiteral("RemindTime")) || dicBool(p, QStringLiteral("WasRemind")))
            continue;
        const Date when = dicDate(p, QStringLiteral("RemindTime"));
        if (!(when.secs < nowD.secs))
            continue;
        // Mode 1 reminds at each station. In other modes a contact that names a station reminds
        // only there, while one that names none still reminds everywhere.
        if (mode != 1 && dicHas(p, QStringLiteral("RemindClientNo")) &&
            dicLong(p, QStringLiteral("RemindClientNo")) != station)
            continue;
        // A reminder at 0:00 or 1:00 sharp carries a date only.
        const Seconds1904 local = secondsOfDate(when);
        // The second modulo keeps the result between 0 and 86399 for times before 1904 as well:
        // -3600 becomes 82800, which is 23:00.
        const qint64 secOfDay = ((local % 86400) + 86400) % 86400;
        // Skips the first minute of hours 0 and 1: 0:00:30 gives 30 and is passed over, 0:05 gives
        // 300 and reminds, and 2:00 reminds as well.
        if (secOfDay < 2 * 3600 && secOfDay % 3600 < 60)
            continue;
        if (hooks.appHidden && hooks.appHidden()) {
            if (hooks.unhideApp)
                hooks.unhideApp();
            // Dates the check back by 8 seconds, so the next one can run after 2 seconds instead
            // of 10. "WasRemind" is not set yet, so the same contact is found again once the
            // program is visible.
            lastRemindCheck_ = now - 8000;
            return;
        }
        if (hooks.activateApp)
            hooks.activateApp();
        if (hooks.openEditor)
            hooks.openEditor(p);
        errorBox(QStringLiteral("||Erinnerungs-Zeit!"));
        setDicBool(p, QStringLiteral("WasRemind"), true);
        // One reminder per check; others that are due follow in later checks. Leaving here also
        // means the list is not walked further after the editor hook has run.
        return;
    }
}

// ---------------------------------------------------------------- sorting

void ClPerson::sortData(const QString &key, bool ascending)
{
    const quint64 t0 = msTimer();
    setDicStr(baseDic(), QStringLiteral("SortKey"), key);
    setDicBool(baseDic(), QStringLiteral("SortReverse"), ascending);
    // An empty key sorts by link.
    const PersSortKind kind = key.isEmpty() ? persSortKind(reckey::kLink) : persSortKind(key);
    const QString sortBy = key.isEmpty() ? reckey::kLink : key;
    const Array persons = data();
    const Array groups = groupArray();
    // Keeps each contact's sort value beside it, so it is worked out once per contact and not at
    // each comparison.
    struct Entry {
        Value record;
        PersSortValue value;
    };
    std::vector<Entry> entries;
    entries.reserve(size_t(persons.count()));
    for (const Value &r : persons.items())
        entries.push_back({r, persSortValue(r.toDict(), sortBy, kind, groups)});
    // Stable, so contacts with equal values keep their previous order, and sorting by one key and
    // then another keeps the first order within equal values.
    std::stable_sort(entries.begin(), entries.end(), [kind, ascending](const Entry &a, const Entry &b) {
        return comparePersSortValues(kind, ascending, a.value, b.value) < 0;
    });
    // The entries hold the records, so emptying the array loses none, and the same array is
    // refilled in the new order.
    persons.clear();
    for (const Entry &e : entries)
        persons.append(e.record);
    // The contacts have new positions, so an index from before the sort must not be used any
    // longer.
    clearLinkIndex();
    if (prefBool(QStringLiteral("Protocol"), false))
        protocolLog("Sort %ld Personen %@ = %lld ms", persons.count(), key, qint64(msTimer() - t0));
}

// ---------------------------------------------------------------- salutation

namespace {
// The salutation list's line named as the title; null when none.
Dict anredeOfTitle(const Array &anreden, const QString &titel)
{
    for (const Value &v : anreden.items())
        if (dicString(v.toDict(), QStringLiteral("Name")) == titel)
            return v.toDict();
    return Dict();
}
} // namespace

void ClPerson::createAnredeText(const Dict &person, qsizetype entryIdx, const QString &titel)
{
    const Array anreden = anredeArray();
    Dict anrede = anredeOfTitle(anreden, titel);
    // An unknown or empty title falls back to the first salutation line, which thus serves as the
    // default. The list must not be empty here; applyDefaults sees to that at loading.
    if (!anrede)
        anrede = anreden.at(0).toDict();
    const QString text = dicString(anrede, QStringLiteral("Text"));
    const Dict entry = persAdrEntry(person, entryIdx);
    // Without the hook the text goes into the entry unexpanded. Either way it replaces the
    // salutation the entry had.
    const QString expanded = hooks.expandText ? hooks.expandText(text, person, dicLong(entry, reckey::kLink)) : text;
    setDicStr(entry, adrkey::kAnrede, expanded);
}

// Unlike createAnredeText it has no fallback and changes nothing: a title that is empty, not in
// the list or without text gives an empty string. The title is trimmed before the search, so " Dr.
// " finds "Dr.", while the text comes back as stored and unexpanded.
QString ClPerson::titleSalutation(const Dict &person, qsizetype entryIdx) const
{
    const QString titel = dicString(persAdrEntry(person, entryIdx), adrkey::kTitel).trimmed();
    if (titel.isEmpty())
        return QString();
    const QString text = dicString(anredeOfTitle(anredeArray(), titel), QStringLiteral("Text"));
    return text.trimmed().isEmpty() ? QString() : text;
}

} // namespace orv
