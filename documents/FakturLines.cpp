// The small line operations of a document: insert, remove, move, find by
// article number and the period of the time-based lines. Every change marks
// the document changed so that it is saved and sent.

#include "core/record/Accessors.h"
#include "documents/ClFaktur.h"
#include "documents/FormArtklDic.h"

namespace orv {

namespace {
const QString kBegin = QStringLiteral("FaktBeginDate");
const QString kEnde = QStringLiteral("FaktEndeDate");
} // namespace

qint64 ClFaktur::insertEmptyLine(const Array &lines, qint64 index)
{
    if (index < 0 || index > lines.count())
        index = lines.count();
    lines.insert(index, Value(Dict::make()));
    setListChanged(true);
    return index;
}

void ClFaktur::removeLine(qint64 fPos, qint64 index)
{
    const Dict d = faktDic(fPos);
    const Array lines = dicArray(d, line::kLines);
    if (index < 0 || index >= lines.count())
        return;
    lines.removeAt(index);
    markFakturChanged(d);
}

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
    lines.removeAt(to > from ? from : from + 1);
    markFakturChanged(d);
    redrawFaktur(d);
}

qint64 ClFaktur::findLineByArtklNr(qint64 fPos, const QString &number) const
{
    const Array lines = dicArray(faktDic(fPos), line::kLines);
    for (qint64 i = 0; i < lines.count(); ++i) {
        const Dict article = articles.article(dicLong(lines.at(i).toDict(), line::kArtklLink));
        if (!article.isNull() && dicString(article, QStringLiteral("ArtklNr")) == number)
            return i;
    }
    return -1;
}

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
    setDicValue(faktDic, kBegin, begin ? Value(*begin) : Value());
    setDicValue(faktDic, kEnde, ende ? Value(*ende) : Value());
}

void ClFaktur::redrawFaktur(const Dict &faktDic)
{
    for (FakturView *view : views_)
        if (view->viewedFaktDic().same(faktDic))
            view->redrawView();
}

} // namespace orv
