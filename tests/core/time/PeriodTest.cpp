/*
 * The tests cover the text shown for a period and the choice of a new one. choosePeriod works on
 * four values, start, end, kind and year, each held either by the caller or in the preferences
 * when its pointer is null. A fake dialog records what it was given and writes fixed answers back,
 * and a counter notes the refreshes. The dialog and the refresh callback are registered globally,
 * so the fixture sets them before each test and clears them afterwards.
 */
#include "core/time/Period.h"
#include "core/Globals.h"
#include "core/record/PrefAccessors.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

// A period dialog that answers as told and changes the year.
class FakePeriodDialog : public PeriodDialog {
public:
    // 0 confirms the choice; the cancel test uses 1.
    int answer = 0;
    int calls = 0;
    // -1 differs from the values the tests pass in, so a dialog that was not called shows up.
    qint64 seenStart = -1, seenEnd = -1, seenKind = -1, seenYear = -1;
    bool seenHideMonat = false, seenGewinnPopup = false;

    int openZeitraum(qint64 &start, qint64 &end, qint64 &zeitraum, qint64 &jahr, bool hideMonat, bool gewinnPopup,
                     QObject *calcObjc) override
    {
        ++calls;
        seenStart = start, seenEnd = end, seenKind = zeitraum, seenYear = jahr;
        seenHideMonat = hideMonat, seenGewinnPopup = gewinnPopup;
        EXPECT_EQ(calcObjc, nullptr);
        // The values are written whatever the answer is, which lets the tests see what a cancel
        // does with them.
        zeitraum = 13;
        jahr = 2026;
        start = 44999;
        end = 45088;
        return answer;
    }
};

class Period : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts with empty preferences, so nothing chosen earlier leaks in.
        prefs = Dict::make();
        setPeriodDialog(&dialog);
        setPeriodRefresh([this] { ++refreshes; });
    }
    void TearDown() override
    {
        // The dialog is a member of the fixture, so the global pointer must be cleared before it
        // is destroyed.
        setPeriodDialog(nullptr);
        setPeriodRefresh(nullptr);
    }
    FakePeriodDialog dialog;
    int refreshes = 0;
};

} // namespace

TEST_F(Period, Texts)
{
    test::FakeClock clock;
    const DayNumber jan1 = 44561, dec31 = 44925; // 2026
    // Kind 0 is the whole year, 1 to 12 a month, 13 to 16 a quarter and 17 the plain dates. A
    // range from 0 to 49710 or later reads as everything, even with kind 3. One day less shows its
    // end, 5 February 2040, and a blank start, since day 0 has no text.
    const struct {
        qint64 start, end, kind, year;
        const char *expected;
    } cases[] = {
        {0, 65535, 17, 2025, " Alle "},
        {0, 49710, 3, 2025, " Alle "},
        {0, 49709, 17, 2025, "  - 05.02.40 "},
        {jan1, dec31, 17, 2026, " 01.01.26 - 31.12.26 "},
        {jan1, dec31, 0, 2026, " Jan - Dez 2026 "},
        {jan1, dec31, 3, 2026, " März 2026 "},
        {jan1, dec31, 13, 2025, " 1.Quartal 2025 "},
        {jan1, dec31, 16, 2025, " 4.Quartal 2025 "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(periodText(c.start, c.end, c.kind, c.year), QString::fromUtf8(c.expected));

    setPrefLong(QStringLiteral("Zeitraum"), 12);
    setPrefLong(QStringLiteral("AktJahr"), 2024);
    setPrefLong(QStringLiteral("TimeStart"), jan1);
    setPrefLong(QStringLiteral("TimeEnd"), dec31);
    // Year 0 makes all four values come from the preferences: the 1, 2 and 3 are ignored and kind
    // 12 with 2024 gives December.
    EXPECT_EQ(periodText(1, 2, 3, 0), QStringLiteral(" Dezember 2024 "));
}

TEST_F(Period, ChoiceInThePreferences)
{
    setPrefLong(QStringLiteral("Zeitraum"), 5);
    setPrefLong(QStringLiteral("AktJahr"), 2025);
    setPrefLong(QStringLiteral("TimeStart"), 44680);
    setPrefLong(QStringLiteral("TimeEnd"), 44710);

    // Four null pointers mean that the preferences supply the values and receive the result.
    EXPECT_TRUE(choosePeriod(nullptr, nullptr, nullptr, nullptr, true, false));
    EXPECT_EQ(dialog.seenKind, 5);
    EXPECT_EQ(dialog.seenYear, 2025);
    EXPECT_EQ(dialog.seenStart, 44680);
    EXPECT_EQ(dialog.seenEnd, 44710);
    EXPECT_TRUE(dialog.seenHideMonat);
    EXPECT_FALSE(dialog.seenGewinnPopup);
    EXPECT_EQ(prefLong(QStringLiteral("Zeitraum"), 0), 13);
    EXPECT_EQ(prefLong(QStringLiteral("AktJahr"), 0), 2026);
    EXPECT_EQ(prefLong(QStringLiteral("TimeStart"), 0), 44999);
    EXPECT_EQ(prefLong(QStringLiteral("TimeEnd"), 0), 45088);
    EXPECT_EQ(refreshes, 1);

    // A cancelled dialog still writes its values back and refreshes.
    dialog.answer = 1;
    EXPECT_FALSE(choosePeriod(nullptr, nullptr, nullptr, nullptr, false, true));
    EXPECT_TRUE(dialog.seenGewinnPopup);
    EXPECT_EQ(refreshes, 2);
}

TEST_F(Period, ChoiceInReferencesLeavesThePreferencesAlone)
{
    qint64 start = 100, end = 200, kind = 2, year = 2020;
    EXPECT_TRUE(choosePeriod(&start, &end, &kind, &year, false, false));
    EXPECT_EQ(dialog.seenStart, 100);
    EXPECT_EQ(dialog.seenYear, 2020);
    EXPECT_EQ(start, 44999);
    EXPECT_EQ(end, 45088);
    EXPECT_EQ(kind, 13);
    EXPECT_EQ(year, 2026);
    // With references for all four, no preference is created and no refresh runs.
    EXPECT_FALSE(prefHas(QStringLiteral("Zeitraum")));
    EXPECT_EQ(refreshes, 0);

    // Mixed: the start in a reference, the year from its preference.
    setPrefLong(QStringLiteral("AktJahr"), 2019);
    EXPECT_TRUE(choosePeriod(&start, &end, &kind, nullptr, false, false));
    EXPECT_EQ(dialog.seenYear, 2019);
    EXPECT_EQ(prefLong(QStringLiteral("AktJahr"), 0), 2026);
    // Only the year went to the preferences, and that alone does not cause a refresh.
    EXPECT_EQ(refreshes, 0);
}

TEST_F(Period, OptionKeyChoosesEverythingWithoutADialog)
{
    g.optionKey = true;
    setPrefLong(QStringLiteral("AktJahr"), 2025);
    EXPECT_TRUE(choosePeriod(nullptr, nullptr, nullptr, nullptr, false, false));
    EXPECT_EQ(dialog.calls, 0);
    // The default -1 tells a stored 0 from a missing entry.
    EXPECT_EQ(prefLong(QStringLiteral("TimeStart"), -1), 0);
    EXPECT_EQ(prefLong(QStringLiteral("TimeEnd"), 0), 65535);
    EXPECT_EQ(prefLong(QStringLiteral("Zeitraum"), 0), 17);
    // Choosing everything sets start, end and kind but leaves the year as it was.
    EXPECT_EQ(prefLong(QStringLiteral("AktJahr"), 0), 2025);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(periodText(0, 0, 0, 0), QStringLiteral(" Alle "));

    qint64 start = 5, end = 6, kind = 1, year = 2020;
    EXPECT_TRUE(choosePeriod(&start, &end, &kind, &year, false, false));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 65535);
    EXPECT_EQ(kind, 17);
    EXPECT_EQ(year, 2020);
    // This path refreshes even when the values went to references, unlike the way through the
    // dialog.
    EXPECT_EQ(refreshes, 2);
}

TEST_F(Period, WithoutADialogTheChoiceIsCancelled)
{
    setPeriodDialog(nullptr);
    qint64 start = 5, end = 6, kind = 1, year = 2020;
    // With no dialog registered the call returns false and leaves the caller's values alone.
    EXPECT_FALSE(choosePeriod(&start, &end, &kind, &year, false, false));
    EXPECT_EQ(start, 5);
    EXPECT_EQ(year, 2020);
}
