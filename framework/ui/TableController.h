#pragma once
// The calls the framework's views make on the window that controls them
// (a list window, or the text editor for its text view).

#include <QChar>

class QObject;
class QMouseEvent;

namespace orv {

class TableController {
public:
    virtual ~TableController() = default;
    virtual void newEntry(QObject *sender) = 0;
    virtual void editEntry(QObject *sender) = 0;
    virtual void takeEntry(QObject *sender) = 0;
    virtual void deleteEntry(QObject *sender) = 0;
    virtual void filter_all(QObject *sender) = 0;
    virtual void doubleClick(QObject *sender) = 0;
    virtual void singleClick(QMouseEvent *event) = 0;
    virtual void print(QObject *sender) = 0;
    // Type-to-search and the font size keys; answers whether it took the key.
    virtual bool characterKey(QChar c) = 0;
    virtual bool isEditor() const { return false; }
};

} // namespace orv
