// The article provider ("<A"): number, texts, picture, the prices of the
// price scale and of the current customer, purchase prices and supplier
// data, measures, stock figures and statistics of the article in the
// context (for a document line a copy of the line's article).
#include "articles/ArtikelRecord.h"
#include "articles/ClArtikel.h"
#include "articles/PriceLookup.h"
#include "contacts/ClPerson.h"
#include "contacts/PersonStore.h"
#include "core/Globals.h"
#include "core/files/Pictures.h"
#include "core/money/AmountText.h"
#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"
#include "output/documents/DocumentProviders.h"
#include "output/documents/ProviderValues.h"
#include "output/documents/RecordTexts.h"

namespace orv {

namespace {

using provider::text;

// The small helpers below read the article from the context at each call, so the one shared list
// of names serves whichever article the output stands on.
const Dict &art(const OutputState &o) { return o.context.article; }
// An article of type 1 is a text line. The names that test for it print nothing there, where a 0
// or 0,00 would look like a real figure.
bool textLine(const OutputState &o) { return dicLong(art(o), artkey::kType) == 1; }
// The flag decides the currency in which a price is looked up as well as the one it is printed in;
// using it for just one of the two would label an amount wrongly.
bool euro(const OutputState &o) { return dicBool(art(o), artkey::kEuro); }

// An amount in the article's currency; quiet on text lines when asked.
bool money(OutputState &o, Placeholder &ph, qsizetype e, Amount amount, bool quietOnText)
{
    // Silence needs both: the caller asks for it and the article is a text line. The old prices
    // pass false and so print on text lines too.
    putMoneyVar(o, ph, e, amount, euro(o), quietOnText && textLine(o));
    return true;
}
bool hundredths(OutputState &o, Placeholder &ph, qsizetype e, qint64 value, bool quiet = false)
{
    // The value counts hundredths, so 250 stands for 2,50. Unlike money, this helper does not look
    // for text lines itself; a name that should be empty there passes its own test as quiet.
    putDoubleVar(o, ph, e, value, quiet);
    return true;
}
bool decimal(OutputState &o, Placeholder &ph, qsizetype e, const QString &key)
{
    // The stored number is a plain double, not a count of hundredths as in the helper above;
    // mixing up the two would print a figure wrong by a factor of 100.
    putNumberVar(o, ph, e, dicDouble(art(o), key));
    return true;
}
bool key(OutputState &o, Placeholder &ph, qsizetype e, const QString &k)
{
    return text(o, ph, e, dicString(art(o), k));
}

// Whether a further sale-price row (the second to the fifth) is left
// empty: an article without such a price prints nothing there, not 0,00.
template <int Row> bool noFurtherPrice(const OutputState &o) { return Row > 0 && getVkPreis(art(o), Row) == 0; }

// Net, gross and minimum quantity of one sale-price row.
template <int Row> QList<ProviderName> priceRowNames(const QString &suffix)
{
    // Row counts from 0 and the suffix from 1, and the first row has no suffix: Row 1 answers to
    // ANETTO2, ABRUTTO2 and AVK2ANZ, Row 0 to ANETTO, ABRUTTO and AVKANZ. As a template argument
    // Row reaches the lambdas without a capture.
    return {
        {QStringLiteral("<ANETTO") + suffix,
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // A third row with the price 0 stays blank, while the first row prints its 0,00
             // unless the article is a text line.
             putMoneyVar(o, ph, e, getVkNetto(art(o), Row, euro(o)), euro(o), textLine(o) || noFurtherPrice<Row>(o));
             return true;
         }},
        {QStringLiteral("<ABRUTTO") + suffix,
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             putMoneyVar(o, ph, e, getVkBrutto(art(o), Row, euro(o)), euro(o), textLine(o) || noFurtherPrice<Row>(o));
             return true;
         }},
        {QStringLiteral("<AVK") + suffix + QStringLiteral("ANZ"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // The minimum quantity follows the price of its row: where a further row is priced 0,
             // it stays blank even if a quantity is stored.
             return hundredths(o, ph, e, getVkAnzahl(art(o), Row), textLine(o) || noFurtherPrice<Row>(o));
         }},
    };
}

template <int Row> ProviderName oldPriceName()
{
    // Here the first row does carry its digit: Row 0 gives AVK1ALT and reads the key "VK1 Alt",
    // Row 4 gives AVK5ALT and reads "VK5 Alt".
    return {QStringLiteral("<AVK%1ALT").arg(Row + 1), [](OutputState &o, Placeholder &ph, qsizetype e) {
                return money(o, ph, e, dicLongLong(art(o), QStringLiteral("VK%1 Alt").arg(Row + 1)), false);
            }};
}

QString supplierNumber(const Dict &article, qsizetype row)
{
    // The supplier row holds just a link to the contact; the number printed is the contact's own.
    // Link 0 means no supplier and gives an empty text without a lookup.
    const qint64 link = getLiefLong(article, row, artkey::kLiefLink);
    return link != 0 ? dicString(persDicForLink(link), QStringLiteral("Nr")) : QString();
}

QString unitName(const OutputState &o)
{
    // A unit chosen on the document line goes before the article's own. Without a line, or with
    // link 0, the article's unit text is used.
    const qint64 link = dicLong(o.context.line, QStringLiteral("ExemplEinheitLink"));
    if (!o.context.line || link == 0)
        return dicString(art(o), QStringLiteral("ArtkllEinheit"));
    for (const Value &v : dicArray(ClArtikel::adr4c()->baseDic(), QStringLiteral("EinheitArray")).items())
        if (dicLong(v.toDict(), reckey::kLink) == link)
            return dicString(v.toDict(), QStringLiteral("Name"));
    // A link with no matching entry in the unit list gives an empty text; it does not fall back to
    // the article's unit.
    return QString();
}

QList<ProviderName> mainNames()
{
    // In these lists a longer name stands before the name it begins with, as AINFO1LINE and
    // AINFOFIX before AINFO. Keep that order when adding names: a search taking the first name
    // that fits would otherwise stop at the shorter one.
    return {
        {QStringLiteral("<APOS"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             putLongVar(o, ph, e, dicLong(art(o), QStringLiteral("Pos")), textLine(o));
             return true;
         }},
        {QStringLiteral("<AWARENGRUPPE"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return text(
                 o, ph, e,
                 groupNamesPlain(dicArray(ClArtikel::adr4c()->baseDic(), QStringLiteral("GroupArray")), art(o)));
         }},
        {QStringLiteral("<ANR"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return text(o, ph, e, textLine(o) ? QString() : dicString(art(o), artkey::kNr));
         }},
        {QStringLiteral("<ATEXT"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return key(o, ph, e, artkey::kBezeich); }},
        {QStringLiteral("<AINFO1LINE"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // Only the first of the article's texts is used, without its attributes. Line breaks
             // become bars, so that the text stays on one line.
             const Dict first = dicArray(art(o), artkey::kTextArray).at(0).toDict();
             QString t = dicAttrString(first, artkey::kTextText).text;
             t.replace(u'\n', u'|');
             return text(o, ph, e, t);
         }},
        {QStringLiteral("<AINFOFIX"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // AINFOFIX and AINFO put out the same text with the same width from the output state;
             // the flag alone tells them apart.
             putAttriText(o, ph, e, true, o.ainfoWidth);
             return true;
         }},
        {QStringLiteral("<AINFO"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             putAttriText(o, ph, e, false, o.ainfoWidth);
             return true;
         }},
        {QStringLiteral("<ABILD"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // An article without a picture yields no bytes; the last argument then marks the
             // image as empty.
             const QByteArray png = pictureBytes(art(o), 0, dicLong(art(o), artkey::kLink), 0);
             putImageVar(o, ph, e, png, QStringLiteral("png"), png.isEmpty());
             return true;
         }},
        {QStringLiteral("<AMWST"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // The rate is kept in hundredths of a percent, so 1900 prints as 19,00.
             return hundredths(o, ph, e, articleVatRate(art(o)), textLine(o));
         }},
    };
}

QList<ProviderName> purchaseNames()
{
    return {
        {QStringLiteral("<AINDIVNETTO"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // The customer is the one selected in the contacts, not the person in the output
             // context. The price printed here can therefore change with that selection while the
             // document stays the same.
             const qint64 customer = ClPerson::adr4c()->selPersLink;
             return money(o, ph, e, calcVkPreis(art(o), 100, euro(o), 100, -1, customer, true), true);
         }},
        {QStringLiteral("<AINDIVBRUTTO"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             const qint64 customer = ClPerson::adr4c()->selPersLink;
             // The same lookup as for the net price; only the last argument differs, true for net
             // and false for gross.
             return money(o, ph, e, calcVkPreis(art(o), 100, euro(o), 100, -1, customer, false), true);
         }},
        {QStringLiteral("<APREISEINHEIT"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // A price unit of 0 means that none is set and leaves the place empty.
             const qint64 pe = dicLong(art(o), artkey::kPreiseinheit);
             putLongVar(o, ph, e, pe, pe == 0 || textLine(o));
             return true;
         }},
        {QStringLiteral("<AEKNETTO"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // The purchase price for a single unit: no quantity is given and the factor is 1.0.
             // AEKWERT uses the same lookup with the stock in both places.
             return money(o, ph, e, calcEkNetto(art(o), euro(o), -1, kNoQuantity, 1.0), true);
         }},
        {QStringLiteral("<AEKBRUTTO"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return money(o, ph, e, calcEkBrutto(art(o), euro(o), -1, kNoQuantity, 1.0), true);
         }},
        {QStringLiteral("<AEKWERT"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // The stock is needed in two forms: in hundredths as the quantity for the lookup, and
             // as a plain factor for the amount. A stock of 250 gives the quantity 250 and the
             // factor 2.5.
             const qint64 stock = dicLongLong(art(o), artkey::kBestand);
             const Amount value = calcEkNetto(art(o), euro(o), -1, stock, double(stock) / 100.0);
             // The supplier factor is applied to the finished stock value, after the
             // multiplication by the stock.
             return money(o, ph, e, applyLiefFaktor(art(o), value), true);
         }},
        {QStringLiteral("<ALIEFNAME"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return text(o, ph, e, dicString(currentLiefRow(art(o)), artkey::kLiefName));
         }},
        {QStringLiteral("<ALIEFPREISEINHEIT"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             putLongVar(o, ph, e, dicLong(currentLiefRow(art(o)), artkey::kLiefPE));
             return true;
         }},
        {QStringLiteral("<ALIEFMBM"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             putLongVar(o, ph, e, dicLong(currentLiefRow(art(o)), QStringLiteral("ArtklArtklLiefMBM")));
             return true;
         }},
        {QStringLiteral("<ALIEFNR"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return text(o, ph, e, supplierNumber(art(o), 0)); }},
        {QStringLiteral("<ALIEF2NR"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return text(o, ph, e, supplierNumber(art(o), 1)); }},
        {QStringLiteral("<ABESTNR1"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // The numbered names read fixed supplier rows, 0 and 1, whichever supplier is the
             // current one; ABESTNR without a digit chooses its row by the context.
             return text(o, ph, e, getLiefString(art(o), 0, artkey::kBestellNr));
         }},
        {QStringLiteral("<ABESTNR2"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return text(o, ph, e, getLiefString(art(o), 1, artkey::kBestellNr));
         }},
        {QStringLiteral("<ABESTNR"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // With a person in the context, as on a document addressed to a supplier, that
             // person's link selects the order number. Without one the current supplier row gives
             // it.
             if (o.context.person)
                 return text(o, ph, e, getLiefBestellNr(art(o), dicLong(o.context.person, reckey::kLink)));
             return text(o, ph, e, dicString(currentLiefRow(art(o)), artkey::kBestellNr));
         }},
        {QStringLiteral("<AEINHEIT"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return text(o, ph, e, unitName(o)); }},
    };
}

QList<ProviderName> stockNames()
{
    return {
        {QStringLiteral("<AGEWICHT"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return decimal(o, ph, e, QStringLiteral("Gewicht")); }},
        {QStringLiteral("<AHOEHE"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return decimal(o, ph, e, QStringLiteral("Hoehe")); }},
        {QStringLiteral("<ABREITE"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return decimal(o, ph, e, QStringLiteral("Breite")); }},
        {QStringLiteral("<ATIEFE"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return decimal(o, ph, e, QStringLiteral("Tiefe")); }},
        {QStringLiteral("<ALAGERORT"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return key(o, ph, e, QStringLiteral("ArtklLagerort")); }},
        {QStringLiteral("<AIST"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // The stock figures pass no quiet flag, so they print on text lines too, and a 0 is
             // printed as a figure.
             return hundredths(o, ph, e, dicLongLong(art(o), artkey::kBestand));
         }},
        {QStringLiteral("<ASOLL"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return hundredths(o, ph, e, getSollBestand(art(o))); }},
        {QStringLiteral("<AAUFTRAG"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return hundredths(o, ph, e, dicLongLong(art(o), artkey::kAuftrag));
         }},
        {QStringLiteral("<ABESTELLT"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return hundredths(o, ph, e, dicLongLong(art(o), artkey::kBestellt));
         }},
        {QStringLiteral("<AVERKAUFT"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return hundredths(o, ph, e, dicLongLong(art(o), artkey::kVerkauft));
         }},
        {QStringLiteral("<AEANBarcode"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // The bars are drawn from the same stored number that AEAN prints as text.
             putBarcode128(o, ph, e, dicString(art(o), QStringLiteral("ArtklEAN")));
             return true;
         }},
        {QStringLiteral("<AEAN"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return key(o, ph, e, QStringLiteral("ArtklEAN")); }},
        {QStringLiteral("<ABEMERK"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return key(o, ph, e, QStringLiteral("Remark")); }},
        {QStringLiteral("<AERINNERUNG"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // The date is read only when the key exists. Without a reminder the day is 0 and the
             // place stays empty, so no made-up date appears.
             const bool has = dicHas(art(o), artkey::kRemindTime);
             putDateVar(o, ph, e, has ? dayNumberOfDate(dicDate(art(o), artkey::kRemindTime)) : 0, !has);
             return true;
         }},
        {QStringLiteral("<AUMSATZ"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return money(o, ph, e, dicLongLong(art(o), artkey::kUmsatz), true);
         }},
        {QStringLiteral("<AGEWINN"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return money(o, ph, e, dicLongLong(art(o), artkey::kGewinn), true);
         }},
        {QStringLiteral("<AANZAHL"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // The quantity comes from the output state, not from the article, and is put out as
             // finished text: 150 becomes 1.5 before it is formatted.
             return text(o, ph, e, numberTextGrouped(double(o.lineQuantity) / 100.0));
         }},
        {QStringLiteral("<AWEBSITE"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // An article can hold several websites; only the first entry is printed.
             const Dict first = dicArray(art(o), QStringLiteral("WebsiteArray")).at(0).toDict();
             return text(o, ph, e, dicString(first, QStringLiteral("Website")));
         }},
        {QStringLiteral("<AAUTOR"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return key(o, ph, e, QStringLiteral("Autor")); }},
        {QStringLiteral("<AAUFLAGE"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return key(o, ph, e, QStringLiteral("AuflageTxt")); }},
        {QStringLiteral("<AVGBILD"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return key(o, ph, e, QStringLiteral("VGBild")); }},
        {QStringLiteral("<AVGWORT"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return key(o, ph, e, QStringLiteral("VGWort")); }},
        {QStringLiteral("<AGEBINDE"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return hundredths(o, ph, e, dicLongLong(art(o), QStringLiteral("ArtklGebinde")));
         }},
        {QStringLiteral("<ALIEFEINHEIT"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return key(o, ph, e, QStringLiteral("ArtkllLiefEinheit"));
         }},
        {QStringLiteral("<ASFAKTOR"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // The factor belongs to the supplier, so it is read from the current supplier row and
             // not from the article itself.
             putNumberVar(o, ph, e, dicDouble(currentLiefRow(art(o)), artkey::kLiefFaktor));
             return true;
         }},
        oldPriceName<0>(),
        oldPriceName<1>(),
        oldPriceName<2>(),
        oldPriceName<3>(),
        oldPriceName<4>(),
    };
}

} // namespace

const QList<ProviderName> &artikelNames()
{
    // The list is put together once, at the first call, and the reference stays valid from then
    // on. The rows with a suffix are added before row 0, so that ANETTO2 stands ahead of ANETTO.
    static const QList<ProviderName> names =
        mainNames() + priceRowNames<1>(QStringLiteral("2")) + priceRowNames<2>(QStringLiteral("3")) +
        priceRowNames<3>(QStringLiteral("4")) + priceRowNames<4>(QStringLiteral("5")) + priceRowNames<0>(QString()) +
        purchaseNames() + stockNames();
    return names;
}

} // namespace orv
