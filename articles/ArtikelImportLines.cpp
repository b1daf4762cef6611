/*
 * Splits one line of an import file into a typed struct, without touching an article. Each reader
 * walks its line from left to right with a FieldReader, where a call uses up one field, so the
 * order of the calls is the layout of the file. Moving or dropping a call shifts the values after
 * it. Numbers that can't be read are named in the struct's own list, and the caller decides
 * whether the line still counts.
 */
#include "articles/ArtikelImportLines.h"

#include "core/Globals.h"
#include "core/money/TypedHundredths.h"
#include "core/record/Accessors.h"
#include "core/text/Format.h"
#include "core/text/ImportFields.h"

namespace orv {

namespace {

// Reads fields of one line in order and names those that held no number.
class FieldReader {
public:
    // The text and the list are not copied and have to outlive the reader. The range is a copy, so
    // the caller's line stays unchanged.
    FieldReader(const QString &text, TextRange line, QStringList *unreadable)
        : text_(text), range_(line), unreadable_(unreadable)
    {}
    QString text()
    {
        nextField(text_, range_, scratch_, kKey);
        return dicString(scratch_, kKey);
    }
    void skip(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            text();
    }
    // Read exactly: a value with more decimals than hundredths, beyond its
    // limit or with points that may group thousands ("1.000") is named
    // with the reason and read as 0, never rounded or guessed.
    qint64 hundredths(const char *what, HundredthsKind kind)
    {
        QString why;
        // The field is taken as text first, so the reader moves on by one field even when the
        // value is refused.
        const std::optional<qint64> value = fileHundredths(text(), kind, &why);
        if (!value)
            *unreadable_ << QString::fromUtf8(what) + u' ' + why;
        return value.value_or(0);
    }
    qint64 integer(const char *what)
    {
        return checked(what, [&](bool *ok) { return nextFieldInt(text_, range_, Dict(), kKey, ok); });
    }

private:
    template <typename Read> qint64 checked(const char *what, Read read)
    {
        // The position is kept so that a failed field can be read again as text for the message.
        // The second reading works on a copy, and the reader stays behind the field.
        const TextRange before = range_;
        bool ok = true;
        const qint64 value = read(&ok);
        if (!ok) {
            TextRange again = before;
            nextField(text_, again, scratch_, kKey);
            *unreadable_ << fmt("%@ „%@“ ist keine Zahl", QString::fromUtf8(what), dicString(scratch_, kKey));
        }
        return value;
    }

    inline static const QString kKey = QStringLiteral("Feld");
    const QString &text_;
    TextRange range_;
    QStringList *unreadable_;
    Dict scratch_ = Dict::make();
};

qint64 priceUnitOfCode(qint64 code)
{
    // An unlisted code gives 0, which the import takes as "leave the unit alone".
    switch (code) {
    case 1: return 10;
    case 2: return 100;
    case 3: return 1000;
    default: return 0;
    }
}

} // namespace

ArticleTextLine readArticleTextLine(const QString &text, TextRange line)
{
    ArticleTextLine a;
    FieldReader f(text, line, &a.unreadable);
    a.bezeich = f.text();
    for (int i = 0; i < 3; ++i)
        a.vk[i] = f.hundredths(i == 0 ? "VK1" : i == 1 ? "VK2" : "VK3", HundredthsKind::MoneyAmount);
    a.ek = f.hundredths("Einkaufspreis", HundredthsKind::MoneyAmount);
    // The file holds whole pieces, the article hundredths: 5 becomes 500.
    a.vkAnzahl[0] = f.integer("Mindestmenge VK2") * 100;
    a.vkAnzahl[1] = f.integer("Mindestmenge VK3") * 100;
    a.vatRate = f.hundredths("Mwstsatz", HundredthsKind::Percent);
    a.nr = f.text();
    a.bestellNr = f.text();
    a.liefNr = f.text();
    a.bestand = f.hundredths("Bestand", HundredthsKind::PieceQuantity);
    a.sollMan = f.hundredths("Sollbestand", HundredthsKind::PieceQuantity);
    return a;
}

ArticleMatchLine readArticleMatchLine(const QString &text, TextRange line)
{
    ArticleMatchLine a;
    FieldReader f(text, line, &a.unreadable);
    a.nr = f.text();
    a.bezeich = f.text();
    // Read as a whole number because it is already in hundredths: 1250 means 12,50, where
    // hundredths() would make 125000 of it.
    a.ek = f.integer("Einkaufspreis");
    return a;
}

DatanormRecord readDatanormRecord(const QString &text, TextRange line)
{
    DatanormRecord r;
    FieldReader f(text, line, &r.unreadable);
    // The first field decides which fields follow. For an unknown kind nothing more is read and
    // the record stays `Other`.
    const QString kind = f.text();
    if (kind == QLatin1String("A")) {
        r.kind = DatanormRecord::Kind::A;
        f.skip();
        r.nr = f.text();
        f.skip();
        r.text1 = f.text();
        r.text2 = f.text();
        r.priceKind = int(f.integer("Preiskennzeichen"));
        r.priceUnit = priceUnitOfCode(f.integer("Preiseinheit"));
        r.unit = f.text();
        r.price = f.integer("Preis");
    } else if (kind == QLatin1String("B")) {
        r.kind = DatanormRecord::Kind::B;
        f.skip();
        r.nr = f.text();
        f.skip();
        r.ean = f.text();
    } else if (kind == QLatin1String("P")) {
        r.kind = DatanormRecord::Kind::P;
        f.skip();
        for (DatanormRecord::Price &p : r.prices) {
            // Comparing the length of the list before and after ties a failure to this price and
            // not to the whole record.
            const qsizetype before = r.unreadable.size();
            p.nr = f.text();
            p.kind = int(f.integer("Preiskennzeichen"));
            p.price = f.integer("Preis");
            p.readable = r.unreadable.size() == before;
            // One price takes nine fields, three read and six skipped, so the numbers stand in
            // fields 3, 12 and 21 of the line.
            f.skip(6);
        }
    }
    return r;
}

} // namespace orv
