#pragma once
// The settings window as a user fills it: a page clicked in its page list,
// a field clicked, emptied and typed into key by key, left with Tab.

#include "controller/ClOrViPrefs.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace orv::test {

// Clicks the page of that title in the window's page list.
inline bool choosePrefPage(ClOrViPrefs *window, const QString &title)
{
    auto *pages = window->findChild<QListWidget *>(QStringLiteral("prefPages"));
    EXPECT_NE(pages, nullptr);
    for (int i = 0; pages && i < pages->count(); ++i) {
        if (pages->item(i)->text() != title)
            continue;
        QTest::mouseClick(pages->viewport(), Qt::LeftButton, {}, pages->visualItemRect(pages->item(i)).center());
        EXPECT_EQ(pages->currentRow(), i);
        return pages->currentRow() == i;
    }
    ADD_FAILURE() << "no page " << title.toStdString();
    return false;
}

// Clicks into the field, replaces what it holds by typing, leaves it with Tab.
inline void typeIntoPrefField(QWidget *window, const char *field, const QString &text)
{
    auto *edit = window->findChild<QLineEdit *>(QString::fromLatin1(field));
    ASSERT_NE(edit, nullptr) << field;
    ASSERT_TRUE(edit->isVisible()) << field;
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    // Umlauts come as the keyboard sends them: a key event with its text.
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(edit, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QTest::keyClick(edit, Qt::Key_Tab);
}

} // namespace orv::test
