/*
 * Asks for the subject and the extra files of a mail batch and copies each chosen file into the
 * mail folder, so the attachment list holds paths of copies. open fills the fields from the
 * preference and the global list and then runs the dialog. Both send buttons end in take, which
 * stores the subject, writes the choice through the caller's pointer and closes with OK. The list
 * is changed as soon as files are added or removed, so Cancel does not bring back its earlier
 * state.
 */
#include "framework/ui/ClEMailBetreff.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "desktop/mail/MailAttachments.h"
#include "core/record/PrefAccessors.h"
#include "core/text/Format.h"
#include "core/ui/Panels.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace orv {

namespace {

// Where the copies of the chosen files lie: one folder per file, so two
// files of the same name stay apart and each keeps its name in the mail.
QString copyTarget(const QString &name)
{
    const QDir base(QDir(mailTempFolder()).filePath(QStringLiteral("Anhänge")));
    // Takes the first number that has no folder yet: with 1 and 2 present the copy goes into 3.
    // The folder is made at once, so the next call moves on to 4.
    for (int n = 1;; ++n) {
        const QString folder = base.filePath(QString::number(n));
        if (!QFileInfo::exists(folder)) {
            QDir().mkpath(folder);
            return QDir(folder).filePath(name);
        }
    }
}

QString handOverText()
{
    // Only the value 1 names Thunderbird; every other value, like the default 0, names the
    // desktop's program.
    if (prefLong(QStringLiteral("EmailClient"), 0) == 1)
        return QStringLiteral("Die E-Mails werden Thunderbird übergeben und dort gesendet.");
    return QStringLiteral("Die E-Mails werden dem E-Mail-Programm des Desktops (xdg-email) übergeben und dort "
                          "gesendet.");
}

} // namespace

ClEMailBetreff::ClEMailBetreff(QWidget *parent) : ClDialog(QStringLiteral("EMailBetreff"), parent)
{
    setWindowTitle(QStringLiteral("E-Mail-Betreff"));
    fields()->addWidget(new QLabel(QStringLiteral("Betreff:"), this));
    subjectField = new QLineEdit(this);
    subjectField->setObjectName(QStringLiteral("subjectField"));
    fields()->addWidget(subjectField);
    fields()->addWidget(new QLabel(QStringLiteral("Zusätzliche Anhänge für jede E-Mail:"), this));
    auto *row = new QHBoxLayout;
    attachField = new QLineEdit(this);
    attachField->setObjectName(QStringLiteral("attachField"));
    attachField->setReadOnly(true);
    row->addWidget(attachField, 1);
    auto *choose = new QPushButton(QStringLiteral("Wählen …"), this);
    choose->setObjectName(QStringLiteral("chooseAttach"));
    auto *remove = new QPushButton(QStringLiteral("Entfernen"), this);
    remove->setObjectName(QStringLiteral("deleteAttach"));
    row->addWidget(choose);
    row->addWidget(remove);
    fields()->addLayout(row);
    handOverLabel = new QLabel(this);
    handOverLabel->setObjectName(QStringLiteral("handOverLabel"));
    handOverLabel->setWordWrap(true);
    fields()->addWidget(handOverLabel);
    connect(choose, &QPushButton::clicked, this, [this] { chooseAttach(); });
    connect(remove, &QPushButton::clicked, this, [this] { deleteAttach(); });

    // The base's OK button becomes the one that sends at once; its click arrives in the overridden
    // ok().
    okButton->setText(QStringLiteral("Sofort senden"));
    draftButton = new QPushButton(QStringLiteral("Als Entwurf"), this);
    draftButton->setObjectName(QStringLiteral("draftButton"));
    draftButton->setToolTip(QStringLiteral("Die E-Mails im E-Mail-Programm zum Durchsehen öffnen"));
    // Beside "Sofort senden", in the row of the dialog's buttons.
    for (QHBoxLayout *buttons : findChildren<QHBoxLayout *>())
        if (buttons->indexOf(okButton) >= 0) {
            // The base offers no access to its button row, so the row is found by its content: the
            // row of the attachment field is a QHBoxLayout too, but does not hold okButton.
            // Inserting at the index of okButton puts the new button directly to its left.
            buttons->insertWidget(buttons->indexOf(okButton), draftButton);
            break;
        }
    connect(draftButton, &QPushButton::clicked, this, [this] { entwurf(); });
}

int ClEMailBetreff::open(bool *sendNow)
{
    sendNow_ = sendNow;
    if (!g.mailAttachments)
        g.mailAttachments = Array::make();
    subjectField->setText(prefObject(QStringLiteral("EmailSubject"), Value()).toString());
    attachField->setText(makeAttachStr());
    handOverLabel->setText(handOverText());
    const int code = openDialog(true);
    // The pointer belongs to the caller and is held only while the dialog runs. After Cancel its
    // target has not been written.
    sendNow_ = nullptr;
    return code;
}

QString ClEMailBetreff::makeAttachStr() const
{
    QStringList names;
    // Shows the bare names without the numbered folders, so two copies of the same name look alike
    // here.
    for (qsizetype i = 0; i < g.mailAttachments.count(); ++i)
        names << QFileInfo(g.mailAttachments.at(i).toString()).fileName();
    return names.join(QStringLiteral(" & "));
}

void ClEMailBetreff::chooseAttach()
{
    const std::optional<QStringList> paths =
        openPanel(QStringLiteral("LastAttachDirectory"), QStringLiteral("E-Mail-Anhänge wählen"), {});
    if (paths)
        addAttachments(*paths);
}

bool ClEMailBetreff::addAttachments(const QStringList &paths)
{
    if (!g.mailAttachments)
        g.mailAttachments = Array::make();
    bool all = true;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        const QString target = copyTarget(info.fileName());
        // QFile::copy never overwrites, which is why the target lies in a folder of its own. A
        // file that fails is reported and skipped; the ones after it are still tried.
        if (!info.isFile() || !QFile::copy(path, target)) {
            errorBox(fmt("|Die Datei „%@“ kann nicht angehängt werden.", info.fileName()));
            all = false;
            continue;
        }
        g.mailAttachments.append(Value(target));
    }
    attachField->setText(makeAttachStr());
    return all;
}

void ClEMailBetreff::deleteAttach()
{
    g.mailAttachments.clear();
    attachField->setText(makeAttachStr());
}

void ClEMailBetreff::take(bool now)
{
    setPrefObject(QStringLiteral("EmailSubject"), Value(subjectField->text()));
    if (sendNow_)
        *sendNow_ = now;
    // Both choices close with ExitOk and differ only in *sendNow_. The base must be named here:
    // the overridden ok() leads through sofortSenden back into take and would recurse without end.
    ClDialog::ok();
}

void ClEMailBetreff::sofortSenden() { take(true); }

void ClEMailBetreff::entwurf() { take(false); }

void ClEMailBetreff::ok() { sofortSenden(); }

} // namespace orv
