// Serial e-mails from the contact list on the demo firm: the mail text
// editor comes up, each marked contact gets its own mail with the text's
// placeholders filled for it, and its info keeps a line of the mail.

#include "contacts/PersonAccessors.h"
#include "contacts/ui/ClPersonList.h"
#include "core/record/Accessors.h"
#include "framework/ui/ClEditMailText.h"
#include "platform/Workspace.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ModalDriver.h"

#include <QAbstractItemView>
#include <QAction>
#include <QMenu>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>

using namespace orv;
using namespace orv::test;

namespace {

// The desktop's mail program as found on the path; its arguments are
// recorded instead of starting it.
class MailRecorder final : public platform::Workspace {
public:
    MailRecorder()
    {
        const QString stub = QDir(bin.path()).filePath(QStringLiteral("xdg-email"));
        QFile f(stub);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nexit 0\n");
        f.close();
        QFile::setPermissions(stub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
        platform::setWorkspace(this);
    }
    ~MailRecorder() override
    {
        platform::setWorkspace(nullptr);
        qputenv("PATH", path);
    }
    bool openUrl(const QUrl &) override { return true; }
    bool openFile(const QString &) override { return true; }
    bool launch(const QString &, const QStringList &args) override
    {
        mails << args;
        return true;
    }
    QList<QStringList> mails;

private:
    QTemporaryDir bin;
    QByteArray path;
};

} // namespace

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
