#pragma once
// The message window: time-stamped, coloured lines that tell the user what
// the program found while working (warnings at start, sync errors, check
// results, news). The program never empties it; the user may clear it and
// close it. Reached through ClApp::errList.

#include <QColor>
#include <QWidget>

class QTextEdit;
class QPushButton;

namespace orv {

class ClErrorWindow : public QWidget {
    Q_OBJECT
public:
    explicit ClErrorWindow(QWidget *parent = nullptr);

    QTextEdit *textView = nullptr;
    QPushButton *clearButton = nullptr;
    QPushButton *okButton = nullptr;

    // Appends "\n<date> <time>: " in the text colour and then the text in
    // `color` (the text colour when invalid), always at the end.
    void setText(const QString &text, const QColor &color = QColor());
    void clear();
    void ok();
};

} // namespace orv
