/*
 * Carries out the commands of the contact list. The constructor puts them into the list's action
 * hooks and its context menu; commands that edit records in place fetch the marked contacts and
 * report each changed one. Opening an editor goes through openNewEditPerson and the openEditor
 * hook, which has to be set first, as has openCustomerHistory. Deleting first searches documents
 * and articles for references to the contact, and both deleting and restoring drop the store's
 * link index before the list is recalculated. Two dialogs are made on first use and kept until the
 * destructor.
 */
#include "contacts/ui/PersonActions.h"

#include "articles/ClArtikel.h"
#include "contacts/ClPerson.h"
#include "contacts/ContactUrls.h"
#include "contacts/PersonAccessors.h"
#include "contacts/PersonActionTexts.h"
#include "contacts/PersonStore.h"
#include "contacts/PersonView.h"
#include "contacts/ui/ClEditPerson.h"
#include "contacts/ui/ClPersonList.h"
#include "contacts/ui/PersonMenus.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/locale/Localizable.h"
#include "core/log/Protocol.h"
#include "desktop/mail/ComposeEmail.h"
#include "core/record/Accessors.h"
#include "core/record/AttrText.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/text/CountText.h"
#include "core/text/Format.h"
#include "core/text/OpenWebsite.h"
#include "core/time/DateText.h"
#include "core/ui/AskDelete.h"
#include "documents/ClFaktur.h"
#include "documents/FakturTitle.h"
#include "documents/SalesStatistics.h"
#include "documents/SerialLetters.h"
#include "framework/RecordStore.h"
#include "framework/ui/ClEditMailText.h"
#include "framework/ui/ClListbox.h"
#include "framework/ui/EditorRegistry.h"
#include "framework/ui/MarkedActions.h"
#include "platform/Workspace.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QWidget>

namespace orv {

namespace {
const QString &kLinkKey = reckey::kLink;
const QString kInaktiv = QStringLiteral("Inaktiv");

// Says which marked contact has no e-mail address; true when one has none.
bool emailMissing(const QList<Dict> &persons)
{
    // The first address (index 0) decides, and blanks count as empty. The search stops at the
    // first gap, so the user sees one box, not one per contact.
    for (const Dict &p : persons) {
        if (getPersAdrValue(p, adrkey::kEMail, 0).trimmed().isEmpty()) {
            errorBox(fmt("|E-Mail-Adresse von|%@|fehlt!", getPersName1(p, 0)));
            return true;
        }
    }
    return false;
}
} // namespace

// The list becomes the QObject parent and deletes this object with itself; the hooks set here hold
// `this`.
PersonActions::PersonActions(ClPersonList *list) : QObject(list), list_(list)
{
    // g.optionKey is read when the command runs, not when the hook is set, so the key counts as it
    // stands at that moment.
    list->newEntryAction = [this] { newEntry(g.optionKey); };
    list->editEntryAction = [this] { editEntry(g.optionKey); };
    list->duplicateAction = [this] { duplizieren(); };
    list->deleteAction = [this] { deleteEntry(); };
    addMenuItems(list->contextMenu);
    // Has to match the object name addMenuItems gives the entry. calcGewinn does not use the
    // marked contacts.
    list->listWideItems << QStringLiteral("calcGewinn");
}

PersonActions::~PersonActions()
{
    // Both are made without a parent, so no other widget deletes them; a box that was not needed
    // is null, which delete accepts.
    delete groupBox_;
    delete mailTextBox_;
}

void PersonActions::addMenuItems(QMenu *menu)
{
    if (!menu)
        return;
    // The object name is a fixed handle for the entry, while the title is display text. With
    // `this` as the context, the connection ends when this object is deleted.
    auto add = [this, menu](const QString &title, const QString &name, auto action) {
        menu->addAction(title, this, action)->setObjectName(name);
    };
    menu->addSeparator();
    add(QStringLiteral("Neue Person"), QStringLiteral("newEntry"), [this] { newEntry(g.optionKey); });
    add(QStringLiteral("Bearbeiten"), QStringLiteral("editEntry"), [this] { editEntry(g.optionKey); });
    add(QStringLiteral("Duplizieren"), QStringLiteral("duplizieren"), [this] { duplizieren(); });
    add(QStringLiteral("Löschen"), QStringLiteral("deleteEntry"), [this] { deleteEntry(); });
    add(QStringLiteral("Gelöschte wiederherstellen"), QStringLiteral("restoreDeleted"), [this] { restoreDeleted(); });
    // Alt with "Bearbeiten" does the same.
    add(QStringLiteral("Markierte als geändert markieren …"), QStringLiteral("markChanged"),
        [this] { editEntry(true); });
    menu->addSeparator();
    add(QStringLiteral("Adresse kopieren"), QStringLiteral("copy"), [this] { copy(); });
    add(QStringLiteral("E-Mail schreiben"), QStringLiteral("sendEmail"), [this] { sendEmail(); });
    add(QStringLiteral("Website öffnen"), QStringLiteral("callHomepage"), [this] { callHomepage(); });
    add(QStringLiteral("Telefon anrufen"), QStringLiteral("callTel"), [this] { callTel(); });
    add(QStringLiteral("Mobil anrufen"), QStringLiteral("callMobil"), [this] { callMobil(); });
    menu->addSeparator();
    add(QStringLiteral("Gruppen/Projekte für Markierte einstellen …"), QStringLiteral("setGroup"),
        [this] { setGroup(); });
    add(QStringLiteral("Markierte auf Inaktiv setzen"), QStringLiteral("setInaktiv"), [this] { setInaktiv(); });
    staffMenu_ = menu->addMenu(QStringLiteral("Mitarbeiter"));
    staffMenu_->setObjectName(QStringLiteral("mitarbeiterMenu"));
    staffMenu_->addAction(QStringLiteral("Kein Mitarbeiter"));
    // Filled again at each opening, so it can follow changes to the staff; the chosen link goes to
    // setMitarbeiter.
    connect(staffMenu_, &QMenu::aboutToShow, this,
            [this] { fillMitarbeiterMenu(staffMenu_, 0, [this](qint64 link) { setMitarbeiter(link); }); });
    add(QStringLiteral("IBAN aus BLZ und Konto berechnen"), QStringLiteral("calcIBAN"), [this] { calcIBAN(); });
    add(QStringLiteral("Artikel-Historie des Kunden"), QStringLiteral("artikelHistory"), [this] { artikelHistory(); });
    add(QStringLiteral("Umsatz und Gewinn berechnen …"), QStringLiteral("calcGewinn"), [this] { calcGewinn(); });
    add(QStringLiteral("Drucken/Exportieren …"), QStringLiteral("print"), [this] { list_->print(nullptr); });
    menu->addSeparator();
    add(QStringLiteral("Serienbriefe/-rechnungen …"), QStringLiteral("serienbrief"), [this] { serienbrief(); });
    add(QStringLiteral("Serien-E-Mails …"), QStringLiteral("serienEmails"), [this] { serienEmails(); });
}

QList<Dict> PersonActions::marked() const { return markedRecords(*list_); }

bool PersonActions::editorMissing() const
{
    // orv:: reaches the free function, which this member of the same name hides. It is told
    // whether the openEditor hook is set; the callers here stop on true.
    return orv::editorMissing(bool(openEditor), QStringLiteral("Der Personen-Editor"));
}

// ---------------------------------------------------------------- entry points

void PersonActions::openNewEditPerson(const Dict &person, qint64 dispPos, bool isNew, qint64 ansprech, qint64 faktLink,
                                      bool modal)
{
    // The open editors are asked first: when one already has this contact, no second one is opened
    // and the hook is not looked at.
    if (EditorRegistry::raiseEditorFor(person) || editorMissing())
        return;
    openEditor(person, dispPos, isNew, ansprech, faktLink, modal);
}

void PersonActions::setChanged(const Dict &person)
{
    // Inactivating, staff, IBAN and marking as changed touch nothing the
    // address book holds: its cards follow the editor's saves only.
    list_->setChanged(person);
}

// ---------------------------------------------------------------- records

void PersonActions::newEntry(bool option)
{
    // Checked before a record is built, so nothing has to be undone.
    if (editorMissing())
        return;
    Dict person;
    // The option reverses the preference. With DefaultWithoutAlt off, option true takes the stored
    // default contact and false the blank one; with it on, true != true is false, so option true
    // gives the blank one.
    if (option != prefBool(QStringLiteral("DefaultWithoutAlt"), false)) {
        person = newPersDic(dicDic(list_->baseDic(), QStringLiteral("PersonenDefault")));
    } else {
        person = newPersDic(Dict());
        // The group filter in force presets the groups.
        const qint64 filter = list_->filter();
        // Filters from FirstGroup on are positions in groupArray: FirstGroup + 2 reads entry 2. A
        // group with Combination set presets nothing.
        if (filter >= ClPersonList::FirstGroup) {
            const Dict group = list_->groupArray().at(filter - ClPersonList::FirstGroup).toDict();
            if (group && !dicBool(group, QStringLiteral("Combination"))) {
                const IndexSet own = IndexSet::make();
                own.add(quint64(dicLong(group, kLinkKey)));
                setDicObject(person, perskey::kGroupIdxSet, Value(own));
            }
        } else if (filter == ClPersonList::Conditions) {
            // The links go into a set of the contact's own, so a later change of its groups leaves
            // GroupPosIdxSet as it is.
            const IndexSet own = IndexSet::make();
            for (const quint64 link :
                 dicObject(list_->baseDic(), QStringLiteral("GroupPosIdxSet")).toIndexSet().indexes())
                own.add(link);
            setDicObject(person, perskey::kGroupIdxSet, Value(own));
        }
    }
    openNewEditPerson(person, -1, true, -1, -1, false);
    selectRecordRow(*list_, person);
}

void PersonActions::editEntry(bool option)
{
    // editMarked gets both ways to go on: opening the editor for a contact, or reporting a contact
    // as changed.
    editMarked(
        *list_, option, [this](const Dict &p, qint64 dispPos) { openNewEditPerson(p, dispPos, false, -1, -1, false); },
        [this](const Dict &p) { setChanged(p); });
}

void PersonActions::duplizieren()
{
    const QList<Dict> persons = marked();
    if (persons.isEmpty() || editorMissing())
        return;
    // Several marks still give one copy, that of the first contact.
    const Dict source = persons.first();
    const Dict copy = newPersDic(source);
    // The copy of an inactive contact starts active.
    copy.remove(kInaktiv);
    selectRecordRow(*list_, copy);
    openNewEditPerson(copy, -1, true, -1, -1, false);
    // Remembers the origin: copying the contact with link 17 stores 17 here.
    setDicLong(copy, QStringLiteral("SourceLink"), dicLong(source, kLinkKey));
}

// Returns the message for the first record found that still uses the contact, or the empty text
// when none is found. Documents are searched before articles, so a contact used in both is
// reported with the document.
QString PersonActions::deleteBlocker(const Dict &person)
{
    const qint64 link = dicLong(person, kLinkKey);
    if (ClFaktur *docs = ClFaktur::adr4c()) {
        for (qint64 i = 0; i < docs->count(); ++i) {
            // Deleted documents do not block, nor do deleted articles below.
            if (docs->isDeleted(i) || docs->fakt(i).fPersLink() != link)
                continue;
            const FaktStruct &f = docs->fakt(i);
            const DayNumber first = ClFaktur::earliestFormArtDate(f);
            // A draft has neither number nor date: it is named by its title.
            if (f.fFakt_nr() == 0 || first == kOpenEndDay)
                return fmt("Person\n\"%@\"\nkann nicht gelöscht werden, weil sie noch im Faktur-Datensatz\n\"%@\"\n"
                           "enthalten ist.",
                           getPersName1(person, 0), fakturTitle(*docs, i, f.fStatus()));
            return fmt("Person\n\"%@\"\nkann nicht gelöscht werden, weil sie noch im Faktur-Datensatz Nr. %@ "
                       "enthalten ist.",
                       getPersName1(person, 0), docs->faktNrText(i));
        }
    }
    if (ClArtikel *articles = ClArtikel::adr4c()) {
        for (const Value &v : articles->data().items()) {
            const Dict a = v.toDict();
            if (dicBool(a, reckey::kDeleted))
                continue;
            // An article can list several suppliers; one row with this link is enough to block.
            for (const Value &row : dicArray(a, QStringLiteral("ArtklLiefArray")).items())
                if (dicLong(row.toDict(), QStringLiteral("LiefLink")) == link)
                    return fmt("Person\n\"%@\"\nkann nicht gelöscht werden, weil sie noch als Lieferant im "
                               "Artikel\n\"%@\"\nenthalten ist.",
                               getPersName1(person, 0), dicString(a, QStringLiteral("ArtklBezeich")));
        }
    }
    return {};
}

void PersonActions::deleteEntry()
{
    const QList<Dict> persons = marked();
    if (persons.isEmpty())
        return;
    // The whole selection is checked before anything is removed: with five marked and the fourth
    // in use, all five stay.
    for (const Dict &p : persons) {
        // Link 0 is not searched for: the comparison would also match records whose own link field
        // is 0.
        if (dicLong(p, kLinkKey) == 0)
            continue;
        if (const QString why = deleteBlocker(p); !why.isEmpty()) {
            errorBox(why);
            return;
        }
    }
    if (!askDelete(persons.size()))
        return;
    for (const Dict &p : persons)
        removePerson(p, true);
    // Dropped before the list is recalculated, so that a lookup during calcDisp cannot use the
    // index from before the removal.
    list_->store()->clearLinkIndex();
    list_->setListChanged(true);
    list_->calcDisp(0);
}

void PersonActions::restoreDeleted()
{
    qsizetype restored = 0;
    // Marked contacts that are not deleted are passed over; the box below appears when that leaves
    // none.
    for (const Dict &p : marked()) {
        if (!dicBool(p, reckey::kDeleted))
            continue;
        // p is const, yet the record itself changes: a Dict refers to shared data.
        p.remove(reckey::kDeleted);
        setChanged(p);
        ++restored;
    }
    if (restored == 0) {
        errorBox(QStringLiteral("||Keine gelöschte Person/Firma markiert.|Gelöschte zeigt der Filter „Gelöschte“."));
        return;
    }
    list_->store()->clearLinkIndex();
    list_->setListChanged(true);
    list_->calcDisp(0);
}

// ---------------------------------------------------------------- address, mail, web, telephone

void PersonActions::copy()
{
    // With several marked, the first one's address is copied; with none, the clipboard keeps its
    // content.
    const QList<Dict> persons = marked();
    if (!persons.isEmpty())
        QApplication::clipboard()->setText(addressClipboardText(persons.first()));
}

void PersonActions::sendEmail()
{
    const QList<Dict> persons = marked();
    // One mail goes to the marked contacts together, so a single missing address stops it.
    if (persons.isEmpty() || emailMissing(persons))
        return;
    // Checked and encoded: an address cannot add recipients or fields.
    const UrlResult mail = mailtoUrl(mailRecipients(persons));
    if (!mail.url) {
        errorBox(mail.error);
        return;
    }
    platform::workspace().openUrl(*mail.url);
}

void PersonActions::callHomepage()
{
    const QList<Dict> persons = marked();
    if (persons.isEmpty()) {
        errorBox(QStringLiteral("|Bitte erst Datensatz markieren!"));
        return;
    }
    // Unlike call, which takes the first contact, this runs for each marked one: three marks make
    // three openWebsite calls.
    for (const Dict &p : persons)
        openWebsite(dicString(p, perskey::kUrl));
}

void PersonActions::call(const QString &key)
{
    const QList<Dict> persons = marked();
    if (persons.isEmpty()) {
        errorBox(QStringLiteral("|Bitte erst Empfänger markieren"));
        return;
    }
    // Without a dialling service the command ends silently, but the check for a marked contact
    // comes first.
    const auto &dial = editPersonServices().dialPhone;
    if (!dial)
        return;
    const Dict p = persons.first();
    dial(getPersName1(p, 0), getPersName2(p, 0), getPersAdrValue(p, key, 0));
}

void PersonActions::callTel() { call(QStringLiteral("Telefon")); }
void PersonActions::callMobil() { call(QStringLiteral("Mobil")); }

// ---------------------------------------------------------------- groups, state, employee

void PersonActions::setGroup()
{
    if (!groupBox_) {
        groupBox_ = new ClListbox(QStringLiteral("PersonGroupBox"));
        groupBox_->groupList = true;
        groupBox_->setWindowTitle(QStringLiteral("Gruppen/Projekte für Markierte einstellen"));
        groupBox_->awakeFromNib();
    }
    const ClPerson *store = ClPerson::adr4c();
    if (!store)
        return;
    // Loaded at each call although the box is kept, so groups added or renamed since the last call
    // appear.
    groupBox_->store()->setData(store->groupArray());
    groupBox_->setGroupWithBox(list_, QStringLiteral("Gruppen/Projekte für Markierte einstellen"));
}

void PersonActions::setInaktiv()
{
    const QList<Dict> persons = marked();
    // One question covers the whole selection; without marks it is not asked.
    if (persons.isEmpty() || !askYes(QStringLiteral("Alle markierten Personen auf Inaktiv setzen?")))
        return;
    for (const Dict &p : persons) {
        setDicBool(p, kInaktiv, true);
        setChanged(p);
    }
    list_->calcDisp(0);
}

void PersonActions::setMitarbeiter(qint64 link)
{
    // No question here, unlike setInaktiv: choosing the menu entry assigns the employee at once
    // and replaces an earlier one.
    for (const Dict &p : marked()) {
        setDicLong(p, perskey::kMitarbeiter, link);
        setChanged(p);
    }
    list_->calcDisp(0);
}

void PersonActions::artikelHistory()
{
    // Two marked customers get the box, not the history of the first one, as exactly one row is
    // required.
    const QList<qsizetype> rows = list_->selectedRows();
    if (rows.size() != 1) {
        errorBox(QStringLiteral("Es muss genau ein Kunde markiert sein"));
        return;
    }
    const Dict p = list_->rowRecord(rows.first());
    // A row without a record, a deleted contact or an unset hook ends the command without a box.
    if (!p || dicBool(p, reckey::kDeleted) || !openCustomerHistory)
        return;
    openCustomerHistory(dicLong(p, kLinkKey));
}

// ---------------------------------------------------------------- serial letters and e-mails

void PersonActions::serienbrief()
{
    const QList<Dict> persons = marked();
    if (persons.isEmpty())
        return;
    ClFaktur *docs = ClFaktur::adr4c();
    // -1 also stands for a missing document store. The test for draft < 0 has to come first, as it
    // keeps a null docs from being dereferenced.
    const qint64 draft = docs ? docs->frontFaktur() : -1;
    if (draft < 0 || !docs->isFakturDraft(draft)) {
        errorBox(QStringLiteral("|Bitte erst ein Formular (Entwurf) öffnen!"));
        return;
    }
    // The buttons count from 0: "Abbrechen" is 0, the empty middle one 1, "Erstellen" 2. Any other
    // answer than 2 writes nothing.
    if (askBox(QStringLiteral("||%1 erstellen?")
                   .arg(countText(persons.size(), QStringLiteral("Serienbrief/-rechnung"),
                                  QStringLiteral("Serienbriefe/-rechnungen"))),
               QStringLiteral("Abbrechen"),
               QString(), QStringLiteral("Erstellen")) != 2)
        return;
    ClPerson *store = ClPerson::adr4c();
    // The flag is up just while the letters are written; a return added between the two
    // assignments would have to reset it.
    store->serienbriefRunning = true;
    writeSerialLetters(*docs, draft, persons);
    store->serienbriefRunning = false;
}

void PersonActions::serienEmails()
{
    const QList<Dict> persons = marked();
    if (persons.isEmpty() || emailMissing(persons))
        return;
    ClPerson *store = ClPerson::adr4c();
    if (!mailTextBox_)
        mailTextBox_ = new ClEditMailText();
    // The text is chosen once, before the loop; leaving the box without one ends the command with
    // no mail made.
    const std::optional<Dict> text =
        mailTextBox_->openMailText(prefArray(QStringLiteral("EmailTextArray")), store->baseDic(), store);
    if (!text)
        return;
    for (const Dict &p : persons) {
        // Subject and body are expanded anew for each contact, together with the link of its first
        // address, the one the mail goes to.
        const qint64 entryLink = dicLong(persAdrEntry(p, 0), reckey::kLink);
        const auto expand = [&](const QString &key) {
            const QString raw = dicString(*text, key);
            // Without the hook the text goes out as stored.
            return store->hooks.expandText ? store->hooks.expandText(raw, p, entryLink) : raw;
        };
        EmailRequest mail;
        mail.recipientName = getPersName1(p, 0);
        mail.recipients = getPersAdrValue(p, adrkey::kEMail, 0);
        mail.subject = expand(QStringLiteral("EmailSubject"));
        mail.body = expand(QStringLiteral("EmailText"));
        mail.purpose = localized("möchte eine Mail schicken");
        if (!composeEmail(mail))
            return; // the box said why; the next contacts would fail the same way
        // The contact's info keeps a line of every mail.
        AttrString info = dicAttrString(p, perskey::kInfo);
        // The new line takes on the attributes of the last character: in a text of 20 characters
        // that is index 19. An empty text has no last character, so it starts with an empty Dict.
        const Dict attributes = info.text.isEmpty() ? Dict::make() : attributesAt(info, info.text.size() - 1);
        // mail.subject is already expanded, so the note shows the subject made for this contact.
        attrAppend(info, fmt("\n%@ Mail: %@", dateText(nowDate(), 1), mail.subject), attributes);
        setDicObject(p, perskey::kInfo, Value(info));
        // Reported inside the loop, so contacts handled before a failing mail are already marked
        // as changed when the run stops.
        store->setChanged(p);
    }
    list_->redrawTable();
}

// ---------------------------------------------------------------- IBAN

void PersonActions::calcIBAN()
{
    for (const Dict &p : marked()) {
        const std::optional<QString> iban = germanIban(dicString(p, perskey::kBLZ), dicString(p, perskey::kKonto));
        // When no IBAN results from the two fields, the contact stays as it is and the loop goes
        // on.
        if (!iban)
            continue;
        // The IBAN replaces the account number in the same field; the BLZ field keeps its value.
        setDicStr(p, perskey::kKonto, *iban);
        setChanged(p);
    }
    list_->redrawTable();
}

// ---------------------------------------------------------------- figures and output

void PersonActions::calcGewinn()
{
    ClFaktur *docs = ClFaktur::adr4c();
    // Covers the documents of a period, not the marked contacts. Without a document store, or when
    // the question returns false, the list is not redrawn.
    if (!docs || !askPeriodSalesStatistics(*docs, true))
        return;
    list_->redrawTable();
    list_->showInfoline();
}

} // namespace orv
