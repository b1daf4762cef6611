/*
 * Holds one picture and shows it in a label, taking it from a file dialog or a drop. Files go
 * through loadImageFile and dropped image data is scaled in dropEvent, but both end in setImage,
 * as does removal. That keeps image_ and the shown pixmap in step and reports each change through
 * imageChanged. The flag highlighted_ lives only during a drag and makes paintEvent draw a frame.
 */
#include "framework/ui/ClMyImageView.h"

#include "core/boxes/Boxes.h"
#include "core/net/SyncPause.h"
#include "core/record/PrefAccessors.h"
#include "core/ui/Panels.h"
#include "platform/ImageScaling.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace orv {

ClMyImageView::ClMyImageView(QWidget *parent) : QLabel(parent)
{
    setAcceptDrops(true);
    setAlignment(Qt::AlignCenter);
    setMinimumSize(64, 64);
}

// Emits imageChanged on each call, also for a null image, which empties the label, and for a
// picture equal to the old one.
void ClMyImageView::setImage(const QImage &image)
{
    image_ = image;
    setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
    Q_EMIT imageChanged();
}

bool ClMyImageView::loadImageFile(const QString &path)
{
    QImageReader reader(path);
    // Applies the orientation stored in the file; without it a photo taken upright could lie on
    // its side.
    reader.setAutoTransform(true);
    const QImage read = reader.read();
    // Leaving before setImage keeps the earlier picture and sends no signal when the file cannot
    // be read.
    if (read.isNull())
        return false;
    setImage(platform::scaleImage(read, double(prefLong(QStringLiteral("PicPixel"), 128))));
    return true;
}

QStringList ClMyImageView::readablePictureTypes()
{
    // Of the picture kinds a firm keeps, those the installed image readers
    // take: a PDF is no picture to them, HEIC only with its plug-in.
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    QStringList types;
    // The order here is the order in the file dialog's list and in the error message of loadImage.
    for (const char *type : {"heic", "heif", "tif", "tiff", "jpg", "jpeg", "gif", "png"})
        if (readable.contains(QByteArray(type)))
            types << QString::fromLatin1(type);
    return types;
}

void ClMyImageView::loadImage()
{
    const std::optional<QStringList> files =
        openPanel(QStringLiteral("LastGraphicDirectory"), QStringLiteral("Bild laden"), readablePictureTypes());
    // A cancelled dialog leaves the picture as it is.
    if (!files || files->isEmpty())
        return;
    const QString path = files->constFirst();
    if (!loadImageFile(path))
        errorBox(QStringLiteral("Das Bild „%1“ kann nicht gelesen werden.|%2|Lesbar sind Bilder der Arten %3.")
                     .arg(QFileInfo(path).fileName(), QImageReader(path).errorString(),
                          readablePictureTypes().join(QStringLiteral(", ")).toUpper()));
}

void ClMyImageView::deleteImage() { setImage(QImage()); }

void ClMyImageView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    menu.addAction(QStringLiteral("Bild laden"), this, &ClMyImageView::loadImage);
    menu.addAction(QStringLiteral("Bild entfernen"), this, &ClMyImageView::deleteImage);
    const SyncPauseGuard syncHold; // no sync block is handled in this loop
    menu.exec(event->globalPos());
}

void ClMyImageView::dragEnterEvent(QDragEnterEvent *event)
{
    // Any URL is let in here, even one that is no picture; whether it can be read is only found
    // out in dropEvent.
    if (!event->mimeData()->hasImage() && !event->mimeData()->hasUrls())
        return;
    highlighted_ = true;
    update();
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ClMyImageView::dragLeaveEvent(QDragLeaveEvent *event)
{
    highlighted_ = false;
    update();
    QLabel::dragLeaveEvent(event);
}

void ClMyImageView::dropEvent(QDropEvent *event)
{
    highlighted_ = false;
    update();
    const QMimeData *mime = event->mimeData();
    bool taken = false;
    // Image data goes before URLs, since a drag may carry both. Among several files the first
    // readable one wins: with notes.txt, a.png and b.png, the text fails, a.png is taken and b.png
    // is not opened.
    if (mime->hasImage()) {
        const QImage dropped = qvariant_cast<QImage>(mime->imageData());
        if (!dropped.isNull()) {
            setImage(platform::scaleImage(dropped, double(prefLong(QStringLiteral("PicPixel"), 128))));
            taken = true;
        }
    }
    for (const QUrl &url : mime->urls())
        if (!taken && url.isLocalFile())
            taken = loadImageFile(url.toLocalFile());
    if (taken)
        event->acceptProposedAction();
}

void ClMyImageView::paintEvent(QPaintEvent *event)
{
    // The label paints first so that the frame lies over the picture, 4 pixels inside the edge: 56
    // by 56 in a field of 64 by 64.
    QLabel::paintEvent(event);
    if (!highlighted_)
        return;
    QPainter p(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect().adjusted(4, 4, -4, -4);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
}

} // namespace orv
