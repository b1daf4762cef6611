#pragma once
// The base of the main controller: it hears when the program comes to the
// foreground or goes to the background.

#include <QObject>

namespace orv {

class ClAppBase : public QObject {
    Q_OBJECT
public:
    explicit ClAppBase(QObject *parent = nullptr);

    void applicationWillResignActive();
    void applicationWillBecomeActive();
};

} // namespace orv
