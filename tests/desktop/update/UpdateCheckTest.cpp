// The update check without a network: reading version records, the rule
// of what is announced, the news messages and the address of the version
// file.
#include "desktop/update/ClParseXML.h"
#include "desktop/update/NewsMessages.h"
#include "desktop/update/UpdateAddress.h"
#include "desktop/update/UpdateAnnouncement.h"
#include "desktop/update/VersionText.h"

#include <QStringList>
#include <gtest/gtest.h>

#include "tests/support/TestPrompter.h"

using namespace orv;

namespace {

// One byte for each part, the highest first: 0x0F is 15 and 0x05 is 5. Versions can therefore be
// compared as plain numbers.
constexpr qint64 kProg = 0x0F050001; // 15.5.0.1

// Records what the parser asks for instead of doing it. The parser reports into the object it was
// given, so each test declares its actions before the parser and they outlive it.
struct RecordingActions final : NewsActions {
    void showNews(const QString &text) override { shown << text; }
    void switchToReadOnly() override { ++readOnly; }
    void quitForNews() override { ++quits; }
    QStringList shown;
    int readOnly = 0;
    int quits = 0;
};

// The pieces are inserted without escaping, so the text must already be valid XML content.
// Versions are written as hexadecimal without a prefix.
QByteArray message(const char *first, const char *last, const char *ro, const char *text)
{
    return QByteArray("<Message><FirstVersion>") + first + "</FirstVersion><LastVersion>" + last +
           "</LastVersion><RO>" + ro + "</RO><Text>" + text + "</Text></Message>";
}

} // namespace

TEST(UpdateCheck, VersionRecordsAreReadAsHexadecimalFromTheStart)
{
    // Leading blanks and a 0x are skipped, and reading stops at the first character that isn't a
    // hex digit: "12zz" gives 0x12, and a date after a blank is ignored. Nine digits give the
    // highest value and don't wrap round to 0x23456789. Without a single digit there is no
    // version, so an HTML error page isn't mistaken for one.
    const struct {
        const char *text;
        std::optional<quint32> version;
    } cases[] = {
        {"0F050003 2026-01-10\n", 0x0F050003u},
        {"  0x0F060000 2026-02-01", 0x0F060000u},
        {"0f05ffff", 0x0F05FFFFu},
        {"12zz", 0x12u},
        {"123456789", 0xFFFFFFFFu}, // more digits than a version holds
        {"<html><body>", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"0x", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(readHexVersion(QString::fromLatin1(c.text)), c.version) << c.text;
}

TEST(UpdateCheck, WhatIsAnnounced)
{
    constexpr qint64 day = 86400;
    // A fixed clock in seconds. The value is above 2147483647, so it doesn't fit a signed 32-bit
    // field.
    const qint64 now = 4000000000;
    auto input = [&](quint32 v, bool automatic) {
        AnnouncementInput in;
        in.version = v;
        in.automatic = automatic;
        in.progVersion = kProg;
        in.now = now;
        return in;
    };
    // A bug-fix release: announced also on the daily check with the reminder off.
    AnnouncementInput in = input(0x0F050003, true);
    // Everything that could silence the daily check is set: reminder off, closed a day ago, same
    // version already announced. It is announced all the same, because 0x0F050003 and the running
    // 0x0F050001 share the upper half 0x0F05.
    in.noRemind = true;
    in.lastRemind = now - day;
    in.lastAnnounced = 0x0F050003;
    EXPECT_EQ(decideAnnouncement(in).what, Announcement::NewVersion);
    EXPECT_TRUE(decideAnnouncement(in).bugfix);

    // 15.6 with the reminder off, closed 10 days ago, already announced.
    in = input(0x0F060000, true);
    in.noRemind = true;
    in.lastRemind = now - 10 * day;
    in.lastAnnounced = 0x0F060000;
    EXPECT_EQ(decideAnnouncement(in).what, Announcement::Nothing);
    // The upper half changes from 0x0F05 to 0x0F06, so this is no bug-fix release.
    EXPECT_FALSE(decideAnnouncement(in).bugfix);
    // From here each step changes one condition and puts the previous one back, which shows that
    // each is enough on its own to announce the version.
    in.automatic = false;
    EXPECT_EQ(decideAnnouncement(in).what, Announcement::NewVersion) << "a check the user asked for";
    in.automatic = true;
    // Exactly 30 days already count; the limit is included.
    in.lastRemind = now - 30 * day;
    EXPECT_EQ(decideAnnouncement(in).what, Announcement::NewVersion) << "30 days after the last closing";
    in.lastRemind = now - 10 * day;
    // Higher than lastAnnounced by one, and that is enough even though only 10 days have passed.
    in.version = 0x0F060001;
    EXPECT_EQ(decideAnnouncement(in).what, Announcement::NewVersion) << "a still newer version";
    in.noRemind = false;
    in.version = 0x0F060000;
    EXPECT_EQ(decideAnnouncement(in).what, Announcement::NewVersion) << "reminders on";

    // Not newer: the daily check says nothing, a manual one that all is up to date.
    for (quint32 v : {quint32(kProg), 0x0F050000u, 0u}) {
        EXPECT_EQ(decideAnnouncement(input(v, true)).what, Announcement::Nothing) << v;
        EXPECT_EQ(decideAnnouncement(input(v, false)).what, Announcement::AlreadyLatest) << v;
    }
    // A newer beta is never a bug-fix.
    in = input(0x0F050002, false);
    in.beta = true;
    EXPECT_EQ(decideAnnouncement(in).what, Announcement::NewVersion);
    EXPECT_FALSE(decideAnnouncement(in).bugfix);
}

TEST(UpdateCheck, NewsMessagesActForTheRunningVersionOnly)
{
    RecordingActions actions;
    ClParseXML news(kProg, actions);
    // The running 0x0F050001 lies between 0F050000 and 0F05FFFF, so only the first message
    // applies. Its code 2 quits the program, while code 1 in the second one switches to read-only.
    // The bar in the text is passed on unchanged.
    const QByteArray doc = "<Messages>" + message("0F050000", "0F05FFFF", "2", "Bitte sofort|aktualisieren") +
                           message("0F060000", "0F06FFFF", "1", "Nur für 15.6") + "</Messages>";
    EXPECT_TRUE(news.parseXML(doc));
    EXPECT_EQ(actions.shown, QStringList{QStringLiteral("Bitte sofort|aktualisieren")});
    EXPECT_EQ(actions.quits, 1);
    EXPECT_EQ(actions.readOnly, 0);

    // A program 15.6 sees only the second message.
    RecordingActions later;
    // This version equals the FirstVersion of the second message: the lower bound belongs to the
    // range.
    ClParseXML newer(0x0F060000, later);
    newer.parseXML(doc);
    EXPECT_EQ(later.shown, QStringList{QStringLiteral("Nur für 15.6")});
    EXPECT_EQ(later.readOnly, 1);
    EXPECT_EQ(later.quits, 0);
}

TEST(UpdateCheck, NewsValuesCarryOverAndOnlyExactReadOnlyCodesAct)
{
    RecordingActions actions;
    ClParseXML news(kProg, actions);
    // The second message has no versions and no RO: those of the first hold.
    // An RO with a blank before the 1 does nothing; an empty text shows nothing.
    const QByteArray doc = "<Messages>" + message("0F050000", "0F05FFFF", " 1", "Erste") +
                           "<Message><Text>Zweite</Text></Message>" + message("0F050000", "0F05FFFF", "1", "") +
                           "</Messages>";
    EXPECT_TRUE(news.parseXML(doc));
    EXPECT_EQ(actions.shown, (QStringList{QStringLiteral("Erste"), QStringLiteral("Zweite")}));
    // The second message inherits " 1" with its leading blank and so does nothing either. The
    // third has no text to show, yet its code still acts: text and code are handled independently.
    EXPECT_EQ(actions.readOnly, 1) << "only the third message's exact \"1\"";
}

TEST(UpdateCheck, BrokenNewsAndDocumentsWithADtdAreRefused)
{
    RecordingActions actions;
    ClParseXML news(kProg, actions);
    // What was acted on before the error stays.
    EXPECT_FALSE(news.parseXML("<Messages>" + message("0", "FFFFFFFF", "", "Vorher") + "<Message><Text>"));
    // Messages are handled while the document is being read, not after it has proved well-formed.
    // The parse error then arrives through the same showNews call, as a second text.
    ASSERT_EQ(actions.shown.size(), 2);
    EXPECT_EQ(actions.shown.at(0), QStringLiteral("Vorher"));
    EXPECT_TRUE(actions.shown.at(1).startsWith(QStringLiteral("Fehler "))) << qPrintable(actions.shown.at(1));
    EXPECT_TRUE(actions.shown.at(1).contains(QStringLiteral("in Zeile 1, Spalte")));

    // No entity of the server is expanded: a DTD stops the parse before any message.
    RecordingActions guarded;
    ClParseXML second(kProg, guarded);
    // The range 0 to FFFFFFFF covers the running version, so this message would be shown if
    // parsing ever got as far as it.
    EXPECT_FALSE(second.parseXML("<!DOCTYPE Messages [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                                 "<Messages><Message><FirstVersion>0</FirstVersion><LastVersion>FFFFFFFF"
                                 "</LastVersion><Text>&x;</Text></Message></Messages>"));
    // The one text is the error itself.
    ASSERT_EQ(guarded.shown.size(), 1);
    EXPECT_TRUE(guarded.shown.at(0).startsWith(QStringLiteral("Fehler ")));
    EXPECT_FALSE(guarded.shown.at(0).contains(QStringLiteral("root:")));
}

TEST(UpdateCheck, VersionFileAddress)
{
    const struct {
        const char *server;
        bool network, intel, readOnly;
        const char *url; // empty: refused
    } cases[] = {
        {"https://updates.example.de/orvidan", false, false, false,
         "https://updates.example.de/orvidan/Version/Orvidan.txt"},
        {"https://updates.example.de/", true, true, false, "https://updates.example.de/Version/Orvidan-Netz-Intel.txt"},
        {"https://updates.example.de/", true, false, true, "https://updates.example.de/version/Orvidan-Netz.txt"},
        {"http://127.0.0.1:8080/", false, true, false, "http://127.0.0.1:8080/Version/Orvidan-Intel.txt"},
        {"http://localhost:9/x/", false, false, false, "http://localhost:9/x/Version/Orvidan.txt"},
        {"http://updates.example.de/", false, false, false, ""}, // plain HTTP beyond this computer
        {"http://127.0.0.1.example.de/", false, false, false, ""},
        {"ftp://updates.example.de/", false, false, false, ""},
        {"file:///etc/", false, false, false, ""},
        {"https://", false, false, false, ""},
    };
    for (const auto &c : cases) {
        QString why;
        const std::optional<QUrl> url =
            versionFileUrl(QString::fromLatin1(c.server), c.network, c.intel, c.readOnly, &why);
        if (*c.url) {
            // An ASSERT, because the optional is dereferenced in the next check.
            ASSERT_TRUE(url.has_value()) << c.server << ": " << qPrintable(why);
            EXPECT_EQ(url->toString(), QString::fromLatin1(c.url));
        } else {
            EXPECT_FALSE(url.has_value()) << c.server;
            EXPECT_TRUE(why.contains(QStringLiteral("keine gültige HTTPS-Adresse"))) << qPrintable(why);
        }
    }
    QString why;
    // An address of blanks counts as not configured and gets a different explanation from a
    // malformed one.
    EXPECT_FALSE(versionFileUrl(QStringLiteral("  "), false, false, false, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("nicht eingerichtet")));
}

// A redirect is followed only where the check itself would go: HTTPS, or
// plain HTTP on this computer; never a downgrade to plain HTTP elsewhere.
TEST(UpdateCheck, RedirectsThatDowngradeAreRefused)
{
    // The target alone decides: a different host is fine as long as it uses HTTPS.
    const struct {
        const char *target;
        bool allowed;
    } cases[] = {{"https://mirror.example.de/Version/Orvidan.txt", true},
                 {"http://127.0.0.1:8080/Version/Orvidan.txt", true},
                 {"http://mirror.example.de/Version/Orvidan.txt", false},
                 {"http://127.0.0.1.example.de/x", false},
                 {"ftp://mirror.example.de/x", false},
                 {"file:///etc/passwd", false}};
    for (const auto &c : cases)
        EXPECT_EQ(redirectAllowed(QUrl(QString::fromLatin1(c.target))), c.allowed) << c.target;
}

// A news file of 200 messages gives one box with the first of them, not 200.
TEST(UpdateCheck, ManyNewsMessagesShowInOneBox)
{
    RecordingActions actions;
    ClParseXML news(kProg, actions);
    QByteArray doc = "<Messages>";
    for (int i = 1; i <= 200; ++i)
        doc += message("0F050000", "0F05FFFF", "0", QByteArray("Nachricht " + QByteArray::number(i)).constData());
    EXPECT_TRUE(news.parseXML(doc + "</Messages>"));
    // The parser hands on all 200 texts one by one. Joining them into a single box is left to
    // showNewsMessages, which gets the collected list.
    ASSERT_EQ(actions.shown.size(), 200);
    orv::test::TestPrompter boxes;
    boxes.expect(QStringLiteral("200 Nachrichten des Herstellers"), QStringLiteral("OK"));
    showNewsMessages(actions.shown);
    ASSERT_EQ(boxes.shown().size(), 1);
    const QString text = boxes.shown().first().text;
    // The first five texts appear. Looking for "Nachricht 6" would also catch 60 to 69, so none of
    // those may be shown either.
    EXPECT_TRUE(text.contains(QStringLiteral("Nachricht 5")) && !text.contains(QStringLiteral("Nachricht 6")))
        << qPrintable(text);
    // 200 messages less the 5 shown leave 195.
    EXPECT_TRUE(text.contains(QStringLiteral("195 weitere"))) << qPrintable(text);
    // A single message is shown with its own text and no count.
    boxes.expect(QStringLiteral("Nur eine"), QStringLiteral("OK"));
    showNewsMessages({QStringLiteral("Nur eine")});
    // shown() keeps adding up over both calls, so 2 means one further box.
    EXPECT_EQ(boxes.shown().size(), 2);
}
