/*
 * Checks two log texts put together from global state: the system line from g and prefs, and the
 * summary of the record stores from callbacks registered per store. Each test sets that state
 * first and then compares the returned string, so an assignment has to stand before the call that
 * reads it.
 */
#include "core/log/SystemInfoLine.h"
#include "core/Globals.h"
#include "core/log/RecordStats.h"
#include "core/record/PrefAccessors.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;

TEST(SystemInfoLine, SoloAndNetworkEndings)
{
    prefs = Dict::make();
    g.versionLine = QStringLiteral("Orvidan X 15.5.0.1   2025-05-13");
    const QString solo = systemInfoLine();
    EXPECT_TRUE(solo.startsWith(QStringLiteral("Orvidan X 15.5.0.1   2025-05-13 / ")));
    EXPECT_TRUE(solo.endsWith(QStringLiteral(" / Solo\n")));
    // The pattern fixes the order of the parts and leaves open the figures that differ from one
    // machine to the next.
    EXPECT_TRUE(
        solo.contains(QRegularExpression(QStringLiteral(" / OS \\d+\\.\\d+\\.\\d+ / \\d+ MB / 0\\*0 0/0 / Solo"))))
        << qPrintable(solo);
    EXPECT_FALSE(machineModel().isEmpty());
    EXPECT_FALSE(cpuName().isEmpty());

    setPrefLong(QStringLiteral("ClientServer"), 1);
    EXPECT_TRUE(systemInfoLine().endsWith(QStringLiteral(" / Network: Server 1 / ") + userAtHost() + u'\n'));
    setPrefLong(QStringLiteral("ClientServer"), 3);
    g.darkMode = true;
    const QString client = systemInfoLine();
    EXPECT_TRUE(client.contains(QStringLiteral(" / DM / Network: Client 3 / "))) << qPrintable(client);
    EXPECT_TRUE(userAtHost().contains(u'@'));
}

TEST(RecordStats, StoresThatRegisteredAndThoseThatDidNot)
{
    EXPECT_EQ(recordStatsText(), QStringLiteral("Pers=0 (0.0 MB), Artkl=0 (0.0 MB), Fakt=0 (0.0 MB), Buch=0 (0.0 MB)"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Personen"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 2,500,000 bytes show as 2.5 MB, so a megabyte counts as 1,000,000 bytes here; 1,048,576
    // would give 2.4.
    f.write(QByteArray(2500000, 'x'));
    f.close();
    setRecordStatsSource(RecordStatsStore::Personen, [file] { return RecordStats{42, file}; });
    EXPECT_EQ(recordStatsText(),
              QStringLiteral("Pers=42 (2.5 MB), Artkl=0 (0.0 MB), Fakt=0 (0.0 MB), Buch=0 (0.0 MB)"));
    // An empty function takes the source back, as the registration would outlast the test.
    setRecordStatsSource(RecordStatsStore::Personen, {});
}
