/*
 * The first tests catch the addresses that openWebsite hands to the workspace, so no browser
 * starts. The last one checks how darkModeText recolours the runs of an attributed text, switched
 * by the global g.darkMode. A recording workspace and a prompter with expected steps stand in for
 * the desktop and the user.
 */
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/text/DarkModeText.h"
#include "core/text/OpenWebsite.h"
#include "platform/Workspace.h"
#include "tests/support/TestPrompter.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

// The object installs itself as the workspace on construction and clears it on destruction, so it
// has to live for as long as the calls under test.
class RecordingWorkspace : public platform::Workspace {
public:
    RecordingWorkspace() { platform::setWorkspace(this); }
    ~RecordingWorkspace() override { platform::setWorkspace(nullptr); }
    bool openUrl(const QUrl &url) override
    {
        // The fully encoded form shows what was escaped: a space as %20 and ä as %C3%A4.
        urls.append(url.toString(QUrl::FullyEncoded));
        return true;
    }
    bool openFile(const QString &) override { return false; }
    bool launch(const QString &, const QStringList &) override { return false; }
    QStringList urls;
};

} // namespace

TEST(OpenWebsite, SchemesAndEncoding)
{
    RecordingWorkspace ws;
    openWebsite(QStringLiteral("www.example.de"));
    openWebsite(QStringLiteral("HTTPS://example.de/a?b=c d"));
    openWebsite(QStringLiteral("/example.de"));
    openWebsite(QStringLiteral("http://example.de/ä"));
    EXPECT_EQ(ws.urls,
              QStringList({QStringLiteral("http://www.example.de"), QStringLiteral("https://example.de/a?b=c%20d"),
                           QStringLiteral("http://example.de"), QStringLiteral("http://example.de/%C3%A4")}));
}

TEST(OpenWebsite, EmptyAddressIsReported)
{
    RecordingWorkspace ws;
    test::TestPrompter prompter;
    prompter.expect(QStringLiteral("Website ist nicht eingetragen"), QStringLiteral("OK"));
    openWebsite(QString());
    EXPECT_TRUE(ws.urls.isEmpty());
    // No step left over means the message really was shown; without this check a silent return
    // would pass too.
    EXPECT_EQ(prompter.pendingSteps(), 0);
}

TEST(DarkModeText, BlackAndUncolouredRunsTakeTheTextColour)
{
    const Dict black = Dict::make(), red = Dict::make(), bold = Dict::make();
    setDicValue(black, QStringLiteral("Color"), Color::rgba(0, 0, 0));
    setDicValue(red, QStringLiteral("Color"), Color::rgba(1, 0, 0));
    setDicBool(bold, QStringLiteral("Bold"), true);
    // A run is start, length and attributes. The three runs end at 17, so the last word "rest" has
    // no attributes at all.
    const AttrString text{QStringLiteral("schwarz rot fett rest"), {{0, 8, black}, {8, 4, red}, {12, 5, bold}}};

    g.darkMode = false;
    const AttrString light = darkModeText(text);
    // In light mode the gap stays a gap: three runs go in and three come out.
    ASSERT_EQ(light.runs.size(), 3);
    EXPECT_EQ(dicColor(light.runs[0].attributes, QStringLiteral("Color")), Color::rgba(0, 0, 0));

    g.darkMode = true;
    const AttrString dark = darkModeText(text);
    // In dark mode the uncovered end from 17 on gets a fourth run, since it needs a colour of its
    // own.
    ASSERT_EQ(dark.runs.size(), 4);
    const Color textColour = Color::named(QStringLiteral("textColor"));
    EXPECT_EQ(dicColor(dark.runs[0].attributes, QStringLiteral("Color")), textColour);
    EXPECT_EQ(dicColor(dark.runs[1].attributes, QStringLiteral("Color")), Color::rgba(1, 0, 0));
    EXPECT_EQ(dicColor(dark.runs[2].attributes, QStringLiteral("Color")), textColour);
    // Adding the colour must keep the attributes the run already had.
    EXPECT_TRUE(dicBool(dark.runs[2].attributes, QStringLiteral("Bold")));
    EXPECT_EQ(dark.runs[3].start, 17);
    EXPECT_EQ(dicColor(dark.runs[3].attributes, QStringLiteral("Color")), textColour);
    // The original is untouched.
    EXPECT_EQ(dicColor(black, QStringLiteral("Color")), Color::rgba(0, 0, 0));
}
