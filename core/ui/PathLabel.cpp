/*
 * Draws a path shortened to the room there is, while text() keeps it whole. The shortening happens
 * on painting, so a resized label adapts without a new setPath().
 */
#include "core/ui/PathLabel.h"

#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace orv {

namespace {

// The room a path asks for at most, and at least, in average characters.
constexpr int kWantedChars = 40;
constexpr int kLeastChars = 8;

} // namespace

PathLabel::PathLabel(QWidget *parent) : QLabel(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void PathLabel::setPath(const QString &path)
{
    setText(path);
    setToolTip(path);
}

QSize PathLabel::sizeHint() const
{
    const QSize whole = QLabel::sizeHint();
    // A short path asks for its own width only; the cap applies to longer ones.
    return {std::min(whole.width(), fontMetrics().averageCharWidth() * kWantedChars), whole.height()};
}

QSize PathLabel::minimumSizeHint() const
{
    // QLabel would ask for the whole text as its minimum, and the layout could not squeeze a long
    // path.
    return {fontMetrics().averageCharWidth() * kLeastChars, QLabel::minimumSizeHint().height()};
}

void PathLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect room = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, room.width());
    style()->drawItemText(&painter, room, alignment().toInt(), palette(), isEnabled(), shown, foregroundRole());
}

} // namespace orv
