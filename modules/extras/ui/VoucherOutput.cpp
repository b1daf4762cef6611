/*
 * Turns the selected lines of a document window into vouchers, one page each. voucherCreate maps
 * the selected rows to document lines, placeVoucher sets up the context of one line and places its
 * rows, and the finished pages go through a preview to writeFakturPdf for printing or mailing. The
 * pages gather in one OutputState, and the global form zoom is changed for the duration and put
 * back at the end.
 */
#include "modules/extras/VoucherRows.h"
#include "modules/extras/ui/ExtrasActions.h"

#include "articles/ArtikelRecord.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "documents/ClFaktur.h"
#include "documents/FakturContacts.h"
#include "documents/FormArtklDic.h"
#include "documents/ui/ClFormular.h"
#include "documents/ui/FakturOutput.h"
#include "output/documents/DocumentProviders.h"
#include "output/draw/RowPainter.h"
#include "output/engine/OutputEngine.h"
#include "output/ui/ClGraphic.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QListView>
#include <algorithm>

namespace orv {

namespace {

const QString kVoucherTitle = QStringLiteral("Voucher/Gutschein");
const QString kVoucherFormat = QStringLiteral(":/orvidan/Voucher.rtf");

// The selected rows of the window, last first.
QList<int> selectedRowsLastFirst(const ClFormular &window)
{
    QList<int> rows;
    for (const QModelIndex &index : window.outlineView()->selectionModel()->selectedIndexes())
        rows << index.row();
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    // unique drops equal neighbours only, so the sort has to come first: 4, 7, 4 becomes 7, 4, 4
    // and then 7, 4.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// Places the voucher of one line; -1 when a required row failed.
int placeVoucher(OutputState &o, ClFaktur &store, qint64 fPos, const Dict &line)
{
    const Dict article = store.articles.article(dicLong(line, line::kArtklLink), dicString(line, line::kBezeich));
    const Dict supplier =
        article ? faktcontacts::persDicForLink(getLiefLong(article, dicLong(line, line::kLiefPos), artkey::kLiefLink))
                : Dict();
    // Starts from an empty context for each voucher, so that no field of the previous line stays
    // set.
    o.context = FormContext();
    o.context.documentIndex = fPos;
    o.context.article = article;
    o.context.person = supplier;
    o.context.line = line;
    o.lineQuantity = dicLongLong(line, line::kAnzahl);
    for (const VoucherRow &row : voucherRows(line, supplier))
        if (place_row(o, row.code, row.required ? RowMode::Required : RowMode::Optional, u'=', -1) < 0)
            return -1;
    return 0;
}

} // namespace

void voucherCreate(ClFaktur &store, ClFormular &window, bool mail)
{
    const qint64 fPos = window.f_pos();
    if (fPos < 0 || fPos >= store.count())
        return;
    installDocumentProviders();
    // From here on the function must run to its end, where the zoom is restored. The loop
    // therefore leaves with break and not with return.
    const double savedZoom = g.formZoom;
    g.formZoom = 1.0;
    const PrintData rows = window.printData();
    const Array lines = dicArray(store.faktDic(fPos), line::kLines);
    OutputState o;
    o.formZoom = 1.0;
    qint64 made = 0;
    qint64 previous = -1;
    for (const int r : selectedRowsLastFirst(window)) {
        // Only a line's own row counts, each line once.
        if (r < 0 || r >= rows.size() || rows[r].kind != u'>' || rows[r].objectIndex == previous)
            continue;
        // Comparing with the last index is enough as long as the rows of one line lie together,
        // since the selection is walked in sorted order.
        previous = rows[r].objectIndex;
        const Dict line = lines.at(previous).toDict();
        if (!line)
            continue;
        // The format is opened at the first usable line and later lines add a page. A selection of
        // texts and totals alone opens nothing.
        if (made == 0) {
            if (!openFormat(o, kVoucherFormat, QStringLiteral("Voucher"), -1).ready())
                break;
        } else {
            newPage(o);
        }
        if (placeVoucher(o, store, fPos, line) < 0) {
            // Drops the vouchers already placed as well: with 0 the output below is skipped, so no
            // incomplete set is printed or mailed.
            made = 0;
            break;
        }
        ++made;
    }
    if (made > 0) {
        ClGraphic preview;
        preview.setData(o.printData, kVoucherTitle, false, drawGeometryOf(o));
        OutputState mailState;
        writeFakturPdf(preview, kVoucherTitle, mail ? FormOutputMode::MailPdf : FormOutputMode::Print, store, fPos,
                       true, mailState, BatchState{});
    }
    // A saved zoom of 0 or less is not put back; the preference takes its place, or 1.0 when that
    // is not set.
    g.formZoom = savedZoom > 0 ? savedZoom : prefDouble(QStringLiteral("FormZoomFaktor"), 1.0);
}

} // namespace orv
