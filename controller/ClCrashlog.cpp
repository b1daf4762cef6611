/*
 * Offers the latest crash report to the user and prepares a mail with it. findCrashReport asks
 * dueCrashReport for a candidate and opens the dialog on it; the user then sends, declines or
 * postpones. Sending and declining both store the report's path in the user defaults, and
 * dueCrashReport compares against that path, so an answered report is not offered again.
 * Postponing stores nothing, which is why the same report comes up at the next look. Everything
 * attached passes through maskedCopy first.
 */
#include "controller/ClCrashlog.h"

#include "core/Globals.h"
#include "core/locale/Localizable.h"
#include "core/log/Protocol.h"
#include "core/log/RecordStats.h"
#include "core/log/SecretMask.h"
#include "core/log/SystemInfoLine.h"
#include "desktop/mail/ComposeEmail.h"
#include "desktop/mail/MailAttachments.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/ui/ClApp.h"
#include "core/ui/MakerAddresses.h"
#include "platform/CrashHandler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace orv {

namespace {

const QString kLastCrashLogPath = QStringLiteral("LastCrashLogPath");

// A copy in the mail's private folder, with every registered secret masked
// (the protocol masks them as it writes; older lines may predate that).
QString maskedCopy(const QString &path, const QString &name)
{
    // The original is only read; the masked text goes into a file of its own. An empty result
    // means that one of the two files could not be opened, and the caller then leaves the
    // attachment out.
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return QString();
    const QString target = QDir(mailTempFolder()).filePath(name);
    // Truncating replaces a copy of the same name left from an earlier mail.
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    out.write(maskSecrets(QString::fromUtf8(in.readAll())).toUtf8());
    return target;
}

} // namespace

ClCrashlog::ClCrashlog(QWidget *parent) : ClDialog(QStringLiteral("CrashlogBox"), parent)
{
    setWindowTitle(QStringLiteral("%1 / Absturzbericht").arg(g.displayName));
    auto *intro = new QLabel(QStringLiteral("%1 ist beim letzten Mal abgestürzt. Möchten Sie den Absturzbericht mit "
                                            "dem Protokoll an den Hersteller schicken? Beschreiben Sie bitte, was Sie "
                                            "zuletzt getan haben.")
                                 .arg(g.displayName));
    intro->setWordWrap(true);
    textView = new QTextEdit;
    textView->setObjectName(QStringLiteral("textView"));
    textView->setAcceptRichText(false);
    textView->setPlainText(QStringLiteral("Was haben Sie zuletzt getan?"));
    fields()->addWidget(intro);
    fields()->addWidget(textView);
    okButton->setText(QStringLiteral("Senden"));
    cancelButton->setText(QStringLiteral("Später"));
    noButton = new QPushButton(QStringLiteral("Nicht senden"), this);
    noButton->setObjectName(QStringLiteral("noButton"));
    fields()->addWidget(noButton, 0, Qt::AlignRight);
    connect(noButton, &QPushButton::clicked, this, [this] { no(); });
}

void ClCrashlog::openCrashlogBox(const QString &path)
{
    logPath = path;
    // There may be no primary screen; the dialog then keeps its position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // The prompt is selected so that the first typed character replaces it.
    textView->selectAll();
    openDialog(true);
}

void ClCrashlog::ok()
{
    // Counted before the mail body is built, so the system line, which shows the counters, already
    // includes this crash.
    setPrefLong(QStringLiteral("CrashsAll"), prefLong(QStringLiteral("CrashsAll"), 0) + 1);
    QStringList attachments;
    const QString name = QFileInfo(logPath).fileName();
    // A log that cannot be copied does not stop the mail; it goes out with the remaining
    // attachments.
    if (const QString report = maskedCopy(logPath, name); !report.isEmpty())
        attachments << report;
    const QString protocol = g.dataFolder + QStringLiteral("Protokoll.txt");
    if (QFileInfo(protocol).isFile())
        if (const QString copy = maskedCopy(protocol, QStringLiteral("Protokoll.txt")); !copy.isEmpty())
            attachments << copy;
    EmailRequest mail;
    mail.recipientName = QStringLiteral("Kelvardt Software");
    mail.recipients = QString::fromLatin1(kMakerSupportEmail);
    mail.subject = name;
    // The typed description is masked like the attached files, since a user may paste anything
    // into it.
    mail.body = systemInfoLine() + u'\n' + recordStatsText() + QStringLiteral("\n\n") +
                maskSecrets(textView->toPlainText()) + QStringLiteral("\n\n");
    mail.attachments = attachments;
    mail.purpose = localized(QStringLiteral("möchte eine Mail an den Autor schicken"));
    composeEmail(mail);
    // Answered, whatever the mail program did with it.
    setDicStr(g.userDefDic, kLastCrashLogPath, logPath);
    // Reset only after the body was built. After two declined reports, the mail still carries a 2
    // here, and the count then starts again at 0.
    setPrefLong(QStringLiteral("CrashsLastMail"), 0);
    ClDialog::ok();
}

// Declining counts the crash in both counters and remembers the path. It ends through cancel as
// later() does, so the stored path is what tells the two apart.
void ClCrashlog::no()
{
    setPrefLong(QStringLiteral("CrashsAll"), prefLong(QStringLiteral("CrashsAll"), 0) + 1);
    setPrefLong(QStringLiteral("CrashsLastMail"), prefLong(QStringLiteral("CrashsLastMail"), 0) + 1);
    setDicStr(g.userDefDic, kLastCrashLogPath, logPath);
    ClDialog::cancel();
}

QString dueCrashReport(const QString &folder)
{
    const QDir dir(folder);
    QStringList names = dir.entryList(QDir::Files, QDir::Name);
    // Newest means last by name, not by file time, so the order rests on how the reports are
    // named. With the program name App, App.2 is taken before App.1.
    std::sort(names.begin(), names.end());
    // Stands when no listed name begins with the program's name; the file test below then decides.
    QString candidate = dir.filePath(g.displayName + QStringLiteral(".crash.log"));
    for (auto it = names.crbegin(); it != names.crend(); ++it)
        if (it->startsWith(g.displayName)) {
            candidate = dir.filePath(*it);
            break;
        }
    if (!QFileInfo(candidate).isFile())
        return QString();
    // Only one path is remembered and only the newest report is compared with it. Once that one is
    // answered, older reports in the folder are not offered in its place.
    if (dicString(g.userDefDic, kLastCrashLogPath) == candidate)
        return QString();
    return candidate;
}

void findCrashReport()
{
    const QString report = dueCrashReport(platform::crashReportFolder());
    // The dialog belongs to the running application, so without either of them the report stays
    // unanswered and due.
    if (report.isEmpty() || !theApp || !theApp->CrashlogBox)
        return;
    protocolLog("New Crash.log found");
    theApp->CrashlogBox->openCrashlogBox(report);
}

} // namespace orv
