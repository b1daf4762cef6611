#pragma once
// The e-invoice of one net invoice or credit note: a UBL 2.1 Invoice (a
// credit note: CreditNote, as UBL wants type 381) to the XRechnung 3.0
// rules (EN 16931 core, Peppol billing profile). The seller comes from
// the firm's e-invoice settings ("XRechName" ...), the buyer from the
// document's contact and billing address, the lines and sums from the
// same line amounts as the document totals (see EInvoiceFigures). Every
// missing or invalid value is collected; a document with any of them gives
// no XML at all, and the user sees them in one box. Used by the document
// output (beside the PDF, with the mail) and by the document window (save,
// preview).

#include "core/record/Value.h"

#include <QString>
#include <QStringList>

namespace orv {

class ClFaktur;
struct EInvoiceFigures;
class FaktStruct;

struct XRechnungResult {
    QString xml;          // empty when no e-invoice was made
    QString refusal;      // the box of a precondition ("Empfänger fehlt" ...)
    QStringList problems; // missing or invalid values, broken sum rules
};

class ClXRechnung {
public:
    // The XML text, or nothing: the reasons shown in one box (other kinds
    // than invoices and credit notes give nothing silently).
    QString createXRechnung(const Dict &faktDic, qint64 fPos);
    // The same without any box.
    XRechnungResult buildXRechnung(qint64 fPos);

    // The writers, each appending one element to the text at the current
    // depth. A value that is empty is left out; when it was required, the
    // label is noted as missing.
    void bracketOpen(QString &text, const QString &key);
    void bracketClose(QString &text, const QString &key);
    void line(QString &text, const QString &key, const QString &value, const QString &necessary = QString());
    void lineAttri(QString &text, const QString &key, const QString &value, const QString &attri,
                   const QString &necessary = QString());

private:
    void missing(const QString &label);
    void invalid(const QString &label, const QString &value);
    void writeHeader(QString &text, ClFaktur &store, qint64 fPos, const QString &currency);
    // A credit note's reference to the invoice it credits (BT-25, BT-26).
    void writeCreditedInvoice(QString &text, ClFaktur &store, const Dict &faktDic);
    void writeSeller(QString &text);
    void writeBuyer(QString &text, const Dict &person, qsizetype entry);
    void writeDelivery(QString &text, const FaktStruct &r);
    void writePayment(QString &text, ClFaktur &store, qint64 fPos, const Dict &person);
    void writeAllowances(QString &text, const EInvoiceFigures &figures);
    void insertMwst(QString &text, const EInvoiceFigures &figures, int slot);
    void writeTotals(QString &text, const EInvoiceFigures &figures);
    void insertArtikel(QString &text, ClFaktur &store, const EInvoiceFigures &figures, qsizetype pos);
    void taxCategory(QString &text, const QString &key, qint64 rate);
    QString amountAttri() const;

    qint64 xmlIndent = 0;
    qint64 fPos_ = -1;
    QString currency_;
    QStringList problems_;
};

// The box text of the problems.
QString xRechnungProblemText(const QStringList &problems);

// Writes the XML as UTF-8 with a byte-order mark; 0, or negative after
// the error box.
int writeXRechnungFile(const QString &xml, const QString &path);

} // namespace orv
