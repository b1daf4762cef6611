#include "articles/ArtikelImport.h"

#include "articles/ArtikelImportLines.h"
#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
#include "articles/ClArtikel.h"
#include "articles/ContactLookup.h"
#include "contacts/PersonStore.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/money/Currency.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/text/Format.h"
#include "core/text/ImportFields.h"

#include <QHash>

namespace orv {

namespace {

void progress(const QString &text, bool show)
{
    if (ClArtikel::adr4c()->hooks.progress)
        ClArtikel::adr4c()->hooks.progress(text, show);
}

void noteProblems(QStringList *problems, qint64 lineNo, const QStringList &unreadable)
{
    for (const QString &u : unreadable)
        *problems << fmt("Zeile %ld: %@", lineNo, u);
}

// The VAT slot of the firm that holds the rate, or -1.
int vatSlotOfRate(qint64 rate)
{
    for (int slot = 0; slot < int(firmState.vatTable.size()); ++slot)
        if (firmState.vatTable[size_t(slot)] == rate)
            return slot;
    return -1;
}

void setCurrencyAndNetto(const Dict &a, bool netto)
{
    setDicBool(a, artkey::kEuro, firmIsEuro());
    if (netto)
        setDicBool(a, artkey::kNetto, true);
}

void setSupplierByNumber(const Dict &a, const QString &liefNr)
{
    if (liefNr.isEmpty())
        return;
    const Dict supplier = findPersByNr(liefNr, Dict());
    if (!supplier)
        return;
    setLiefLong(a, 0, artkey::kLiefLink, dicLong(supplier, artkey::kLink));
    setLiefString(a, 0, artkey::kLiefName, contactDisplayName(supplier));
}

// Fills the article from a line of the 14-field layout; false after the
// box when the VAT rate is none of the firm's.
bool fillFromTextLine(const Dict &a, const ArticleTextLine &l, qint64 lineNo)
{
    const int slot = vatSlotOfRate(l.vatRate);
    if (slot < 0) {
        errorBox(fmt("||Mwstsatz %g%% in Zeile %ld ist nicht eingestellt", double(l.vatRate) / 100.0, lineNo));
        return false;
    }
    setDicStr(a, artkey::kBezeich, l.bezeich);
    for (int row = 0; row < 3; ++row)
        setVkPreis(a, row, l.vk[size_t(row)]);
    setEkPreis(a, 0, 0, l.ek);
    setVkAnzahl(a, 1, l.vkAnzahl[0]);
    setVkAnzahl(a, 2, l.vkAnzahl[1]);
    setDicLong(a, artkey::kMwstIdx, slot);
    setDicStr(a, artkey::kNr, l.nr);
    setLiefString(a, 0, artkey::kBestellNr, l.bestellNr);
    setSupplierByNumber(a, l.liefNr);
    setDicLong(a, artkey::kBestand, l.bestand);
    setDicLong(a, artkey::kSollMan, l.sollMan);
    setCurrencyAndNetto(a, prefBool(QStringLiteral("DefaultNetto"), false));
    return true;
}

} // namespace

ArtikelImportCount importArtikelText(const QString &text, bool newNumbers)
{
    ClArtikel &store = *ClArtikel::adr4c();
    const bool matchByNumber = prefBool(QStringLiteral("ArtklImportNrAbgleich"), false);
    if (matchByNumber)
        g.fieldSeparator = QStringLiteral("\t");
    progress(QStringLiteral("Importiere Artikel"), true);
    ArtikelImportCount count;
    QStringList problems;
    TextRange range{0, text.size()};
    TextRange line;
    for (qint64 lineNo = 1; nextImportLine(text, range, &line); ++lineNo) {
        if (lineNo % 100 == 1)
            progress(fmt("%4ld. Zeile ", lineNo), true);
        if (matchByNumber) {
            const ArticleMatchLine l = readArticleMatchLine(text, line);
            noteProblems(&problems, lineNo, l.unreadable);
            Dict a = findArtklByNr(l.nr, false);
            if (a) {
                store.setChanged(a);
                ++count.changed;
            } else {
                a = newArtikelDic(Dict(), true, true);
                setDicStr(a, artkey::kNr, l.nr);
                ++count.created;
            }
            setDicStr(a, artkey::kBezeich, l.bezeich);
            if (l.unreadable.isEmpty())
                setEkPreis(a, 0, 0, l.ek);
            if (prefBool(QStringLiteral("DefaultNetto"), false))
                setDicBool(a, artkey::kNetto, true);
            continue;
        }
        const ArticleTextLine l = readArticleTextLine(text, line);
        const Dict a = newArtikelDic(Dict(), true, true);
        if (!fillFromTextLine(a, l, lineNo)) {
            removeArtikel(a, false, true, false);
            break;
        }
        if (newNumbers) {
            a.remove(artkey::kNr);
            set_artkl_nr(a, true);
        } else if (findArtklByNr(l.nr, false, a)) {
            removeArtikel(a, false, true, false);
            errorBox(fmt("||Artikelnummer %@ in Zeile %ld ist doppelt", l.nr, lineNo));
            break;
        }
        noteProblems(&problems, lineNo, l.unreadable);
        ++count.created;
    }
    progress(QStringLiteral("Artikel sind importiert"), false);
    reportImportProblems(problems);
    return count;
}

namespace {

// The supplier's articles by order number (row 0), kept up to date as the
// import makes new ones. Deleted articles are left out.
class SupplierIndex {
public:
    explicit SupplierIndex(qint64 supplier) : supplier_(supplier)
    {
        for (const Value &v : ClArtikel::adr4c()->data().items()) {
            const Dict a = v.toDict();
            if (!dicBool(a, artkey::kDeleted) && getLiefLong(a, 0, artkey::kLiefLink) == supplier_)
                byNumber_.insert(getLiefString(a, 0, artkey::kBestellNr), a);
        }
    }
    Dict find(const QString &nr) const { return byNumber_.value(nr); }
    void add(const QString &nr, const Dict &a) { byNumber_.insert(nr, a); }

private:
    qint64 supplier_;
    QHash<QString, Dict> byNumber_;
};

void setDatanormPrice(const Dict &a, int kind, qint64 price)
{
    if (kind == 1)
        setVkPreis(a, 0, price);
    else if (kind == 2)
        setEkPreis(a, 0, 0, price);
}

} // namespace

bool datanormSupplierChosen(qint64 supplierLink)
{
    if (supplierLink != 0)
        return true;
    errorBox(QStringLiteral("Bitte erst in der Personen-Liste einen Lieferanten markieren"));
    return false;
}

ArtikelImportCount importDatanorm(const QString &text, qint64 supplierLink)
{
    ArtikelImportCount count;
    if (!datanormSupplierChosen(supplierLink))
        return count;
    ClArtikel &store = *ClArtikel::adr4c();
    g.fieldSeparator = QStringLiteral(";");
    progress(QStringLiteral("Importiere Artikel"), true);
    SupplierIndex index(supplierLink);
    Dict current;
    QStringList problems;
    TextRange range{0, text.size()};
    TextRange line;
    bool stop = false;
    for (qint64 lineNo = 1; !stop && nextImportLine(text, range, &line); ++lineNo) {
        if (lineNo % 1000 == 0)
            progress(fmt("%4ld. Zeile ", lineNo), true);
        const DatanormRecord r = readDatanormRecord(text, line);
        noteProblems(&problems, lineNo, r.unreadable);
        switch (r.kind) {
        case DatanormRecord::Kind::A: {
            current = index.find(r.nr);
            if (current) {
                store.setChanged(current);
                ++count.changed;
            } else {
                current = newArtikelDic(Dict(), true, true);
                index.add(r.nr, current);
                ++count.created;
            }
            setDicStr(current, artkey::kNr, r.nr);
            setLiefString(current, 0, artkey::kBestellNr, r.nr);
            setDicStr(current, artkey::kBezeich, fmt("%@/%@", r.text1, r.text2));
            if (r.priceUnit != 0) {
                setDicLong(current, artkey::kPreiseinheit, r.priceUnit);
                setLiefLong(current, 0, artkey::kLiefPE, r.priceUnit);
            }
            setDicStr(current, QStringLiteral("ArtkllEinheit"), r.unit);
            if (r.unreadable.isEmpty())
                setDatanormPrice(current, r.priceKind, r.price);
            setCurrencyAndNetto(current, true);
            setLiefLong(current, 0, artkey::kLiefLink, supplierLink);
            break;
        }
        case DatanormRecord::Kind::B:
            // Extra data of the article of the A record before it.
            if (current && (r.nr.isEmpty() || r.nr == dicString(current, artkey::kNr))) {
                setDicStr(current, QStringLiteral("ArtklEAN"), r.ean);
                setLiefLong(current, 0, artkey::kLiefLink, supplierLink);
            }
            break;
        case DatanormRecord::Kind::P:
            for (const DatanormRecord::Price &p : r.prices) {
                if (p.nr.isEmpty() || !p.readable)
                    continue;
                const Dict a = index.find(p.nr);
                if (a) {
                    setDatanormPrice(a, p.kind, p.price);
                    store.setChanged(a);
                } else if (askBox(fmt("Keine Stammdaten für Artikel-Nr.\n\n%@\n\nvorhanden.", p.nr),
                                  QStringLiteral("Abbrechen"), QString(), QStringLiteral("Überspringen")) == 1) {
                    stop = true;
                    break;
                }
            }
            break;
        case DatanormRecord::Kind::Other: break;
        }
    }
    progress(QStringLiteral("Artikel sind importiert"), false);
    reportImportProblems(problems);
    return count;
}

} // namespace orv
