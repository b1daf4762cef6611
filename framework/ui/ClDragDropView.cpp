/*
 * Lets any drag hover and decides only at the drop whether it can be used. The drag events switch
 * a highlight frame on and off; dropEvent hands the URLs to performDrop, which passes the local
 * files to the sink and puts the answered count on the button.
 */
#include "framework/ui/ClDragDropView.h"
#include "core/text/CountText.h"

#include "core/text/Format.h"
#include "framework/FrameworkTexts.h"

#include <QAbstractButton>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace orv {

ClDragDropView::ClDragDropView(QWidget *parent) : QWidget(parent) { setAcceptDrops(true); }

void ClDragDropView::dragEnterEvent(QDragEnterEvent *event)
{
    highlighted_ = true;
    update();
    event->acceptProposedAction();
}

void ClDragDropView::dragMoveEvent(QDragMoveEvent *event) { event->acceptProposedAction(); }

void ClDragDropView::dragLeaveEvent(QDragLeaveEvent *)
{
    highlighted_ = false;
    update();
}

bool ClDragDropView::performDrop(const QList<QUrl> &urls)
{
    // Web addresses and other URLs that are no local file are left out; a mixed drop still goes
    // through with its files.
    QList<QUrl> files;
    for (const QUrl &u : urls)
        if (u.isLocalFile())
            files << u;
    if (files.isEmpty())
        return false;
    const qsizetype count = sink_ ? sink_(files) : 0;
    if (anhangButton)
        anhangButton->setText(countText(count, QStringLiteral("Anhang"), QStringLiteral("Anhänge")));
    highlighted_ = false;
    update();
    return true;
}

void ClDragDropView::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasUrls() || !performDrop(event->mimeData()->urls())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void ClDragDropView::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!highlighted_)
        return;
    QPainter p(this);
    QPen pen(palette().color(QPalette::Highlight), 3);
    p.setPen(pen);
    // Drawn 4 pixels inside the edge, so the 3 pixel pen, centred on the line, is not clipped by
    // the widget.
    p.drawRect(rect().adjusted(4, 4, -4, -4));
}

} // namespace orv
