#pragma once
// A scroll area that scrolls with the keyboard: arrows move by two lines
// (a line is 30 points vertically), Home goes to the top, End to the bottom.

#include <QScrollArea>

namespace orv {

class ClScrollView : public QScrollArea {
    Q_OBJECT
public:
    explicit ClScrollView(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace orv
