#pragma once
// Writing placed rows as a PDF file: one page of the paper size per page of
// the rows, drawn with the row painter, fonts embedded; the letterheads,
// when given, lie under the pages as vector content. Used by the preview
// window and the document output.

#include "output/draw/RowPainter.h"

#include <QString>

namespace orv {

// PDF files whose first page is drawn under the output's pages: the first
// file under page 1, the second under every later page. An empty path is no
// letterhead on those pages (page 2 "none" leaves them plain).
struct Letterheads {
    QString firstPage;
    QString laterPages;
    bool isEmpty() const { return firstPage.isEmpty() && laterPages.isEmpty(); }
    const QString &forPage(qint64 page) const { return page == 0 ? firstPage : laterPages; }
};

// The PDF bytes of the rows (at least one page, blank without rows).
QByteArray rowsPdfBytes(const PrintData &rows, const DrawGeometry &geometry, const QString &title);

// Writes the rows as a PDF file at path, replacing it only when the whole
// file was written. Empty on success, else the German message (the folder
// missing, the disk full, a letterhead that cannot be read).
QString writeRowsPdf(const PrintData &rows, const DrawGeometry &geometry, const QString &path, const QString &title,
                     const Letterheads &letterheads = {});

} // namespace orv
