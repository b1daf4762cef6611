/*
 * Turns lists of bank orders into SEPA XML, credit transfers in one function and direct debits in
 * another. Both first sort the orders into a map whose key holds what a payment block states only
 * once, then write the group header, one block per key and one transaction per order. The helpers
 * write to the same stream, so elements appear in the order of the calls; the schemas fix that
 * order, and a moved call can make the file invalid.
 */
#include "documents/SepaFiles.h"

#include "core/record/ValueKinds.h"
#include "core/text/XmlText.h"

#include <QMap>
#include <QXmlStreamWriter>
#include <tuple>

namespace orv {

namespace {

QString sepaAmount(Amount a) { return decimalText(a, 2, 2); }

// COR1 was merged into CORE; banks no longer take it.
QString sepaFileScheme(const QString &scheme)
{
    return scheme == QLatin1String("COR1") ? QStringLiteral("CORE") : scheme;
}

// An agent known by its BIC, or "not provided" (IBAN only, as SEPA allows).
void sepaAgent(QXmlStreamWriter &x, const QString &element, const QString &bic)
{
    x.writeStartElement(element);
    x.writeStartElement(QStringLiteral("FinInstnId"));
    if (!bic.isEmpty()) {
        x.writeTextElement(QStringLiteral("BICFI"), bic);
    } else {
        x.writeStartElement(QStringLiteral("Othr"));
        x.writeTextElement(QStringLiteral("Id"), QStringLiteral("NOTPROVIDED"));
        x.writeEndElement();
    }
    x.writeEndElement();
    x.writeEndElement();
}

void sepaNamed(QXmlStreamWriter &x, const QString &element, const QString &name)
{
    x.writeStartElement(element);
    x.writeTextElement(QStringLiteral("Nm"), sepaText(name, 70));
    x.writeEndElement();
}

void sepaAccount(QXmlStreamWriter &x, const QString &element, const QString &iban)
{
    x.writeStartElement(element);
    x.writeStartElement(QStringLiteral("Id"));
    // The IBAN may come in its printed form, in groups and small letters: "de12 3456" is written
    // as "DE123456".
    x.writeTextElement(QStringLiteral("IBAN"), iban.toUpper().remove(QLatin1Char(' ')));
    x.writeEndElement();
    x.writeEndElement();
}

Amount sepaSum(const QList<BankOrder> &orders)
{
    Amount sum = 0;
    for (const BankOrder &o : orders)
        sum += o.amount;
    return sum;
}

// Opens Document and the message's root element and writes the complete group header. Document and
// the root stay open; writeEndDocument in the calling function closes them.
void sepaStartDocument(QXmlStreamWriter &x, const QString &message, const QString &root, const QList<BankOrder> &orders,
                       const QString &messageId, const QDateTime &created, const QString &initiator)
{
    x.setAutoFormatting(true);
    x.setAutoFormattingIndent(2);
    x.writeStartDocument();
    x.writeStartElement(QStringLiteral("Document"));
    // The namespace carries the message version, so message, root and the elements written later
    // have to belong together.
    x.writeDefaultNamespace(QStringLiteral("urn:iso:std:iso:20022:tech:xsd:") + message);
    x.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("xsi"));
    x.writeStartElement(root);
    x.writeStartElement(QStringLiteral("GrpHdr"));
    x.writeTextElement(QStringLiteral("MsgId"), sepaText(messageId, 35));
    x.writeTextElement(QStringLiteral("CreDtTm"), created.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    x.writeTextElement(QStringLiteral("NbOfTxs"), QString::number(orders.size()));
    x.writeTextElement(QStringLiteral("CtrlSum"), sepaAmount(sepaSum(orders)));
    sepaNamed(x, QStringLiteral("InitgPty"), initiator);
    x.writeEndElement();
}

// Leaves PmtInf open: the caller adds type, date, own account and transactions and then closes it.
// Count and sum are those of this block alone.
void sepaStartBlock(QXmlStreamWriter &x, const QString &id, const QString &method, bool batch,
                    const QList<BankOrder> &orders)
{
    x.writeStartElement(QStringLiteral("PmtInf"));
    x.writeTextElement(QStringLiteral("PmtInfId"), sepaText(id, 35));
    x.writeTextElement(QStringLiteral("PmtMtd"), method);
    x.writeTextElement(QStringLiteral("BtchBookg"), batch ? QStringLiteral("true") : QStringLiteral("false"));
    x.writeTextElement(QStringLiteral("NbOfTxs"), QString::number(orders.size()));
    x.writeTextElement(QStringLiteral("CtrlSum"), sepaAmount(sepaSum(orders)));
}

// The purpose is optional. A text made up only of characters outside the SEPA set also ends up
// empty and is left out.
void sepaPurpose(QXmlStreamWriter &x, const BankOrder &o)
{
    const QString purpose = sepaText(o.purpose, 140);
    if (purpose.isEmpty())
        return;
    x.writeStartElement(QStringLiteral("RmtInf"));
    x.writeTextElement(QStringLiteral("Ustrd"), purpose);
    x.writeEndElement();
}

// The end-to-end id is mandatory in each transaction; without a usable number the agreed word
// NOTPROVIDED takes its place.
QString sepaEndToEndId(const BankOrder &o)
{
    const QString id = sepaText(o.numberText, 35).trimmed();
    return id.isEmpty() ? QStringLiteral("NOTPROVIDED") : id;
}

} // namespace

// Umlauts are written out first, since the loop would blank them, and the cut comes after because
// writing out lengthens the text. The last trimmed() drops a blank left at the cut: "Müller &
// Söhne" becomes "Mueller Soehne", and with maxLength 8 just "Mueller".
QString sepaText(const QString &text, int maxLength)
{
    static const QString allowed = QStringLiteral("/-?:().,'+ ");
    QString out;
    for (const QChar c : transliterateUmlauts(text)) {
        const char16_t u = c.unicode();
        const bool plain = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
        out += plain || allowed.contains(c) ? c : QChar(u' ');
    }
    return out.simplified().left(maxLength).trimmed();
}

QString sepaSequenceType(int subType)
{
    // Both limits count: 34 and 37 give OOFF, 33 and 38 give RCUR. FRST is never returned, so a
    // first collection also goes out as RCUR.
    return subType >= 34 && subType <= 37 ? QStringLiteral("OOFF") : QStringLiteral("RCUR");
}

// Moves a day that is too early up to the first possible one. With today as 100, a transfer for 90
// gets 100, a debit due on 100 gets 101, and one due on 120 keeps its day.
DayNumber sepaEarliestDay(const BankOrder &order, DayNumber today)
{
    const DayNumber earliest = order.transfer ? today : DayNumber(today + 1);
    return order.transfer ? qMax(order.executionDay, earliest) : qMax(order.dueDay, earliest);
}

QString sepaCreditTransferXml(const QList<BankOrder> &orders, const SepaInitiator &debtor, const QString &messageId,
                              const QDateTime &created)
{
    // The day comes from created, not from the clock, so the block dates fit the creation time in
    // the header.
    const DayNumber today = dayNumberOfDate(Date::fromDateTime(created));
    // A block has one execution date and one batch setting, hence this key. Blocks come out by
    // day, and orders keep their sequence within a block.
    QMap<std::tuple<DayNumber, bool>, QList<BankOrder>> blocks;
    for (const BankOrder &o : orders)
        blocks[{sepaEarliestDay(o, today), o.flag}].append(o);
    QString text;
    QXmlStreamWriter x(&text);
    sepaStartDocument(x, QStringLiteral("pain.001.001.09"), QStringLiteral("CstmrCdtTrfInitn"), orders, messageId,
                      created, debtor.name);
    int n = 0;
    for (auto it = blocks.cbegin(); it != blocks.cend(); ++it) {
        sepaStartBlock(x, QStringLiteral("%1-%2").arg(messageId).arg(++n), QStringLiteral("TRF"), std::get<1>(it.key()),
                       it.value());
        x.writeStartElement(QStringLiteral("PmtTpInf"));
        x.writeStartElement(QStringLiteral("SvcLvl"));
        x.writeTextElement(QStringLiteral("Cd"), QStringLiteral("SEPA"));
        x.writeEndElement();
        x.writeEndElement();
        // In this message the execution date is a choice of date or date and time, hence the inner
        // Dt; the debits' collection date is a plain date.
        x.writeStartElement(QStringLiteral("ReqdExctnDt"));
        x.writeTextElement(QStringLiteral("Dt"), isoDateText(std::get<0>(it.key())));
        x.writeEndElement();
        sepaNamed(x, QStringLiteral("Dbtr"), debtor.name);
        sepaAccount(x, QStringLiteral("DbtrAcct"), debtor.iban);
        // SepaInitiator holds no BIC, so the firm's own bank is written as NOTPROVIDED.
        sepaAgent(x, QStringLiteral("DbtrAgt"), QString());
        x.writeTextElement(QStringLiteral("ChrgBr"), QStringLiteral("SLEV"));
        for (const BankOrder &o : it.value()) {
            x.writeStartElement(QStringLiteral("CdtTrfTxInf"));
            x.writeStartElement(QStringLiteral("PmtId"));
            x.writeTextElement(QStringLiteral("EndToEndId"), sepaEndToEndId(o));
            x.writeEndElement();
            x.writeStartElement(QStringLiteral("Amt"));
            x.writeStartElement(QStringLiteral("InstdAmt"));
            x.writeAttribute(QStringLiteral("Ccy"), QStringLiteral("EUR"));
            x.writeCharacters(sepaAmount(o.amount));
            x.writeEndElement();
            x.writeEndElement();
            // A transfer may leave out the payee's bank, so without a BIC there is no element; a
            // debit needs the payer's bank and gets NOTPROVIDED instead.
            if (!o.bic.isEmpty())
                sepaAgent(x, QStringLiteral("CdtrAgt"), o.bic);
            sepaNamed(x, QStringLiteral("Cdtr"), o.name);
            sepaAccount(x, QStringLiteral("CdtrAcct"), o.iban);
            sepaPurpose(x, o);
            x.writeEndElement();
        }
        x.writeEndElement();
    }
    // Closes what is still open, the root element and Document.
    x.writeEndDocument();
    return text;
}

QString sepaDirectDebitXml(const QList<BankOrder> &orders, const SepaInitiator &creditor, const QString &messageId,
                           const QDateTime &created)
{
    const DayNumber today = dayNumberOfDate(Date::fromDateTime(created));
    // Date, scheme, sequence type and batch setting are stated once per block, so orders that
    // differ in one of them need separate blocks.
    QMap<std::tuple<DayNumber, QString, QString, bool>, QList<BankOrder>> blocks;
    // The scheme is mapped before sorting, so a COR1 and a CORE order that agree in the rest of
    // the key share one block.
    for (const BankOrder &o : orders)
        blocks[{sepaEarliestDay(o, today), sepaFileScheme(o.scheme), sepaSequenceType(o.subType), o.flag}].append(o);
    QString text;
    QXmlStreamWriter x(&text);
    sepaStartDocument(x, QStringLiteral("pain.008.001.08"), QStringLiteral("CstmrDrctDbtInitn"), orders, messageId,
                      created, creditor.name);
    int n = 0;
    for (auto it = blocks.cbegin(); it != blocks.cend(); ++it) {
        const auto &[day, scheme, sequence, batch] = it.key();
        sepaStartBlock(x, QStringLiteral("%1-%2").arg(messageId).arg(++n), QStringLiteral("DD"), batch, it.value());
        x.writeStartElement(QStringLiteral("PmtTpInf"));
        x.writeStartElement(QStringLiteral("SvcLvl"));
        x.writeTextElement(QStringLiteral("Cd"), QStringLiteral("SEPA"));
        x.writeEndElement();
        x.writeStartElement(QStringLiteral("LclInstrm"));
        x.writeTextElement(QStringLiteral("Cd"), scheme);
        x.writeEndElement();
        x.writeTextElement(QStringLiteral("SeqTp"), sequence);
        x.writeEndElement();
        x.writeTextElement(QStringLiteral("ReqdColltnDt"), isoDateText(day));
        sepaNamed(x, QStringLiteral("Cdtr"), creditor.name);
        sepaAccount(x, QStringLiteral("CdtrAcct"), creditor.iban);
        sepaAgent(x, QStringLiteral("CdtrAgt"), QString());
        x.writeTextElement(QStringLiteral("ChrgBr"), QStringLiteral("SLEV"));
        // The creditor identifier is stated once and holds for all debits of the block; like an
        // IBAN it loses its blanks and gets capital letters.
        x.writeStartElement(QStringLiteral("CdtrSchmeId"));
        x.writeStartElement(QStringLiteral("Id"));
        x.writeStartElement(QStringLiteral("PrvtId"));
        x.writeStartElement(QStringLiteral("Othr"));
        x.writeTextElement(QStringLiteral("Id"), creditor.creditorId.toUpper().remove(QLatin1Char(' ')));
        x.writeStartElement(QStringLiteral("SchmeNm"));
        x.writeTextElement(QStringLiteral("Prtry"), QStringLiteral("SEPA"));
        x.writeEndElement();
        x.writeEndElement();
        x.writeEndElement();
        x.writeEndElement();
        x.writeEndElement();
        for (const BankOrder &o : it.value()) {
            x.writeStartElement(QStringLiteral("DrctDbtTxInf"));
            x.writeStartElement(QStringLiteral("PmtId"));
            x.writeTextElement(QStringLiteral("EndToEndId"), sepaEndToEndId(o));
            x.writeEndElement();
            x.writeStartElement(QStringLiteral("InstdAmt"));
            x.writeAttribute(QStringLiteral("Ccy"), QStringLiteral("EUR"));
            x.writeCharacters(sepaAmount(o.amount));
            x.writeEndElement();
            x.writeStartElement(QStringLiteral("DrctDbtTx"));
            // Each debit names the mandate it rests on. The signing day is written as it stands,
            // so the order must already carry it.
            x.writeStartElement(QStringLiteral("MndtRltdInf"));
            x.writeTextElement(QStringLiteral("MndtId"), sepaText(o.mandateId, 35));
            x.writeTextElement(QStringLiteral("DtOfSgntr"), isoDateText(o.mandateDay));
            x.writeEndElement();
            x.writeEndElement();
            sepaAgent(x, QStringLiteral("DbtrAgt"), o.bic);
            sepaNamed(x, QStringLiteral("Dbtr"), o.name);
            sepaAccount(x, QStringLiteral("DbtrAcct"), o.iban);
            sepaPurpose(x, o);
            x.writeEndElement();
        }
        x.writeEndElement();
    }
    x.writeEndDocument();
    return text;
}

} // namespace orv
