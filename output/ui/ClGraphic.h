#pragma once
// The preview window of every output: the placed rows (printData) page by
// page over the optional letterheads, printed from here with or without the
// print panel, or saved as a PDF file. Document output, list output and the
// other printouts fill it with setData; its owner keeps one instance.

#include "framework/ui/ClMyWindow.h"
#include "output/draw/RowsPdf.h"

#include <QImage>
#include <QString>
#include <functional>
#include <memory>

class QLabel;
class QPrinter;
class QScrollArea;

namespace orv {

class ClGraphicView;

class ClGraphic : public ClMyWindow {
    Q_OBJECT
public:
    explicit ClGraphic(QWidget *parent = nullptr);
    ~ClGraphic() override;

    // Shows the rows titled header; with pdf set the letterheads lie under
    // the pages (with the setting "PexoModul" on, the preference graphics
    // "DefGrafik1Path" and "DefGrafik2Path" instead).
    void setData(const PrintData &rows, const QString &header, bool pdf, const DrawGeometry &geometry,
                 const Letterheads &letterheads = {});
    void showWindow(bool front);

    // Prints the pages; false when the panel was cancelled or the printer failed.
    bool print() { return printView(true); }
    bool printView(bool showPanel);
    // Writes the pages as a PDF file; empty, or the German message.
    QString savePDF(const QString &path) const;

    qint64 pageCount() const;
    const PrintData &rows() const { return rows_; }
    const Letterheads &letterheads() const { return letterheads_; }
    const DrawGeometry &geometry() const { return geometry_; }
    ClGraphicView *graphicView() const { return view_; }
    QScrollArea *scrollView() const { return scroll_; }

    // The zoom of the preview (1 shows the pages at the format's own zoom),
    // from its toolbar or Strg++, Strg+- and Strg+0 (page width).
    double viewZoom() const { return viewZoom_; }
    void setViewZoom(double zoom);
    void zoomIn();
    void zoomOut();
    void zoomToWidth();

    // The print panel: shows the printer's settings and returns false when
    // cancelled. Tests replace it; the default is Qt's print dialog.
    using PrintPanel = std::function<bool(QPrinter &printer)>;
    static void setPrintPanel(PrintPanel panel);
    // The settings of the last successful print are kept for the run of the
    // program; a new page layout drops them.
    static void forgetPrintSettings();
    static bool hasPrintSettings();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildToolbar();
    void showZoom();

    PrintData rows_;
    DrawGeometry geometry_;
    Letterheads letterheads_;
    ClGraphicView *view_ = nullptr;
    QScrollArea *scroll_ = nullptr;
    QLabel *zoomLabel_ = nullptr;
    double viewZoom_ = 1.0;
};

// The page view: every page on white paper, the letterhead image beneath
// and the rows on top, pages one under the other, page 1 at the top.
class ClGraphicView : public QWidget {
    Q_OBJECT
public:
    explicit ClGraphicView(ClGraphic *owner);
    // The rectangle of page n (from 1) in the view.
    QRectF rectForPage(qint64 page) const;
    // Draws page p (from 0) with its letterhead on a painter in points.
    void drawOnePage(QPainter &painter, qint64 page, double letterheadDpi) const;
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage letterheadImage(qint64 page, double dpi) const;
    ClGraphic *owner_;
    mutable QHash<QString, QImage> images_; // rendered letterheads by path and resolution
};

} // namespace orv
