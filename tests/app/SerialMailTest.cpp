// Serial e-mails from the contact list on the demo firm: the mail text
// editor comes up, each marked contact gets its own mail with the text's
// placeholders filled for it, and its info keeps a line of the mail.

#include "contacts/PersonAccessors.h"
#include "contacts/ui/ClPersonList.h"
#include "core/record/Accessors.h"
#include "framework/ui/ClEditMailText.h"
#include "tests/app/AppFixture.h"
#include "tests/app/MailRecorder.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QAbstractItemView>
#include <QAction>
#include <QMenu>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextCursor>

using namespace orv;
using namespace orv::test;

TEST_F(AppTest, SerialEmailsGoToEachMarkedContactWithItsOwnText)
{
    MailRecorder mailProgram;
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *list = visibleWindow<ClPersonList>();
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->numberOfRows(), 2);
    QList<Dict> persons;
    for (int row = 0; row < 2; ++row) {
        const Dict p = list->disp().at(row).toDict();
        setDicStr(persAdrEntry(p, 0), QStringLiteral("E-Mail"), QStringLiteral("kunde%1@example.org").arg(row));
        persons << p;
    }
    clickRow(list->listView(), 0);
    QAbstractItemView *view = list->listView();
    view->selectionModel()->select(view->model()->index(1, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);

    ModalDriver editor([](QWidget *modal) {
        auto *box = qobject_cast<ClEditMailText *>(modal);
        ASSERT_NE(box, nullptr) << "no mail text editor";
        box->subjectField->setText(QStringLiteral("Neuheiten für <KNAME1>"));
        box->textView->setPlainText(QStringLiteral("Guten Tag,\nwir haben Neues."));
        ModalDriver::clickButton(modal, QStringLiteral("okButton"));
    });
    // The action menu's item (a right click would take the second mark away).
    QAction *item = list->contextMenu->findChild<QAction *>(QStringLiteral("serienEmails"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    settle();
    ASSERT_TRUE(editor.acted());
    ASSERT_EQ(mailProgram.mails.size(), 2);
    for (int k = 0; k < 2; ++k) {
        const QString subject = QStringLiteral("Neuheiten für ") + getPersName1(persons.at(k), 0);
        EXPECT_TRUE(mailProgram.mails.at(k).contains(subject)) << mailProgram.mails.at(k).join(u' ').toStdString();
        EXPECT_TRUE(mailProgram.mails.at(k).contains(QStringLiteral("kunde%1@example.org").arg(k)));
        EXPECT_TRUE(dicAttrString(persons.at(k), QStringLiteral("Info")).text.endsWith(QStringLiteral(" Mail: ") + subject));
    }
}

// A file inserted into the mail text ("Datei einfügen …") keeps to the
// limit of a free text from outside: a longer text or a file too large to
// hold one is refused with its name, and the text stays as it was.
TEST_F(AppTest, AFileInsertedIntoTheMailTextKeepsToTheLimitOfAFreeText)
{
    QTemporaryDir folder;
    const struct {
        const char *name;
        QByteArray bytes;
        const char *refused; // the reason the message gives; null: inserted
    } cases[] = {
        {"Gruss.txt", QString(64000, u'ä').toUtf8(), nullptr},
        {"Zu lang.txt", QByteArray(64001, 'a'), "Text „aaaaaaaaaaaaaaaaaaaa…“ hat 64.001 Zeichen, höchstens 64.000"},
        {"Riesig.rtf", "{\\rtf1 " + QByteArray(17 << 20, ' ') + "}", "sie ist 17,0 MB groß, höchstens 16 MB"},
    };
    for (const auto &c : cases) {
        QFile file(folder.filePath(QString::fromUtf8(c.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(c.bytes) == c.bytes.size());
    }

    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *list = visibleWindow<ClPersonList>();
    ASSERT_NE(list, nullptr);
    setDicStr(persAdrEntry(list->disp().at(0).toDict(), 0), QStringLiteral("E-Mail"),
              QStringLiteral("kunde@example.org"));
    clickRow(list->listView(), 0);
    ModalDriver editor([&](QWidget *modal) {
        auto *box = qobject_cast<ClEditMailText *>(modal);
        ASSERT_NE(box, nullptr) << "no mail text editor";
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            box->textView->setPlainText(QStringLiteral("Guten Tag,\n"));
            box->textView->moveCursor(QTextCursor::End);
            const QString path = folder.filePath(QString::fromUtf8(c.name));
            TestPrompter boxes;
            if (c.refused)
                boxes.expect(QStringLiteral("\"%1\" wird nicht eingefügt: ").arg(path) + QString::fromUtf8(c.refused),
                             QStringLiteral("OK"));
            ModalDriver panel([&](QWidget *chooser) { ModalDriver::chooseFile(chooser, path); });
            ModalDriver::clickButton(box, QStringLiteral("insertFile"));
            EXPECT_TRUE(panel.acted());
            const QString text = box->textView->toPlainText();
            EXPECT_TRUE(text == QStringLiteral("Guten Tag,\n") + (c.refused ? QString() : QString(64000, u'ä')))
                << "the text holds " << text.size() << " characters";
        }
        ModalDriver::clickButton(modal, QStringLiteral("cancelButton"));
    });
    list->contextMenu->findChild<QAction *>(QStringLiteral("serienEmails"))->trigger();
    settle();
    EXPECT_TRUE(editor.acted());
}
