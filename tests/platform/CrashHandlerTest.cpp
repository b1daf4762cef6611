// The crash handler in a child process that really crashes.
#include "platform/CrashHandler.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>

using namespace orv;

namespace {

// The child ends by the signal, or (under AddressSanitizer, whose handler
// takes the signal after ours) with its error status.
bool diedOfTheCrash(int status) { return WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0); }

} // namespace

TEST(CrashHandler, AChildThatSegfaultsLeavesAReportWithABacktrace)
{
    // Forked without a new start, so the child writes into this test's folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/state/orvidan/Absturzberichte/");
    EXPECT_EXIT(
        {
            platform::installCrashHandler(folder, QStringLiteral("Orvidan X"), QStringLiteral("Programm: Probe 1.0\n"));
            std::raise(SIGSEGV);
        },
        diedOfTheCrash, "");
    const QStringList reports = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(reports.size(), 1) << qPrintable(reports.join(u' '));
    const QString name = reports.first();
    EXPECT_TRUE(name.startsWith(QStringLiteral("Orvidan X_20"))) << qPrintable(name);
    EXPECT_TRUE(name.endsWith(QStringLiteral(".crash"))) << qPrintable(name);
    QFile report(QDir(folder).filePath(name));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    EXPECT_EQ(report.permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions{});
    const QString text = QString::fromUtf8(report.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("Programm: Probe 1.0\nSignal: 11 (SIGSEGV)\n"))) << qPrintable(text);
    // Sent by a process (here itself), not a fault: no address, but the sender.
    EXPECT_FALSE(text.contains(QStringLiteral("Adresse"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("\nGesendet von Prozess "))) << qPrintable(text);
    const qsizetype trace = text.indexOf(QStringLiteral("\nBacktrace:\n"));
    ASSERT_GE(trace, 0) << qPrintable(text);
    EXPECT_GE(text.mid(trace).count(u'\n'), 4) << "frames of the backtrace: " << qPrintable(text);
}

TEST(CrashHandler, ReportFolderFollowsTheStateHome)
{
    const QByteArray before = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", "/tmp/zustand");
    EXPECT_EQ(platform::crashReportFolder(), QStringLiteral("/tmp/zustand/orvidan/Absturzberichte/"));
    qputenv("XDG_STATE_HOME", "relativ");
    EXPECT_EQ(platform::crashReportFolder(),
              QDir::homePath() + QStringLiteral("/.local/state/orvidan/Absturzberichte/"));
    qputenv("XDG_STATE_HOME", before);
}
