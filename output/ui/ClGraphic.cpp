/*
 * Displays finished output rows as pages stacked in a scroll area and sends the same rows to a
 * printer or a PDF file. setData comes first: it stores rows, geometry and letterheads, which
 * ClGraphicView reads back through its owner. Printing goes through drawOnePage in paper points,
 * while paintEvent draws the visible pages at the view zoom and in the screen's colours. The
 * settings of the last successful print and the replaceable print panel are static, so all windows
 * share them. The drawing calls count pages from 0, but rectForPage counts from 1.
 */
#include "output/ui/ClGraphic.h"

#include "core/Globals.h"
#include "core/net/SyncPause.h"
#include "core/record/PrefAccessors.h"
#include "core/ui/ClApp.h"
#include "output/engine/OutputState.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <algorithm>
#include <optional>

namespace orv {

namespace {

// What the last successful print chose, kept for the run of the program.
struct PrintSettings {
    QString printerName;
    QString outputFileName;
    int copies = 1;
    QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
    QPrinter::ColorMode colorMode = QPrinter::Color;
    bool collate = true;
};

// Empty until a print has succeeded; printView then falls back on the application's shared
// printer.
std::optional<PrintSettings> &rememberedSettings()
{
    static std::optional<PrintSettings> settings;
    return settings;
}

ClGraphic::PrintPanel &printPanel()
{
    static ClGraphic::PrintPanel panel;
    return panel;
}

bool runPrintPanel(QPrinter &printer)
{
    // A panel set through setPrintPanel takes the place of the dialog and decides by its result
    // whether printing goes on.
    if (printPanel())
        return printPanel()(printer);
    QPrintDialog dialog(&printer);
    dialog.setWindowTitle(QStringLiteral("Drucken"));
    const SyncPauseGuard syncHold; // no sync block is handled in this loop
    return dialog.exec() == QDialog::Accepted;
}

void applySettings(QPrinter &printer, const PrintSettings &s)
{
    // An empty name is skipped because QPrinter would switch to PDF output for it. The file name
    // has to follow the printer name: naming a valid printer selects native output, which would
    // undo the PDF format chosen by a ".pdf" file.
    if (!s.printerName.isEmpty())
        printer.setPrinterName(s.printerName);
    if (!s.outputFileName.isEmpty())
        printer.setOutputFileName(s.outputFileName);
    printer.setCopyCount(s.copies);
    printer.setDuplex(s.duplex);
    printer.setColorMode(s.colorMode);
    printer.setCollateCopies(s.collate);
}

PrintSettings settingsOf(const QPrinter &printer)
{
    return PrintSettings{printer.printerName(), printer.outputFileName(), printer.copyCount(),
                         printer.duplex(),      printer.colorMode(),      printer.collateCopies()};
}

// A letterhead on screen and paper is rendered at this resolution at most.
constexpr double kPrintLetterheadDpi = 300.0;

// The preview's zoom: one step of Strg++ or Strg+-, and its bounds.
constexpr double kZoomStep = 1.25;
// setViewZoom clamps to these bounds, so a step may come out shorter: from 3.5 one step up would
// be 4.375 and ends at 4.0.
constexpr double kLeastZoom = 0.25;
constexpr double kMostZoom = 4.0;

} // namespace

// ---------------------------------------------------------------- ClGraphic

ClGraphic::ClGraphic(QWidget *parent) : ClMyWindow(parent)
{
    setObjectName(QStringLiteral("Graphic"));
    closeOnEscape();
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("scrollView"));
    scroll_->setBackgroundRole(QPalette::Dark);
    view_ = new ClGraphicView(this);
    view_->setObjectName(QStringLiteral("graphicView"));
    // The scroll area does not resize its widget by default, so the view's size, and with it the
    // scroll range, comes from refresh().
    scroll_->setWidget(view_);
    setCentralWidget(scroll_);
    buildToolbar();
    resize(640, 680);
}

void ClGraphic::buildToolbar()
{
    QToolBar *bar = addToolBar(QStringLiteral("Ansicht"));
    bar->setObjectName(QStringLiteral("zoomToolbar"));
    bar->setMovable(false);
    // Adds one zoom action. The shortcut works in the whole window, and the tooltip names it in
    // the platform's notation.
    const auto item = [this, bar](const QString &title, const char *name, const QKeySequence &keys,
                                  void (ClGraphic::*slot)()) {
        QAction *a = bar->addAction(title);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        a->setToolTip(QStringLiteral("%1 (%2)").arg(title, keys.toString(QKeySequence::NativeText)));
        connect(a, &QAction::triggered, this, slot);
    };
    item(QStringLiteral("Verkleinern"), "zoomOut", QKeySequence(Qt::CTRL | Qt::Key_Minus), &ClGraphic::zoomOut);
    item(QStringLiteral("Vergrößern"), "zoomIn", QKeySequence(Qt::CTRL | Qt::Key_Plus), &ClGraphic::zoomIn);
    item(QStringLiteral("Seitenbreite"), "zoomToWidth", QKeySequence(Qt::CTRL | Qt::Key_0), &ClGraphic::zoomToWidth);
    zoomLabel_ = new QLabel(bar);
    zoomLabel_->setObjectName(QStringLiteral("zoomLabel"));
    zoomLabel_->setContentsMargins(8, 0, 8, 0);
    bar->addWidget(zoomLabel_);
    showZoom();
}

void ClGraphic::showZoom() { zoomLabel_->setText(QStringLiteral("%1 %").arg(qRound(viewZoom_ * 100))); }

void ClGraphic::setViewZoom(double zoom)
{
    zoom = std::clamp(zoom, kLeastZoom, kMostZoom);
    // At a bound, or with the zoom unchanged, nothing is resized or scrolled.
    if (qFuzzyCompare(zoom, viewZoom_))
        return;
    // The point in the middle of the window stays in the middle.
    QScrollBar *bar = scroll_->verticalScrollBar();
    // The middle is kept in units without zoom. With the bar at 400, a viewport 600 high and zoom
    // 1.0 it is 700; at zoom 1.25 the bar goes to 875 - 300 = 575.
    const double middle = (bar->value() + scroll_->viewport()->height() / 2.0) / viewZoom_;
    viewZoom_ = zoom;
    // Resizes the view before the bar is set, because the bar would otherwise cut the new value to
    // the old range.
    view_->refresh();
    bar->setValue(int(middle * zoom - scroll_->viewport()->height() / 2.0));
    showZoom();
}

void ClGraphic::zoomIn() { setViewZoom(viewZoom_ * kZoomStep); }
void ClGraphic::zoomOut() { setViewZoom(viewZoom_ / kZoomStep); }

void ClGraphic::zoomToWidth()
{
    const double formZoom = geometry_.formZoom > 0 ? geometry_.formZoom : 1.0;
    const double pageWidth = geometry_.paperWidth * formZoom;
    // Keeps the width of a vertical scroll bar free, so that fitting the page does not bring up a
    // horizontal one. A viewport of 620 and a bar of 20 leave 600; a page 500 wide is then shown
    // at 1.2.
    const int room = scroll_->viewport()->width() - scroll_->verticalScrollBar()->sizeHint().width();
    if (pageWidth > 0 && room > 0)
        setViewZoom(room / pageWidth);
}

ClGraphic::~ClGraphic() = default;

void ClGraphic::setData(const PrintData &rows, const QString &header, bool pdf, const DrawGeometry &geometry,
                        const Letterheads &letterheads)
{
    rows_ = rows;
    geometry_ = geometry;
    // Emptied first, so letterheads of an earlier output cannot remain when this one goes without.
    // The page count below already refers to the new rows.
    letterheads_ = {};
    if (pdf && pageCount() > 0) {
        // With this preference set, the two default graphics replace the letterheads passed in.
        if (prefBool(QStringLiteral("PexoModul"), false))
            letterheads_ = Letterheads{prefObject(QStringLiteral("DefGrafik1Path"), Value()).toString(),
                                       prefObject(QStringLiteral("DefGrafik2Path"), Value()).toString()};
        else
            letterheads_ = letterheads;
        // A letterhead file that is gone was reported when the format named
        // it; the pages go out without it rather than not at all.
        for (QString *path : {&letterheads_.firstPage, &letterheads_.laterPages})
            *path = path->isEmpty() || !QFileInfo(*path).isFile() ? QString() : QFileInfo(*path).absoluteFilePath();
    }
    setWindowTitle(header);
    // refresh() takes its size from rows and geometry, so it runs after both are stored. The view
    // zoom is kept from the previous output, but the view returns to the top.
    view_->refresh();
    scroll_->verticalScrollBar()->setValue(0);
}

void ClGraphic::showWindow(bool front)
{
    // Without front nothing is shown; rows can still be printed or saved from the hidden window.
    if (!front)
        return;
    show();
    raise();
    activateWindow();
}

qint64 ClGraphic::pageCount() const { return pageCountOf(rows_); }

bool ClGraphic::printView(bool showPanel)
{
    QPrinter printer(QPrinter::HighResolution);
    // A page layout run since the last print drops what that print chose:
    // the printer set up there (the application's shared one) prints.
    if (g.paperChosen)
        rememberedSettings().reset();
    // The flag is used up here even if the panel is cancelled. That loses nothing: the remembered
    // settings are already gone, so the next print starts from the shared printer again.
    g.paperChosen = false;
    if (rememberedSettings())
        applySettings(printer, *rememberedSettings());
    else if (theApp)
        applySettings(printer, settingsOf(*theApp->printInfo()));
    // Paper size and page range come from this output and not from the remembered settings. With
    // the full page in use, the origin is the corner of the paper, as the row positions expect.
    printer.setPageSize(QPageSize(QSizeF(geometry_.paperWidth, geometry_.paperHeight), QPageSize::Point));
    printer.setFullPage(true);
    printer.setDocName(windowTitle());
    printer.setFromTo(0, 0);
    if (showPanel && !runPrintPanel(printer))
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The rows are placed in points of 1/72 inch; at 600 dpi one point becomes 8.33 device pixels.
    const double scale = printer.resolution() / 72.0;
    painter.scale(scale, scale);
    // Output without pages still gives one sheet.
    const qint64 pages = std::max<qint64>(1, pageCount());
    // The printer counts pages from 1, with 0 for no range. Of 5 pages, a range from 2 to 9 gives
    // first = 1 and last = 4, so pages 2 to 5 are printed.
    const qint64 first = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
    const qint64 last = printer.toPage() > 0 ? std::min<qint64>(printer.toPage(), pages) - 1 : pages - 1;
    for (qint64 p = first; p <= last; ++p) {
        // The first page is already open after begin(); a newPage() there would put out an empty
        // sheet.
        if (p > first)
            printer.newPage();
        view_->drawOnePage(painter, p, std::min(kPrintLetterheadDpi, double(printer.resolution())));
    }
    if (!painter.end())
        return false;
    // Reached only when the print has ended well, so a cancelled or failed one does not change
    // what is remembered.
    rememberedSettings() = settingsOf(printer);
    return true;
}

QString ClGraphic::savePDF(const QString &path) const
{
    return writeRowsPdf(rows_, geometry_, path, windowTitle(), letterheads_);
}

void ClGraphic::setPrintPanel(PrintPanel panel) { printPanel() = std::move(panel); }
void ClGraphic::forgetPrintSettings() { rememberedSettings().reset(); }
bool ClGraphic::hasPrintSettings() { return rememberedSettings().has_value(); }

void ClGraphic::keyPressEvent(QKeyEvent *event)
{
    QScrollBar *bar = scroll_->verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    // The scroll area handles these keys itself. Home and End are done here, and other keys are
    // ignored so that they can go on to the parent.
    case Qt::Key_PageDown: QCoreApplication::sendEvent(scroll_, event); break;
    case Qt::Key_Home: bar->setValue(bar->minimum()); break;
    case Qt::Key_End: bar->setValue(bar->maximum()); break;
    default: event->ignore(); break;
    }
}

// ------------------------------------------------------------ ClGraphicView

ClGraphicView::ClGraphicView(ClGraphic *owner) : QWidget(owner), owner_(owner)
{
    // The view never takes the focus, which leaves the keys to the window's keyPressEvent.
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
}

void ClGraphicView::refresh()
{
    const DrawGeometry &geo = owner_->geometry();
    const double zoom = (geo.formZoom > 0 ? geo.formZoom : 1.0) * owner_->viewZoom();
    const qint64 pages = std::max<qint64>(1, owner_->pageCount());
    // Rounded to whole pixels over all pages together: 3 pages 842 high at zoom 1.25 give 3157.5,
    // so 3158.
    resize(int(geo.paperWidth * zoom + 0.5), int(geo.paperHeight * zoom * double(pages) + 0.5));
    update();
}

QRectF ClGraphicView::rectForPage(qint64 page) const
{
    const DrawGeometry &geo = owner_->geometry();
    const double zoom = (geo.formZoom > 0 ? geo.formZoom : 1.0) * owner_->viewZoom();
    const double h = geo.paperHeight * zoom;
    return QRectF(0, h * double(page - 1), geo.paperWidth * zoom, h);
}

QImage ClGraphicView::letterheadImage(qint64 page, double dpi) const
{
    const QString &path = owner_->letterheads().forPage(page);
    if (path.isEmpty())
        return {};
    // The resolution is part of the key, as each zoom needs its own rendering.
    const QString key = path + QLatin1Char('@') + QString::number(dpi);
    auto it = images_.constFind(key);
    if (it != images_.cend())
        return *it;
    QImage image;
    QPdfDocument document;
    if (document.load(path) == QPdfDocument::Error::None && document.pageCount() > 0) {
        const DrawGeometry &geo = owner_->geometry();
        const QSize pixels(int(geo.paperWidth * dpi / 72.0 + 0.5), int(geo.paperHeight * dpi / 72.0 + 0.5));
        image = document.render(0, pixels);
    }
    // Zooming leaves an image behind for each resolution, so the cache is emptied once it holds
    // nine.
    if (images_.size() > 8)
        images_.clear();
    // A file that could not be rendered is stored as a null image too, and is not loaded again on
    // each repaint.
    images_.insert(key, image);
    return image;
}

void ClGraphicView::drawOnePage(QPainter &painter, qint64 page, double letterheadDpi) const
{
    const DrawGeometry &geo = owner_->geometry();
    const QImage letterhead = letterheadImage(page, letterheadDpi);
    // The letterhead goes under the rows, so it is drawn first.
    if (!letterhead.isNull())
        painter.drawImage(QRectF(0, 0, geo.paperWidth, geo.paperHeight), letterhead);
    drawPage(painter, owner_->rows(), page, geo);
}

void ClGraphicView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // On a dark screen the paper takes the window's base colour and the
    // rows the screen's text colour; printing and PDFs never do.
    DrawGeometry geo = owner_->geometry();
    geo.darkMode = g.darkMode;
    const double zoom = geo.formZoom > 0 ? geo.formZoom : 1.0;
    const double viewZoom = owner_->viewZoom();
    const qint64 pages = std::max<qint64>(1, owner_->pageCount());
    for (qint64 n = 1; n <= pages; ++n) {
        const QRectF rect = rectForPage(n);
        // Pages outside the exposed area are skipped, which spares rendering long outputs on each
        // scroll step.
        if (!rect.intersects(event->rect()))
            continue;
        painter.fillRect(rect, geo.darkMode ? palette().color(QPalette::Base) : QColor(Qt::white));
        painter.save();
        painter.translate(rect.topLeft());
        painter.scale(viewZoom, viewZoom);
        // The rows are placed at the format's zoom already; the letterhead is scaled to it.
        const QImage letterhead =
            letterheadImage(n - 1, std::min(kPrintLetterheadDpi, 72.0 * zoom * viewZoom * devicePixelRatioF()));
        if (!letterhead.isNull())
            painter.drawImage(QRectF(0, 0, geo.paperWidth * zoom, geo.paperHeight * zoom), letterhead);
        drawPage(painter, owner_->rows(), n - 1, geo);
        painter.restore();
    }
}

} // namespace orv
