/*
 * Carries out the commands of the document list: making, editing, copying, deleting, closing,
 * merging, colouring and exporting documents, handing payments to the bank and batch output. The
 * constructor ties the commands to the list's callbacks and its context menu, so both ways lead
 * into the same methods. Commands on marked documents turn the selected rows into store indexes,
 * work on the store and then refresh the list. An index holds only while the store keeps its
 * order, so commands that ask or output between reading and using indexes take a FakturSortHold,
 * and deletion and batch output also remember links. Commands that add a document open its window
 * first and ask for the re-sort afterwards.
 */
#include "documents/ui/FakturListActions.h"
#include "core/text/CountText.h"
#include "documents/FakturDicView.h"

#include "articles/ArtikelStore.h"
#include "bookkeeping/DocumentPayment.h"
#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/PersonView.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/files/TextFile.h"
#include "core/log/MessageList.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/text/Format.h"
#include "core/ui/AskDelete.h"
#include "core/ui/ClApp.h"
#include "core/ui/ClTimebarWindow.h"
#include "core/ui/ColorConvert.h"
#include "core/ui/Panels.h"
#include "documents/BankHandoverChecks.h"
#include "documents/ClFaktur.h"
#include "documents/FakturContacts.h"
#include "documents/FakturKinds.h"
#include "documents/FakturMerge.h"
#include "documents/FakturTitle.h"
#include "documents/FormArtklDic.h"
#include "documents/ui/BankHandover.h"
#include "documents/ui/ClEditFaktur.h"
#include "documents/ui/ClFakturList.h"
#include "documents/ui/ClForderungen.h"
#include "documents/ui/ClFormular.h"
#include "documents/ui/ClZusammenfassen.h"
#include "documents/ui/DocumentWindows.h"
#include "documents/ui/FakturClose.h"
#include "framework/RecordStore.h"
#include "framework/ui/ClEMailBetreff.h"
#include "framework/ui/ClListbox.h"
#include "framework/ui/MarkedActions.h"
#include "framework/ui/MenuInserter.h"
#include "output/documents/FakturTextExpansion.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDate>
#include <QLocale>
#include <QMenu>
#include <QPalette>

namespace orv {

namespace {

// The open window is kept in the document's own record. The result is null when the entry is
// missing or is not a ClFormular, so callers test it before use.
ClFormular *windowOf(ClFaktur &store, qint64 fPos)
{
    return qobject_cast<ClFormular *>(dicObject(store.faktDic(fPos), kFakturOpenDialogKey).toObject());
}

// These two modes need a recipient address for each document and, for several documents, the
// shared subject dialog.
bool isMailMode(FormOutputMode mode) { return mode == FormOutputMode::MailPdf || mode == FormOutputMode::MailText; }

// The address a batch mail of the document goes to: the billing entry's
// e-mail (its invoice address for invoices and reminders), the delivery
// entry's for a delivery note that has one.
QString batchMailAddress(const ClFaktur &store, qint64 fPos, const Dict &person)
{
    const Dict d = store.faktDic(fPos);
    const int kind = store.fakt(fPos).fStatus();
    const qsizetype billing = persAdrIdxForLink(person, FakturDicView(d).rechAdrLink(), 0);
    const qsizetype delivery = persAdrIdxForLink(person, FakturDicView(d).lieferIdx(), 1);
    // The billing entry is the starting point. Only a delivery note whose delivery entry has an
    // e-mail switches over; one without it is mailed to the billing entry.
    qsizetype entry = billing;
    if (kind == kLieferschein && !getPersAdrValue(person, adrkey::kEMail, delivery).isEmpty())
        entry = delivery;
    // The invoice address counts only if it contains an @, so a blank or a note in that field
    // falls through to the entry's general e-mail. That one may be empty too, which stapelausgabe
    // takes as a missing address.
    const QString invoiceAddress = getPersAdrValue(person, adrkey::kRechEMail, entry);
    if (isInvoiceOrReminder(kind) && invoiceAddress.contains(QLatin1Char('@')))
        return invoiceAddress;
    return getPersAdrValue(person, adrkey::kEMail, entry);
}

} // namespace

// The list is the parent and so deletes this object with itself; the callbacks may therefore
// capture this. They replace whatever the list held in these members before.
FakturListActions::FakturListActions(ClFakturList *list) : QObject(list), list_(list)
{
    list->newEntryAction = [this] { newEntry(); };
    // The option key is read when the entry is used, not here, so the same command either edits
    // the header or marks records as changed.
    list->editEntryAction = [this] { editEntry(g.optionKey); };
    list->openEntryAction = [this] { takeEntry(); };
    list->duplicateAction = [this] { duplizieren(); };
    list->deleteAction = [this] { deleteEntry(); };
    addMenuItems();
    // These names must match the object names given in addMenuItems. The three commands do not
    // stop at an empty selection: a letter and the receivables ignore the marked documents, and
    // merging opens its options first.
    list->listWideItems << QStringLiteral("showForderungen") << QStringLiteral("openBriefForm")
                        << QStringLiteral("zusammenfassen");
}

// The group box is made without a parent, so nothing else in this class frees it; deleting it is
// harmless when setGroup has not made one.
FakturListActions::~FakturListActions() { delete groupBox_; }

// Dereferenced without a test: the list must have its store before a command runs.
ClFaktur &FakturListActions::store() const { return *list_->fakturStore(); }

void FakturListActions::addMenuItems()
{
    QMenu *menu = list_->contextMenu;
    // A list without a context menu keeps its callbacks but gets no entries.
    if (!menu)
        return;
    MenuInserter entries(menu, this);
    entries.add(QStringLiteral("Neues Formular"), QStringLiteral("newEntry"), [this] { newEntry(); });
    // Goes straight to openFormular, so a letter does not bring up the article list as newEntry
    // does.
    entries.add(QStringLiteral("Neuer Brief"), QStringLiteral("openBriefForm"), [this] { openFormular(true); });
    entries.add(QStringLiteral("Öffnen"), QStringLiteral("takeEntry"), [this] { takeEntry(); });
    entries.add(QStringLiteral("Kopf bearbeiten …"), QStringLiteral("editEntry"), [this] { editEntry(g.optionKey); });
    entries.add(QStringLiteral("Kopieren"), QStringLiteral("duplizieren"), [this] { duplizieren(); });
    entries.add(QStringLiteral("Löschen"), QStringLiteral("deleteEntry"), [this] { deleteEntry(); });
    // What Alt-click (or Ctrl+Shift-click) on a row does, for desktops whose
    // window manager takes Alt-click.
    entries.add(QStringLiteral("Nur Formulare dieses Kontakts"), QStringLiteral("showContactDocuments"), [this] {
        // Only the first selected row counts, since the filter is for one contact.
        if (const QList<qsizetype> rows = list_->selectedRows(); !rows.isEmpty())
            list_->clickRow(rows.first(), true);
    });
    entries.separator();
    entries.add(QStringLiteral("Erledigen …"), QStringLiteral("erledigen"), [this] { erledigen(); });
    entries.add(QStringLiteral("Zusammenfassen …"), QStringLiteral("zusammenfassen"), [this] { zusammenfassen(); });
    entries.add(QStringLiteral("Gruppen/Projekte für Markierte einstellen …"), QStringLiteral("setGroup"),
                [this] { setGroup(); });
    entries.add(QStringLiteral("Farbe der Formularart …"), QStringLiteral("changeColor"), [this] { changeColor(); });
    entries.separator();
    entries.add(QStringLiteral("Stapeldruck"), QStringLiteral("stapeldruck"),
                [this] { stapelausgabe(FormOutputMode::Print); });
    entries.add(QStringLiteral("E-Mail mit PDF"), QStringLiteral("emailPDF"),
                [this] { stapelausgabe(FormOutputMode::MailPdf); });
    entries.add(QStringLiteral("E-Mail als Text"), QStringLiteral("emailText"),
                [this] { stapelausgabe(FormOutputMode::MailText); });
    entries.add(QStringLiteral("Als PDF sichern"), QStringLiteral("savePDF"),
                [this] { stapelausgabe(FormOutputMode::SavePdf); });
    entries.add(QStringLiteral("Zahlungen an die Bank übergeben (SEPA) …"), QStringLiteral("sendBankX"),
                [this] { sendBankX(); });
    entries.separator();
    entries.add(QStringLiteral("Faktur-Export …"), QStringLiteral("exportFaktur"),
                [this] { exportCsv(CsvExportKind::Faktur); });
    entries.add(QStringLiteral("DHL-Export …"), QStringLiteral("exportDHL"), [this] { exportCsv(CsvExportKind::Dhl); });
    entries.add(QStringLiteral("DPD-Export …"), QStringLiteral("exportDPD"), [this] { exportCsv(CsvExportKind::Dpd); });
    entries.separator();
    entries.add(QStringLiteral("Forderungen / Verbindlichkeiten …"), QStringLiteral("showForderungen"),
                [this] { showForderungen(); });
    entries.separator();
}

// Gives the records in the order of the rows, which need not be ascending: rows showing records 7,
// 3 and -1 give 7, 3. Rows without a valid record are dropped, so the result can be shorter than
// the selection, or empty. Use it before the store sorts again.
QList<qint64> FakturListActions::markedIndexes() const
{
    QList<qint64> indexes;
    for (const qsizetype row : list_->selectedRows()) {
        const qint64 i = list_->recordIndexOfRow(row);
        if (i >= 0 && i < store().count())
            indexes << i;
    }
    return indexes;
}

void FakturListActions::resort()
{
    // Sorted on the next timer step; open windows are told their new index.
    store().sortDelay = 1;
    // The display is rebuilt now, while the sorting itself waits for the timer. Indexes obtained
    // before this call stay usable until then.
    list_->calcDisp(0);
}

// ---------------------------------------------------------------- new, edit, delete, open, copy

namespace {
// The kind a new document starts with (the store's own choice).
int newDocumentKind() { return int(prefLong(QStringLiteral("StartStatus"), 0)); }
} // namespace

// Returns the new document's index, or -1 when no contact was picked or the store made no draft.
// The index is good only until the sort requested at the end has run.
qint64 FakturListActions::openFormular(bool isLetter)
{
    ClFaktur &s = store();
    // A draft without its contact would be addressed to nobody: without a
    // marked one the user picks it, or no document is made.
    Dict contact = markedContact ? markedContact() : Dict();
    // Called without a chooser, so the contact dialog asks. The kind goes along because the
    // question is put for a particular kind of document.
    if (!contact)
        contact = contactOfNewDocument(isLetter ? kBrief : newDocumentKind());
    if (!contact)
        return -1;
    // Comes after the contact question, so cancelling there leaves the open windows alone, and
    // before the new window opens, which would otherwise be closed with the others.
    if (prefBool(QStringLiteral("CloseFormulare"), false) && closeDocumentWindows)
        closeDocumentWindows();
    const qint64 index = s.newFaktur(nullptr, Dict(), true);
    if (index < 0)
        return -1;
    if (isLetter)
        s.fakt(index).setFStatus(kBrief);
    // A letter passes its kind along with the contact, so that filling in the contact does not
    // change it; for other documents -1 names no kind.
    s.fillFakturFromPerson(index, contact, isLetter ? kBrief : -1, false);
    if (list_->openDocument)
        list_->openDocument(index);
    s.insertStartArticle(index);
    resort();
    return index;
}

void FakturListActions::newEntry()
{
    // The article list opens only beside a document that was really made; a cancelled contact
    // question leaves the screen as it was.
    if (openFormular(false) >= 0 && openArticleList)
        openArticleList();
}

void FakturListActions::editEntry(bool option)
{
    const QList<qsizetype> rows = list_->selectedRows();
    if (rows.isEmpty())
        return;
    // With the option key the command changes no content: after a question it marks the selected
    // records as changed. Without it the header of the first selected row is edited, however many
    // are selected.
    if (option) {
        if (!askYes(countText(qint64(rows.size()), QStringLiteral("markierten Datensatz"),
                              QStringLiteral("markierte Datensätze")) +
                    QStringLiteral(" als geändert markieren?")))
            return;
        // The indexes are read after the question, so they fit the order the store has by then; no
        // sort hold is taken here.
        for (const qint64 i : markedIndexes())
            store().markFakturChanged(store().faktDic(i));
        list_->calcDisp(0);
        return;
    }
    const qsizetype row = rows.first();
    // The flag stands exactly as long as the header editor runs. The editor gets both the record
    // index and the row, which differ as soon as the list is filtered or sorted, and a way to
    // start a new document.
    list_->dialogIsOpen = true;
    editFakturHeader(&store(), list_, list_->recordIndexOfRow(row), row, false, [this] { newEntry(); });
    list_->dialogIsOpen = false;
    list_->calcDisp(0);
}

void FakturListActions::deleteEntry()
{
    const FakturSortHold hold(store());
    const QList<qint64> marked = markedIndexes();
    if (marked.isEmpty() || !askDelete(marked.size()))
        return;
    // From the last to the first: a removal moves the records behind it.
    QList<qint64> links;
    // Links survive removals, indexes do not: with 2, 5 and 8 marked, removing 2 first would leave
    // the others at 4 and 7. Looking each one up again also covers rows that are not in ascending
    // record order.
    for (const qint64 i : marked)
        links << store().fakt(i).f_link();
    for (qsizetype k = links.size() - 1; k >= 0; --k) {
        const qint64 i = store().faktIdxForLink(links.at(k));
        // The link is compared before deleting, so a lookup that lands on another record does not
        // remove the wrong document.
        if (store().fakt(i).f_link() == links.at(k))
            store().deleteFaktur(i, true);
    }
    list_->calcDisp(0);
}

void FakturListActions::takeEntry()
{
    const QList<qint64> marked = markedIndexes();
    // Only the first marked document is opened, even when several are marked.
    if (!marked.isEmpty())
        list_->fakt_to_form(marked.first());
}

void FakturListActions::duplizieren()
{
    const FakturSortHold hold(store());
    const QList<qint64> marked = markedIndexes();
    if (marked.isEmpty())
        return;
    // Only the first marked document is copied; a negative index means that no copy was made.
    const qint64 copy = store().duplicateFaktur(marked.first(), true);
    if (copy < 0)
        return;
    if (list_->openDocument)
        list_->openDocument(copy);
    // Must follow openDocument, because the copy's record names a window only once one is open.
    // The VAT comparison is read from that window's output state; without a window there is no
    // message.
    if (ClFormular *window = windowOf(store(), copy); window && window->outputState().doc.vatDiffers)
        errList(QStringLiteral("Artikel im Formular haben anderen Mwstsatz als in den Stammdaten!"));
    resort();
}

// ---------------------------------------------------------------- done

void FakturListActions::erledigen()
{
    // closeFaktur holds the order only while it handles one document. This hold spans the question
    // and the whole loop, so the remaining indexes still point at the marked documents.
    const FakturSortHold hold(store());
    const QList<qint64> marked = markedIndexes();
    if (marked.isEmpty())
        return;
    if (askBox(QStringLiteral("Wirklich erledigen?"), QStringLiteral("Abbrechen"), QString(), QStringLiteral("Ja")) !=
        2)
        return;
    // The result is not used: a document whose booking is cancelled stays open and the loop goes
    // on with the next one.
    for (const qint64 i : marked)
        closeFaktur(store(), i);
    list_->calcDisp(0);
}

// ---------------------------------------------------------------- groups and colours

void FakturListActions::setGroup()
{
    const ClPerson *persons = ClPerson::adr4c();
    if (!persons || list_->selectedRows().isEmpty())
        return;
    // Made on first use and kept for later calls; only its contents are renewed.
    if (!groupBox_) {
        groupBox_ = new ClListbox(QStringLiteral("FakturGroupBox"));
        groupBox_->groupList = true;
        groupBox_->setWindowTitle(QStringLiteral("Gruppen/Projekte für Markierte einstellen"));
        groupBox_->awakeFromNib();
    }
    // Documents share their groups with the contacts. The list is loaded at each call, so groups
    // changed there since the last time appear.
    groupBox_->store()->setData(persons->groupArray());
    groupBox_->setGroupWithBox(list_, QStringLiteral("Gruppen/Projekte für Markierte einstellen"));
    // The sort words kept in the record belong to the groups it had before, so they are dropped
    // once the groups may have changed.
    for (const qint64 i : markedIndexes())
        store().faktDic(i).remove(QStringLiteral("GroupSortWords"));
    list_->calcDisp(0);
}

void FakturListActions::setKindColor(int kind, const QColor &color)
{
    // An invalid colour is what the colour dialog returns on cancel, so this test also serves as
    // changeColor's cancel path.
    if (!isValidFormArt(kind) || !color.isValid())
        return;
    const Array colours = prefArray(QStringLiteral("FaktColorArray"));
    const QColor text = QApplication::palette().color(QPalette::Text);
    // Fills a short or empty setting up to one colour per kind, so that replace finds its place.
    // If nothing is stored and kind 2 gets red, the other kinds are stored with the present text
    // colour and do not follow a later palette change.
    while (colours.count() < kFormArtCount)
        colours.append(Value(fromQColor(text)));
    colours.replace(kind, Value(fromQColor(color)));
    setPrefObject(QStringLiteral("FaktColorArray"), Value(colours));
    list_->redrawTable();
}

void FakturListActions::changeColor()
{
    const QList<qint64> marked = markedIndexes();
    if (marked.isEmpty())
        return;
    // The first marked document only selects the kind; the new colour applies to all documents of
    // that kind.
    const int kind = store().fakt(marked.first()).fStatus();
    const Value current = kindColor(kind);
    // A kind without a stored colour starts the dialog at the normal text colour.
    const QColor start = current.kind() == Value::Kind::Color ? toQColor(current.toColor())
                                                               : QApplication::palette().color(QPalette::Text);
    const QColor chosen = QColorDialog::getColor(start, list_, kindName(store().formArtArray(), kind),
                                                 QColorDialog::DontUseNativeDialog);
    setKindColor(kind, chosen);
}

// ---------------------------------------------------------------- receivables, merging

void FakturListActions::showForderungen()
{
    // Works on the whole store, not on the marked documents.
    ClForderungen dialog(&store(), list_);
    dialog.openForderungen();
}

void FakturListActions::zusammenfassen()
{
    const FakturSortHold hold(store());
    // Read before the options dialog, so the merge takes the documents marked when the command was
    // called; the sort hold keeps their indexes right while the dialog is open.
    const QList<qint64> marked = markedIndexes();
    ClZusammenfassen options(list_);
    if (options.openZusammenfassen() != ClDialog::ExitOk)
        return;
    MergeHeadings headings;
    // Read only after the dialog was confirmed, so settings changed in it already count for this
    // merge.
    headings.use = prefBool(QStringLiteral("UseConflateText"), false);
    headings.texts = conflateTexts();
    headings.expand = expandFakturText;
    const qint64 merged = mergeFakturen(store(), marked, headings);
    // A negative index means nothing was merged: no window opens and no sort is requested.
    if (merged < 0)
        return;
    if (list_->openDocument)
        list_->openDocument(merged);
    resort();
}

// ---------------------------------------------------------------- bank hand-over

void FakturListActions::sendBankX()
{
    const FakturSortHold hold(store());
    ClFaktur &s = store();
    QList<qint64> handedOver;
    // The marked indexes are collected once before the loop, so taking marks away inside it does
    // not change which documents are visited.
    for (const qint64 i : markedIndexes()) {
        bool skip = false;
        const auto paymentOf = [&s](qint64 index) { return documentPaymentText(s.fakt(index).f_link()); };
        // All problems of a document are asked in turn, even after one has already ruled it out.
        // One answered with "Nochmal" and a second answered with "Überspringen" still leaves the
        // document out.
        for (const BankProblem &problem : bankHandoverProblems(s, i, paymentOf)) {
            const int answer = problem.handedOver
                                   ? askBox(problem.message, QStringLiteral("Abbrechen"), QStringLiteral("Nochmal"),
                                            QStringLiteral("Überspringen"))
                                   : askBox(problem.message, QStringLiteral("Abbrechen"), QString(),
                                            QStringLiteral("Überspringen"));
            // Cancelling ends the hand-over for the documents already accepted too, because
            // nothing is passed to the bank before the loop is through.
            if (answer == 1) {
                list_->redrawTable();
                return;
            }
            // "Nochmal" keeps it; every other problem skips the document.
            if (!(problem.handedOver && answer == 2))
                skip = true;
        }
        if (skip)
            s.fakt(i).setMark(false);
        else
            handedOver << i;
    }
    // The loop took marks from the records, not from the rows; the list's selection has to follow
    // them.
    list_->restoreMarks();
    list_->redrawTable();
    if (handOverToBank(s, handedOver, list_) >= 0)
        list_->redrawTable();
}

// ---------------------------------------------------------------- batch output

int FakturListActions::stapelausgabe(FormOutputMode mode)
{
    // The result is -1 when the run is stopped before the first output and 0 otherwise, even if
    // documents failed; lastSummary tells how it went. The hold keeps the order through the
    // questions and both passes.
    const FakturSortHold hold(store());
    ClFaktur &s = store();
    lastSummary.clear();
    if (list_->numberOfRows() == 0) {
        list_->calcDisp(0);
        return 0;
    }
    const QList<qint64> marked = markedIndexes();
    if (marked.isEmpty())
        return 0;
    // First pass: every document has its recipient before anything goes out.
    QList<qint64> links;
    QStringList skipped;
    for (const qint64 i : marked) {
        const Dict person = faktcontacts::persDicForLink(s.fakt(i).fPersLink());
        // A missing contact stops the whole batch, while a missing mail address only asks and can
        // be passed over.
        if (!person) {
            errorBox(QStringLiteral("||Empfänger fehlt"));
            return -1;
        }
        if (isMailMode(mode) && batchMailAddress(s, i, person).isEmpty()) {
            if (askBox(fmt("E-Mail-Adresse von||%@||fehlt", getPersName1(person, 0)), QStringLiteral("Abbruch"),
                       QString(), QStringLiteral("Weiter")) == 1)
                return -1;
            skipped << fmt("%@: keine E-Mail-Adresse", fakturTitle(s, i, s.fakt(i).fStatus()));
            continue;
        }
        // The second pass works from links, because opening, output and closing windows lie
        // between the documents.
        links << s.fakt(i).f_link();
    }
    // Several mails share the subject and extra attachments asked here.
    bool sendNow = false;
    // Counts the marked documents, including those passed over: two marked with one lacking an
    // address still bring up the dialog. A single mail goes without it and leaves sendNow false.
    if (isMailMode(mode) && marked.size() >= 2) {
        if (!emailBetreff_)
            emailBetreff_ = new ClEMailBetreff(list_);
        if (emailBetreff_->open(&sendNow) != ClDialog::ExitOk)
            return -1;
    }
    // Second pass: each document through the one output, in its window.
    BatchState batch;
    // Also the marked number, not the number of links: with 5 marked and 1 passed over, count is 5
    // and the loop runs 4 times.
    batch.count = marked.size();
    batch.sendNow = sendNow;
    QStringList problems;
    // The batch only points at this local list. It is emptied before each document, so the texts
    // read after the output belong to that document alone.
    batch.problems = &problems;
    ClTimebarWindow *bar = theApp ? theApp->timebar : nullptr;
    if (bar)
        bar->showCancellable(QStringLiteral("Stapelausgabe"));
    qint64 done = 0, position = 0;
    for (const qint64 link : links) {
        // Checked between documents, so one already begun is finished; the rest share a single
        // line in the summary.
        if (bar && bar->cancelled()) {
            skipped << QStringLiteral("Abgebrochen: die weiteren Formulare wurden nicht ausgegeben.");
            break;
        }
        const qint64 i = s.faktIdxForLink(link);
        // A link no longer found is passed over without advancing position, so the next document
        // can still be the first of the batch.
        if (s.fakt(i).f_link() != link)
            continue;
        const QString title = fakturTitle(s, i, s.fakt(i).fStatus());
        if (bar)
            bar->doTimebar(long(position * ClTimebarWindow::kWhole / qMax<qint64>(1, links.size())), title);
        // Multiplied before dividing, as whole numbers would otherwise give 0: the second of 4
        // documents shows a quarter of the bar.
        if (list_->openDocument)
            list_->openDocument(i);
        ClFormular *window = windowOf(s, i);
        problems.clear();
        bool delivered = false;
        outputFaktur(s, i, mode, position == 0 ? BatchPosition::First : BatchPosition::Later, window, batch,
                     &delivered);
        ++position;
        if (delivered)
            ++done;
        else
            skipped << fmt("%@: %@", title,
                           problems.isEmpty() ? QStringLiteral("nicht ausgegeben") : problems.join(QStringLiteral(", ")));
        // Looked up again, since the window may have been closed during the output and the earlier
        // pointer would then be stale.
        if ((window = windowOf(s, i)))
            window->close();
        s.markFakturChanged(s.faktDic(i));
    }
    if (bar)
        bar->hideTimebar(QStringLiteral("Stapelausgabe"));
    list_->calcDisp(0);
    // With 4 marked, one without an address and one failed, this reads 2 of 4; the two left out
    // are listed below it.
    lastSummary = QStringLiteral("Stapelausgabe: %1 von %2 ausgegeben.")
                      .arg(done)
                      .arg(countText(marked.size(), QStringLiteral("Formular"), QStringLiteral("Formularen")));
    if (!skipped.isEmpty())
        lastSummary += QStringLiteral("||Nicht ausgegeben:|") + skipped.join(QLatin1Char('|'));
    for (const QString &line : std::as_const(skipped))
        errList(line, MessageColor::Red);
    errorBox(lastSummary);
    return 0;
}

// ---------------------------------------------------------------- CSV exports

int FakturListActions::exportCsv(CsvExportKind kind)
{
    const QString proposed = fmt("%@ %@.csv", csvExportFileWord(kind),
                                 QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
    const std::optional<QString> path =
        savePanel(QStringLiteral("LastListOutputDirectory"), QStringLiteral("Ausgabe-Datei wählen"), proposed,
                  QStringLiteral("csv"), QStringLiteral("txt"), QString());
    // Cancelling the panel gives -1, the same as a failed write, so a caller cannot tell them
    // apart.
    if (!path)
        return -1;
    // The marks are read after the panel has closed, so the indexes fit the store's order at that
    // moment.
    const QString text = csvExportText(kind, store(), markedIndexes());
    return writeText(text, *path, 0) == 0 ? 0 : -1;
}

// ---------------------------------------------------------------- wiring

FakturListActions *installFakturListActions(ClFakturList *list) { return new FakturListActions(list); }

} // namespace orv
