// The article editor's price and supplier areas: the five sale prices net
// and gross, the VAT rate, the margin of the current price row against the
// purchase price, and the supplier rows.

#include "articles/ArticleBundles.h"
#include "articles/ArtikelRecord.h"
#include "articles/PriceLookup.h"
#include "articles/SupplierWebsite.h"
#include "articles/ui/ClBundleListbox.h"
#include "articles/ui/ClEditArtikel.h"
#include "articles/SupplierChoices.h"
#include "articles/ui/EkPriceTableModel.h"
#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/PersonDefaults.h"
#include "contacts/PersonStore.h"
#include "contacts/PersonView.h"
#include "core/boxes/Boxes.h"
#include "core/money/AmountText.h"
#include "core/money/TypedHundredths.h"
#include "core/money/VatTable.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/text/DecimalText.h"
#include "core/text/Format.h"
#include "core/ui/AskDelete.h"
#include "core/ui/ChoiceOrder.h"
#include "core/ui/MoneyFields.h"
#include "framework/GroupFunctions.h"
#include "framework/ui/EditorFields.h"
#include "platform/Workspace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include <cmath>

namespace orv {

using namespace editorfields;

// The rate comes from the VAT slot stored in the record, not from the popup, so a newly picked
// slot has to be stored before this or grossOf is called, as changeMwstsatz does.
Amount ClEditArtikel::netOf(Amount gross) const
{
    return netFromGross(gross, vatRateOfSlot(dicLong(aktDic, artkey::kMwstIdx)));
}

Amount ClEditArtikel::grossOf(Amount net) const
{
    return grossFromNet(net, vatRateOfSlot(dicLong(aktDic, artkey::kMwstIdx)));
}

// Fills the price fields from the record. From here on brutto[] holds the working gross price of
// each row and last_netto[] the net price that changeNetto compares with, so both have to be set
// together with the fields.
void ClEditArtikel::setPreisBox()
{
    const bool euro = dicBool(aktDic, artkey::kEuro);
    for (size_t i = 0; i < 5; ++i) {
        brutto[i] = getVkBrutto(aktDic, qsizetype(i), euro);
        last_netto[i] = netOf(brutto[i]);
        setFieldAmount(nettotab[i], last_netto[i]);
        setFieldAmount(bruttotab[i], brutto[i]);
        // The first sale price has no quantity field, so anz_but is used from index 1 on.
        if (i > 0)
            setFieldQuantity(anz_but[i], getVkAnzahl(aktDic, qsizetype(i)));
    }
    fillCurrencyPopup(waehrungPopup, euro);
    saveVKNettoCheck->setChecked(dicBool(aktDic, artkey::kNetto));
    selectByData(mwstPopup, dicLong(aktDic, artkey::kMwstIdx));
    noRabattCheck->setChecked(dicBool(aktDic, QStringLiteral("NoRabatt")));
    showNumber(preiseinheitField, dicLong(aktDic, artkey::kPreiseinheit));
}

// Purchase price to set against the current sale price row, with the supplier factor applied.
// Quantity and price unit come from the fields as typed, saved or not, while the purchase prices
// come from the record.
Amount ClEditArtikel::marginEk() const
{
    // Row 0 counts as quantity 1. An empty field reads as 0 and is also taken as 1, so no
    // calculation runs with a quantity or unit of 0.
    qint64 q = akt_vk == 0 ? 1 : anz_but[size_t(akt_vk)]->text().toLongLong();
    if (q == 0)
        q = 1;
    qint64 u = preiseinheitField->text().toLongLong();
    if (u == 0)
        u = 1;
    const bool euro = dicBool(aktDic, artkey::kEuro);
    // The quantity is passed on times 100: a typed 10 becomes 1000.
    return applyLiefFaktor(aktDic, calcEkNetto(aktDic, euro, -1, q * 100, double(u)));
}

// Recomputes the margin of row akt_vk as net sale price minus marginEk(). With net 100,00 and
// purchase 60,00 the margin is 40,00: 40 % of the sale price, or 66,67 % of the purchase price
// when GewinnProzAufEK is on. Callers set akt_vk and brutto[] first, because both are read here.
void ClEditArtikel::set_spanne()
{
    spanneTxt->setText(fmt("Gewinnspanne VK %ld:", akt_vk + 1));
    const size_t row = size_t(akt_vk);
    last_netto[row] = netOf(brutto[row]);
    const Amount ek = marginEk();
    const Amount net = last_netto[row];
    const Amount margin = net - ek;
    // Without a sale price the field is left blank, as the difference would just be the purchase
    // price with a minus sign.
    setFieldAmount(spanneEuroField, net == 0 ? 0 : margin);
    if (net == 0)
        spanneEuroField->clear();
    // The preference picks what the percentage refers to. A base of 0 empties the field instead of
    // dividing by it.
    const Amount base = prefBool(QStringLiteral("GewinnProzAufEK"), false) ? ek : net;
    // Shown to two places: the field is read back only when the user types.
    spanneProzField->setText(base == 0 ? QString()
                                       : decimalText(std::round(double(margin) * 10000.0 / double(base)) / 100.0));
}

// The typed gross price is kept as it is and the net price follows from it. akt_vk moves to this
// row first, since set_spanne works on that row and also brings last_netto up to date.
void ClEditArtikel::changeBrutto(int row)
{
    akt_vk = row;
    brutto[size_t(row)] = fieldAmount(bruttotab[size_t(row)]);
    setFieldAmount(nettotab[size_t(row)], netOf(brutto[size_t(row)]));
    set_spanne();
}

void ClEditArtikel::changeNetto(int row)
{
    akt_vk = row;
    const Amount net = fieldAmount(nettotab[size_t(row)]);
    // Gross is rebuilt only for a net price that really changed. At 19 % a gross of 9,99 shows as
    // net 8,39, and 8,39 turned back gives 9,98, so merely leaving the net field would otherwise
    // lower the gross price by a cent.
    if (net != last_netto[size_t(row)]) {
        brutto[size_t(row)] = grossOf(net);
        setFieldAmount(bruttotab[size_t(row)], brutto[size_t(row)]);
        last_netto[size_t(row)] = net;
    }
    set_spanne();
}

// Applies the picked VAT rate to the five prices. The slot is stored first because netOf and
// grossOf read it from the record.
void ClEditArtikel::changeMwstsatz()
{
    setDicLong(aktDic, artkey::kMwstIdx, mwstPopup->currentData().toLongLong());
    for (size_t i = 0; i < 5; ++i) {
        // The check decides which side stays. Going from 19 % to 7 %, a kept net of 100,00 moves
        // gross from 119,00 to 107,00; a kept gross of 119,00 moves net from 100,00 to 111,21.
        if (saveVKNettoCheck->isChecked()) {
            brutto[i] = grossOf(fieldAmount(nettotab[i]));
            setFieldAmount(bruttotab[i], brutto[i]);
        } else {
            setFieldAmount(nettotab[i], netOf(brutto[i]));
        }
    }
    set_spanne();
}

// Works back from a typed margin: purchase price plus margin gives the net price, and gross and
// percentage follow. With purchase 60,00 a margin of 40,00 gives net 100,00. The percentage is
// computed here and not through set_spanne, which would also rewrite the field being typed in.
void ClEditArtikel::changeSpanneEuro()
{
    const Amount margin = fieldAmount(spanneEuroField);
    // In the fifth row an empty margin leaves the price alone. In the other rows it counts as 0
    // and sets the net price to the purchase price.
    if (margin == 0 && akt_vk == 4 && spanneEuroField->text().isEmpty())
        return;
    const Amount ek = marginEk();
    const Amount net = ek + margin;
    const size_t row = size_t(akt_vk);
    brutto[row] = grossOf(net);
    setFieldAmount(nettotab[row], net);
    setFieldAmount(bruttotab[row], brutto[row]);
    last_netto[row] = net;
    const Amount base = prefBool(QStringLiteral("GewinnProzAufEK"), false) ? ek : net;
    spanneProzField->setText(base == 0 ? QString() : decimalText(double(margin) * 100.0 / double(base)));
}

// Works back from a typed percentage to margin, net and gross price of the current row, leaving
// the percentage field as typed unless it has to be capped.
void ClEditArtikel::changeSpanneProz()
{
    // A percentage needs a purchase price to build on; when the supplier's first one is 0, the
    // sale price is left untouched.
    if (getEkPreis(aktDic, aktLiefPos, 0) == 0)
        return;
    double p = parseDecimal(spanneProzField->text()) / 100.0;
    if (p == 0.0 && akt_vk == 4 && spanneProzField->text().isEmpty())
        return;
    const bool onEk = prefBool(QStringLiteral("GewinnProzAufEK"), false);
    // A margin of 100 % of the sale price would make the division below run into 0, so it is
    // capped at 99,99 %. On the purchase price 100 % and more are valid.
    if (!onEk && p >= 1.0) {
        errorBox(QStringLiteral("||Der Gewinn auf den VK-Preis muss < 100% sein"));
        spanneProzField->setText(decimalText(99.99));
        p = 0.9999;
    }
    // Turns a share of the sale price into a markup on the purchase price. For 20 % this is 0,2 /
    // 0,8 = 0,25, so a purchase price of 80,00 gets a margin of 20,00 and a net price of 100,00,
    // of which 20,00 is 20 %.
    if (!onEk)
        p = p / (1.0 - p);
    const Amount ek = marginEk();
    const Amount margin = cutToInteger(p * double(ek));
    const size_t row = size_t(akt_vk);
    setFieldAmount(spanneEuroField, margin);
    setFieldAmount(nettotab[row], ek + margin);
    last_netto[row] = ek + margin;
    brutto[row] = grossOf(ek + margin);
    setFieldAmount(bruttotab[row], brutto[row]);
}

// Lets the user edit the bundle's members and, if the preference is on, takes their sums over as
// this article's prices and weight.
void ClEditArtikel::changeBundle()
{
    const Array members = dicArray(aktDic, artkey::kBundleArray);
    ClBundleListbox box(this);
    box.openBundleBox(members, -1, dicBool(aktDic, artkey::kNetto), aktDic, true);
    if (box.exitButton == 0 && prefBool(QStringLiteral("BundleCalcPrice"), false))
        takeBundleSums();
    // A bundle without members leaves no empty array behind in the record.
    if (members.count() == 0)
        aktDic.remove(artkey::kBundleArray);
    showCountTitles();
}

// Puts the sums of the members into the first sale price, the first purchase price of the current
// supplier and the weight. Purchase price and weight go straight into the record; the sale price
// goes into the fields and reaches the record in readFields.
void ClEditArtikel::takeBundleSums()
{
    const bool net = dicBool(aktDic, artkey::kNetto);
    const bool euro = dicBool(aktDic, artkey::kEuro);
    const BundleSums sums = calcBundleSumme(aktDic, euro, net, 0.0, -1, false);
    // The sale sum is net or gross according to the flag passed to calcBundleSumme, so it is
    // converted only when it is net.
    brutto[0] = net ? grossOf(sums.sale) : sums.sale;
    last_netto[0] = netOf(brutto[0]);
    setFieldAmount(nettotab[0], last_netto[0]);
    setFieldAmount(bruttotab[0], brutto[0]);
    // Each supplier row states whether its purchase prices are stored gross, and the sum has to be
    // written in that form.
    const bool ekGross = getLiefLong(aktDic, aktLiefPos, artkey::kSaveEkBrutto) != 0;
    setEkPreis(aktDic, aktLiefPos, 0, ekGross ? grossOf(sums.purchase) : sums.purchase);
    // setEkPreis changes the record without telling the table or the popup, which both show this
    // price, so both are refreshed.
    liefPreisModel->showRow(aktDic, aktLiefPos);
    setLieferantenPreisMenu();
    if (sums.weight == 0.0)
        aktDic.remove(QStringLiteral("Gewicht"));
    else
        setDicDouble(aktDic, QStringLiteral("Gewicht"), sums.weight);
    gewichtField->setText(doubleText(sums.weight));
    // The sums went into the first price row, so the margin has to be worked out for that row.
    akt_vk = 0;
    set_spanne();
}

// Lists the supplier rows in record order, so that a popup index equals a row number;
// setCurrentIndex below depends on this. Separators and commands therefore have to come after the
// rows.
void ClEditArtikel::setLieferantenPreisMenu()
{
    const Array rows = dicObject(aktDic, artkey::kLiefArray).toArray();
    // Refilling changes the current index several times; the blocker keeps these steps from being
    // signalled as a choice of supplier.
    const QSignalBlocker block(aktLieferantPopup);
    aktLieferantPopup->clear();
    for (qsizetype i = 0; i < rows.count(); ++i) {
        const Dict person = persDicForLink(dicLong(rows.at(i).toDict(), artkey::kLiefLink));
        aktLieferantPopup->addItem(fmt("%@ / %@", amountText(getEkPreis(aktDic, i, 0)),
                                       person ? getPersName1(person, 0) : QStringLiteral("Kein Lieferant")),
                                   qint64(i));
    }
    aktLieferantPopup->addItem(QStringLiteral("------------"), qint64(kSeparatorItem));
    aktLieferantPopup->addItem(QStringLiteral("Neuer Lieferant"), qint64(kNewEntryItem));
    aktLieferantPopup->addItem(QStringLiteral("Lieferant löschen"), qint64(kEntryListItem));
    aktLieferantPopup->addItem(QStringLiteral("------------"), qint64(kSeparatorItem));
    aktLieferantPopup->setCurrentIndex(int(aktLiefPos));
}

// Shows supplier row aktLiefPos in the fields, the counterpart of getLieferantenBox. It ends with
// the margin, since another supplier brings another purchase price.
void ClEditArtikel::setLieferantenBox()
{
    setLieferantenPreisMenu();
    redrawLiefPopup();
    // With AutorProvision on, the second supplier row uses the order number field for the author's
    // commission. getLieferantenBox has to test the same condition, or a percentage would be
    // stored as an order number.
    const bool autor = prefBool(QStringLiteral("AutorProvision"), false) && aktLiefPos == 1;
    bestellNrTxt->setText(autor ? QStringLiteral("Prov. in %:") : QStringLiteral("Bestellnr.:"));
    bestellNrField->setText(autor ? hundredthsText(dicLong(aktDic, QStringLiteral("AutorProz")))
                                  : getLiefString(aktDic, aktLiefPos, artkey::kBestellNr));
    ekSaveBruttoCheck->setChecked(getLiefLong(aktDic, aktLiefPos, artkey::kSaveEkBrutto) != 0);
    liefPreisModel->showRow(aktDic, aktLiefPos);
    showNumber(liefPEField, getLiefLong(aktDic, aktLiefPos, artkey::kLiefPE));
    showNumber(liefMBMField, getLiefLong(aktDic, aktLiefPos, QStringLiteral("ArtklArtklLiefMBM")));
    liefFaktorField->setText(doubleText(getLiefDouble(aktDic, aktLiefPos, artkey::kLiefFaktor)));
    set_spanne();
}

// Takes the supplier fields back into row aktLiefPos, so it has to run before that position moves.
// Purchase prices are not read here, because the price table writes its cells into the record
// itself.
void ClEditArtikel::getLieferantenBox()
{
    if (dicObject(aktDic, artkey::kLiefArray).toArray().count() == 0 && bestellNrField->text().isEmpty() &&
        liefPEField->text().isEmpty() && liefMBMField->text().isEmpty())
        return; // nothing to keep: no supplier row is made for it
    if (prefBool(QStringLiteral("AutorProvision"), false) && aktLiefPos == 1)
        takeAuthorCommission();
    else
        setLiefString(aktDic, aktLiefPos, artkey::kBestellNr, bestellNrField->text());
    setLiefLong(aktDic, aktLiefPos, artkey::kLiefPE, liefPEField->text().toLongLong());
    setLiefLong(aktDic, aktLiefPos, QStringLiteral("ArtklArtklLiefMBM"), liefMBMField->text().toLongLong());
    changeLiefFaktor();
}

// The author's commission is a percentage like any other: 0 to 100,00 %
// with two decimals at most. A typed value beyond that is refused with its
// reason and the field shows the stored commission again.
void ClEditArtikel::takeAuthorCommission()
{
    const QString key = QStringLiteral("AutorProz");
    const QString typed = bestellNrField->text().trimmed();
    QString refusal;
    // An empty field stands for 0; a typed value is kept in hundredths of a percent, so 12,5 is
    // stored as 1250.
    const std::optional<qint64> percent =
        typed.isEmpty() ? std::optional<qint64>(0) : typedHundredths(typed, HundredthsKind::Percent, &refusal);
    if (percent) {
        setDicLong(aktDic, key, *percent);
        return;
    }
    errorBox(refusal);
    bestellNrField->setText(hundredthsText(dicLong(aktDic, key)));
}

void ClEditArtikel::redrawLiefPopup()
{
    const QSignalBlocker block(lieferant1Popup);
    lieferant1Popup->clear();
    // The blank entry carries link 0, which is what selectByData finds for a row without a
    // supplier.
    lieferant1Popup->addItem(QString(), qint64(0));
    const QString filter = searchwordField->text().trimmed();
    const qint64 current = getLiefLong(aktDic, aktLiefPos, artkey::kLiefLink);
    // The row's own contact comes first whatever the filter, so the popup
    // never shows another supplier than the one stored.
    for (const SupplierChoice &choice : supplierChoices(current, filter))
        lieferant1Popup->addItem(choice.title, choice.link);
    // Sorting starts behind the blank entry and, when the row has a supplier, behind that one too,
    // so both keep their places at the top.
    sortChoices(lieferant1Popup, current != 0 ? 2 : 1);
    selectByData(lieferant1Popup, current);
}

// Stored before the margin is recomputed, as marginEk works on the record and not on this field.
void ClEditArtikel::changeLiefPE()
{
    setLiefLong(aktDic, aktLiefPos, artkey::kLiefPE, liefPEField->text().toLongLong());
    set_spanne();
}

// A factor of 0 is not stored: the key is removed from the supplier row, and no row is made for
// it.
void ClEditArtikel::changeLiefFaktor()
{
    const double factor = parseDecimal(liefFaktorField->text());
    if (factor != 0.0)
        setLiefDouble(aktDic, aktLiefPos, artkey::kLiefFaktor, factor);
    else if (const Dict row = dicObject(aktDic, artkey::kLiefArray).toArray().at(aktLiefPos).toDict())
        row.remove(artkey::kLiefFaktor);
}

// The fields still belong to the old row, so they are taken back before aktLiefPos moves. The
// other way round, the old supplier's values would overwrite those of the new one.
void ClEditArtikel::changeAktLieferant(qint64 row)
{
    getLieferantenBox();
    aktLiefPos = row;
    setDicLong(aktDic, artkey::kAktLiefPos, row);
    setLieferantenBox();
}

// Appends a supplier row and makes it the current one, after the fields of the old row have been
// taken back.
void ClEditArtikel::newLieferant()
{
    getLieferantenBox();
    const Array rows = dicArray(aktDic, artkey::kLiefArray);
    const Dict row = Dict::make();
    setDicBool(row, artkey::kSaveEkBrutto, prefBool(QStringLiteral("NeuerLiefEkBrutto"), false));
    // The row starts with one empty price, so the table has a first line to type into.
    dicArray(row, artkey::kEkArray).append(Value(Dict::make()));
    rows.append(Value(row));
    aktLiefPos = rows.count() - 1;
    setDicLong(aktDic, artkey::kAktLiefPos, aktLiefPos);
    setLieferantenBox();
}

void ClEditArtikel::deleteLieferant()
{
    const Array rows = dicObject(aktDic, artkey::kLiefArray).toArray();
    if (rows.count() < 2) {
        // Picking the delete command left the popup on that command; it goes back to the current
        // supplier.
        aktLieferantPopup->setCurrentIndex(int(aktLiefPos));
        errorBox(QStringLiteral("Ein Lieferant muss vorhanden bleiben"));
        return;
    }
    // The fields are not taken back here, and must not be once the row is gone: they would land in
    // the row that moves up. Of three rows, deleting index 1 leaves the former third one current,
    // while deleting index 2 goes back to index 0.
    rows.removeAt(aktLiefPos);
    if (aktLiefPos >= rows.count())
        aktLiefPos = 0;
    setDicLong(aktDic, artkey::kAktLiefPos, aktLiefPos);
    setLieferantenBox();
}

void ClEditArtikel::addPreis()
{
    // The popup is rebuilt afterwards because adding a price can also make the supplier row when
    // there is none yet.
    liefPreisModel->addPrice();
    setLieferantenPreisMenu();
}

void ClEditArtikel::removePreis()
{
    const QModelIndexList rows = liefPreisTV->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        errorBox(QStringLiteral("Bitte erst einen Preis markieren"));
        return;
    }
    if (!askDelete(rows.size()))
        return;
    const int row = rows.first().row();
    // Price 0 is the one shown in the supplier popup and checked on saving, so it stays. The model
    // refuses to remove it as well.
    if (row == 0) {
        errorBox(QStringLiteral("Der erste Preis kann nicht gelöscht werden"));
        return;
    }
    liefPreisModel->removePrice(row);
    set_spanne();
}

// Opens the supplier's page for the order number as it stands in the field, saved or not. Without
// a supplier row or a linked contact nothing happens.
void ClEditArtikel::callHelmbrachWebsite()
{
    if (dicObject(aktDic, artkey::kLiefArray).toArray().count() == 0)
        return;
    const Dict supplier = persDicForLink(getLiefLong(aktDic, aktLiefPos, artkey::kLiefLink));
    if (!supplier)
        return;
    const std::optional<QUrl> url = supplierArticleUrl(PersonView(supplier).url(), bestellNrField->text());
    if (!url) {
        errorBox(QStringLiteral("||Die Website des Lieferanten ist keine gültige Web-Adresse"));
        return;
    }
    platform::workspace().openUrl(*url);
}

} // namespace orv
