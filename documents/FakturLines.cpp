// The small line operations of a document: insert, remove, move, find by
// article number and the period of the time-based lines. Every change marks
// the document changed so that it is saved and sent.

#include "articles/ArtikelRecord.h"
#include "core/record/Accessors.h"
#include "documents/ClFaktur.h"
#include "documents/FakturDicView.h"
#include "documents/FormArtklDic.h"

#include <algorithm>
#include <functional>

namespace orv {

namespace {
// The period's keys in the document's own dictionary; each line holds its dates under the keys of
// namespace `line`.
const QString kBegin = faktkey::kBeginDate;
const QString kEnde = faktkey::kEndeDate;
} // namespace

// An index out of range appends, so callers should go on with the returned index, not the one they
// passed. Only the list is flagged as changed here, since the document's dictionary is not at
// hand.
qint64 ClFaktur::insertEmptyLine(const Array &lines, qint64 index)
{
    if (index < 0 || index > lines.count())
        index = lines.count();
    lines.insert(index, Value(Dict::make()));
    setListChanged(true);
    return index;
}

void ClFaktur::removeLine(qint64 fPos, qint64 index) { removeLines(fPos, {index}); }

void ClFaktur::removeLines(qint64 fPos, QList<qint64> indexes)
{
    const Dict d = faktDic(fPos);
    const Array lines = dicArray(d, line::kLines);
    // From the last line to the first, so the indexes still to come stay.
    std::sort(indexes.begin(), indexes.end(), std::greater<>());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    bool removed = false, dated = false;
    for (const qint64 index : indexes) {
        if (index < 0 || index >= lines.count())
            continue;
        // Looked at before the removal, since afterwards the index names another line.
        const Dict l = lines.at(index).toDict();
        dated = dated || dicHas(l, line::kBeginDate) || dicHas(l, line::kEndeDate);
        lines.removeAt(index);
        removed = true;
    }
    if (!removed)
        return;
    // The period may have been a removed line's.
    if (dated)
        calcFakturPeriod(d);
    markFakturChanged(d);
}

// `to` is a place in the list as it stands before the move: the line lands in front of the one now
// there, and a value out of range means the end.
void ClFaktur::moveLine(qint64 fPos, qint64 from, qint64 to)
{
    const Dict d = faktDic(fPos);
    const Array lines = dicArray(d, line::kLines);
    if (from < 0 || from >= lines.count() || from == to)
        return;
    const Value moved = lines.at(from);
    if (to < 0 || to > lines.count())
        to = lines.count();
    lines.insert(to, moved);
    // The insertion shifts the old copy by one if it went in before it. With A B C D, moving 0 to
    // 2 gives A B A C D and drops index 0; moving 3 to 1 gives A D B C D and drops index 4.
    lines.removeAt(to > from ? from : from + 1);
    markFakturChanged(d);
    redrawFaktur(d);
}

qint64 ClFaktur::findLineByArtklNr(qint64 fPos, const QString &number) const
{
    const Array lines = dicArray(faktDic(fPos), line::kLines);
    for (qint64 i = 0; i < lines.count(); ++i) {
        const Dict article = articles.article(dicLong(lines.at(i).toDict(), line::kArtklLink));
        // The number is read from the linked article, not from the line. Lines without an article
        // are skipped, so an empty number cannot match them.
        if (!article.isNull() && dicString(article, artkey::kNr) == number)
            return i;
    }
    return -1;
}

// Rebuilds the period from all lines, so it can also shrink, and leaves marking the document to
// the caller. Begin and end may come from different lines: 3 to 5 and 1 to 2 give 1 to 5.
void ClFaktur::calcFakturPeriod(const Dict &faktDic)
{
    std::optional<Date> begin, ende;
    const Array lines = dicArray(faktDic, line::kLines);
    for (const Value &v : lines.items()) {
        const Dict l = v.toDict();
        if (dicHas(l, line::kBeginDate)) {
            const Date b = dicDate(l, line::kBeginDate);
            if (!begin || b.secs < begin->secs)
                begin = b;
        }
        if (dicHas(l, line::kEndeDate)) {
            const Date e = dicDate(l, line::kEndeDate);
            if (!ende || e.secs > ende->secs)
                ende = e;
        }
    }
    // Without any dated line a null value replaces the old date, so no stale period stays behind.
    setDicValue(faktDic, kBegin, begin ? Value(*begin) : Value());
    setDicValue(faktDic, kEnde, ende ? Value(*ende) : Value());
}

// Only ever extends the period, without reading the other lines: 10 to 20 with a line of 5 to 15
// becomes 5 to 20. After a line is removed or its dates move inwards, calcFakturPeriod is needed
// instead.
void ClFaktur::widenFakturPeriod(const Dict &faktDic, const Dict &line)
{
    if (dicHas(line, line::kBeginDate)) {
        const Date b = dicDate(line, line::kBeginDate);
        if (!dicHas(faktDic, kBegin) || b.secs < dicDate(faktDic, kBegin).secs)
            setDicDate(faktDic, kBegin, b);
    }
    if (dicHas(line, line::kEndeDate)) {
        const Date e = dicDate(line, line::kEndeDate);
        if (!dicHas(faktDic, kEnde) || e.secs > dicDate(faktDic, kEnde).secs)
            setDicDate(faktDic, kEnde, e);
    }
}

void ClFaktur::redrawFaktur(const Dict &faktDic)
{
    for (FakturView *view : views_)
        if (view->viewedFaktDic().same(faktDic))
            view->redrawView();
}

} // namespace orv
