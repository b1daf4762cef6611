#include "core/ui/CalendarMenu.h"
#include "core/Globals.h"
#include "core/calendar/CalendarEvents.h"
#include "core/record/PrefAccessors.h"
#include "core/ui/Fields.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;

TEST(CalendarMenu, ListsTheCalendarFilesAndSelectsByTitle)
{
    QTemporaryDir dir;
    prefs = Dict::make();
    setPrefValue(QString::fromLatin1(kCalendarFolderPref), dir.path());
    for (const char *name : {"Arbeit.ics", "Privat.ics", "notiz.txt"}) {
        QFile f(QDir(dir.path()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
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
