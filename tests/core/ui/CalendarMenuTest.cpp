/*
 * Calendars are files in a folder named by a preference, and these tests use temporary folders to
 * check the menu that lists them and the change to another folder. The event store opened along
 * the way is held in the global g.eventStore, so each test deletes it and resets the pointer
 * before the next one starts.
 */
#include "core/ui/CalendarMenu.h"
#include "core/Globals.h"
#include "desktop/calendar/CalendarEvents.h"
#include "core/record/PrefAccessors.h"
#include "core/time/TimeBase.h"
#include "core/ui/Fields.h"
#include "tests/support/ModalDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;

TEST(CalendarMenu, ListsTheCalendarFilesAndSelectsByTitle)
{
    QTemporaryDir dir;
    prefs = Dict::make();
    setPrefValue(QString::fromLatin1(kCalendarFolderPref), dir.path());
    // Empty files are enough, since the menu takes its titles from the file names; the text file
    // must not appear.
    for (const char *name : {"Arbeit.ics", "Privat.ics", "notiz.txt"}) {
        QFile f(QDir(dir.path()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The tag expected is the position in the finished menu, so Privat moves from 2 to 1 when the
    // first entry is not kept. A title that is not found selects position 0.
    const struct {
        bool keepFirst;
        const char *select;
        QStringList items;
        qint64 tag;
    } cases[] = {
        {true, "Standard", {"Standard", "Arbeit", "Privat"}, 0},
        {true, "Privat", {"Standard", "Arbeit", "Privat"}, 2},
        {false, "Privat", {"Arbeit", "Privat"}, 1},
        {false, "Fehlt", {"Arbeit", "Privat"}, 0},
    };
    for (const auto &c : cases) {
        QComboBox popup;
        // Of the two old entries the first survives only with keepFirst, and the second is always
        // replaced.
        popup.addItem(QStringLiteral("Standard"));
        popup.addItem(QStringLiteral("alt"));
        EXPECT_FALSE(fillCalendarMenu(&popup, QString::fromUtf8(c.select), c.keepFirst));
        QStringList items;
        for (int i = 0; i < popup.count(); ++i)
            items << popup.itemText(i);
        EXPECT_EQ(items, c.items) << c.select;
        EXPECT_EQ(selectedTag(&popup), c.tag) << c.select;
        EXPECT_EQ(popup.itemText(popup.currentIndex()), c.items.at(c.tag));
        EXPECT_TRUE(popup.isEnabled());
    }
    delete g.eventStore;
    g.eventStore = nullptr;
}

TEST(CalendarMenu, ChosenFolderIsUsedFromTheNextReminderOn)
{
    QTemporaryDir first, second;
    prefs = Dict::make();
    setPrefValue(QString::fromLatin1(kCalendarFolderPref), first.path());
    // A store is opened on the first folder so that there is one to be dropped by the change.
    ASSERT_TRUE(openEventStore(QStringLiteral("Test")));
    {
        // The driver has to exist before the call below, which waits in the dialog until it is
        // closed.
        test::ModalDriver driver([&](QWidget *w) {
            auto *panel = qobject_cast<QFileDialog *>(w);
            panel->setDirectory(second.path());
            panel->selectFile(second.path());
            // QFileDialog keeps accept protected, so it is invoked by name.
            QMetaObject::invokeMethod(panel, "accept");
        });
        EXPECT_TRUE(chooseCalendarFolder());
    }
    // Dropping the store makes the next reminder open one again, this time in the new folder.
    EXPECT_EQ(g.eventStore, nullptr);
    const Dict record = Dict::make();
    EXPECT_EQ(saveCalendarEvent(record, QStringLiteral("Termin"), nowDate(), std::nullopt, QStringLiteral("Orvidan"),
                                QString()),
              1);
    // The file is named after the calendar and has to appear in the second folder only.
    EXPECT_TRUE(QFile::exists(QDir(second.path()).filePath(QStringLiteral("Orvidan.ics"))));
    EXPECT_FALSE(QFile::exists(QDir(first.path()).filePath(QStringLiteral("Orvidan.ics"))));
    delete g.eventStore;
    g.eventStore = nullptr;
}
