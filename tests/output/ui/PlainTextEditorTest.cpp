/*
 * Drives one PlainTextEditor through a missing file, a real file with umlauts and a string handed
 * over directly, checking after each what the text view shows.
 */
#include "output/ui/PlainTextEditor.h"
#include "tests/support/TestPrompter.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;

TEST(PlainTextEditor, OpensAFileOrReportsItMissing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Notiz.txt"));
    PlainTextEditor editor;
    {
        test::TestPrompter p;
        p.expect(QStringLiteral("ist nicht vorhanden"), QStringLiteral("OK"));
        editor.openEditorText(path, false);
        EXPECT_EQ(p.shown().at(0).text, QStringLiteral("Datei \"%1\" ist nicht vorhanden").arg(path));
    }
    // Created only after the failed open above, which needed the path to lead nowhere.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Grüße\n");
    f.close();
    editor.openEditorText(path, false);
    EXPECT_EQ(editor.textView->toPlainText(), QStringLiteral("Grüße\n"));
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Notiz.txt"));
    // The call returns the editor itself, and the string replaces the file's text.
    EXPECT_EQ(editor.openEditorWithString(QStringLiteral("Dump"), false, 0, nullptr, -1), &editor);
    EXPECT_EQ(editor.textView->toPlainText(), QStringLiteral("Dump"));
}
