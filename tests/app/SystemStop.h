#pragma once
// SIGTERM as the system sends it, answered by the program's own wiring
// (`answerStopSignals`), with boxes and dialogs on the screen as a person
// sees them: nobody answers them. What is open when the signal comes is the
// test's part; this sends it and waits for the program's end.

#include "app/Program.h"
#include "controller/ClOrVi.h"
#include "core/boxes/Boxes.h"
#include "core/boxes/Prompter.h"
#include "core/ui/EventLoops.h"
#include "core/ui/QtPrompter.h"
#include "platform/TerminationSignal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace orv::test {

// The end is waited for at most 8 s: a box or dialog still up then is
// closed, so that the test fails instead of hanging.
class SystemStop {
public:
    explicit SystemStop(const std::function<int()> &ended) : ended_(ended)
    {
        answerStopSignals(signal_);
        setPrompter(&screen_);
        watch_.setInterval(20);
        QObject::connect(&watch_, &QTimer::timeout, [this] { tick(); });
        watch_.start();
    }
    ~SystemStop()
    {
        setPrompter(nullptr);
        closeModalWindows();
    }

    // The signal once a box waits for an answer (set before the step that
    // shows it), or now.
    void sendOnceABoxWaits() { armed_ = true; }
    void send()
    {
        sent_.start();
        ::kill(::getpid(), SIGTERM);
    }

    // True when the program ended within 5 s of the signal with status 0.
    ::testing::AssertionResult endedInOrder(ClOrVi *controller)
    {
        QElapsedTimer waited;
        waited.start();
        while (ended_() == 0 && !gaveUp_ && waited.elapsed() < 10000)
            QTest::qWait(20);
        const qint64 took = sent_.isValid() ? sent_.elapsed() : -1;
        if (gaveUp_ || ended_() == 0)
            return ::testing::AssertionFailure() << "the program did not end (a box or dialog was still up)";
        if (took < 0)
            return ::testing::AssertionFailure() << "no signal was sent";
        if (took > 5000)
            return ::testing::AssertionFailure() << "the program took " << took << " ms to end";
        if (controller->exitCode() != 0)
            return ::testing::AssertionFailure() << "status " << controller->exitCode();
        return ::testing::AssertionSuccess();
    }

private:
    void tick()
    {
        if (armed_ && boxesShown() > 0) {
            armed_ = false;
            send();
        }
        if (sent_.isValid() && sent_.elapsed() > 8000 && ended_() == 0) {
            gaveUp_ = true;
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        }
    }

    std::function<int()> ended_;
    platform::TerminationSignal signal_;
    QtPrompter screen_;
    QTimer watch_;
    QElapsedTimer sent_;
    bool armed_ = false;
    bool gaveUp_ = false;
};

} // namespace orv::test
