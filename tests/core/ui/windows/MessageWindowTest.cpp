/*
 * Checks the message window: how lines are stamped, coloured and appended, and which ways lead
 * into it. Lines come from the window's own setText, from the application's errList, and from an
 * error box that cannot be shown because another one is open. The helper entries() splits the text
 * document back into stamp, message and their colours, so the tests compare what a user sees. The
 * fake clock makes the stamps predictable.
 */
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/log/MessageList.h"
#include "core/ui/ClApp.h"
#include "core/ui/ClErrorWindow.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ProtocolCapture.h"
#include "tests/support/TestPrompter.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace orv;

namespace {

// The colours of the prefix and of the message text of each entry.
struct Entry {
    QString prefix, text;
    QColor prefixColor, textColor;
};

QColor colourAt(const ClErrorWindow &w, int position)
{
    QTextCursor c(w.textView->document());
    c.setPosition(position + 1); // the format of the character before the cursor
    return c.charFormat().foreground().color();
}

QList<Entry> entries(const ClErrorWindow &w)
{
    QList<Entry> out;
    for (QTextBlock b = w.textView->document()->begin(); b.isValid(); b = b.next()) {
        // Each message starts with a line break, so the first block of the document is empty and
        // is skipped.
        if (b.text().isEmpty())
            continue;
        // The colons inside the time have no space after them, so the first match is the end of
        // the stamp. For "02.03.26 10:00:00: Hinweis" it is found at 17 and the message starts at
        // 19.
        const int split = int(b.text().indexOf(QStringLiteral(": "))) + 2;
        Entry e;
        e.prefix = b.text().left(split);
        e.text = b.text().mid(split);
        e.prefixColor = colourAt(w, b.position());
        e.textColor = colourAt(w, b.position() + split);
        out.append(e);
    }
    return out;
}

struct MessageWindow : ::testing::Test {
    test::FakeClock clock;
    ClErrorWindow *window = new ClErrorWindow();
    void SetUp() override
    {
        initGlobals();
        // The window is handed to theApp in place of the previous one. It stays there after the
        // test, until the next SetUp deletes it.
        delete theApp->ErrorWin;
        theApp->ErrorWin = window;
    }
    // The expected colour is read from the palette, so the tests also hold under a dark theme.
    QColor textColor() const { return window->textView->palette().color(QPalette::Text); }
};

} // namespace

TEST_F(MessageWindow, EachLineBeginsWithDateAndTimeInTheTextColour)
{
    window->setText(QStringLiteral("Hinweis"));
    // 61 seconds change both minutes and seconds, from 10:00:00 to 10:01:01.
    clock.advanceSeconds(61);
    window->setText(QStringLiteral("Warnung"), Qt::red);
    const QList<Entry> e = entries(*window);
    ASSERT_EQ(e.size(), 2);
    EXPECT_EQ(e.at(0).prefix, QStringLiteral("02.03.26 10:00:00: "));
    EXPECT_EQ(e.at(1).prefix, QStringLiteral("02.03.26 10:01:01: "));
    EXPECT_EQ(e.at(0).text, QStringLiteral("Hinweis"));
    EXPECT_EQ(e.at(0).textColor, textColor());
    // The given colour applies to the message only; the stamp before it keeps the normal text
    // colour.
    EXPECT_EQ(e.at(1).prefixColor, textColor());
    EXPECT_EQ(e.at(1).textColor, QColor(Qt::red));
    EXPECT_EQ(window->textView->toPlainText(),
              QStringLiteral("\n02.03.26 10:00:00: Hinweis\n02.03.26 10:01:01: Warnung"));
}

TEST_F(MessageWindow, ASelectionOfTheUserIsNotOverwritten)
{
    window->setText(QStringLiteral("erste"));
    window->textView->selectAll();
    // Inserting at the user's cursor would replace the selected text, so both lines must still be
    // there afterwards.
    window->setText(QStringLiteral("zweite"));
    EXPECT_EQ(entries(*window).size(), 2);
    window->clear();
    EXPECT_TRUE(window->textView->toPlainText().isEmpty());
}

TEST_F(MessageWindow, ErrListTitlesShowsAndLogs)
{
    g.protocol = true;
    test::ProtocolCapture log;
    theApp->errList(QStringLiteral("3 Buchungen fällig"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Orvidan X 15.5.0.1 / Information"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(log.entries(ProtocolKind::Verbose), QStringList{QStringLiteral("3 Buchungen fällig")});
    ASSERT_EQ(entries(*window).size(), 1);
    EXPECT_EQ(entries(*window).at(0).textColor, textColor());
    window->ok();
    EXPECT_FALSE(window->isVisible());
    // Closing with ok() only hides the window: opened again, it still has its one entry.
    theApp->openMeldungen();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(entries(*window).size(), 1);
    window->close();
}

TEST_F(MessageWindow, ASwallowedErrorBoxBecomesARedLine)
{
    test::TestPrompter p;
    p.expect(QStringLiteral("Erste"), QStringLiteral("OK"));
    // Raises a second error box while the first is being shown, then passes the request on to the
    // real test prompter.
    struct Nest : Prompter {
        Prompter &inner;
        explicit Nest(Prompter &i) : inner(i) {}
        int show(const BoxRequest &r) override
        {
            // The leading bar does not appear in the line that ends up in the window.
            errorBox(QStringLiteral("|Autosave fehlgeschlagen"));
            return inner.show(r);
        }
        void beep() override { inner.beep(); }
    } nest(p);
    setPrompter(&nest);
    errorBox(QStringLiteral("Erste Meldung"));
    // nest is a local object, so the prompter is set back to p before the test goes on.
    setPrompter(&p);
    const QList<Entry> e = entries(*window);
    ASSERT_EQ(e.size(), 1);
    EXPECT_EQ(e.at(0).text, QStringLiteral("Autosave fehlgeschlagen"));
    EXPECT_EQ(e.at(0).textColor, QColor(Qt::red));
    // Beeps are passed on to p, which counts two although only one box was shown.
    EXPECT_EQ(p.beeps(), 2);
    window->close();
}
