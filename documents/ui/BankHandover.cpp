/*
 * Turns a list of document positions into at most two SEPA files, one for direct debits and one
 * for credit transfers. The documents are counted by kind for the dialog, whose settings then
 * shape one order per document; orders with an unusable amount are dropped after a question. Files
 * are written only once the folder is chosen, and a document is flagged only after the file
 * holding its order was written.
 */
#include "documents/ui/BankHandover.h"

#include "core/boxes/Boxes.h"
#include "core/files/TextFile.h"
#include "core/money/AmountText.h"
#include "core/prefs/FirmOwner.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/ui/Panels.h"
#include "documents/BankHandoverChecks.h"
#include "documents/ClFaktur.h"
#include "documents/FakturKinds.h"
#include "documents/FakturTitle.h"
#include "documents/SepaFiles.h"
#include "documents/ui/ClBankX.h"
#include "output/documents/FakturTextExpansion.h"

#include <QDateTime>
#include <QFileInfo>

namespace orv {

namespace {

// The name the bank knows the firm's account by.
QString bankFirmName() { return sellerSetting("XRechKtoInhaber"); }

// A name in the folder that no earlier run took.
QString bankFreshFilePath(const QString &folder, const QString &base)
{
    // The first name has no number and the count starts at 2, so a taken "X.xml" leads to "X
    // (2).xml", then "X (3).xml".
    QString path = folder + base + QStringLiteral(".xml");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder + QStringLiteral("%1 (%2).xml").arg(base).arg(n);
    return path;
}

} // namespace

int handOverToBank(ClFaktur &store, const QList<qint64> &documents, QWidget *parent, BankHandoverResult *result)
{
    qint64 debits = 0, transfers = 0;
    // The two counts feed the dialog's question, and the debit count also decides whether it
    // insists on a creditor identifier.
    for (const qint64 i : documents)
        (isBankTransfer(store.fakt(i).fStatus()) ? transfers : debits) += 1;
    if (debits + transfers == 0)
        return 0;
    ClBankX dialog(&store, documents, parent);
    if (dialog.edit(debits, transfers) != ClDialog::ExitOk)
        return -1;
    // Read after the dialog has ended, which works because the dialog object lives until this
    // function returns.
    const BankHandoverSettings settings = dialog.settings();
    // Every order first: what cannot go is named before a file is written.
    QList<BankOrder> debitOrders, transferOrders;
    QStringList skipped;
    for (const qint64 i : documents) {
        const BankOrder order = makeBankOrder(store, i, settings, expandFakturText);
        // The amount is tested on the finished order and not on the document, because the settings
        // from the dialog go into making the order. An amount exactly at the limit still passes.
        if (order.amount <= 0 || order.amount > kBankAmountLimit) {
            skipped << QStringLiteral("%1: Betrag %2 EUR")
                           .arg(fakturTitle(store, i, store.fakt(i).fStatus()),
                                amountText(order.amount, QString(), true));
            continue;
        }
        (order.transfer ? transferOrders : debitOrders) << order;
    }
    // Answer 1 is the first button, "Abbrechen": it ends the run before any file or flag exists.
    if (!skipped.isEmpty() &&
        askBox(QStringLiteral("Diese Formulare können nicht übergeben werden und werden übersprungen:||") +
                   skipped.join(u'|'),
               QStringLiteral("Abbrechen"), QString(), QStringLiteral("Weiter")) == 1)
        return -1;
    // With every document skipped this counts as done, not as cancelled, and the caller's result
    // stays as it was.
    if (debitOrders.isEmpty() && transferOrders.isEmpty())
        return 0;
    const auto folder =
        folderPanel(QStringLiteral("BankXOrdner"), QStringLiteral("Ordner für die SEPA-Dateien wählen"));
    if (!folder)
        return -1;

    // One moment is taken for both files, so their names, identifiers and creation times agree.
    const QDateTime now = QDateTime::currentDateTime();
    const QString stamp = now.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    SepaInitiator firm{bankFirmName(), settings.ownAccount, settings.creditorId};
    BankHandoverResult written;
    // Leaving early on an empty list or a failed write keeps the flags, the count and the file
    // list in step with what is on disk. The debit and transfer files are independent: one failing
    // does not hold back the other.
    const auto writeFile = [&](const QList<BankOrder> &orders, const QString &base, const QString &xml) {
        if (orders.isEmpty())
            return;
        const QString path = bankFreshFilePath(*folder, base + u' ' + stamp);
        if (writeText(xml, path, 1) != 0)
            return;
        written.files << path;
        for (const BankOrder &o : orders) {
            store.fakt(o.fPos).setFlag(kBankx, true);
            store.markFakturChanged(store.faktDic(o.fPos));
            ++written.handedOver;
        }
    };
    // The letter added below, L or U, keeps the two files' identifiers apart although they share
    // the same second.
    const QString id = QStringLiteral("ORV") + now.toString(QStringLiteral("yyyyMMddHHmmss"));
    writeFile(debitOrders, QStringLiteral("SEPA-Lastschriften"),
              sepaDirectDebitXml(debitOrders, firm, id + QStringLiteral("L"), now));
    writeFile(transferOrders, QStringLiteral("SEPA-Überweisungen"),
              sepaCreditTransferXml(transferOrders, firm, id + QStringLiteral("U"), now));
    if (!written.files.isEmpty()) {
        QStringList names;
        for (const QString &path : written.files)
            names << QFileInfo(path).fileName();
        errorBox(QStringLiteral("%1 Zahlung(en) für die Bank geschrieben:||").arg(written.handedOver) +
                 names.join(u'|'));
    }
    // Reached only on the way that got as far as writing; the earlier returns leave the caller's
    // struct untouched.
    if (result)
        *result = written;
    return 0;
}

} // namespace orv
