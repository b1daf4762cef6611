// Loading the data file "Artikel": the reader, the conversions of older
// data, the consistency check and the clean-up of records and groups.

#include "articles/ArtikelLegacyRecord.h"
#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
#include "articles/ClArtikel.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/files/Pictures.h"
#include "core/log/MessageList.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/SyncMarks.h"
#include "core/recordfile/StoreFile.h"
#include "core/text/ConsistencyText.h"
#include "core/text/CountText.h"
#include "core/text/Format.h"
#include "framework/GroupFunctions.h"
#include "framework/ListEntries.h"

#include <QFileInfo>

namespace orv {

namespace {

// The two conversion marks live in the root dictionary and make each conversion run once per data
// file; the third key is a passing mark that checkConsistency sets on articles and takes off
// again.
const QString kConv11_5 = QStringLiteral("Conv11_5");
const QString kConv11_7 = QStringLiteral("Conv11_7_6_7");
const QString kTest = QStringLiteral("Test");

void progress(const ClArtikel &store, const QString &text, bool show)
{
    if (store.hooks.progress)
        store.hooks.progress(text, show);
}

// Decimal megabytes, cut by the integer division: 2,500,000 bytes show as 2, anything below a
// million as 0.
QString megabytes(const QString &format, const QString &path)
{
    return fmt(format, qint64(QFileInfo(path).size() / 1000000));
}

// The legacy record's dictionary, or null when its index lies outside.
Dict legacyArticle(QByteArray &records, qint64 i, const Array &articles)
{
    // The index is stored unsigned; the cast turns 0xFFFFFFFF into -1, so the range test below
    // also catches values from the upper half.
    const qint32 idx = qint32(le::u32(legacyartikel::record(records, i) + legacyartikel::kDicIdx));
    return idx >= 0 && idx < articles.count() ? articles.at(idx).toDict() : Dict();
}

bool isZeroRow(const Dict &row)
{
    return dicLongLong(row, artkey::kPreis) == 0 && dicLongLong(row, artkey::kAnzahl) == 0 &&
           dicLongLong(row, artkey::kKundenId) == 0 && qint64(dicDouble(row, artkey::kVkRabatt)) == 0;
}

void dropSyncStamps(const Dict &row)
{
    for (const char *key : {"Changed", "ChangeSet", "ChangeTime"})
        row.remove(QString::fromLatin1(key));
}

} // namespace

// Returns the result of readFile, or -1 for data too old to convert. The order inside is fixed:
// adopt the root, convert, check, then remove records, and clean the groups last so that their
// member counts see the articles that remain. A failed read skips all but the cleaning of the
// groups.
int ClArtikel::loadData()
{
    progress(*this, megabytes(QStringLiteral("Artikel laden (%ld MB)"), filepath()), true);
    qint64 version = 0;
    Dict root;
    // The supplier rows (a third of the file) are read by the editor, the
    // orders and the price passes, never by the start: built when first read.
    const int result = readFile(&root, &version, {artkey::kLiefArray});
    progress(*this, fmt("Artikel Version %@ geladen", versionString(version, false)), false);
    // Data below 0x0C000000 is refused before its root is adopted, so the steps below do not touch
    // it; version 0 passes this test.
    if (result == 0 && version != 0 && version < 0x0C000000) {
        errorBox(fmt("Artikeldaten von Versionen vor %@ können nicht automatisch konvertiert werden.|Die Daten sind "
                     "von Version %@|Bitte wenden Sie sich an Kelvardt Software",
                     versionString(0x0C000000, false), versionString(version, false)));
        return -1;
    }
    if (result == 0) {
        if (!root.same(baseDic()))
            progress(*this, QStringLiteral("Artikel sind entpackt"), false);
        adoptRoot(root);
        // The default units go in only while the list is empty, so a list the user has shortened
        // is not filled up again. fromUtf8 is needed for m² and m³.
        if (einheitArray().count() == 0)
            for (const char *unit : {"Stk", "Paar", "m", "km", "m²", "m³", "g", "kg", "t", "l", "Std"}) {
                const Dict entry = Dict::make();
                setDicStr(entry, QStringLiteral("Name"), QString::fromUtf8(unit));
                einheitArray().append(Value(entry));
            }
        // Has to run before finishRecords, since it brings the deleted bit of the old records into
        // the dictionaries, where finishRecords looks for it.
        if (!dicBool(root, kConv11_5))
            convertLegacyRecords();
        if (!dicBool(root, kConv11_7))
            convertKeys11_7();
        if (g.master && storeTable()[kSlotArtikel].count > 0)
            checkConsistency();
        // Comes after the steps above because it removes articles: the fixed records refer to an
        // article by its index in data(), and each removal shifts the indexes behind it.
        finishRecords();
    }
    cleanGroups();
    return result;
}

// Moves flags, link, VAT slot and position from the fixed-size records into the article
// dictionaries. A moved value is zeroed in the record and a zero is not written, so a field
// already emptied cannot overwrite what the dictionary holds.
void ClArtikel::convertLegacyRecords()
{
    namespace la = legacyartikel;
    const Array articles = data();
    // The smaller bound wins, so no read goes past the buffer: 100 records in the table but bytes
    // for 98 give 98.
    const qint64 count = qMin(storeTable()[kSlotArtikel].count, qint64(slotRecords(0).size() / la::kSize));
    for (qint64 i = 0; i < count; ++i) {
        const Dict article = legacyArticle(slotRecords(0), i, articles);
        if (!article)
            continue;
        char *r = la::record(slotRecords(0), i);
        article.remove(QStringLiteral("ArtklDaysArray"));
        quint16 flags = le::u16(r + la::kFlags);
        const struct {
            quint16 bit;
            const QString &key;
        } flagKeys[] = {{la::kFlagInaktiv, artkey::kInaktiv},
                        {la::kFlagNoRabatt, QStringLiteral("NoRabatt")},
                        {la::kFlagNetto, artkey::kNetto},
                        {la::kFlagEuro, artkey::kEuro}};
        // Each known bit is cleared once it is in the dictionary; unknown bits survive and are
        // written back after the loop.
        for (const auto &f : flagKeys)
            if (flags & f.bit) {
                setDicBool(article, f.key, true);
                flags &= quint16(~f.bit);
            }
        le::put16(r + la::kFlags, flags);
        if (quint8(r[la::kDeletedByte]) & la::kDeletedBit)
            setDicBool(article, artkey::kDeleted, true);
        if (const quint32 link = le::u32(r + la::kLink)) {
            setDicLong(article, artkey::kLink, qint64(link));
            le::put32(r + la::kLink, 0);
        }
        if (const quint16 vat = le::u16(r + la::kMwstIdx)) {
            setDicLong(article, artkey::kMwstIdx, vat);
            le::put16(r + la::kMwstIdx, 0);
        }
        if (const qint32 pos = qint32(le::u32(r + la::kPos))) {
            setDicLong(article, QStringLiteral("Pos"), pos);
            le::put32(r + la::kPos, 0);
        }
        for (const auto &[from, to] : {std::pair{QStringLiteral("ArtklPicOnDisk"), artkey::kPicOnDisk},
                                       std::pair{QStringLiteral("ArtklImage"), artkey::kImage}})
            if (article.contains(from)) {
                article.insert(to, article.value(from));
                article.remove(from);
            }
    }
    // Set after the loop, with the list marked as changed so that the mark is saved along with the
    // moved values; without it the conversion would run again at the next start.
    setDicBool(baseDic(), kConv11_5, true);
    setListChanged(true);
}

void ClArtikel::convertKeys11_7()
{
    const Dict root = baseDic();
    const QString oldGroups = QStringLiteral("ArtklGroupArray");
    if (root.contains(oldGroups)) {
        root.insert(QStringLiteral("GroupArray"), root.value(oldGroups));
        root.remove(oldGroups);
    }
    for (const Value &v : data().items()) {
        const Dict article = v.toDict();
        const QString remark = dicString(article, QStringLiteral("ArtklBemerk"));
        if (article.contains(QStringLiteral("ArtklBemerk"))) {
            setDicText(article, QStringLiteral("Remark"), remark, false);
            article.remove(QStringLiteral("ArtklBemerk"));
        }
        if (article.contains(artkey::kVkArray)) {
            const Array rows = dicArray(article, artkey::kVkArray);
            // Runs from the end and stops at the first row with a value, because sale-price rows
            // are addressed by index: prices 5, 0, 8, 0, 0 shrink to 5, 0, 8 and the inner zero
            // row keeps its place.
            for (qsizetype i = rows.count() - 1; i >= 0; --i) {
                const Dict row = rows.at(i).toDict();
                dropSyncStamps(row);
                // The generated name counts from 1: at index 2 only "VK 3" is dropped, while "VK
                // 5" or a name of the user's stays on the row.
                if (dicString(row, QStringLiteral("Name")) == fmt("VK %ld", i + 1))
                    row.remove(QStringLiteral("Name"));
                if (!isZeroRow(row))
                    break;
                rows.removeAt(i);
            }
            if (rows.count() == 0)
                article.remove(artkey::kVkArray);
        }
        for (const Value &l : dicArray(article, artkey::kLiefArray).items()) {
            const Dict lief = l.toDict();
            if (lief.contains(artkey::kBestellNr) && dicString(lief, artkey::kBestellNr).isEmpty())
                lief.remove(artkey::kBestellNr);
            const QList<Value> &ekRows = dicObject(lief, artkey::kEkArray).toArray().items();
            // Purchase-price rows only lose keys here and are not removed, so the scale indexes
            // used by getEkPreis stay as they were.
            for (qsizetype j = 0; j < ekRows.size(); ++j) {
                const Dict ek = ekRows.at(j).toDict();
                if (dicString(ek, QStringLiteral("ArtklEkName")) == fmt("EK %ld", j + 1))
                    ek.remove(QStringLiteral("ArtklEkName"));
                if (ek.contains(artkey::kEkPreis) && dicLongLong(ek, artkey::kEkPreis) == 0)
                    ek.remove(artkey::kEkPreis);
            }
        }
        for (const Value &t : dicArray(article, artkey::kTextArray).items()) {
            const Dict text = t.toDict();
            dropSyncStamps(text);
            // Judged by the plain text alone: formatting without a character does not keep the
            // text.
            if (text.contains(artkey::kTextText) && dicAttrString(text, artkey::kTextText).text.isEmpty())
                text.remove(artkey::kTextText);
        }
        cleanBundle(article);
    }
    setDicBool(root, kConv11_7, true);
    setListChanged(true);
}

// Expects each fixed record to name an article dictionary of its own. The first loop marks a
// dictionary with the number of the first record naming it, so a second visit shows up as shared;
// the second loop reports dictionaries without a mark. With two dictionaries and records 1 and 2
// both pointing at index 0, article 2 is reported as sharing data record 1 with article 1, and
// data record 2 as unused. It reports and repairs nothing.
void ClArtikel::checkConsistency()
{
    progress(*this, QStringLiteral("Artikel-Daten Konsistenz-Check"), true);
    const Array articles = data();
    const qint64 count = qMin(storeTable()[kSlotArtikel].count, qint64(slotRecords(0).size() / legacyartikel::kSize));
    const QString area = QStringLiteral("Artikeldaten");
    if (count != articles.count())
        errList(consistencyCountText(area, count, QStringLiteral("Artikel"), QStringLiteral("Artikel"),
                                     articles.count()));
    for (qint64 i = 1; i <= count; ++i) {
        const qint32 idx = qint32(le::u32(legacyartikel::record(slotRecords(0), i - 1) + legacyartikel::kDicIdx));
        if (idx < 0 || idx >= articles.count()) {
            errorBox(fmt("Die Artikeldatei ist beschädigt: Artikel %ld hat keine Daten (%@ vorhanden). "
                         "Er wird übergangen.",
                         i, countText(articles.count(), QStringLiteral("Datensatz"), QStringLiteral("Datensätze"))));
            continue;
        }
        const Dict article = articles.at(idx).toDict();
        if (article.contains(kTest)) {
            // Both entries name the one data record, so its description is theirs.
            errList(consistencySharedText(area, fmt("Artikel %ld („%@“)", i, dicString(article, artkey::kBezeich)),
                                          idx + 1,
                                          fmt("Artikel %ld", dicLong(article, kTest))),
                    MessageColor::Red);
        } else {
            setDicLong(article, kTest, i);
        }
    }
    for (qsizetype i = 0; i < articles.count(); ++i) {
        const Dict article = articles.at(i).toDict();
        if (!article.contains(kTest))
            errList(consistencyUnusedText(area, i + 1, QStringLiteral("keinem Artikel")));
        // The mark must come off every article, or it would go into the saved file and look like a
        // shared record at the next check.
        article.remove(kTest);
    }
    progress(*this, QStringLiteral("End Artikel-Daten Konsistenz-Check"), false);
}

void ClArtikel::finishRecords()
{
    const bool picsOnDisk = prefBool(QStringLiteral("PicsOnDisk"), false);
    const bool network = prefLong(QStringLiteral("ClientServer"), 0) != 0;
    const Array articles = data();
    for (qsizetype i = 0; i < articles.count();) {
        const Dict article = articles.at(i).toDict();
        clearChangeOpen(article);
        if (g.master && !article.contains(artkey::kLiefArray) &&
            dicString(article, QStringLiteral("Name")) != QLatin1String("---- Order Tab ----"))
            errList(fmt("Beim Artikel „%@“ fehlt die Liste der Lieferanten.", dicString(article, artkey::kBezeich)));
        // savePicture gets the article's link, so the link has to be in the dictionary by now; for
        // old data convertLegacyRecords sees to that.
        if (picsOnDisk && article.contains(artkey::kImage) && !dicBool(article, artkey::kPicOnDisk)) {
            savePicture(article, QImage::fromData(dicObject(article, artkey::kImage).toData()), 0,
                        dicLong(article, artkey::kLink), 0);
            setListChanged(true);
        }
        // In a network a deleted article with sync data stays in the list, still marked; it goes
        // at a later load, once it has no sync data. Without a network it goes at once.
        if (dicBool(article, artkey::kDeleted) && !(network && hasSyncData(article))) {
            // The article already carries the Deleted mark, so soft does not stop at marking:
            // removeArtikel goes on and takes it out of data(), along with its picture.
            removeArtikel(article, true, true, false);
            continue; // the same index holds the next article now
        }
        ++i;
    }
}

void ClArtikel::cleanGroups()
{
    const bool network = prefLong(QStringLiteral("ClientServer"), 0) != 0;
    const Array groups = groupArray();
    for (qsizetype i = 0; i < groups.count();) {
        const Dict group = groups.at(i).toDict();
        clearChangeOpen(group);
        // A group without a link goes even if it is not deleted; deleted groups follow the same
        // network rule as the articles in finishRecords.
        if (dicLong(group, artkey::kLink) == 0 ||
            (dicBool(group, artkey::kDeleted) && !(network && hasSyncData(group)))) {
            groups.removeAt(i);
            continue;
        }
        ++i;
    }
    // Done after the removal above, so that only groups still in the list are counted.
    calcGroupMemberAnz(data(), groups, QStringLiteral("GroupIdxSet"), QStringLiteral("Artikel"));
    const Dict formate = dicObject(baseDic(), QStringLiteral("FormateDic")).toDict();
    if (formate)
        cleanListArray(dicObject(formate, QStringLiteral("Formate")).toArray());
}

} // namespace orv
