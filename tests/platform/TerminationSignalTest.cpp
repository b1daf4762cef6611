#include "platform/TerminationSignal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace orv::platform;

// The signal reaches the event loop as `requested`.
TEST(TerminationSignal, ASignalReachesTheEventLoop)
{
    TerminationSignal termination;
    ASSERT_TRUE(termination.installed());
    int asked = 0;
    QObject::connect(&termination, &TerminationSignal::requested, [&](int number) { asked = number; });
    ::kill(::getpid(), SIGTERM);
    QElapsedTimer waited;
    waited.start();
    while (asked == 0 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(asked, SIGTERM);
}

// A further signal while the program takes itself apart after its quit
// (the object has gone) changes nothing: the process ends on its own, with
// its own status, not killed by the signal.
TEST(TerminationSignal, ASignalAfterTheObjectWentDoesNotKillTheProcess)
{
    EXPECT_EXIT(
        {
            {
                TerminationSignal termination;
            }
            ::kill(::getpid(), SIGTERM);
            ::kill(::getpid(), SIGHUP);
            ::_exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The handler interrupts whatever runs; errno stays as that code left it,
// also when the pipe is full and the handler's write fails.
TEST(TerminationSignal, TheHandlerKeepsErrno)
{
    EXPECT_EXIT(
        {
            TerminationSignal termination;
            bool kept = true;
            for (int i = 0; i < 100000 && kept; ++i) { // more than a pipe holds
                errno = ENOTTY;
                ::raise(SIGINT);
                kept = errno == ENOTTY;
            }
            ::_exit(kept ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
