#include "documents/ui/FakturOutput.h"

#include "articles/ArtikelRecord.h"
#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/PersonView.h"
#include "core/Globals.h"
#include "core/archive/Archive.h"
#include "core/boxes/Boxes.h"
#include "core/log/MessageList.h"
#include "desktop/mail/ComposeEmail.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/text/Format.h"
#include "core/time/DateText.h"
#include "core/time/TimeBase.h"
#include "core/ui/Panels.h"
#include "documents/ClFaktur.h"
#include "documents/EInvoiceWritten.h"
#include "documents/FakturContacts.h"
#include "documents/FakturDicView.h"
#include "documents/FakturKinds.h"
#include "documents/FakturTitle.h"
#include "documents/FormArtklDic.h"
#include "documents/LineStock.h"
#include "documents/LitreLines.h"
#include "documents/ReminderSource.h"
#include "documents/ui/ClFormular.h"
#include "output/documents/ClXRechnung.h"
#include "output/engine/OutputEngine.h"
#include "output/ui/ClGraphic.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orv {

namespace {

void personChanged(const Dict &person)
{
    if (ClPerson *persons = ClPerson::adr4c())
        persons->setChanged(person);
    if (fakturOutputHooks().personChanged)
        fakturOutputHooks().personChanged(person);
}

// Step 1: a client cut off from its server may give out a number twice.
bool numberSafetyConfirmed(const FaktStruct &f)
{
    const int kind = f.fStatus();
    const bool needsNumber =
        f.fFakt_nr() == 0 || ((isInvoiceOrReminder(kind) || kind == kGutschrift) && f.fRech_nr() == 0);
    const auto &mayGiveNumbers = fakturOutputHooks().mayGiveNumbers;
    if (!needsNumber || !mayGiveNumbers || mayGiveNumbers(QString()))
        return true;
    return askBox(QStringLiteral("Achtung!||Dieser Rechner ist nicht mit dem Server verbunden.||Faktur-/"
                                 "Rechnungsnummern könnten doppelt vergeben werden."),
                  QStringLiteral("Abbrechen"), QString(), QStringLiteral("Egal")) == 2;
}

// Step 5: purchase orders below a supplier's minimum order.
bool minimumOrdersConfirmed(ClFaktur &store, qint64 fPos, const Array &lines)
{
    const qint64 supplier = store.fakt(fPos).fPersLink();
    for (qsizetype i = 0; i < lines.count(); ++i) {
        const Dict line = lines.at(i).toDict();
        const Dict article = store.articles.article(dicLong(line, line::kArtklLink), dicString(line, line::kBezeich));
        if (!article)
            continue;
        qint64 minimum = 0;
        const Array rows = dicArray(article, artkey::kLiefArray);
        for (qsizetype r = 0; r < rows.count(); ++r) {
            const Dict row = rows.at(r).toDict();
            if (dicLong(row, QStringLiteral("LiefLink")) == supplier)
                minimum = dicLong(row, QStringLiteral("ArtklArtklLiefMBM"));
        }
        if (minimum * 100 <= dicLong(line, line::kAnzahl))
            continue;
        const int answer = askBox(
            QStringLiteral("Mindestbestellmenge für|%1|ist %2").arg(dicString(line, line::kBezeich)).arg(minimum),
            QStringLiteral("Abbrechen"), QStringLiteral("MBM setzen"), QStringLiteral("Anzahl belassen"));
        if (answer == 1)
            return false;
        if (answer == 2) {
            setDicLong(line, line::kAnzahl, minimum * 100);
            store.markFakturChanged(store.faktDic(fPos));
        }
    }
    return true;
}

// A box for one document; in a batch that collects them, a line of its summary.
void reportProblem(const BatchState &batch, const QString &text)
{
    if (batch.problems)
        batch.problems->append(lineRule(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed());
    else
        errorBox(text);
}

// Writes the document's e-invoice; its path, or empty after the problems
// were reported (no file is left behind then).
QString writeFakturXml(ClFaktur &store, qint64 fPos, const QString &path, const BatchState &batch,
                       const QString &consequence)
{
    ClXRechnung writer;
    const XRechnungResult result = writer.buildXRechnung(fPos);
    if (result.xml.isEmpty()) {
        QFile::remove(path);
        if (!result.refusal.isEmpty())
            reportProblem(batch, result.refusal + consequence);
        else if (!result.problems.isEmpty())
            reportProblem(batch, xRechnungProblemText(result.problems) + consequence);
        return {};
    }
    if (writeXRechnungFile(result.xml, path) != 0)
        return {};
    markXRechWritten(store, fPos);
    return path;
}

QString pdfFolder()
{
    const QString folder = firmState.pdfFolder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

void markFakturInList(ClFaktur &store, qint64 fPos)
{
    // The list's marks are the records' mark bits: a list that restores its
    // marks selects exactly this document.
    for (qint64 i = 0; i < store.count(); ++i)
        store.fakt(i).setMark(i == fPos);
    if (fakturOutputHooks().markInList)
        fakturOutputHooks().markInList(fPos);
}

FakturOutputHooks &fakturOutputHooks()
{
    static FakturOutputHooks hooks;
    return hooks;
}

int buildFakturRows(OutputState &o, qint64 fPos, double zoom)
{
    o.formZoom = zoom;
    const auto &build = fakturOutputHooks().buildRows;
    if (!build) {
        o.printData.clear();
        return -1;
    }
    // Opening a format takes the engine's zoom from the global state.
    const double savedZoom = g.formZoom;
    g.formZoom = zoom;
    o.pageCount = 0;
    // A second pass for the page count collects the text afresh.
    const int result = buildWithPageCount(o, [fPos, &build](OutputState &state) {
        if (state.textBuffer)
            state.textBuffer->clear();
        return build(state, fPos);
    });
    g.formZoom = savedZoom;
    return result;
}

int mailFaktur(const QString &subject, const QString &body, const QString &recipientName, const QString &address,
               const QStringList &attachments, const BatchState &batchState)
{
    if (recipientName.isEmpty()) {
        errorBox(QStringLiteral("||Empfänger fehlt"));
        return -1;
    }
    // In a batch a document without address is left out and listed.
    if (batchState.count >= 2 && address.isEmpty()) {
        errList(QStringLiteral("Keine E-Mail-Adresse, nicht verschickt: %1 (%2)").arg(recipientName, subject),
                MessageColor::Red);
        return -1;
    }
    if (batchState.count <= 1 && address.isEmpty() &&
        askBox(QStringLiteral("||E-Mail-Adresse fehlt"), QStringLiteral("Abbrechen"), QString(),
               QStringLiteral("Schicken")) != 2)
        return -1;
    QString mailSubject = subject;
    const QString batchSubject = prefObject(QStringLiteral("EmailSubject"), Value()).toString();
    if (batchState.count >= 2 && !batchSubject.isEmpty())
        mailSubject = batchSubject;
    // A mail never goes out without the document it announces.
    for (const QString &file : attachments)
        if (!QFileInfo(file).isFile()) {
            reportProblem(batchState, QStringLiteral("Der Anhang „%1“ fehlt. Die E-Mail wurde nicht übergeben.")
                                          .arg(QFileInfo(file).fileName()));
            return -1;
        }
    EmailRequest request;
    request.recipientName = recipientName;
    request.recipients = address;
    request.subject = mailSubject;
    request.body = body;
    request.attachments = attachments;
    request.sendAtOnce = batchState.sendNow;
    request.purpose = QStringLiteral("möchte das Formular an das E-Mail-Programm übergeben");
    return composeEmail(request) ? 0 : -1;
}

bool writeFakturPdf(ClGraphic &preview, const QString &title, FormOutputMode mode, ClFaktur &store, qint64 fPos,
                    bool showPrintPanel, OutputState &o, const BatchState &batchState, bool *delivered)
{
    bool done = false;
    const auto finish = [&](bool folderMissing) {
        preview.close();
        if (delivered)
            *delivered = done;
        return folderMissing;
    };
    FaktStruct &f = store.fakt(fPos);
    const Dict faktDic = store.faktDic(fPos);
    const int kind = f.fStatus();
    // 1: the contact, its billing and delivery entries, the e-invoice choice.
    const Dict person = faktcontacts::persDicForLink(f.fPersLink());
    const qsizetype billing = persAdrIdxForLink(person, FakturDicView(faktDic).rechAdrLink(), 0);
    const qsizetype delivery = persAdrIdxForLink(person, FakturDicView(faktDic).lieferIdx(), 1);
    qint64 eInvoice = 1;
    if (person) {
        eInvoice = PersonView(person).xRechnung();
        if (eInvoice == 0)
            eInvoice = prefBool(QStringLiteral("XRechUse"), false) ? 2 : 0;
    }
    // Only invoices and credit notes are e-invoices: other kinds go as PDF.
    if (kind != kRechnung && kind != kGutschrift)
        eInvoice = 1;
    // 2-5: the PDF in the PDF folder, of the rows the preview shows.
    const QString folder = pdfFolder();
    if (folder.isEmpty()) {
        reportProblem(batchState, QStringLiteral("PDF-Ordner ist nicht vorhanden"));
        return finish(true);
    }
    const QString pdfPath = folder + titleFileName(title, QStringLiteral("pdf"));
    const QString error = preview.savePDF(pdfPath);
    if (!error.isEmpty()) {
        reportProblem(batchState, error);
        return finish(false);
    }
    // The e-invoice beside the PDF, for the contacts that want one.
    QString xmlPath;
    if (eInvoice >= 2)
        xmlPath = writeFakturXml(store, fPos, folder + titleFileName(title, QStringLiteral("xml")), batchState,
                                 mode == FormOutputMode::MailPdf ? QStringLiteral("||Die E-Mail wurde nicht übergeben.")
                                                                 : QString());
    // 6: printer or chosen file.
    if (mode == FormOutputMode::Print || mode == FormOutputMode::SavePdf) {
        if (mode == FormOutputMode::Print) {
            done = preview.printView(showPrintPanel);
        } else if (const auto chosen =
                       savePanel(QStringLiteral("LastPDFDirectory"), QStringLiteral("Als PDF sichern"),
                                 titleFileName(title, QStringLiteral("pdf")).chopped(4), QStringLiteral("pdf"),
                                 QString(), QString())) {
            const QString copyError = preview.savePDF(*chosen);
            if (!copyError.isEmpty())
                errorBox(copyError);
            done = copyError.isEmpty();
        }
        if (done) {
            f.setFlag(kGedruckt, true);
            store.markFakturChanged(faktDic);
        }
    } else if (mode == FormOutputMode::InvoiceOnly) {
        done = true;
    }
    // 7: the mail modes.
    if (mode == FormOutputMode::MailPdf || mode == FormOutputMode::MailText) {
        QString body;
        o.textBuffer = &body;
        o.mailTextOnly = mode == FormOutputMode::MailPdf;
        buildFakturRows(o, fPos, 1.0);
        o.mailTextOnly = false;
        if (mode == FormOutputMode::MailPdf)
            body += QLatin1Char('\n');
        std::optional<QString> formatSubject;
        if (fakturOutputHooks().subjectRow)
            formatSubject = fakturOutputHooks().subjectRow(o, fPos);
        o.textBuffer = nullptr;

        QStringList attachments;
        if (mode == FormOutputMode::MailPdf) {
            if (eInvoice < 3)
                attachments.append(pdfPath);
            if (eInvoice >= 2) {
                // A mail that should carry the e-invoice never goes without
                // it (why it is missing was said when it was written).
                if (xmlPath.isEmpty())
                    return finish(false);
                attachments.append(xmlPath);
            }
        }
        if (batchState.count >= 2)
            for (qsizetype i = 0; i < g.mailAttachments.count(); ++i)
                attachments.append(g.mailAttachments.at(i).toString());
        const QString subject = formatSubject && !formatSubject->isEmpty() ? *formatSubject : title;
        qsizetype entry = billing;
        if (kind == kLieferschein && !getPersAdrValue(person, adrkey::kEMail, delivery).isEmpty())
            entry = delivery;
        QString name = getPersName1(person, entry);
        if (name.isEmpty())
            name = getPersName1(person, 0);
        QString address = getPersAdrValue(person, adrkey::kEMail, entry);
        const QString billingAddress = getPersAdrValue(person, adrkey::kRechEMail, entry);
        if (isInvoiceOrReminder(kind) && billingAddress.contains(QLatin1Char('@')))
            address = billingAddress;
        if (mailFaktur(subject, body, name, address, attachments, batchState) == 0) {
            f.setFlag(kEMail, true);
            store.markFakturChanged(faktDic);
            done = true;
        }
    }
    return finish(false);
}

int outputFaktur(ClFaktur &store, qint64 fPos, FormOutputMode mode, BatchPosition batch, ClFormular *window,
                 const BatchState &batchState, bool *delivered)
{
    if (delivered)
        *delivered = false;
    if (fPos < 0 || fPos >= store.count())
        return -1;
    // The stock question and the booking editor run the main timer: the
    // documents stay where they are until this one is out.
    const FakturSortHold hold(store);
    if (!fakturOutputHooks().buildRows) {
        errorBox(QStringLiteral("|Die Druckformate der Formulare sind nicht geladen. Das Formular kann nicht "
                                "ausgegeben werden."));
        return -1;
    }
    const Dict faktDic = store.faktDic(fPos);
    const Array lines = dicArray(faktDic, line::kLines);
    {
        const FaktStruct &f = store.fakt(fPos);
        // 1-3: number safety, contact, lines.
        if (!numberSafetyConfirmed(f))
            return -1;
        if (!faktcontacts::persDicForLink(f.fPersLink())) {
            errorBox(QStringLiteral("|Bitte erst einen Kunden anwählen"));
            return -1;
        }
        if (f.fStatus() != kBrief && (lines.count() == 0)) {
            errorBox(QStringLiteral("|Im Formular befinden sich keine Artikel"));
            return -1;
        }
        // A reminder prints the invoice it reminds of, with its date.
        if (reminderLacksInvoice(store, fPos)) {
            errorBox(reminderLacksInvoiceMessage(store, fPos));
            return -1;
        }
        // A reminder for money not yet owed goes out only when the user
        // says so; asked once, when it is issued (it has no date yet).
        if (f.dateOld(f.fStatus()) == 0)
            if (const std::optional<DayNumber> due = reminderBeforeDueDay(store, fPos)) {
                const qint64 invoice = f.dateOld(kRechnung) != 0 ? fPos : reminderSourceInvoice(store, fPos);
                if (askBox(fmt("Die Rechnung Nr. %@ ist erst am %@ fällig.||%@ trotzdem ausgeben?",
                               store.rechNrText(invoice), dayNumberText(*due, 1),
                               kindName(store.formArtArray(), f.fStatus())),
                           QStringLiteral("Abbrechen"), QString(), QStringLiteral("Ausgeben")) != 2)
                    return -1;
            }
    }
    const int kind = store.fakt(fPos).fStatus();
    // 4-5: stock shortage and minimum orders.
    if ((kind == kLieferschein || kind == kRechnung) &&
        store.updateLinesStock(fPos, lines, 100, kStockCheckBeforeOutput, 0) != 0)
        return -1;
    if (kind == kBestellung && !minimumOrdersConfirmed(store, fPos, lines))
        return -1;
    // Where the PDF goes is checked before the document gets a number or a
    // booking (its name keeps within the limits, titleFileName): a refusal
    // leaves the document as it was.
    if (pdfFolder().isEmpty()) {
        reportProblem(batchState, QStringLiteral("PDF-Ordner ist nicht vorhanden"));
        return -1;
    }
    // 6: the litres of the mixtures on lines of their own.
    addLitreLines(store, fPos);
    // 7-9: date, numbers, sync.
    if (store.dateOld(fPos, kind) == 0) {
        store.setDateOld(fPos, kind, todayDayNumber());
        store.markFakturChanged(faktDic);
    }
    // A copied reminder is its invoice's: no invoice number of its own.
    takeReminderInvoice(store, fPos);
    store.assignFakturNumbers(fPos);
    g.syncNow = true;
    setDicBool(faktDic, faktkey::kSyncAlways, true);
    store.markFakturChanged(faktDic);
    // 10: the customer's last delivery.
    const Dict person = faktcontacts::persDicForLink(store.fakt(fPos).fPersLink());
    const DayNumber kindDate = store.dateOld(fPos, kind);
    if ((kind == kLieferschein || kind == kRechnung || kind == kBestellung) &&
        PersonView(person).lastBuy() <= kindDate) {
        PersonView(person).setLastBuy(kindDate);
        personChanged(person);
    }
    // 11-12: stock and booking.
    store.askSubtractStock(fPos, lines);
    if (prefLong(QStringLiteral("SofortBuchen"), 0) == 1 && kind != kBestellung) {
        const auto &hooks = fakturOutputHooks();
        if (!store.fakt(fPos).flag(kGebucht)) {
            if (hooks.bookFaktur)
                hooks.bookFaktur(fPos);
        } else if (hooks.bookZahlung) {
            hooks.bookZahlung(fPos);
        }
    }
    // 13-16: title, preview, PDF and delivery at zoom 1.
    const QString title = fakturTitle(store, fPos, kind);
    OutputState o;
    if (buildFakturRows(o, fPos, 1.0) < 0)
        return -1;
    ClGraphic preview;
    const bool pdfFlag = mode != FormOutputMode::Print || !prefBool(QStringLiteral("NoPrintLogo"), false);
    const Letterheads heads = fakturOutputHooks().letterheads ? fakturOutputHooks().letterheads(fPos) : Letterheads{};
    preview.setData(o.printData, title, pdfFlag, drawGeometryOf(o), heads);
    writeFakturPdf(preview, title, mode, store, fPos, batch != BatchPosition::Later, o, batchState, delivered);
    // 17: the highest reminder level.
    if (kind >= kAngebot && kind <= kLetzteMahnung && PersonView(person).rechStatus() < kind) {
        PersonView(person).setRechStatus(kind);
        personChanged(person);
    }
    // 18-22: windows, open orders, size.
    if (window)
        window->showInfoline();
    if (batch == BatchPosition::Single)
        markFakturInList(store, fPos);
    if (batch != BatchPosition::Later)
        store.recalcOrderedQuantities(false);
    const qint64 size = archivedLength(Value(faktDic));
    setDicLong(faktDic, faktkey::kDataSize, size);
    if (size > kMaxSyncSize)
        errorBox(QStringLiteral("Achtung!|Der Datensatz ist größer als 2 MB (%1 Bytes). Er kann im Netzwerk nicht "
                                "synchronisiert werden.")
                     .arg(size));
    if (batch == BatchPosition::Single && fakturOutputHooks().redrawList)
        fakturOutputHooks().redrawList();
    if (window)
        window->calcDisp();
    return 0;
}

} // namespace orv
