#include "tests/support/TestEnvironment.h"

#include "core/Globals.h"
#include "core/boxes/Prompter.h"
#include "core/log/Protocol.h"
#include "core/log/SecretMask.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <gtest/gtest.h>

namespace orv::test {

namespace {

QTemporaryDir *home = nullptr;

// Answers a box that came while no TestPrompter was installed: the test
// fails with the box's text, and the box takes its Escape answer so that
// nothing waits for a person.
class UnexpectedBoxPrompter final : public Prompter {
public:
    int show(const BoxRequest &r) override
    {
        ADD_FAILURE() << "unexpected box: " << qPrintable(r.rawText);
        return r.buttons.size() > 1 ? 1 : 0;
    }
    void beep() override {}
};

UnexpectedBoxPrompter unexpectedBoxPrompter;

// Every test starts from a zero-filled global state and no installed seams.
class FreshState : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override
    {
        resetProcessState();
        resetProtocolFile();
        forgetAllSecrets();
        setPrompter(nullptr);
    }
};

// The whole binary's shuffled run prints failures in brief where they
// happen, amid the program's log, and no list of them at its end: a log
// cut to its head and tail then names no failing test. This repeats each
// failed test with its first failure and the order's seed at the end.
class FailureSummary : public ::testing::EmptyTestEventListener {
    // The seed of the order run: gtest moves on to the next seed when
    // the run ends.
    void OnTestIterationStart(const ::testing::UnitTest &unit, int) override { seed_ = unit.random_seed(); }

    void OnTestProgramEnd(const ::testing::UnitTest &unit) override
    {
        if (unit.failed_test_count() == 0)
            return;
        std::printf("\nFailed tests (order: --gtest_random_seed=%d):\n", seed_);
        for (int s = 0; s < unit.total_test_suite_count(); ++s) {
            const ::testing::TestSuite &suite = *unit.GetTestSuite(s);
            for (int t = 0; t < suite.total_test_count(); ++t) {
                const ::testing::TestInfo &test = *suite.GetTestInfo(t);
                if (test.result()->Failed())
                    printFirstFailure(test);
            }
        }
        std::fflush(stdout);
    }

    static void printFirstFailure(const ::testing::TestInfo &test)
    {
        std::printf("  %s.%s\n", test.test_suite_name(), test.name());
        const ::testing::TestResult &result = *test.result();
        for (int i = 0; i < result.total_part_count(); ++i) {
            const ::testing::TestPartResult &part = result.GetTestPartResult(i);
            if (!part.failed())
                continue;
            std::string message = std::string(part.message()).substr(0, 400);
            std::replace(message.begin(), message.end(), '\n', ' ');
            std::printf("    %s:%d: %s\n", part.file_name() ? part.file_name() : "?", part.line_number(),
                         message.c_str());
            return;
        }
    }

    int seed_ = 0;
};

} // namespace

void prepareEnvironment()
{
    setenv("TZ", "Europe/Berlin", 0);
    tzset();
    home = new QTemporaryDir();
    const QByteArray root = home->path().toUtf8();
    setenv("HOME", root.constData(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
    setenv("XDG_CACHE_HOME", (root + "/cache").constData(), 1);
    setenv("XDG_STATE_HOME", (root + "/state").constData(), 1);
    setenv("XDG_DOCUMENTS_DIR", (root + "/Dokumente").constData(), 1);
    QDir().mkpath(home->path() + QStringLiteral("/config"));
    // Window tests see the small screen the program must fit: 1366×768.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen") {
        const QString screen = home->path() + QStringLiteral("/config/screen.json");
        QFile file(screen);
        if (file.open(QIODevice::WriteOnly))
            file.write(R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": true,
                "screens": [{"name": "Bildschirm", "x": 0, "y": 0, "width": 1366, "height": 768,
                             "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        file.close();
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen.toUtf8()).constData(), 1);
    }
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    setDefaultPrompter(&unexpectedBoxPrompter);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshState);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FailureSummary);
}

QString configHome() { return home->path() + QStringLiteral("/config"); }

} // namespace orv::test
