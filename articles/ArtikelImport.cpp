/*
 * Turns the lines of an article file or a supplier's Datanorm file into new or changed article
 * records. Both imports run the same loop: ask the progress window, take the next line, then
 * either refuse it with a reason or read it into typed values and write these to a record. Number
 * indexes replace searches and must be told of new articles as the loop makes them. The separator
 * in `g.fieldSeparator` has to be right before the first line is read. Refused lines and
 * unreadable values are gathered on the way and reported at the end. Nothing is taken back after a
 * cancel or a stop.
 */
#include "articles/ArtikelImport.h"

#include "articles/ArtikelImportLines.h"
#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
#include "articles/ClArtikel.h"
#include "articles/ContactLookup.h"
#include "contacts/ClPerson.h"
#include "contacts/PersonNumbers.h"
#include "contacts/PersonStore.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/log/MessageList.h"
#include "core/money/Currency.h"
#include "core/record/Accessors.h"
#include "core/record/ListLink.h"
#include "core/record/PrefAccessors.h"
#include "core/text/DecimalText.h"
#include "core/text/Format.h"
#include "core/text/ImportFields.h"
#include "core/text/TextLimits.h"
#include "framework/RecordNumberIndex.h"

#include <QHash>

namespace orv {

namespace {

// For lines that are imported all the same; refuseUnreadable puts the same text into the list of
// lines that are not.
void noteProblems(QStringList *problems, qint64 lineNo, const QStringList &unreadable)
{
    for (const QString &u : unreadable)
        *problems << fmt("Zeile %ld: %@", lineNo, u);
}

// A line with values that could not be read is listed with the refused
// lines, its reasons named; true when there were such values.
bool refuseUnreadable(QStringList *refused, qint64 lineNo, const QStringList &unreadable)
{
    for (const QString &u : unreadable)
        *refused << fmt("Zeile %ld: %@", lineNo, u);
    return !unreadable.isEmpty();
}

// The VAT slot of the firm that holds the rate, or -1.
int vatSlotOfRate(qint64 rate)
{
    // Rates are whole hundredths of a percent and compared exactly, so 19 % has to stand in the
    // table as 1900. If two slots hold the same rate, the lower one is taken.
    for (int slot = 0; slot < int(firmState.vatTable.size()); ++slot)
        if (firmState.vatTable[size_t(slot)] == rate)
            return slot;
    return -1;
}

void setCurrencyAndNetto(const Dict &a, bool netto)
{
    // The net flag is set but never cleared: with `netto` false, a flag the article already has
    // stays as it is.
    setDicBool(a, artkey::kEuro, firmIsEuro());
    if (netto)
        setDicBool(a, artkey::kNetto, true);
}

void setSupplierByNumber(const Dict &a, const QString &liefNr)
{
    if (liefNr.isEmpty())
        return;
    // An unknown number is no error: the article then simply gets no supplier link or name from
    // the line.
    const Dict supplier = findPersByNr(liefNr, Dict());
    if (!supplier)
        return;
    setLiefLong(a, 0, artkey::kLiefLink, dicLong(supplier, artkey::kLink));
    setLiefString(a, 0, artkey::kLiefName, contactDisplayName(supplier));
}

// Fills the article from a line of the 14-field layout whose VAT rate is
// one of the firm's.
void fillFromTextLine(const Dict &a, const ArticleTextLine &l)
{
    // The import has already checked the rate with the same function, so this is a valid slot.
    // Without that check -1 would be stored as the VAT index.
    const int slot = vatSlotOfRate(l.vatRate);
    setDicStr(a, artkey::kBezeich, l.bezeich);
    for (int row = 0; row < 3; ++row)
        setVkPreis(a, row, l.vk[size_t(row)]);
    setEkPreis(a, 0, 0, l.ek);
    // Row 0 is VK1, for which the file has no minimum quantity, so the two quantities belong to
    // rows 1 and 2.
    setVkAnzahl(a, 1, l.vkAnzahl[0]);
    setVkAnzahl(a, 2, l.vkAnzahl[1]);
    setDicLong(a, artkey::kMwstIdx, slot);
    setDicStr(a, artkey::kNr, l.nr);
    setLiefString(a, 0, artkey::kBestellNr, l.bestellNr);
    setSupplierByNumber(a, l.liefNr);
    setDicLong(a, artkey::kBestand, l.bestand);
    setDicLong(a, artkey::kSollMan, l.sollMan);
    setCurrencyAndNetto(a, prefBool(QStringLiteral("DefaultNetto"), false));
}

} // namespace

namespace {

// Numbers and Links kept for one import: no pass over every article per line.
// The contacts' numbers serve the supplier field of each line.
class ImportIndexes {
public:
    ImportIndexes()
        : numbers_(ClArtikel::adr4c()->data(), artkey::kNr, &artklNumberValue, Qt::CaseSensitive),
          contacts_(ClPerson::adr4c()->data(), QStringLiteral("Nr"), &leadingInteger, Qt::CaseInsensitive)
    {
        // The addresses of the members are registered for lookups made outside this class. Two
        // objects must not live at once, because the destructor clears the registration and does
        // not bring back an earlier one.
        setArtikelNumberIndex(&numbers_);
        setPersonNumberIndex(&contacts_);
    }
    ~ImportIndexes()
    {
        // The body of the destructor runs before the members are destroyed, so no registered
        // pointer outlives its index.
        setArtikelNumberIndex(nullptr);
        setPersonNumberIndex(nullptr);
    }
    // A copy would clear the registration on its own destruction while the first object still
    // needs it.
    ImportIndexes(const ImportIndexes &) = delete;
    ImportIndexes &operator=(const ImportIndexes &) = delete;
    RecordNumberIndex &numbers() { return numbers_; }

private:
    ListLinkBatch links_;
    RecordNumberIndex numbers_;
    RecordNumberIndex contacts_;
};

// Why a line can't be read in the layout of `fields` fields, or nothing.
QString refusal(const QString &text, TextRange line, qsizetype fields)
{
    // A line with fewer fields than the layout is accepted. One with more is refused, as an extra
    // separator inside a text shifts the values after it.
    const qsizetype count = importFieldCount(text, line);
    if (count > fields)
        return fmt("%ld Felder, höchstens %ld passen", qint64(count), qint64(fields));
    // A line written with semicolons but read with tabs comes out as one single field. A lone
    // field without another separator in it is let through.
    if (count == 1 && otherSeparatorIn(text, line))
        return QStringLiteral("nur ein Feld: mit einem anderen Trennzeichen geschrieben?");
    if (const QString why = overlongFieldIn(text, line); !why.isEmpty())
        return why;
    return {};
}

// What the user is told at the end of an article import.
void reportEnd(const ArtikelImportCount &count, bool cancelled, bool stopped, const QStringList &refused,
               const QStringList &problems)
{
    if (cancelled)
        errList(fmt("Import abgebrochen: %ld Artikel neu, %ld geändert.", qint64(count.created), qint64(count.changed)),
                MessageColor::Red);
    // A stop has already shown its own box and a cancel its own message, so the box for an empty
    // result is left to imports that ran to the end. The refused lines are listed first because
    // the box points to them.
    if (!cancelled && !stopped && count.created == 0 && count.changed == 0) {
        for (const QString &r : refused)
            errList(r, MessageColor::Red);
        errorBox(refused.isEmpty() ? QStringLiteral("|Die Datei enthält keine Artikel, die importiert werden können.")
                                   : fmt("|Die Datei enthält keine Artikel, die importiert werden können (%ld "
                                         "Zeilen passen nicht zum Format, siehe Meldungsfenster).",
                                         qint64(refused.size())));
        return;
    }
    reportRefusedLines(refused);
    reportImportProblems(problems);
}

// A file that is no text is refused as a whole, with the message.
bool refuseNonText(const QString &text)
{
    if (isImportText(text))
        return false;
    errorBox(QStringLiteral("|Die Datei ist keine Textdatei. Es wurden keine Artikel importiert."));
    return true;
}

} // namespace

// The firm setting decides between two layouts. When lines are matched by number, a line changes
// the article found or makes a new one, and `newNumbers` has no effect. Otherwise an accepted line
// makes a new article, and an unknown VAT rate or a duplicate number ends the loop; the articles
// of the lines before it remain.
ArtikelImportCount importArtikelText(const QString &text, bool newNumbers)
{
    if (refuseNonText(text))
        return {};
    ClArtikel &store = *ClArtikel::adr4c();
    const bool matchByNumber = prefBool(QStringLiteral("ArtklImportNrAbgleich"), false);
    // The match layout is fixed to tabs. The other layout uses whatever separator is set when the
    // import is called.
    if (matchByNumber)
        g.fieldSeparator = QStringLiteral("\t");
    const ImportProgress &progress = store.hooks.importProgress;
    progress.started(QStringLiteral("Importiere Artikel"));
    ImportIndexes indexes;
    RecordNumberIndex &numbers = indexes.numbers();
    ArtikelImportCount count;
    QStringList problems, refused;
    ImportLineNumbers lineNumbers(text);
    TextRange range{0, text.size()};
    TextRange line;
    bool cancelled = false, stopped = false;
    while (true) {
        // Asked before a line is taken, so a cancel can't leave an article half filled.
        if (!progress.advance(range.location, text.size())) {
            cancelled = true;
            break;
        }
        if (!nextImportLine(text, range, &line))
            break;
        const qint64 lineNo = lineNumbers.at(line.location);
        if (const QString why = refusal(text, line, matchByNumber ? 3 : 14); !why.isEmpty()) {
            refused << fmt("Zeile %ld: %@", lineNo, why);
            continue;
        }
        if (matchByNumber) {
            const ArticleMatchLine l = readArticleMatchLine(text, line);
            // The number is the key of the match, so a line without one can neither find an
            // article nor make one that a later line could find.
            if (l.nr.isEmpty()) {
                refused << fmt("Zeile %ld: keine Artikelnummer", lineNo);
                continue;
            }
            Dict a = numbers.find(l.nr);
            // A value that could not be read leaves the article's own; a new
            // article would get none, so its line is not imported.
            if (!a && refuseUnreadable(&refused, lineNo, l.unreadable))
                continue;
            noteProblems(&problems, lineNo, l.unreadable);
            if (a) {
                // Lines are counted, not articles: a number that stands twice in the file and is
                // new to the store gives one created and one changed.
                store.setChanged(a);
                ++count.changed;
            } else {
                a = newArtikelDic(Dict(), true, true);
                setDicStr(a, artkey::kNr, l.nr);
                // The index reads the number from the record, so the number is set first. Adding
                // it at once lets a later line with the same number change this article instead of
                // making a second.
                numbers.add(a);
                ++count.created;
            }
            setDicStr(a, artkey::kBezeich, l.bezeich);
            // A known article whose price field holds "abc" gets the new name but keeps its price,
            // and the line is listed among the problems.
            if (l.unreadable.isEmpty())
                setEkPreis(a, 0, 0, l.ek);
            if (prefBool(QStringLiteral("DefaultNetto"), false))
                setDicBool(a, artkey::kNetto, true);
            continue;
        }
        // Everything that stops the import is checked before the line
        // becomes an article; a line with a value that could not be read
        // would make an article without it (a price of 0,00, no stock).
        const ArticleTextLine l = readArticleTextLine(text, line);
        if (refuseUnreadable(&refused, lineNo, l.unreadable))
            continue;
        // Looked up before newArtikelDic, so a line with an unknown rate leaves no empty article
        // behind. A rate of 700 is shown to the user as 7 %.
        if (vatSlotOfRate(l.vatRate) < 0) {
            errorBox(fmt("||Mwstsatz %@%% in Zeile %ld ist nicht eingestellt", decimalText(double(l.vatRate) / 100.0),
                         lineNo));
            stopped = true;
            break;
        }
        // With `newNumbers` the number in the file is dropped anyway, so a duplicate does no harm.
        // Otherwise this also finds duplicates within the file, because the articles made so far
        // are in the index. Lines without a number pass.
        if (!newNumbers && !l.nr.isEmpty() && numbers.find(l.nr)) {
            errorBox(fmt("||Artikelnummer %@ in Zeile %ld ist doppelt", l.nr, lineNo));
            stopped = true;
            break;
        }
        const Dict a = newArtikelDic(Dict(), true, true);
        fillFromTextLine(a, l);
        if (newNumbers) {
            // fillFromTextLine has written the number of the file; it is removed before the
            // article gets its own.
            a.remove(artkey::kNr);
            set_artkl_nr(a, true);
        }
        // Done after the number is final, since the index takes it from the record.
        numbers.add(a);
        noteProblems(&problems, lineNo, l.unreadable);
        ++count.created;
    }
    // The loop is left by `break` alone, so the progress window is also ended after a cancel or a
    // stop, and before the closing messages.
    progress.finished(QStringLiteral("Artikel sind importiert"));
    reportEnd(count, cancelled, stopped, refused, problems);
    return count;
}

namespace {

// The supplier's articles by order number (row 0), kept up to date as the
// import makes new ones. Deleted articles are left out.
class SupplierIndex {
public:
    explicit SupplierIndex(qint64 supplier) : supplier_(supplier)
    {
        // Where two articles of the supplier share an order number, the later one in the list
        // replaces the earlier, as QHash keeps one value per key.
        for (const Value &v : ClArtikel::adr4c()->data().items()) {
            const Dict a = v.toDict();
            if (!dicBool(a, artkey::kDeleted) && getLiefLong(a, 0, artkey::kLiefLink) == supplier_)
                byNumber_.insert(getLiefString(a, 0, artkey::kBestellNr), a);
        }
    }
    // An unknown number gives an empty Dict, which the callers test as false.
    Dict find(const QString &nr) const { return byNumber_.value(nr); }
    void add(const QString &nr, const Dict &a) { byNumber_.insert(nr, a); }

private:
    qint64 supplier_;
    QHash<QString, Dict> byNumber_;
};

void setDatanormPrice(const Dict &a, int kind, qint64 price)
{
    // Kind 1 is the sale price VK1, kind 2 the purchase price in row 0. With another kind, such as
    // the 0 of an unreadable field, no price is written.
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

// Records are read in file order, and `current` links them: an A record sets it, a following B
// record writes to it. P records find their articles by number and don't touch it. An A record
// counts once and a P record once for each price applied, so `changed` can exceed the number of
// articles.
ArtikelImportCount importDatanorm(const QString &text, qint64 supplierLink)
{
    ArtikelImportCount count;
    if (!datanormSupplierChosen(supplierLink) || refuseNonText(text))
        return count;
    ClArtikel &store = *ClArtikel::adr4c();
    // Must be set before the first record is read, as the fields are split by this global.
    g.fieldSeparator = QStringLiteral(";");
    const ImportProgress &progress = store.hooks.importProgress;
    progress.started(QStringLiteral("Importiere Artikel"));
    ImportIndexes indexes;
    SupplierIndex index(supplierLink);
    Dict current;
    QStringList problems, refused;
    ImportLineNumbers lineNumbers(text);
    TextRange range{0, text.size()};
    TextRange line;
    bool stop = false, cancelled = false;
    while (!stop) {
        if (!progress.advance(range.location, text.size())) {
            cancelled = true;
            break;
        }
        if (!nextImportLine(text, range, &line))
            break;
        const qint64 lineNo = lineNumbers.at(line.location);
        // Read before the checks, because a refused line has to be known as an A record to reset
        // `current`.
        const DatanormRecord r = readDatanormRecord(text, line);
        QString why = overlongFieldIn(text, line);
        if (why.isEmpty() && r.kind == DatanormRecord::Kind::A && r.nr.isEmpty())
            why = QStringLiteral("Satz A ohne Artikelnummer");
        if (!why.isEmpty()) {
            refused << fmt("Zeile %ld: %@", lineNo, why);
            if (r.kind == DatanormRecord::Kind::A)
                current = Dict(); // a B record after it belongs to no article
            continue;
        }
        // An unknown article would be created without the value, so its record is refused. A known
        // one goes on, keeps its own price and is listed as a problem.
        if (r.kind == DatanormRecord::Kind::A && !index.find(r.nr) &&
            refuseUnreadable(&refused, lineNo, r.unreadable)) {
            current = Dict();
            continue;
        }
        noteProblems(&problems, lineNo, r.unreadable);
        switch (r.kind) {
        case DatanormRecord::Kind::A: {
            current = index.find(r.nr);
            if (current) {
                store.setChanged(current);
                ++count.changed;
            } else {
                current = newArtikelDic(Dict(), true, true);
                // A second A record with this number then changes the article instead of creating
                // another.
                index.add(r.nr, current);
                ++count.created;
            }
            // The supplier's number becomes both the article number and the order number, also for
            // an article that had a different number before. The number index is updated after it.
            setDicStr(current, artkey::kNr, r.nr);
            indexes.numbers().add(current);
            setLiefString(current, 0, artkey::kBestellNr, r.nr);
            setDicStr(current, artkey::kBezeich, fmt("%@/%@", r.text1, r.text2));
            // 0 stands for a code without a unit and leaves the article's own; code 2 sets 100 in
            // the article and in its supplier row.
            if (r.priceUnit != 0) {
                setDicLong(current, artkey::kPreiseinheit, r.priceUnit);
                setLiefLong(current, 0, artkey::kLiefPE, r.priceUnit);
            }
            setDicStr(current, QStringLiteral("ArtkllEinheit"), r.unit);
            // One unreadable number in the record is enough to keep the price out, because a price
            // without its kind or unit could be wrong.
            if (r.unreadable.isEmpty())
                setDatanormPrice(current, r.priceKind, r.price);
            setCurrencyAndNetto(current, true);
            setLiefLong(current, 0, artkey::kLiefLink, supplierLink);
            break;
        }
        case DatanormRecord::Kind::B:
            // Extra data of the article of the A record before it.
            if (current && (r.nr.isEmpty() || r.nr == dicString(current, artkey::kNr))) {
                // A B record without a number counts as belonging to the A record before it. One
                // that names another number changes nothing.
                setDicStr(current, QStringLiteral("ArtklEAN"), r.ean);
                setLiefLong(current, 0, artkey::kLiefLink, supplierLink);
            }
            break;
        case DatanormRecord::Kind::P:
            for (const DatanormRecord::Price &p : r.prices) {
                // An unreadable price is passed over alone; the other prices of the same record
                // still apply.
                if (p.nr.isEmpty() || !p.readable)
                    continue;
                const Dict a = index.find(p.nr);
                if (a) {
                    setDatanormPrice(a, p.kind, p.price);
                    store.setChanged(a);
                    ++count.changed;
                } else if (askBox(fmt("Keine Stammdaten für Artikel-Nr.\n\n%@\n\nvorhanden.", p.nr),
                                  QStringLiteral("Abbrechen"), QString(), QStringLiteral("Überspringen")) == 1) {
                    // `break` leaves just the loop over the prices; `stop` then ends the loop over
                    // the lines. With the other answer the next price follows.
                    stop = true;
                    break;
                }
            }
            break;
        case DatanormRecord::Kind::Other: break;
        }
    }
    progress.finished(QStringLiteral("Artikel sind importiert"));
    reportEnd(count, cancelled, stop, refused, problems);
    return count;
}

} // namespace orv
