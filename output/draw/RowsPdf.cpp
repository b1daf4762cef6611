/*
 * Renders placed rows into PDF bytes held in memory, puts the letterheads under the pages if there
 * are any, and then replaces the target file with the result. The file is touched last, so a
 * missing folder or a letterhead error returns its message and leaves the file at the path as it
 * was.
 */
#include "output/draw/RowsPdf.h"

#include "core/files/AtomicFile.h"
#include "output/draw/PdfUnderlay.h"
#include "output/engine/OutputEngine.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>

namespace orv {

QByteArray rowsPdfBytes(const PrintData &rows, const DrawGeometry &geometry, const QString &title)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the painter and then the writer before the bytes are returned; the
        // PDF is complete only once both are gone.
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Orvidan X"));
        writer.setTitle(title);
        writer.setPageSize(QPageSize(QSizeF(geometry.paperWidth, geometry.paperHeight), QPageSize::Point));
        // Without margins the painter's origin is the corner of the paper, as drawPage expects.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        // The painter works in points from the paper's top-left corner.
        const double scale = writer.resolution() / 72.0;
        painter.scale(scale, scale);
        const qint64 pages = std::max<qint64>(1, pageCountOf(rows));
        for (qint64 p = 0; p < pages; ++p) {
            // The writer starts with its first page open, so a break comes only before later
            // pages.
            if (p > 0)
                writer.newPage();
            drawPage(painter, rows, p, geometry);
        }
    }
    return bytes;
}

QString writeRowsPdf(const PrintData &rows, const DrawGeometry &geometry, const QString &path, const QString &title,
                     const Letterheads &letterheads)
{
    const QFileInfo info(path);
    if (!info.absoluteDir().exists())
        return QStringLiteral("Der Ordner „%1“ ist nicht vorhanden.").arg(info.absolutePath());
    QByteArray pdf = rowsPdfBytes(rows, geometry, title);
    if (!letterheads.isEmpty()) {
        QString error;
        pdf = underlayPdfPages(
            pdf, [&](qint64 page) { return letterheads.forPage(page); }, error);
        if (!error.isEmpty())
            return error;
    }
    // The name comes from the document's title: a link lying there is
    // replaced, never written through.
    QString why;
    if (replaceFileAtDataName(path, pdf, &why) != 0)
        return QStringLiteral("Die PDF-Datei „%1“ konnte nicht geschrieben werden: %2").arg(info.fileName(), why);
    return {};
}

} // namespace orv
