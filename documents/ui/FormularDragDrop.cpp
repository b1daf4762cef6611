// Drag and drop in the document window. A drag of rows carries the lines
// they belong to and the document they come from; a drop takes contacts of
// the contact list (the document's recipient), articles of the article
// list (new lines before the line dropped on) and lines of this window
// (moved, or copied with the copy gesture) or of another document window
// (copied).

#include "core/archive/Archive.h"
#include "core/boxes/Boxes.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "documents/FakturContacts.h"
#include "documents/FormArtklDic.h"
#include "documents/LineOperations.h"
#include "documents/ui/ClFormular.h"
#include "documents/ui/FormularRowModel.h"

#include <QListView>
#include <QMimeData>

namespace orv {

namespace {

// Both keys are written by linesMimeData and read back by dropLines, so the two ends of a drag
// must keep using the same ones.
const QString kFaktLink = QStringLiteral("FaktLink");
const QString kLineList = QStringLiteral("Lines");

// The Links a list window's drag carries.
QList<qint64> draggedLinks(const QMimeData *mime, const QString &modulName)
{
    // Data that cannot be decoded gives an empty list, which dropContacts and dropArticles treat
    // as nothing dropped.
    QList<qint64> links;
    const std::optional<Value> decoded = decodeArchive(mime->data(rowsMimeType(modulName)));
    if (decoded)
        for (const Value &v : decoded->toArray().items())
            links << v.toLongLong();
    return links;
}

} // namespace

// Packs the dragged rows as line indexes plus the document's link, not as line contents; dropLines
// reads the lines from the store at the drop. The first row decides: unless it is a '>' row there
// is no drag and the result is null.
QMimeData *ClFormular::linesMimeData(const QList<int> &rows) const
{
    if (rows.isEmpty() || !model_->row(rows.first()) || model_->row(rows.first())->kind != u'>')
        return nullptr;
    const Array lines = Array::make();
    QList<qint64> seen;
    for (const int r : rows) {
        const RowRecord *row = model_->row(r);
        if (row && isLineRow(*row) && row->objectIndex >= 0 && !seen.contains(row->objectIndex)) {
            seen << row->objectIndex;
            lines.append(Value(row->objectIndex));
        }
    }
    const Dict drag = Dict::make();
    setDicLong(drag, kFaktLink, store_->link(f_pos_));
    drag.insert(kLineList, Value(lines));
    auto *mime = new QMimeData();
    mime->setData(rowsMimeType(QStringLiteral("Formular")), encodeArchive(Value(drag)));
    return mime;
}

// Settles a proposed row on one a drop can use: a '>' row (before that line) or the 'D' row (after
// the lines). Returns -1 when there is neither, and the drop is then refused.
int ClFormular::dropTargetRow(int proposed) const
{
    const PrintData &rows = printData();
    if (rows.isEmpty())
        return -1;
    // A position outside the rows, such as -1, counts as the last row.
    int r = proposed < 0 || proposed >= rows.size() ? int(rows.size()) - 1 : proposed;
    if (rows[r].kind == u'>' || rows[r].kind == u'D')
        return r;
    // These rows count for the nearest '>' row above them. If there is none, r stops at 0 and the
    // search for the 'D' row below decides.
    if (rows[r].kind == u'?' || rows[r].kind == u'@') {
        while (r > 0 && rows[r].kind != u'>')
            --r;
        if (rows[r].kind == u'>')
            return r;
    }
    // Anywhere else: after the lines.
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].kind == u'D')
            return i;
    return -1;
}

// Contacts are accepted over any row, even in an empty view, because they change the document and
// not a place among its lines.
bool ClFormular::canAcceptDrop(const QMimeData *mime, int proposed) const
{
    if (mime->hasFormat(rowsMimeType(QStringLiteral("Personen"))))
        return true;
    const bool known = mime->hasFormat(rowsMimeType(QStringLiteral("Artikel"))) ||
                       mime->hasFormat(rowsMimeType(QStringLiteral("Formular")));
    return known && dropTargetRow(proposed) >= 0;
}

bool ClFormular::acceptDrop(const QMimeData *mime, int proposed, bool copy)
{
    // Held until the function returns, so it spans whichever drop runs below.
    const IssuedTotalsGuard issued = keepIssuedTotals();
    if (f_pos_ < 0)
        return false;
    dragDropCopy = copy;
    if (mime->hasFormat(rowsMimeType(QStringLiteral("Personen"))))
        return dropContacts(mime);
    const int target = dropTargetRow(proposed);
    if (target < 0)
        return false;
    const RowRecord &row = printData()[target];
    // A line row names the line to go before; the row after the lines the end.
    const qint64 targetLine = row.kind == u'>' ? row.objectIndex : -1;
    if (mime->hasFormat(rowsMimeType(QStringLiteral("Artikel"))))
        return dropArticles(mime, targetLine);
    if (mime->hasFormat(rowsMimeType(QStringLiteral("Formular"))))
        return dropLines(mime, targetLine, copy);
    return false;
}

// Only the first dragged contact counts, since a document has one recipient.
bool ClFormular::dropContacts(const QMimeData *mime)
{
    const QList<qint64> links = draggedLinks(mime, QStringLiteral("Personen"));
    const Dict person = links.isEmpty() ? Dict() : faktcontacts::persDicForLink(links.first());
    if (!person)
        return false;
    // With the middle button left empty, 2 is the answer "Ja"; any other leaves the document
    // untouched.
    if (!store_->isFakturDraft(f_pos_) &&
        askBox(QStringLiteral("|Formular ist kein Entwurf mehr||Empfänger trotzdem ändern?"), QStringLiteral("Nein"),
               QString(), QStringLiteral("Ja")) != 2)
        return false;
    // The contact's rules choose the kind, its discount comes along.
    store_->fillFakturFromPerson(f_pos_, person, -1, false);
    markChanged();
    setF_pos(f_pos_);
    return true;
}

bool ClFormular::dropArticles(const QMimeData *mime, qint64 targetLine)
{
    if (prefBool(QStringLiteral("WarnArtikelInsert"), true) && !store_->isFakturDraft(f_pos_) &&
        askBox(QStringLiteral("|Formular ist kein Entwurf mehr||Artikel trotzdem einfügen?"), QStringLiteral("Nein"),
               QString(), QStringLiteral("Ja")) != 2)
        return false;
    qint64 inserted = 0;
    qint64 lastLine = -1;
    for (const qint64 link : draggedLinks(mime, QStringLiteral("Artikel"))) {
        const Dict article = store_->articles.article(link);
        // Reset for each article, so that after the loop it speaks for the last one dragged: if
        // that one was not found or not inserted, no calculation opens.
        lastLine = -1;
        if (!article)
            continue;
        ClFaktur::LineRequest request;
        // Before the line dropped on, in the order dragged.
        request.index = targetLine < 0 ? -1 : targetLine + inserted;
        lastLine = store_->insertArticle(f_pos_, article, request);
        if (lastLine >= 0)
            ++inserted;
    }
    if (inserted == 0)
        return false;
    view_->clearSelection();
    markChanged();
    redraw();
    // A print-job line dropped last goes on into its calculation.
    if (lastLine >= 0) {
        // Read from the store again, because the line exists only since the insertion above.
        const Dict l = dicArray(store_->faktDic(f_pos_), line::kLines).at(lastLine).toDict();
        if (l && opensKalkulation(l)) {
            formularHooks().openKalkulation(f_pos_, lastLine);
            redraw();
        }
    }
    return true;
}

bool ClFormular::dropLines(const QMimeData *mime, qint64 targetLine, bool copy)
{
    const std::optional<Value> decoded = decodeArchive(mime->data(rowsMimeType(QStringLiteral("Formular"))));
    if (!decoded)
        return false;
    const Dict drag = decoded->toDict();
    QList<qint64> lines;
    for (const Value &v : dicArray(drag, kLineList).items())
        lines << v.toLongLong();
    const qint64 sourceLink = dicLong(drag, kFaktLink);
    if (lines.isEmpty())
        return false;
    // The link tells whether the drag began in this document; only then can lines be moved.
    if (sourceLink == store_->link(f_pos_)) {
        if (copy) {
            const Array all = dicArray(faktDic_, line::kLines);
            QList<Dict> sources;
            for (const qint64 i : lines)
                sources << all.at(i).toDict();
            insertLineCopies(*store_, f_pos_, sources, targetLine);
        } else {
            moveLinesBefore(*store_, f_pos_, lines, targetLine);
        }
    } else {
        // Lines of another document are always copied.
        qint64 source = -1;
        // The drag names its document by link, so its current position is looked up here; the loop
        // ends at the first match.
        for (qint64 i = 0; i < store_->count() && source < 0; ++i)
            if (store_->link(i) == sourceLink)
                source = i;
        // The source document is no longer in the store; nothing has been changed yet.
        if (source < 0)
            return false;
        const Array all = dicArray(store_->faktDic(source), line::kLines);
        QList<Dict> sources;
        for (const qint64 i : lines)
            sources << all.at(i).toDict();
        insertLineCopies(*store_, f_pos_, sources, targetLine);
    }
    view_->clearSelection();
    markChanged();
    redraw();
    return true;
}

} // namespace orv
