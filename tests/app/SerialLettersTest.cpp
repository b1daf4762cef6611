// Serial letters on the demo firm, made as a user makes them: "Neuer
// Brief", a text above with the contact's placeholders typed into its
// editor, "Serienbriefe/-rechnungen …" for three marked contacts, each
// letter printed. The text is broken into rows after its values are filled
// in, so no word runs off the page whatever a contact's values are, and
// the address has no blank line where a contact has no second name.

#include "contacts/PersonAccessors.h"
#include "contacts/ui/ClPersonList.h"
#include "controller/ClOrVi.h"
#include "core/record/Accessors.h"
#include "documents/ClFaktur.h"
#include "documents/FakturDicView.h"
#include "documents/FakturKinds.h"
#include "documents/ui/ClEditZusatzText.h"
#include "documents/ui/ClFormular.h"
#include "framework/ui/ClMyTextView.h"
#include "output/ui/ClGraphic.h"
#include "tests/app/AppFixture.h"
#include "tests/output/draw/PdfProbe.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>

using namespace orv;
using namespace orv::test;

TEST_F(AppTest, SerialLettersBreakTheirTextAfterTheValuesAreFilledIn)
{
    TestPrompter boxes;
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *list = visibleWindow<ClPersonList>();
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->numberOfRows(), 3);
    // Values of very different lengths: a long street, a long town.
    QList<Dict> persons;
    for (int row = 0; row < 3; ++row)
        persons << list->disp().at(row).toDict();
    setDicStr(persAdrEntry(persons.at(1), 0), QStringLiteral("Strasse"),
              QStringLiteral("Sankt-Johannes-von-Nepomuk-Straße 117"));
    setDicStr(persAdrEntry(persons.at(2), 0), QStringLiteral("Ort"), QStringLiteral("Mönchengladbach-Rheindahlen"));
    for (const Dict &p : persons)
        setDicStr(persAdrEntry(p, 0), QStringLiteral("Name2"), QString());

    ClFormular *letter = newDocument(QStringLiteral("newFaktur10"), getPersName1(persons.first(), 0));
    ASSERT_NE(letter, nullptr);
    const QString text =
        QStringLiteral("Ihre Anschrift: <KSTRASSE>, <KORT>. Kundennummer <KNUMMER>, Nachname <KNACHNAME>.");
    ModalDriver typeText([&text](QWidget *modal) {
        auto *editor = qobject_cast<ClEditZusatzText *>(modal);
        ASSERT_NE(editor, nullptr) << "no editor of the text above";
        QApplication::setActiveWindow(editor);
        editor->textView->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), text);
        ModalDriver::clickButton(modal, QStringLiteral("okButton"));
    });
    chooseWindowMenu(letter, QStringLiteral("ActionMenu"), QStringLiteral("editZusatzOben"));
    settle();
    ASSERT_TRUE(typeText.acted());

    // The three contacts marked in the contact list, the letter in front.
    letter->raise();
    clickRow(list->listView(), 0);
    QAbstractItemView *view = list->listView();
    for (int row = 1; row < 3; ++row)
        view->selectionModel()->select(view->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    boxes.expect(QStringLiteral("3 Serienbriefe/-rechnungen erstellen?"), QStringLiteral("Erstellen"));
    QAction *item = list->contextMenu->findChild<QAction *>(QStringLiteral("serienbrief"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    settle();
    EXPECT_EQ(boxes.pendingSteps(), 0);

    ClFaktur &docs = *controller()->Faktur;
    QTemporaryDir out;
    int printed = 0;
    for (qint64 i = 0; i < docs.count(); ++i) {
        const FaktStruct &r = docs.fakt(i);
        if (r.fStatus() != kBrief || r.deleted() ||
            !dicAttrString(docs.faktDic(i), faktkey::kZusatzTextOben).text.startsWith(QStringLiteral("Ihre Anschrift")))
            continue;
        const auto person = std::find_if(persons.cbegin(), persons.cend(), [&r](const Dict &p) {
            return dicLong(p, QStringLiteral("Link")) == r.fPersLink();
        });
        ASSERT_NE(person, persons.cend()) << "a letter to a contact not marked";
        const QString lastName = getPersName1(*person, 0).section(u' ', -1);
        SCOPED_TRACE(lastName.toStdString());
        ClFormular *window = controller()->getFormularWindow(i);
        ASSERT_NE(window, nullptr);
        const QString pdf = out.filePath(QStringLiteral("Brief%1.pdf").arg(printed++));
        ClGraphic::setPrintPanel([pdf](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        chooseWindowMenu(window, QStringLiteral("ActionMenu"), QStringLiteral("print"));
        settle();
        ClGraphic::setPrintPanel({});
        ClGraphic::forgetPrintSettings();
        const QList<PdfWord> words = pdfWords(pdf);
        ASSERT_FALSE(words.isEmpty()) << "nothing printed";
        EXPECT_NE(pdfWord(words, QStringLiteral("Nachname")).page, -1);
        for (const PdfWord &w : words)
            EXPECT_LE(w.xMax, 595.0) << qPrintable(w.text) << " runs off the page";
        // The name stands on the line right above the street, as the town
        // stands right below it (the sender line above the address may name
        // the same street or town, but not in the address's column).
        const QString streetWord = dicString(persAdrEntry(*person, 0), QStringLiteral("Strasse")).section(u' ', 0, 0);
        const QString townWord = getPersPlzOrt(*person, 0).trimmed().section(u' ', 0, 0);
        const auto sameColumn = [](const PdfWord &a, const PdfWord &b) {
            return a.page == b.page && std::abs(a.xMin - b.xMin) < 1.0;
        };
        PdfWord street;
        double line = 0.0;
        for (const PdfWord &s : words)
            for (const PdfWord &t : words)
                if (s.text == streetWord && t.text == townWord && sameColumn(s, t) && t.yMin > s.yMin &&
                    (line == 0.0 || t.yMin - s.yMin < line)) {
                    street = s;
                    line = t.yMin - s.yMin;
                }
        ASSERT_GT(line, 0.0) << "no street above a town in the address";
        const bool nameAbove = std::any_of(words.cbegin(), words.cend(), [&](const PdfWord &w) {
            return sameColumn(w, street) && std::abs(street.yMin - w.yMin - line) < 0.5;
        });
        EXPECT_TRUE(nameAbove) << "a blank line above the street";
    }
    EXPECT_EQ(printed, 3);
}
