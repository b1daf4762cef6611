#pragma once
// The text view of the editors and note fields: its context menu adds
// "Datum einfügen" and "Attribute löschen" (and, in the text editor, the
// two save items); Tab moves to the next field; Enter takes the text in
// the text editor and presses the default button elsewhere.

#include <QTextEdit>

class QMenu;

namespace orv {

class TableController;

class ClMyTextView : public QTextEdit {
    Q_OBJECT
public:
    explicit ClMyTextView(QWidget *parent = nullptr);

    TableController *myController = nullptr;
    bool noContextMenu = false;
    bool addItems = false;
    void setNoContextMenu(bool flag) { noContextMenu = flag; }

    // The context menu with the framework's items (the menu is the caller's).
    QMenu *menuForEvent();
    void insertDate();
    void deleteAttri();

Q_SIGNALS:
    void saveText();
    void saveTextAs();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace orv
