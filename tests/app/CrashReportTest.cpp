// A crash report left by an earlier run is offered at the next start of
// the demo firm, through the program's own start: once, until answered.
#include "tests/app/AppFixture.h"

#include "controller/ClCrashlog.h"
#include "core/Globals.h"
#include "core/log/SecretMask.h"
#include "desktop/mail/MailAttachments.h"
#include "core/record/Accessors.h"
#include "platform/CrashHandler.h"
#include "platform/Workspace.h"
#include "tests/support/ModalDriver.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>

using namespace orv;
using namespace orv::test;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The mail program as found on the path, started by argument list: the
// arguments are recorded instead.
class MailProgram final : public platform::Workspace {
public:
    MailProgram()
    {
        const QString stub = QDir(bin.path()).filePath(QStringLiteral("xdg-email"));
        writeFile(stub, "#!/bin/sh\nexit 0\n");
        QFile::setPermissions(stub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
        platform::setWorkspace(this);
    }
    ~MailProgram() override
    {
        platform::setWorkspace(nullptr);
        qputenv("PATH", path);
    }
    bool openUrl(const QUrl &) override { return true; }
    bool openFile(const QString &) override { return true; }
    bool launch(const QString &, const QStringList &args) override
    {
        arguments = args;
        return true;
    }
    QStringList arguments;

private:
    QTemporaryDir bin;
    QByteArray path;
};

class CrashReportTest : public AppTest {
protected:
    void TearDown() override
    {
        QDir(platform::crashReportFolder()).removeRecursively();
        AppTest::TearDown();
    }
    // Starts again; the dialog that comes up (if any) is answered by the
    // button of that name. The path it offered, or empty.
    QString startAnswering(const QString &button)
    {
        QString offered;
        ModalDriver driver([&](QWidget *modal) {
            auto *box = qobject_cast<ClCrashlog *>(modal);
            ASSERT_NE(box, nullptr) << "another window came up";
            offered = box->logPath;
            ModalDriver::clickButton(modal, button);
        });
        EXPECT_TRUE(quitFromMenu());
        startAgain();
        return offered;
    }
};

} // namespace

TEST_F(CrashReportTest, NewestReportIsOfferedUntilAnswered)
{
    const QString folder = platform::crashReportFolder();
    const QString older = folder + QStringLiteral("Orvidan X_2026-11-02-080000_17.crash");
    const QString newest = folder + QStringLiteral("Orvidan X_2026-12-01-101500_42.crash");
    writeFile(older, "alt\n");
    writeFile(newest, "Programm: Orvidan X\nSignal: 11 (SIGSEGV)\n");
    writeFile(folder + QStringLiteral("Textverarbeitung_2027-01-01-000000_1.crash"), "fremd\n");

    // "Später" keeps it for the next start.
    EXPECT_EQ(startAnswering(QStringLiteral("cancelButton")), newest);
    EXPECT_FALSE(dicHas(g.userDefDic, QStringLiteral("LastCrashLogPath")));
    // "Nicht senden" answers it for good.
    EXPECT_EQ(startAnswering(QStringLiteral("noButton")), newest);
    EXPECT_EQ(dicString(g.userDefDic, QStringLiteral("LastCrashLogPath")), newest);
    EXPECT_EQ(dicLong(prefs, QStringLiteral("CrashsAll")), 1);
    EXPECT_EQ(dicLong(prefs, QStringLiteral("CrashsLastMail")), 1);
    // Answered: the next start offers nothing (it would wait for an answer).
    EXPECT_EQ(dueCrashReport(folder), QString()) << "offered once";
    ASSERT_TRUE(quitFromMenu());
    startAgain();
    EXPECT_EQ(dicLong(prefs, QStringLiteral("CrashsAll")), 1);

    // A newer report is sent with the protocol, the data password masked in
    // the copy that goes out.
    const QString password = QStringLiteral("Tresor-Passwort-77");
    registerSecret(password);
    writeFile(dataFolder() + QStringLiteral("Protokoll.txt"), "Anmeldung mit " + password.toUtf8() + "\n");
    const QString next = folder + QStringLiteral("Orvidan X_2026-12-14-090000_43.crash");
    writeFile(next, "Programm: Orvidan X\n");
    MailProgram mailProgram;
    EXPECT_EQ(startAnswering(QStringLiteral("okButton")), next);
    EXPECT_EQ(dicString(g.userDefDic, QStringLiteral("LastCrashLogPath")), next);
    EXPECT_EQ(dicLong(prefs, QStringLiteral("CrashsAll")), 2);
    EXPECT_EQ(dicLong(prefs, QStringLiteral("CrashsLastMail")), 0);
    QFile sent(QDir(mailTempFolder()).filePath(QStringLiteral("Protokoll.txt")));
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
    const QByteArray copy = sent.readAll();
    EXPECT_FALSE(copy.contains(password.toUtf8()));
    EXPECT_TRUE(copy.contains(maskedSecret().toUtf8()));
    const QString reportCopy = QDir(mailTempFolder()).filePath(QFileInfo(next).fileName());
    EXPECT_TRUE(QFile::exists(reportCopy));
    const QString mail = mailProgram.arguments.join(u'\n');
    EXPECT_TRUE(mail.contains(reportCopy)) << qPrintable(mail);
    EXPECT_TRUE(mail.contains(QStringLiteral("support@"))) << qPrintable(mail);
    EXPECT_FALSE(mail.contains(password)) << qPrintable(mail);
    forgetSecret(password);
}
