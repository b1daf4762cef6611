#include "core/Globals.h"
#include "core/system/AppNap.h"
#include "core/system/DataPaths.h"
#include "core/system/RecordDigest.h"
#include "core/system/Rgb16Color.h"
#include "platform/ActivityInhibitor.h"
#include "platform/Beep.h"
#include "tests/support/ProtocolCapture.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

// Registers itself on construction and unregisters on destruction, so the platform layer holds its
// pointer only while the object lives. A test needs just one local instance, created before the
// first switch.
class CountingInhibitor : public platform::ActivityInhibitor {
public:
    CountingInhibitor() { platform::setActivityInhibitor(this); }
    ~CountingInhibitor() override { platform::setActivityInhibitor(nullptr); }
    bool begin(const QString &r) override
    {
        ++begun;
        reason = r;
        return true;
    }
    void end() override { ++ended; }
    int begun = 0, ended = 0;
    QString reason;
};

} // namespace

TEST(AppNap, OneActivityExactlyWhileTheFlagIsOn)
{
    CountingInhibitor inhibitor;
    g.debug = true; // verbose entries on
    test::ProtocolCapture log;
    setAppNapDisabled(true);
    // Repeating the same state must not start a second activity, because begin and end calls have
    // to stay paired one to one.
    setAppNapDisabled(true);
    EXPECT_EQ(inhibitor.begun, 1);
    EXPECT_EQ(inhibitor.reason, QStringLiteral("Realtime Communication"));
    EXPECT_TRUE(appNapDisabled());
    setAppNapDisabled(false);
    setAppNapDisabled(false);
    EXPECT_EQ(inhibitor.ended, 1);
    EXPECT_FALSE(appNapDisabled());
    EXPECT_EQ(log.entries(ProtocolKind::Verbose),
              QStringList({QStringLiteral("disableAppNap"), QStringLiteral("enableAppNap")}));
}

TEST(RecordDigest, ChangeTest)
{
    const char record[] = "Rechnung 2025-0001";
    // sizeof counts the terminating NUL of the array, so one is taken off: 19 - 1 = 18 bytes of
    // text are digested.
    const QByteArray digest = md5OfBytes(record, sizeof record - 1);
    EXPECT_EQ(digest.size(), 16);
    // Known MD5 results pin the algorithm itself, which the length check above cannot do.
    EXPECT_EQ(md5OfBytes("", 0).toHex(), QByteArray("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(md5OfBytes("abc", 3).toHex(), QByteArray("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_FALSE(bytesChanged(record, sizeof record - 1, digest));
    char edited[sizeof record];
    memcpy(edited, record, sizeof record);
    // Index 17 is the last digit, so the record becomes 2025-0002 with its length unchanged; only
    // the content can reveal the edit.
    edited[17] = '2';
    EXPECT_TRUE(bytesChanged(edited, sizeof edited - 1, digest));
}

TEST(Rgb16Color, Components)
{
    const quint16 rgb[3] = {65535, 0, 32768};
    const Color c = colorOfRGB16(rgb);
    EXPECT_DOUBLE_EQ(c.r, 1.0);
    EXPECT_DOUBLE_EQ(c.g, 0.0);
    // 32768 / 65535 is about 0.500008, not exactly one half, hence the tolerance.
    EXPECT_NEAR(c.b, 0.5, 0.0001);
    EXPECT_DOUBLE_EQ(c.a, 1.0);
}

TEST(DataPaths, RelativeAndAbsolute)
{
    g.dataFolder = QStringLiteral("/home/anna/Orvidan/Firma 1/");
    const QString format = QStringLiteral("/home/anna/Orvidan/Firma 1/Formate/Rechnung");
    EXPECT_EQ(relativeDataPath(format), QStringLiteral("Formate/Rechnung"));
    EXPECT_EQ(absoluteDataPath(QStringLiteral("Formate/Rechnung")), format);
    // A path outside the data folder stays absolute, and an absolute path comes back untouched, so
    // both directions can be applied to either form.
    const QString outside = QStringLiteral("/home/anna/Vorlagen/Brief");
    EXPECT_EQ(relativeDataPath(outside), outside);
    EXPECT_EQ(absoluteDataPath(outside), outside);
    // The folder prefix is compared case-sensitively: orvidan is not Orvidan.
    EXPECT_EQ(relativeDataPath(QStringLiteral("/home/anna/orvidan/Firma 1/x")),
              QStringLiteral("/home/anna/orvidan/Firma 1/x"));
    // An empty path stays empty instead of turning into the data folder itself.
    EXPECT_EQ(absoluteDataPath(QString()), QString());
}

TEST(Beep, GoesThroughTheInstalledBell)
{
    int beeps = 0;
    platform::setBeeper([&] { ++beeps; });
    platform::beep();
    // The bell refers to a local counter, so it is removed before that counter goes out of scope.
    platform::setBeeper(nullptr);
    EXPECT_EQ(beeps, 1);
}
