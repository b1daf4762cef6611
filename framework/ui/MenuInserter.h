#pragma once
// Puts a list window's own entries at the top of a menu, above the entries
// every list window already has there: each entry named (validateMenuItem
// and the tests find it by name) and triggering a call on the window.

#include <QAction>
#include <QMenu>
#include <QString>

namespace orv {

class MenuInserter {
public:
    // Inserts above the menu's present first entry, or appends to an empty menu.
    MenuInserter(QMenu *menu, QObject *receiver)
        : menu_(menu), receiver_(receiver), first_(menu->actions().isEmpty() ? nullptr : menu->actions().first())
    {}

    template <typename Action> QAction *add(const QString &title, const QString &name, Action action)
    {
        auto *a = new QAction(title, menu_);
        a->setObjectName(name);
        QObject::connect(a, &QAction::triggered, receiver_, action);
        menu_->insertAction(first_, a);
        return a;
    }
    template <typename Action> QAction *add(const QString &title, const char *name, Action action)
    {
        return add(title, QString::fromLatin1(name), action);
    }
    void addMenu(QMenu *submenu) { menu_->insertMenu(first_, submenu); }
    void separator() { menu_->insertSeparator(first_); }

private:
    QMenu *menu_;
    QObject *receiver_;
    QAction *first_;
};

} // namespace orv
