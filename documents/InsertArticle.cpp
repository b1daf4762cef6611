// An article becomes a document line: the line copies what the document
// needs of the article (price for the document's contact, VAT, purchase
// price of the contact's supplier row, texts, kind, bundle members), so a
// later change of the article leaves the document as it was written.

#include "articles/ArtikelRecord.h"
#include "articles/PriceLookup.h"
#include "contacts/PersonView.h"
#include "core/boxes/Boxes.h"
#include "core/boxes/Prompter.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/Utilities.h"
#include "core/text/Format.h"
#include "core/time/TimeBase.h"
#include "documents/ClFaktur.h"
#include "documents/FakturContacts.h"
#include "documents/FakturDicView.h"
#include "documents/FakturKinds.h"
#include "documents/FormArtklDic.h"
#include "documents/LineStock.h"

namespace orv {

namespace {

const QString kMsgPrefix = QStringLiteral("[MSG]");

// The last info text of the article when it carries a message for whoever
// puts the article into a document.
QString insertMessage(const Dict &article)
{
    const Array texts = dicObject(article, artkey::kTextArray).toArray();
    if (texts.count() == 0)
        return {};
    const QString text = dicAttrString(texts.at(texts.count() - 1).toDict(), artkey::kTextText).text;
    return text.startsWith(kMsgPrefix) ? text.mid(kMsgPrefix.size()) : QString();
}

// A time-based line follows the period of the line before the last line,
// so consecutive rentals continue where the previous one ended.
void fillTimeBasedLine(const Array &lines, const Dict &newLine)
{
    const Date now = nowDate();
    if (lines.count() <= 1) {
        setDicDate(newLine, line::kBeginDate, now);
        setDicDate(newLine, line::kEndeDate, now);
        return;
    }
    const Dict before = lines.at(lines.count() - 2).toDict();
    setDicDate(newLine, line::kBeginDate, dicHas(before, line::kBeginDate) ? dicDate(before, line::kBeginDate) : now);
    setDicDate(newLine, line::kEndeDate, dicHas(before, line::kEndeDate) ? dicDate(before, line::kEndeDate) : now);
    const Quantity days = dicHas(before, line::kTage) ? dicLongLong(before, line::kTage) : 100;
    setDicLong(newLine, line::kTage, days);
    setDicLong(newLine, line::kAnzahl, days);
}

// What else the line copies of the article and of its supplier row.
void copyArticleData(const Dict &l, const Dict &article, qsizetype liefRow)
{
    setDicLong(l, line::kPEVk, dicLong(article, artkey::kPreiseinheit));
    setDicLong(l, line::kCurrency, dicBool(article, artkey::kEuro) ? 0 : 1);
    setDicLong(l, line::kEkNetto, getEkPreis(article, liefRow, 0));
    setDicLong(l, line::kPEEk, getLiefLong(article, liefRow, artkey::kLiefPE));
    setDicBool(l, line::kSaveEkBrutto, getLiefLong(article, liefRow, artkey::kSaveEkBrutto) != 0);
    setDicLong(l, line::kLiefPos, liefRow);
    setDicBool(l, line::kNoRabatt, dicBool(article, QStringLiteral("NoRabatt")));
    setDicLong(l, line::kType, dicLong(article, artkey::kType));
    const AttrString info = getArtklInfotext(article, 0);
    if (!info.text.isEmpty())
        setDicObject(l, line::kText, Value(info));
}

} // namespace

qint64 ClFaktur::insertArticle(qint64 fPos, const Dict &article, const LineRequest &request)
{
    if (!article)
        return -1;
    const Array members = dicObject(article, artkey::kBundleArray).toArray();
    if (members.count() == 0 || !dicBool(article, QStringLiteral("MemberSeparate")))
        return insertArticleLine(fPos, article, request);
    qint64 result = -1;
    for (const Value &v : members.items()) {
        const Dict member = v.toDict();
        const Dict memberArticle =
            articles.article(dicLong(member, artkey::kArtklLink), dicString(member, artkey::kBezeich));
        if (!memberArticle)
            continue;
        LineRequest memberRequest;
        memberRequest.openEditor = request.openEditor;
        memberRequest.index = request.index;
        memberRequest.quantity = dicLongLong(member, artkey::kAnzahl);
        memberRequest.noVat = request.noVat;
        result = insertArticleLine(fPos, memberArticle, memberRequest);
    }
    return result;
}

qint64 ClFaktur::insertArticleLine(qint64 fPos, const Dict &article, const LineRequest &request)
{
    if (!article || fPos < 0 || fPos >= count())
        return -1;
    const qint64 kind = fakt(fPos).fStatus();
    // A letter takes no lines.
    if (kind == kBrief) {
        if (request.openEditor)
            errorBox(QStringLiteral("||Ein Brief kann keine Artikel haben"));
        else
            prompter().beep();
        return -1;
    }
    // An inactive article only when the user insists.
    if (dicBool(article, artkey::kInaktiv) &&
        askBox(fmt("%@||ist inaktiv!||Trotzdem einfügen?", dicString(article, artkey::kBezeich)), QStringLiteral("Nein"),
               QString(), QStringLiteral("Ja")) != 2)
        return -1;

    const Dict d = faktDic(fPos);
    const qint64 contactLink = fakt(fPos).fPersLink();
    const Dict contact = faktcontacts::persDicForLink(contactLink);
    const bool noMwst = request.noVat || PersonView(contact).noMwst();
    // The supplier row of the document's contact, else the current one.
    qsizetype liefRow = 0;
    getLiefBestellNr(article, contactLink, &liefRow);
    // A message for whoever takes the article.
    const QString message = insertMessage(article);
    if (!message.isEmpty())
        errorBox(message);

    // The line itself, with the article it came from.
    const Array lines = dicArray(d, line::kLines);
    const qint64 index = insertEmptyLine(lines, request.index);
    const Dict l = lines.at(index).toDict();
    setDicLong(l, line::kArtklLink, dicLong(article, artkey::kLink));
    const QString text = request.text ? *request.text : dicString(article, artkey::kBezeich);
    setDicStr(l, line::kBezeich, text.isEmpty() ? QStringLiteral(" ") : text);

    // Quantity: a purchase order takes the supplier's minimum order by default.
    Quantity quantity = request.quantity;
    if (quantity == kDefaultQuantity) {
        quantity = 100;
        const Quantity minimum =
            hundredthsFromDouble(getLiefDouble(article, liefRow, QStringLiteral("ArtklArtklLiefMBM")));
        if (kind == kBestellung && minimum != 0)
            quantity = minimum;
    }
    setDicLong(l, line::kAnzahl, quantity);

    // Price: the contact's price and the discount that comes with it.
    const VatRate articleRate = articleVatRate(article);
    const bool articleEuro = dicBool(article, artkey::kEuro);
    Amount price = request.price;
    if (price == kLookUpPrice) {
        double discount = kNoQuantityDouble;
        price = calcVkPreis(article, quantity, articleEuro, kNoQuantity, articleRate, contactLink, noMwst, &discount);
        // The discount is a percentage: hundredths of it, rounded, so 4.1 % stays 410.
        if (discount != kNoQuantityDouble)
            setDicLong(l, line::kRabatt, hundredthsFromDouble(discount));
    }
    setDicLong(l, line::kBrutto, price);

    // VAT, none for a VAT-exempt contact.
    setDicLong(l, line::kMwst, noMwst ? 0 : (request.rate >= 0 ? request.rate : articleRate));
    // Commission of the document's employee.
    const Dict employee = faktcontacts::persDicForLink(FakturDicView(d).mitarbeiter());
    if (employee)
        setDicDouble(l, line::kProvProz, PersonView(employee).provisionProz());
    // A price given by the caller is a price set by hand.
    setDicBool(l, line::kManuell,
               request.price != kLookUpPrice || prefBool(QStringLiteral("DefaultArtklManuell"), false));

    copyArticleData(l, article, liefRow);
    const qint64 lineKind = dicLong(article, artkey::kType);

    // Print-job lines wait for their calculation.
    if (prefBool(QStringLiteral("PramselModul"), false)) {
        if (lineKind == line::kPrintJob || lineKind == line::kPrintJobOther)
            setDicLong(l, QStringLiteral("PramselTyp"), 1);
        if (lineKind >= line::kPrintJob && lineKind <= line::kPrintJobOther)
            l.insert(QStringLiteral("PramselIntEV"), Value(Array::make()));
    }
    // A time-based line and the document's period.
    if (lineKind == line::kTimeBased) {
        fillTimeBasedLine(lines, l);
        widenFakturPeriod(d, l);
    }
    // Bundle members belong to the line from now on.
    const Array members = dicObject(article, artkey::kBundleArray).toArray();
    if (members.count() > 0)
        setDicObject(l, line::kBundle, Value(deepCopyArray(members)));
    // Delivery notes and invoices check the stock.
    if (kind == kLieferschein || kind == kRechnung)
        updateLineStock(fPos, l, 100, request.openEditor ? kStockDeliverability : kStockCheckAfterEdit, 0);

    // The editor may still cancel the new line: it removes it then, and
    // the document is left as it was.
    qint64 result = index;
    if (request.openEditor && openLineEditor && !openLineEditor(fPos, index))
        result = -1;
    if (result >= 0)
        markFakturChanged(d);
    redrawFaktur(d);
    return result;
}

} // namespace orv
