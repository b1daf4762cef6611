/*
 * Runs the two article imports from the window's context menu with small files written for each
 * test. A driver answers the file panel and the separator dialog, and the result is read from the
 * displayed list, so the import also has to refresh the window. The supplier filter and the field
 * separator are global state that an import reads or changes.
 */
#include "articles/ui/ArtikelImportAction.h"
#include "articles/ui/ClArtikelWindow.h"
#include "framework/ui/ListTableModel.h"
#include "tests/articles/ArticleFixtures.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace orv;
using test::ModalDriver;

namespace {

class ArtikelImportActionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::freshArticleFirm();
        window = std::make_unique<ClArtikelWindow>(ClArtikel::adr4c());
        tester = std::make_unique<QAbstractItemModelTester>(window->model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        addArtikelImportActions(window.get());
    }
    // The filter belongs to the shared article store and outlives the window, so it is cleared for
    // the next test.
    void TearDown() override { ClArtikel::adr4c()->liefFilterLink = 0; }

    // The file is closed when f goes out of scope, so its bytes are on disk before the path is
    // used.
    QString write(const char *name, const QByteArray &bytes) const
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    void trigger(const char *name) const
    {
        QAction *action = window->contextMenu->findChild<QAction *>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }
    // Returns the article numbers in display order, taken from the window and not from the store.
    QStringList shownNumbers() const
    {
        QStringList out;
        for (const Value &v : window->disp().items())
            out << dicString(v.toDict(), artkey::kNr);
        return out;
    }

    QTemporaryDir dir;
    test::FakeClock clock;
    test::TestPrompter prompter;
    std::unique_ptr<ClArtikelWindow> window;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

} // namespace

TEST_F(ArtikelImportActionTest, DatanormNeedsTheSupplierThenReadsCodePage850)
{
    prompter.expect(QStringLiteral("Bitte erst in der Personen-Liste einen Lieferanten markieren"),
                    QStringLiteral("OK"));
    trigger("importDatanorm"); // no panel: the watchdog would fail the test
    EXPECT_EQ(ClArtikel::adr4c()->data().count(), 0);

    ClArtikel::adr4c()->liefFilterLink = 42;
    // Byte 81 is "ü" in code page 850. The literal is split after it because "b" and "e" are hex
    // digits and would be read as part of the escape.
    const QString file = write("DATANORM.001", "A;N;4711;00;D\x81"
                                               "bel;6x30;2;2;Stk;1234;;\r\n");
    ModalDriver panel([&](QWidget *w) { ModalDriver::chooseFile(w, file); });
    trigger("importDatanorm");
    ASSERT_EQ(shownNumbers(), QStringList{"4711"});
    // The two text fields of the record are joined with a slash to form the name.
    EXPECT_EQ(dicString(window->disp().at(0).toDict(), artkey::kBezeich), QStringLiteral("Dübel/6x30"));
}

TEST_F(ArtikelImportActionTest, TextImportAsksForSeparatorAndNumbers)
{
    // Starts with a different separator, so the tab found afterwards must come from the dialog.
    g.fieldSeparator = QStringLiteral(",");
    const QString file = write("artikel.txt", "D\xc3\xbc"
                                              "bel\t1,50\t\t\t\t\t\t19\t4711\nMutter\t1\t\t\t\t\t\t7\t4711\n");
    // Declared outside the lambda so that this driver is still alive when the file panel opens
    // after the separator dialog has closed.
    std::unique_ptr<ModalDriver> panel;
    ModalDriver separator([&](QWidget *w) {
        ModalDriver::clickButton(w, QStringLiteral("trennMatrix1"));
        // Has to be ready before the next click, because that click closes the dialog and leads on
        // to the file panel.
        panel = std::make_unique<ModalDriver>([&](QWidget *p) { ModalDriver::chooseFile(p, file); });
        ModalDriver::clickButton(w, QStringLiteral("but2")); // "Neue": the next free numbers
    });
    trigger("importArtikel");
    EXPECT_EQ(g.fieldSeparator, QStringLiteral("\t"));
    // Both lines carry the number 4711, but with new numbers chosen they become 1 and 2 in the
    // empty firm.
    EXPECT_EQ(shownNumbers(), (QStringList{"1", "2"}));
}
