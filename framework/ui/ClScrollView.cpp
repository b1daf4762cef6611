/*
 * Turns arrow, Home and End keys into moves of the scroll bars and leaves the other keys to
 * QScrollArea.
 */
#include "framework/ui/ClScrollView.h"

#include <QKeyEvent>
#include <QScrollBar>

namespace orv {

ClScrollView::ClScrollView(QWidget *parent) : QScrollArea(parent) { verticalScrollBar()->setSingleStep(30); }

void ClScrollView::keyPressEvent(QKeyEvent *event)
{
    QScrollBar *v = verticalScrollBar();
    QScrollBar *h = horizontalScrollBar();
    switch (event->key()) {
    // Two steps of 30 move 60 pixels; setValue clamps to the bar's range, so Up from 40 stops at
    // the minimum.
    case Qt::Key_Up: v->setValue(v->value() - 2 * v->singleStep()); return;
    case Qt::Key_Down: v->setValue(v->value() + 2 * v->singleStep()); return;
    case Qt::Key_Left: h->setValue(h->value() - 2 * h->singleStep()); return;
    case Qt::Key_Right: h->setValue(h->value() + 2 * h->singleStep()); return;
    case Qt::Key_Home: v->setValue(v->minimum()); return;
    case Qt::Key_End: v->setValue(v->maximum()); return;
    default: QScrollArea::keyPressEvent(event);
    }
}

} // namespace orv
