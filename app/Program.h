#pragma once
// The program's own wiring, in one place that `main` and the application
// tests share: the seams and hooks every subsystem leaves to the entry
// point, the global state, the interface files and with them the main
// controller, which starts the firm of the firm list. What only a real run
// has (the on-screen prompter, the power notifications, the event loop)
// stays in `main`; `main` and the tests answer the termination signals
// through `answerStopSignals`.

#include <QList>
#include <QObject>
#include <QPointer>

namespace orv {

class ClApp;
class ClOrVi;
namespace platform {
class TerminationSignal;
}

// SIGTERM, SIGINT and SIGHUP end the program as a stop by the system: the
// main controller's `requestTermination`, or a plain quit before there is one.
void answerStopSignals(platform::TerminationSignal &signal);

class Program {
public:
    // Wires the program into `app` and loads "All", "Listbox" and "Main";
    // the firm has started (or its start was refused) when this returns.
    explicit Program(ClApp &app);
    // Takes the program apart again without saving: the main controller,
    // its windows and every window still open. The quit sequence, when
    // wanted, runs before.
    ~Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    // The main controller the interface file "Main" made (null after it went).
    ClOrVi *controller() const;

    // Opens the text files named on the command line in the text editor
    // (options, beginning with "-", and names of no file are passed over).
    void openCommandLineFiles(const QStringList &arguments);

private:
    ClApp &app_;
    QList<QPointer<QObject>> objects_;
};

} // namespace orv
