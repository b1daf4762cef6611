#pragma once
// The main window's own content: the firm's name, what the firm holds
// (contacts, articles, documents), each line opening its list, and a button
// that opens again the list the user opened last (kept per firm).

#include <QWidget>

class QLabel;
class QMenu;
class QPushButton;

namespace orv {

class StartPage : public QWidget {
    Q_OBJECT
public:
    // windows: the window menu whose items open the lists.
    StartPage(QMenu *windows, QWidget *parent = nullptr);
    // Shows the present firm's name and figures.
    void refresh();

protected:
    bool event(QEvent *event) override;

private:
    QPushButton *listButton(const char *item);
    void openList(const QString &item);

    QMenu *windows_;
    QLabel *firm_ = nullptr;
    QPushButton *contacts_ = nullptr, *articles_ = nullptr, *documents_ = nullptr, *last_ = nullptr;
};

} // namespace orv
