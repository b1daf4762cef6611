#pragma once
// The text editor's placeholder pop-up: one submenu per category of the
// placeholder table, one item per entry showing the placeholder and its
// description. Choosing an item hands its placeholder to `insert`;
// headings and sample lines are shown disabled.

#include <QString>
#include <functional>

class QMenu;
class QWidget;

namespace orv {

QMenu *makePlaceholderMenu(QWidget *parent, const std::function<void(const QString &)> &insert);

} // namespace orv
