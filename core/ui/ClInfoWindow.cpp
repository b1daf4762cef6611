/*
 * Shows program facts and passes the maker's addresses to the desktop. The constructor builds the
 * widgets once and connects the buttons; open() then fills in what depends on the running program
 * and brings the window up. The button handlers open their URL through platform::workspace() and
 * leave the window as it is, except for ok(), which closes it.
 */
#include "core/ui/ClInfoWindow.h"

#include "core/Globals.h"
#include "core/locale/Localizable.h"
#include "core/text/Format.h"
#include "core/ui/MakerAddresses.h"
#include "platform/Workspace.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace orv {

ClInfoWindow::ClInfoWindow(QWidget *parent) : QWidget(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("InfoWin"));
    image = new QLabel(this);
    image->setObjectName(QStringLiteral("image"));
    image->setAlignment(Qt::AlignCenter);
    dateLine = new QLabel(this);
    dateLine->setObjectName(QStringLiteral("dateLine"));
    dateLine->setAlignment(Qt::AlignCenter);
    emailButton = new QPushButton(this);
    emailButton->setObjectName(QStringLiteral("emailButton"));
    websiteButton = new QPushButton(QString::fromUtf8(kMakerWebsite), this);
    websiteButton->setObjectName(QStringLiteral("websiteButton"));
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(image);
    layout->addWidget(dateLine);
    layout->addWidget(emailButton);
    layout->addWidget(websiteButton);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(okButton);
    layout->addLayout(row);
    connect(emailButton, &QPushButton::clicked, this, &ClInfoWindow::sendEmail);
    connect(websiteButton, &QPushButton::clicked, this, &ClInfoWindow::callKelvardtB);
    connect(okButton, &QPushButton::clicked, this, &ClInfoWindow::ok);
}

// Can be called again while the window is up: version line, title and icon are taken anew from `g`
// and the application each time, so a change in them shows at the next call.
void ClInfoWindow::open()
{
    dateLine->setText(g.versionLine);
    setWindowTitle(fmt(localized("%@ / Info"), g.displayName));
    const QIcon icon = QApplication::windowIcon();
    // With no application icon the label keeps what it had, which is nothing at the first call.
    // 128 is an upper bound, as QIcon may return a smaller pixmap.
    if (!icon.isNull())
        image->setPixmap(icon.pixmap(128, 128));
    emailButton->setText(QString::fromUtf8(kMakerSupportEmail));
    show();
    // show() does nothing for a window already visible behind others, so it is also raised and
    // activated.
    raise();
    activateWindow();
}

void ClInfoWindow::sendEmail() { platform::workspace().openUrl(QUrl(fmt("mailto:%@", kMakerSupportEmail))); }

void ClInfoWindow::callKelvardtB() { platform::workspace().openUrl(QUrl(QString::fromUtf8(kMakerWebsite))); }

void ClInfoWindow::callFacebook() { platform::workspace().openUrl(QUrl(QString::fromUtf8(kMakerSocialPage))); }

void ClInfoWindow::ok() { close(); }

} // namespace orv
