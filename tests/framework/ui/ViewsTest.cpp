#include "framework/ui/ClDragDropView.h"
#include "framework/ui/ClMyTextView.h"
#include "framework/ui/ClOutlineView.h"
#include "framework/ui/ClScrollView.h"
#include "framework/ui/TableController.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestPrompter.h"

#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>
#include <QTextCursor>
#include <gtest/gtest.h>

using namespace orv;

namespace {

struct Recorder : TableController {
    QStringList calls;
    bool editor = false;
    void newEntry(QObject *) override { calls << QStringLiteral("new"); }
    void editEntry(QObject *) override { calls << QStringLiteral("edit"); }
    void takeEntry(QObject *) override { calls << QStringLiteral("take"); }
    void deleteEntry(QObject *) override { calls << QStringLiteral("delete"); }
    void filter_all(QObject *) override { calls << QStringLiteral("all"); }
    void doubleClick(QObject *) override { calls << QStringLiteral("double"); }
    void singleClick(QMouseEvent *) override {}
    void print(QObject *) override {}
    bool characterKey(QChar c) override
    {
        calls << QString(c);
        return true;
    }
    bool isEditor() const override { return editor; }
};

QStringList titles(QMenu *menu)
{
    QStringList t;
    for (QAction *a : menu->actions())
        t << a->text();
    return t;
}

} // namespace

TEST(TextView, ContextMenuItemsAndAttributes)
{
    test::FakeClock clock;
    ClMyTextView view;
    std::unique_ptr<QMenu> menu(view.menuForEvent());
    EXPECT_EQ(titles(menu.get()).at(4), QStringLiteral("Datum einfügen"));
    EXPECT_EQ(titles(menu.get()).at(5), QStringLiteral("Attribute löschen"));
    EXPECT_FALSE(titles(menu.get()).contains(QStringLiteral("Sichern")));
    view.addItems = true;
    menu.reset(view.menuForEvent());
    EXPECT_EQ(titles(menu.get()).at(6), QStringLiteral("Sichern"));
    EXPECT_EQ(titles(menu.get()).at(7), QStringLiteral("Sichern unter ..."));

    view.setHtml(QStringLiteral("<b>fett</b> und <i>schräg</i>"));
    {
        test::TestPrompter prompter;
        prompter.expect(QStringLiteral("Es ist kein Bereich markiert!"), QStringLiteral("OK"));
        view.deleteAttri();
    }
    auto boldAt = [&view](int pos) {
        QTextCursor c(view.document());
        c.setPosition(pos);
        return c.charFormat().fontWeight() == QFont::Bold;
    };
    EXPECT_TRUE(boldAt(2));
    view.selectAll();
    view.deleteAttri();
    EXPECT_FALSE(boldAt(2));
    EXPECT_EQ(view.toPlainText(), QStringLiteral("fett und schräg"));

    view.clear();
    view.insertDate();
    EXPECT_EQ(view.toPlainText(), QStringLiteral("02.03.26: "));
}

TEST(TextView, EnterTakesTheTextOnlyInTheEditor)
{
    Recorder editor;
    ClMyTextView view;
    view.myController = &editor;
    QTest::keyClick(&view, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(editor.calls.isEmpty());
    editor.editor = true;
    QTest::keyClick(&view, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(editor.calls, QStringList{QStringLiteral("take")});
}

TEST(OutlineView, SendsTheListKeys)
{
    Recorder list;
    QStandardItemModel model(3, 1);
    ClOutlineView view;
    view.setModel(&model);
    view.myController = &list;
    QTest::keyClick(&view, Qt::Key_Escape);
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClicks(&view, QStringLiteral("k"));
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_EQ(list.calls, (QStringList{QStringLiteral("all"), QStringLiteral("edit"), QStringLiteral("k"),
                                       QStringLiteral("delete")}));
}

TEST(DragDropView, DroppedFilesBecomeAttachments)
{
    ClDragDropView zone;
    QPushButton button;
    zone.setAnhangButton(&button);
    QList<QUrl> received;
    zone.setFileSink([&received](const QList<QUrl> &files) {
        received += files;
        return received.size() + 1; // one attachment was there before
    });
    EXPECT_FALSE(zone.performDrop({QUrl(QStringLiteral("https://example.org/a.pdf"))}));
    EXPECT_EQ(button.text(), QString());
    EXPECT_TRUE(zone.performDrop(
        {QUrl::fromLocalFile(QStringLiteral("/tmp/a.pdf")), QUrl::fromLocalFile(QStringLiteral("/tmp/b.pdf"))}));
    EXPECT_EQ(received.size(), 2);
    EXPECT_EQ(button.text(), QStringLiteral("3 Anhänge"));
    EXPECT_FALSE(zone.highlighted());
}

TEST(ScrollView, ArrowsScrollTwoLines)
{
    ClScrollView view;
    auto *content = new QWidget;
    content->resize(400, 3000);
    view.setWidget(content);
    view.resize(200, 200);
    QScrollBar *v = view.verticalScrollBar();
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(v->value(), 60);
    QTest::keyClick(&view, Qt::Key_Up);
    EXPECT_EQ(v->value(), 0);
    QTest::keyClick(&view, Qt::Key_End);
    EXPECT_EQ(v->value(), v->maximum());
    QTest::keyClick(&view, Qt::Key_Home);
    EXPECT_EQ(v->value(), 0);
}
