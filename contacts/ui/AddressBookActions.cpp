/*
 * Connects the contact list with a folder of vCard files: it adds the menu entries, runs import,
 * export and sync, and shows the user what came of them. The actions that need the cards first
 * call openAddressBook, which settles the path, replaces folder_ when the path has changed and
 * loads the cards. Only then may exchange() be called, because it builds the exchange object on
 * *folder_. Write errors gather in that object until reportWriteErrors shows and empties them. The
 * picker window is shared by the selective import and the person editor, and waitingEditor tells
 * the two uses apart.
 */
#include "contacts/ui/AddressBookActions.h"
#include "core/text/CountText.h"

#include "contacts/AddressBookExchange.h"
#include "contacts/AddressBookFolder.h"
#include "contacts/ClPerson.h"
#include "contacts/PersonView.h"
#include "contacts/ui/ClAddressBook.h"
#include "contacts/ui/ClPersonList.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/locale/Localizable.h"
#include "core/log/MessageList.h"
#include "core/log/Protocol.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/text/Format.h"
#include "core/time/TimeBase.h"
#include "core/ui/ClApp.h"
#include "core/ui/ClTimebarWindow.h"
#include "framework/ui/MarkedActions.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QStandardPaths>

namespace orv {

namespace {
// An empty or missing value means the default folder; openAddressBook also goes by this when it
// decides whether it may create the folder.
const QString kFolderPref = QStringLiteral("AdressbuchOrdner");
// The folder the cards were last exchanged with (written here only).
const QString kLastFolderPref = QStringLiteral("AdressbuchOrdnerBisher");
// Each reason completes a sentence that begins with g.displayName in openAddressBook's error box,
// hence the lower-case verb. The text goes through localized() there.
const QString kReasonImport = QStringLiteral("möchte Kontakte aus dem Adressbuch importieren");
const QString kReasonExport = QStringLiteral("möchte Kontakte im Adressbuch speichern");
const QString kReasonOne = QStringLiteral("möchte eine Person im Adressbuch speichern");
const QString kReasonSync = QStringLiteral("möchte Kontakte mit dem Adressbuch abgleichen");

// Does nothing when there is no contact store or no progress hook is set, so callers need not
// check for either.
void showAbProgress(const QString &text, bool show)
{
    if (const ClPerson *store = ClPerson::adr4c(); store && store->hooks.progress)
        store->hooks.progress(text, show);
}
} // namespace

AddressBookActions::AddressBookActions(ClPersonList *list) : QObject(list), list_(list)
{
    QMenu *menu = list->contextMenu;
    menu->addSeparator();
    // The object name identifies the entry apart from its visible title; listWideItems below
    // refers to the entries by these names.
    const auto add = [this, menu](const QString &title, const QString &name, auto action) {
        menu->addAction(title, this, action)->setObjectName(name);
    };
    add(QStringLiteral("Aus dem Adressbuch importieren …"), QStringLiteral("importAAB"), [this] { importAAB(); });
    add(QStringLiteral("Markierte ins Adressbuch exportieren …"), QStringLiteral("exportAAB"), [this] { exportAAB(); });
    add(QStringLiteral("Mit dem Adressbuch abgleichen"), QStringLiteral("syncFromAAB"), [this] { syncFromAAB(true); });
    add(QStringLiteral("Adressbuch-Verknüpfung der Markierten lösen …"), QStringLiteral("clearAABSyncFlags"),
        [this] { clearAABSyncFlags(); });
    // These two entries do not depend on marked rows, while export and unlinking start from
    // markedRecords and end at once when nothing is marked.
    list->listWideItems << QStringLiteral("importAAB") << QStringLiteral("syncFromAAB");
}

// The picker is created without a parent, so no other object deletes it. It stays null when it was
// never asked for, which delete accepts.
AddressBookActions::~AddressBookActions() { delete picker_; }

QString AddressBookActions::defaultFolderPath()
{
    // Beside the calendar's folder: the application's data location would
    // name the program twice (organisation and application).
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Orvidan/Adressbuch"));
}

namespace {

// Where earlier versions kept the default folder; its cards move to the
// default folder at its first use, so that no link to a card is lost.
void moveEarlierDefaultFolder(const QString &path)
{
    const QString earlier =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Adressbuch");
    // Moves only when the two paths differ, nothing exists at the new path yet and the earlier one
    // is a folder. After a successful move the new path exists, so later calls end here.
    if (earlier == path || QFileInfo::exists(path) || !QFileInfo(earlier).isDir())
        return;
    // Only the parent is created: the target itself must not exist yet for the rename to take its
    // place.
    QDir().mkpath(QFileInfo(path).path());
    if (QDir().rename(earlier, path))
        protocolInfo("Adressbuch-Ordner %@ nach %@ verschoben", earlier, path);
}

} // namespace

QString AddressBookActions::folderPath()
{
    const QString chosen = prefObject(kFolderPref, Value()).toString();
    return chosen.isEmpty() ? defaultFolderPath() : chosen;
}

// Gets folder_ ready and loaded for the action that follows. Returns false when the folder is not
// usable, which the user is told here, or when load returns false; callers then just stop.
bool AddressBookActions::openAddressBook(const QString &reason, const ImportProgress &progress)
{
    const QString path = folderPath();
    // The default folder is made at its first use; a chosen one must be there.
    if (prefObject(kFolderPref, Value()).toString().isEmpty()) {
        // The move must come before mkpath: once the default folder exists,
        // moveEarlierDefaultFolder leaves the earlier cards where they are.
        moveEarlierDefaultFolder(path);
        QDir().mkpath(path);
    }
    // The same path keeps both objects from one action to the next. On a new path the exchange
    // goes first, since it was built on the folder object about to be replaced; exchange() makes a
    // new one when needed.
    if (!folder_ || folder_->path() != path) {
        exchange_.reset();
        folder_ = std::make_unique<AddressBookFolder>(path);
    }
    if (!folder_->usable()) {
        errorBox(fmt("%@ %@||Der Adressbuch-Ordner „%@“ fehlt oder ist nicht beschreibbar.||Sie können den Ordner in "
                     "den Einstellungen unter „Kontakte“ wählen.",
                     g.displayName, localized(reason), path));
        return false;
    }
    // Comes after the usable() check, so a folder that cannot be used is not remembered as the
    // last one.
    tellOfFolderLeft(path);
    QStringList skipped;
    progress.started(QStringLiteral("Lese das Adressbuch"));
    const bool read = folder_->load(&skipped, progress);
    progress.closed(QStringLiteral("Adressbuch gelesen"));
    for (const QString &file : skipped)
        errList(fmt("Adressbuch: „%@“ ist keine gültige vCard-Datei und wird übergangen.", file), MessageColor::Red);
    // Kept for importAdressbook, which names these files in its closing summary. The list is
    // replaced at each opening, so it does not grow over several actions.
    skipped_ = skipped;
    return read;
}

// Compares the path with the one remembered from the last opening and speaks up only when it has
// changed and cards were left behind.
void AddressBookActions::tellOfFolderLeft(const QString &path)
{
    const QString before = prefObject(kLastFolderPref, Value()).toString();
    if (before == path)
        return;
    // Stored before the message, so the next opening finds both paths equal and stays silent.
    setPrefValue(kLastFolderPref, Value(path));
    // Nothing was remembered before, so this is the first use and there is no folder left behind.
    if (before.isEmpty())
        return;
    // The cards of the folder used before are neither read nor written any
    // more: the user is told once, so that none is lost unseen.
    const qsizetype cards =
        QDir(before).entryList({QStringLiteral("*.vcf")}, QDir::Files | QDir::NoSymLinks | QDir::System).size();
    // A former folder that is gone or holds no .vcf files gives 0 and no message.
    if (cards > 0)
        errorBox(fmt("|Der Adressbuch-Ordner ist jetzt||%@||Im bisherigen Ordner||%@||liegen noch %@, die nicht mehr "
                     "gelesen und abgeglichen werden. Verschieben Sie sie in den neuen Ordner, wenn sie weiter zum "
                     "Adressbuch gehören sollen.",
                     path, before, countText(qint64(cards), QStringLiteral("Karte"), QStringLiteral("Karten"))));
}

bool AddressBookActions::hasPeople()
{
    // Works on a folder object of its own, so folder_ and exchange_ stay untouched. Unlike
    // openAddressBook it creates or moves no folder and shows no message; an unusable folder
    // simply counts as having no people.
    AddressBookFolder folder(folderPath());
    if (!folder.usable())
        return false;
    folder.load(nullptr);
    return !folder.people().isEmpty();
}

// Creates the exchange at the first call after openAddressBook has set up a folder. Both the
// contact store and folder_ must exist by then, as they are dereferenced here.
AddressBookExchange &AddressBookActions::exchange()
{
    if (!exchange_) {
        exchange_ = std::make_unique<AddressBookExchange>(*ClPerson::adr4c(), *folder_);
        exchange_->report = [](const QString &line) { errList(line); };
        exchange_->changed = [this](const Dict &person) { list_->setChanged(person); };
        exchange_->groupsChanged = [this] { groupsChanged(); };
    }
    // Each call empties the error list, so whoever wants the errors must read them through
    // exchange_, not through another exchange() call.
    exchange_->writeErrors.clear();
    return *exchange_;
}

bool AddressBookActions::syncOn()
{
    // Two settings hold the switch, chosen by "ClientServer": 0, 1 or no value reads
    // "SyncServerAAB", 2 and above reads "SyncClientAAB". Without a stored value the sync is off.
    return prefBool(prefLong(QStringLiteral("ClientServer"), 0) < 2 ? QStringLiteral("SyncServerAAB")
                                                                    : QStringLiteral("SyncClientAAB"),
                    false);
}

void AddressBookActions::groupsChanged()
{
    // The list reloads before the signal goes out, so directly connected receivers find it
    // renewed.
    list_->reload();
    Q_EMIT list_->groupsChanged();
}

void AddressBookActions::reportWriteErrors()
{
    // Goes through exchange_ because exchange() would clear the very errors to be shown. Emptying
    // the list afterwards keeps them from being shown twice.
    if (!exchange_ || exchange_->writeErrors.isEmpty())
        return;
    errorBox(fmt("|Adressbuch-Einträge konnten nicht geschrieben werden:||%@", exchange_->writeErrors.join(u'|')));
    exchange_->writeErrors.clear();
}

// ---------------------------------------------------------------- import

void AddressBookActions::importAdressbook(bool ask)
{
    // exchange() dereferences the store, and the progress hook below is taken from it as well.
    if (!ClPerson::adr4c())
        return;
    // Reading a large folder takes a while: with the progress and its cancel.
    if (!openAddressBook(kReasonImport, ClPerson::adr4c()->hooks.importProgress))
        return;
    if (ask) {
        const int answer = askBox(QStringLiteral("||Nur ausgewählte Datensätze importieren?"),
                                  QStringLiteral("Abbruch"), QStringLiteral("Auswählen"), QStringLiteral("Alle"));
        if (answer == 1)
            return;
        if (answer == 2) {
            // An editor may have left its callback here from an earlier pick. Clearing it marks
            // this use of the picker as an import, whose choice arrives through importPersons.
            picker()->waitingEditor = nullptr;
            picker()->showABWindow(*folder_);
            exchange().importAABPersGroups();
            return;
        }
    }
    // The return value counts the persons that were there already, not the ones imported.
    const qint64 present = exchange().importAll();
    list_->calcDisp(0);
    reportWriteErrors();
    if (exchange().cancelled)
        errList(QStringLiteral("Import aus dem Adressbuch abgebrochen; die Personen bis dahin sind importiert."),
                MessageColor::Red);
    // One summary of what was not imported: the persons present already and
    // the files of the folder that hold no card to read.
    QStringList summary;
    if (present != 0)
        summary << (present == 1 ? QStringLiteral("1 Person wurde nicht importiert,|weil sie schon vorhanden war")
                                 : fmt("%ld Personen wurden nicht importiert,|weil sie schon vorhanden waren", present));
    if (!skipped_.isEmpty()) {
        constexpr qsizetype kShown = 15;
        QString files = fmt("%@ übergangen:|%@",
                            countText(skipped_.size(), QStringLiteral("Datei des Adressbuchs wurde"),
                                      QStringLiteral("Dateien des Adressbuchs wurden")),
                            QStringList(skipped_.mid(0, kShown)).join(u'|'));
        // With 18 skipped files the box names 15 and adds "und 3 weitere"; openAddressBook has
        // already put all 18 names in the message window.
        if (skipped_.size() > kShown)
            files += fmt("|… und %ld weitere (siehe Meldungsfenster)", skipped_.size() - kShown);
        summary << files;
    }
    if (!summary.isEmpty())
        errorBox(u'|' + summary.join(QStringLiteral("||")));
}

// Receives the picker's choice. Each path is looked up in the folder again; a card no longer found
// is named to the user by its file name, and the others are still imported.
void AddressBookActions::importChosen(const QStringList &paths)
{
    if (!folder_)
        return;
    QStringList gone;
    QList<AddressBookCard *> cards;
    for (const QString &path : paths) {
        if (AddressBookCard *card = folder_->findByPath(path))
            cards << card;
        else
            gone << QFileInfo(path).fileName();
    }
    const qint64 present = exchange().importCards(cards);
    list_->calcDisp(0);
    reportWriteErrors();
    if (!gone.isEmpty())
        errorBox(fmt("|Nicht mehr im Adressbuch, nicht importiert:||%@", gone.join(u'|')));
    if (present != 0)
        errorBox(present == 1 ? QStringLiteral("1 Datensatz war schon vorhanden")
                              : fmt("%ld Datensätze waren schon vorhanden", present));
}

ClAddressBook *AddressBookActions::picker()
{
    if (!picker_) {
        picker_ = new ClAddressBook();
        // The strings are used as file paths: importChosen passes them to findByPath.
        picker_->importPersons = [this](const QStringList &uids) { importChosen(uids); };
        picker_->waitingEditor = nullptr;
    }
    return picker_;
}

void AddressBookActions::pickForEditor(const std::function<void(const QString &uid)> &setId)
{
    // Lets the user choose one card for the person being edited. setId is copied into the
    // callback, so it may be called after this method has returned.
    if (!openAddressBook(kReasonOne))
        return;
    // The entry is linked by the card's UID: a card without one gets it now.
    picker()->waitingEditor = [this, setId](const QString &path) {
        // The card is looked up by path at the moment of the choice instead of keeping a pointer,
        // as folder_ may have been replaced or reloaded since the window was shown.
        AddressBookCard *card = folder_ ? folder_->findByPath(path) : nullptr;
        if (!card)
            return;
        QString error;
        // When the UID cannot be written, setId is not called, so the entry is not linked to a UID
        // that its card lacks.
        if (!folder_->ensureUid(card, &error)) {
            errorBox(fmt("|Adressbuch-Eintrag konnte nicht geschrieben werden:||%@: %@", path, error));
            return;
        }
        setId(card->uid());
    };
    picker()->showABWindow(*folder_);
}

// ---------------------------------------------------------------- export

void AddressBookActions::exportAAB()
{
    const QList<Dict> persons = markedRecords(*list_);
    if (persons.isEmpty() || !openAddressBook(kReasonExport))
        return;
    // Asked only after the folder was opened, so the question can name the real target path.
    if (!askYes(countText(qint64(persons.size()), QStringLiteral("Datensatz"), QStringLiteral("Datensätze")) +
                QStringLiteral(" ins Adressbuch kopieren, in den Ordner||") + folder_->path() +
                QStringLiteral("||(Ändern in den Einstellungen unter „Kontakte“)?")))
        return;
    showAbProgress(countText(qint64(persons.size()), QStringLiteral("Adresse"), QStringLiteral("Adressen")) +
                       QStringLiteral(" ins Adressbuch exportieren"),
                   true);
    quint64 lastAdvance = msTimer();
    // The end names the cards written: a contact's contact persons have
    // cards of their own, a deleted contact or a card that failed none.
    qint64 written = 0;
    for (qsizetype i = 0; i < persons.size(); ++i) {
        written += exchange().exportAllAnsprechpartner(persons.at(i), true, true);
        // The bar moves at most once per 501 units of msTimer, however fast the cards are written.
        // The position is the share done: after the first of 4 persons it is a quarter of kWhole.
        if (theApp && theApp->timebar && msTimer() - lastAdvance >= 501) {
            theApp->timebar->doTimebar(long((i + 1) * ClTimebarWindow::kWhole / persons.size()));
            lastAdvance = msTimer();
        }
    }
    showAbProgress(QStringLiteral("Adressen sind exportiert"), false);
    const bool failed = exchange_ && !exchange_->writeErrors.isEmpty();
    reportWriteErrors();
    list_->redrawTable();
    if (!failed)
        errorBox(u'|' + countText(written, QStringLiteral("Kontakt ist"), QStringLiteral("Kontakte sind")) +
                 QStringLiteral(" im Adressbuch gespeichert, im Ordner||") + folder_->path());
}

// Exports a single contact without asking. With the sync switched off it returns silently and does
// not touch the folder.
void AddressBookActions::exportContact(const Dict &person)
{
    if (!syncOn() || !openAddressBook(kReasonOne))
        return;
    exchange().exportAllAnsprechpartner(person, false, true);
    reportWriteErrors();
}

// ---------------------------------------------------------------- sync and reset

void AddressBookActions::syncFromAAB(bool showError)
{
    // showError governs only this hint. A folder that cannot be used is reported by
    // openAddressBook in either case.
    if (!syncOn()) {
        if (showError)
            errorBox(QStringLiteral("Bitte schalten Sie erst den Abgleich mit dem Adressbuch in den Einstellungen an"));
        return;
    }
    if (!openAddressBook(kReasonSync))
        return;
    exchange().syncFromAAB();
    list_->calcDisp(0);
}

void AddressBookActions::syncAfterLoad()
{
    // Checked here too, so that no progress text appears when the sync is off. The closing text
    // below is also sent when the folder could not be opened, which ends the progress shown.
    if (!syncOn())
        return;
    showAbProgress(QStringLiteral("Personen mit dem Adressbuch abgleichen"), true);
    syncFromAAB(false);
    showAbProgress(QStringLiteral("Personen wurden mit dem Adressbuch abgeglichen"), false);
}

// One menu entry with two jobs, chosen by the setting "AABImmerFirma": it either removes the sync
// marks or swaps the two names of every address entry and marks it as a firm.
void AddressBookActions::clearAABSyncFlags()
{
    const QList<Dict> persons = markedRecords(*list_);
    if (persons.isEmpty())
        return;
    const bool swap = prefBool(QStringLiteral("AABImmerFirma"), false);
    const QString question =
        swap ? QStringLiteral("Name1 und Name2 von allen markierten Personen tauschen und auf "
                              "Firma setzen?")
             : QStringLiteral("Die Abgleichmarken mit dem Adressbuch bei allen markierten Datensätzen löschen?");
    // Only answer 2, the confirming button, goes on; every other answer leaves the records as they
    // are.
    if (askBox(question, QStringLiteral("Abbrechen"), QString(),
               swap ? QStringLiteral("Tauschen") : QStringLiteral("Löschen")) != 2)
        return;
    for (const Dict &p : persons) {
        for (const Value &v : dicObject(p, perskey::kAdrArray).toArray().items()) {
            const Dict e = v.toDict();
            if (swap) {
                // Name1 is saved first because the next line overwrites it. "Meier" and "Bau"
                // become "Bau" and "Meier"; a second run would swap them back but leave the firm
                // flag set.
                const QString one = dicString(e, adrkey::kName1);
                setDicStr(e, adrkey::kName1, dicString(e, adrkey::kName2));
                setDicStr(e, adrkey::kName2, one);
                setDicBool(e, adrkey::kIsFirma, true);
            } else {
                e.remove(QStringLiteral("PersSyncAB"));
            }
        }
        // Reported once per person, after all address entries are done.
        list_->setChanged(p);
    }
    list_->calcDisp(0);
    // Mirrored groups are removed only along with the sync marks. The swap stops at the first
    // test, so it neither opens nor creates a folder.
    if (!swap && openAddressBook(kReasonExport))
        exchange().removeMirroredGroups();
}

} // namespace orv
