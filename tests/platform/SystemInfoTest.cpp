#include "platform/SystemInfo.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace orv;

// /proc files report a size of 0; reading them line by line until atEnd()
// found nothing, and the protocol called every processor "Unknown CPU".
TEST(SystemInfo, ProcessorNameFromProc)
{
    QFile f(QStringLiteral("/proc/cpuinfo"));
    if (!f.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no /proc/cpuinfo on this machine";
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^model name\\s*:\\s*(.*)$"), QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(f.readAll()));
    if (!m.hasMatch())
        GTEST_SKIP() << "this processor has no model name";
    EXPECT_EQ(platform::cpuName(), m.captured(1).trimmed());
    EXPECT_EQ(platform::systemVersion(), platform::kLinuxSystemVersion);
}
