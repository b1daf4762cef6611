/*
 * Reads and writes the nested rows of a sparse article dictionary by index. Readers go through
 * rowAt, which gives a null row for whatever is missing, so lookups can be chained over several
 * levels without a test at each. Setters go through rowMade, which fills the array up to the index
 * and hands back the row inside it, so a write can lengthen the arrays. The stock functions at the
 * end read plain fields of the article.
 */
#include "articles/ArtikelRecord.h"

#include "core/money/AmountText.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/text/Format.h"
#include "framework/ListFunctions.h"

namespace orv {

namespace {

// Row i of the array under key, or null; never creates anything.
Dict rowAt(const Dict &dic, const QString &key, qsizetype i)
{
    if (i < 0)
        return {};
    return dicObject(dic, key).toArray().at(i).toDict();
}

// Row i of the array under key, appending empty rows up to i first.
Dict rowMade(const Dict &dic, const QString &key, qsizetype i)
{
    if (!dic || i < 0)
        return {};
    // The array must be the one held by dic, or the appended rows would be lost. With one row
    // present and i = 2, two empty rows are added.
    const Array rows = dicArray(dic, key);
    while (rows.count() <= i)
        rows.append(Value(Dict::make()));
    Dict row = rows.at(i).toDict();
    if (!row) { // a damaged row that is no dictionary
        row = Dict::make();
        rows.replace(i, Value(row));
    }
    return row;
}

} // namespace

const QStringList &articleKindNames()
{
    // The position in the list is the kind's number, so an entry may be renamed but not moved or
    // left out; kind 0 has an empty name.
    static const QStringList names = {
        QString(),
        QStringLiteral("Trennfeld"),
        QStringLiteral("Kalk 250"),
        QStringLiteral("Inkjet Kalk"),
        QStringLiteral("Laser Kalk"),
        QStringLiteral("Dienstleistung"),
        QStringLiteral("Zeitartikel"),
        QStringLiteral("Ausweis"),
        QStringLiteral("Teilsumme"),
        QStringLiteral("Sonderart 1"),
        QStringLiteral("Sonderart 2"),
    };
    return names;
}

bool kindHasNoPrice(qint64 kind) { return kind == kKindSeparator || kind == kKindSubtotal; }

Amount getVkPreis(const Dict &article, qsizetype row)
{
    return dicLongLong(rowAt(article, artkey::kVkArray, row), artkey::kPreis);
}

void setVkPreis(const Dict &article, qsizetype row, Amount price)
{
    if (price == 0 && !rowAt(article, artkey::kVkArray, row))
        return;
    setDicLong(rowMade(article, artkey::kVkArray, row), artkey::kPreis, price);
}

Quantity getVkAnzahl(const Dict &article, qsizetype row)
{
    return dicLongLong(rowAt(article, artkey::kVkArray, row), artkey::kAnzahl);
}

void setVkAnzahl(const Dict &article, qsizetype row, Quantity quantity)
{
    // A 0 for a row beyond the end adds no row. With one row present, a 0 for row 3 changes
    // nothing, while a 5 fills the array up to four rows.
    if (quantity == 0 && !rowAt(article, artkey::kVkArray, row))
        return;
    setDicLong(rowMade(article, artkey::kVkArray, row), artkey::kAnzahl, quantity);
}

Amount getEkPreis(const Dict &article, qsizetype liefRow, qsizetype scaleRow)
{
    return dicLongLong(rowAt(rowAt(article, artkey::kLiefArray, liefRow), artkey::kEkArray, scaleRow),
                       artkey::kEkPreis);
}

void setEkPreis(const Dict &article, qsizetype liefRow, qsizetype scaleRow, Amount price)
{
    // There is no test for 0 here, unlike in setVkPreis: in an article without suppliers, supplier
    // row 1 and scale row 2 make two supplier rows and, in the second, three scale rows, whatever
    // the price.
    setDicLong(rowMade(rowMade(article, artkey::kLiefArray, liefRow), artkey::kEkArray, scaleRow), artkey::kEkPreis,
               price);
}

qint64 getLiefLong(const Dict &article, qsizetype liefRow, const QString &key)
{
    return dicLongLong(rowAt(article, artkey::kLiefArray, liefRow), key);
}

double getLiefDouble(const Dict &article, qsizetype liefRow, const QString &key)
{
    return dicDouble(rowAt(article, artkey::kLiefArray, liefRow), key);
}

QString getLiefString(const Dict &article, qsizetype liefRow, const QString &key)
{
    return dicString(rowAt(article, artkey::kLiefArray, liefRow), key);
}

void setLiefLong(const Dict &article, qsizetype liefRow, const QString &key, qint64 value)
{
    setDicLong(rowMade(article, artkey::kLiefArray, liefRow), key, value);
}

void setLiefDouble(const Dict &article, qsizetype liefRow, const QString &key, double value)
{
    setDicDouble(rowMade(article, artkey::kLiefArray, liefRow), key, value);
}

void setLiefString(const Dict &article, qsizetype liefRow, const QString &key, const QString &value)
{
    setDicStr(rowMade(article, artkey::kLiefArray, liefRow), key, value);
}

void setLiefSaveEkBrutto(const Dict &article, qsizetype liefRow, bool flag)
{
    setLiefLong(article, liefRow, artkey::kSaveEkBrutto, flag ? 1 : 0);
}

Dict currentLiefRow(const Dict &article)
{
    return rowAt(article, artkey::kLiefArray, dicLong(article, artkey::kAktLiefPos));
}

QString getLiefBestellNr(const Dict &article, qint64 liefLink, qsizetype *rowIdx)
{
    // The current row is the fallback when no link is given or none matches, and *rowIdx does not
    // tell the two cases apart. With supplier links 7, 9, 9 and current row 0, link 9 gives row 1
    // and link 5 gives row 0.
    qsizetype used = dicLong(article, artkey::kAktLiefPos);
    if (liefLink > 0) {
        const QList<Value> &rows = dicObject(article, artkey::kLiefArray).toArray().items();
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (dicLongLong(rows.at(i).toDict(), artkey::kLiefLink) == liefLink) {
                used = i;
                break;
            }
    }
    if (rowIdx)
        *rowIdx = used;
    return getLiefString(article, used, artkey::kBestellNr);
}

AttrString getArtklInfotext(const Dict &article, qint64 textLink)
{
    const Array texts = dicObject(article, artkey::kTextArray).toArray();
    // 0 takes the first entry by position, whatever its link; another value is looked up by link.
    const Dict entry = textLink == 0 ? texts.at(0).toDict() : dic4Link(texts, textLink);
    return dicAttrString(entry, artkey::kTextText);
}

void setArtklInfotext(const Dict &article, qint64 textLink, const AttrString &text)
{
    Dict entry;
    if (textLink < 1) {
        entry = rowMade(article, artkey::kTextArray, 0);
        // An existing first text keeps its link and name; only an entry without a link gets these
        // defaults.
        if (!entry.contains(artkey::kLink)) {
            setDicLong(entry, artkey::kLink, 1);
            setDicStr(entry, QStringLiteral("Name"), QStringLiteral("Infotext Name 1"));
        }
    } else {
        // A link that is not there gives null, and the text is then not stored; no entry is made
        // for it.
        entry = dic4Link(dicObject(article, artkey::kTextArray).toArray(), textLink);
    }
    if (entry)
        setDicObject(entry, artkey::kTextText, text.text.isEmpty() ? Value() : Value(text));
}

Quantity getSollBestand(const Dict &article)
{
    return dicLongLong(article,
                       prefLong(QStringLiteral("SollIntervall"), 0) != 0 ? artkey::kSollAuto : artkey::kSollMan);
}

QString bestandText(const Dict &article)
{
    // A negative manual target stands for no stock keeping, even while getSollBestand answers from
    // the automatic target.
    if (dicLongLong(article, artkey::kSollMan) < 0)
        return QString();
    const qint64 auftrag = dicLongLong(article, artkey::kAuftrag);
    const qint64 bestellt = dicLongLong(article, artkey::kBestellt);
    // Open orders and purchases appear only when not 0: stock 12.5, no orders and 2 purchased give
    // " (12.5+2)".
    return fmt(" (%@%@%@)", quantityText(dicLongLong(article, artkey::kBestand)),
               auftrag ? u'-' + quantityText(auftrag) : QString(), bestellt ? u'+' + quantityText(bestellt) : QString());
}

} // namespace orv
