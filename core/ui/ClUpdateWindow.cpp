/*
 * Tells the user about a program version and remembers how they want to be reminded.
 * openUpdateWin() reads the version from the text it is given, lets decideAnnouncement() judge it
 * against the state kept in g.userDefDic, and shows the window unless there is nothing to say.
 * closePanel() is the way back: it writes the check boxes and the time into that dictionary, where
 * the next openUpdateWin() finds them. setChecks() must have loaded the boxes before, because
 * closePanel() stores them whether they are visible or not.
 */
#include "core/ui/ClUpdateWindow.h"

#include "core/Globals.h"
#include "core/locale/Localizable.h"
#include "core/record/Accessors.h"
#include "core/text/Format.h"
#include "core/time/TimeBase.h"
#include "core/ui/MakerAddresses.h"
#include "desktop/update/UpdateAnnouncement.h"
#include "desktop/update/VersionText.h"
#include "platform/Workspace.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace orv {

namespace {

// Keys in g.userDefDic. The first two feed decideAnnouncement(); the third is only loaded into its
// box and stored again in this code.
const QString kNoRemind = QStringLiteral("NoRemindThisVersion");
const QString kLastRemind = QStringLiteral("LastRemindUpdateDate");
const QString kNoShowBeta = QStringLiteral("NoShowBetaVersion");

} // namespace

ClUpdateWindow::ClUpdateWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("UpdateWin"));
    setWindowTitle(fmt("%@ / Neue Version", g.displayName));
    // The widgets are made without a parent; the layout set on this window further down makes them
    // its children, and so they are deleted with it.
    updateText = new QLabel;
    updateText->setObjectName(QStringLiteral("updateText"));
    QFont headline = updateText->font();
    headline.setBold(true);
    updateText->setFont(headline);
    isfreeText = new QLabel;
    isfreeText->setObjectName(QStringLiteral("isfreeText"));
    noRemindThisVersionCheck = new QCheckBox(QStringLiteral("Nicht mehr an diese Version erinnern"));
    noRemindThisVersionCheck->setObjectName(QStringLiteral("noRemindThisVersionCheck"));
    noShowBetaVersionCheck = new QCheckBox(QStringLiteral("Keine Beta-Versionen anzeigen"));
    noShowBetaVersionCheck->setObjectName(QStringLiteral("noShowBetaVersionCheck"));
    auto *close = new QPushButton(QStringLiteral("Schließen"));
    close->setObjectName(QStringLiteral("updateClose"));
    auto *website = new QPushButton(QStringLiteral("Zur Webseite …"));
    website->setObjectName(QStringLiteral("updateWebsite"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    buttons->addWidget(website);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(updateText);
    layout->addWidget(isfreeText);
    layout->addWidget(noRemindThisVersionCheck);
    layout->addWidget(noShowBetaVersionCheck);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, [this] { updateClose(); });
    connect(website, &QPushButton::clicked, this, [this] { updateWebsite(); });
}

// True only when a new version was announced. False covers an unreadable version and a decision
// for silence, both without a window, and also "already the latest", where the window does come
// up.
bool ClUpdateWindow::openUpdateWin(const QString &text, bool beta)
{
    betaAvailable = beta;
    // Only the first kVersionRecordLength characters are parsed; whatever follows them in the text
    // is ignored.
    const std::optional<quint32> v = readHexVersion(QStringView(text).left(kVersionRecordLength));
    if (!v)
        return false;
    // Beta and regular versions keep separate marks, so announcing a beta doesn't change what is
    // remembered about the last regular version.
    const QString lastKey = beta ? QStringLiteral("LastAnnouncedBetaVersion") : QStringLiteral("LastAnnouncedVersion");
    AnnouncementInput in;
    in.version = *v;
    in.beta = beta;
    in.automatic = updateCheckState().automatic;
    in.progVersion = g.progVersion;
    in.noRemind = dicBool(g.userDefDic, kNoRemind);
    in.lastRemind = dicLong(g.userDefDic, kLastRemind);
    in.now = nowSeconds();
    in.lastAnnounced = dicLong(g.userDefDic, lastKey);
    const AnnouncementResult result = decideAnnouncement(in);
    if (result.what == Announcement::Nothing)
        return false;
    const QString version = versionString(qint64(*v), beta);
    if (result.what == Announcement::AlreadyLatest) {
        updateText->setText(fmt(localized(QStringLiteral("You are already using the latest version %@")), version));
        setChecks(true);
    } else {
        // A reminder choice belongs to the version it was made for, so a newly announced one
        // starts without it. This has to come before setChecks(), which reads kNoRemind back into
        // the box.
        g.userDefDic.remove(kNoRemind);
        g.userDefDic.remove(kLastRemind);
        setDicLong(g.userDefDic, lastKey, qint64(*v));
        // The pattern is localized before the values go in, since the lookup needs the text with
        // its placeholders. For a beta the first one becomes "Beta-", otherwise it vanishes.
        updateText->setText(fmt(localized(QStringLiteral("New %@version %@ available")),
                                beta ? QStringLiteral("Beta-") : QString(), version));
        isfreeText->setText(result.bugfix ? QStringLiteral("Dies ist eine kostenlose Bugfix-Version,\ndie Sie "
                                                           "unbedingt installieren sollten,\nda sie Fehler behebt.")
                                          : QString());
        // A bugfix version offers no way to switch its reminder off.
        setChecks(result.bugfix);
    }
    show();
    raise();
    activateWindow();
    return result.what == Announcement::NewVersion;
}

// Loads both boxes from the dictionary, hidden or not, so that closePanel() writes back the stored
// state of a box the user never saw. In a beta build the reminder box is disabled and the beta box
// hidden.
void ClUpdateWindow::setChecks(bool hideRemind)
{
    noRemindThisVersionCheck->setHidden(hideRemind);
    noRemindThisVersionCheck->setEnabled(!g.betaBuild);
    noRemindThisVersionCheck->setChecked(dicBool(g.userDefDic, kNoRemind));
    noShowBetaVersionCheck->setHidden(g.betaBuild);
    noShowBetaVersionCheck->setChecked(dicBool(g.userDefDic, kNoShowBeta));
}

// Without a dictionary nothing is stored and the window is just hidden. The time is written at
// every closing, in the seconds of nowSeconds(), the unit openUpdateWin() passes on as `now`.
void ClUpdateWindow::closePanel()
{
    if (g.userDefDic) {
        setDicBool(g.userDefDic, kNoRemind, noRemindThisVersionCheck->isChecked());
        setDicLong(g.userDefDic, kLastRemind, nowSeconds());
        setDicBool(g.userDefDic, kNoShowBeta, noShowBetaVersionCheck->isChecked());
    }
    hide();
}

// Closing by the title bar goes through closePanel() too; otherwise the boxes changed by the user
// would be lost that way.
void ClUpdateWindow::closeEvent(QCloseEvent *event)
{
    closePanel();
    event->accept();
}

void ClUpdateWindow::updateWebsite()
{
    // Stores the choices and hides the window before the browser comes up. Which page opens
    // depends on betaAvailable, set by the latest openUpdateWin() call.
    closePanel();
    const QString site = QString::fromLatin1(kMakerWebsite);
    platform::workspace().openUrl(QUrl(betaAvailable ? site + QStringLiteral("/OrVi/Orvidan_Beta.html") : site));
}

} // namespace orv
