#pragma once
// A folder's path shown in a row beside its button: as wide as the row
// leaves it, shortened in the middle ("/home/…/Rechnungen") where it is
// longer, the whole path in its tool tip. A long path then never makes
// its page wider than the window and pushes the row's button out of sight.

#include <QLabel>

namespace orv {

class PathLabel : public QLabel {
public:
    explicit PathLabel(QWidget *parent = nullptr);

    // The path shown (text() keeps it whole) and its tool tip.
    void setPath(const QString &path);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace orv
