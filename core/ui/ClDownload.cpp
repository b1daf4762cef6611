/*
 * Runs the update check's request from start to result. checkUpdates() settles the address and
 * raises the busy marker, ClDownload fetches on the event loop, and the finished handler leaves
 * either a text or a failure in the shared UpdateCheckState. Each way out of that handler sets
 * busy back to 0, without which no further check could start.
 */
#include "core/ui/ClDownload.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/files/BoundedRead.h"
#include "core/log/Protocol.h"
#include "core/record/Accessors.h"
#include "core/ui/ClApp.h"
#include "desktop/update/UpdateAddress.h"
#include "desktop/update/VersionText.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace orv {

namespace {

constexpr qint64 kBusyMarker = 10000;

void failed(const QString &why)
{
    UpdateCheckState &s = updateCheckState();
    protocolLog("downloadTask: %@", why);
    s.failure = why;
    s.busy = 0;
}

} // namespace

ClDownload::ClDownload(QObject *parent) : QObject(parent), manager_(new QNetworkAccessManager(this))
{
    setObjectName(QStringLiteral("Download"));
}

void ClDownload::nsURLSessionDownloadForUrl(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(kTransferTimeoutMs);
    // A redirect is followed only to an address the check itself would
    // take: a downgrade to plain HTTP on another host is refused.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply *reply = manager_->get(request);
    // Under the user-verified policy the reply waits at a redirect until redirectAllowed() is
    // emitted on it, so each hop is tested before it is followed.
    connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl &target) {
        if (redirectAllowed(target)) {
            Q_EMIT reply->redirectAllowed();
            return;
        }
        protocolError("downloadTask: Umleitung auf %@ abgelehnt", target.toDisplayString(QUrl::RemoveUserInfo));
        // Set before abort(), because abort() leads to the finished handler, which reads this mark
        // to report the redirect instead of a general cancel error.
        reply->setProperty("refusedRedirect", true);
        reply->abort();
    });
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        protocolLog("downloadTask, didWriteData with totalBytesWritten = %lld and totalBytesExpectedToWrite = %lld",
                    received, total);
        // The total is -1 while the server gives no length, so the received count is tested as
        // well; exactly 1000000 bytes still pass.
        if (received > kMaxBytes || total > kMaxBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [reply] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->property("refusedRedirect").toBool()) {
            failed(QStringLiteral("Der Server leitete auf eine unsichere Adresse um."));
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            failed(reply->errorString());
            return;
        }
        // A reply that carries no HTTP status reads as 0 and fails here too.
        if (status < 200 || status > 299) {
            failed(QStringLiteral("Der Server antwortete mit %1.").arg(status));
            return;
        }
        const QByteArray body = readUpTo(*reply, kMaxBytes);
        if (body.size() > kMaxBytes) {
            failed(QStringLiteral("Die Antwort des Servers ist zu groß."));
            return;
        }
        UpdateCheckState &s = updateCheckState();
        // An empty body still sets the optional; the timer pass then takes it and its length tests
        // drop it.
        s.text = QString::fromUtf8(body);
        s.busy = 0;
        protocolLog("downloadTask: Text = %@", *s.text);
    });
}

int checkUpdates(bool automatic)
{
    UpdateCheckState &s = updateCheckState();
    // Stored before the busy test: a user's request during a running daily check returns -1, yet
    // that check's failure is then shown in a box.
    s.automatic = automatic;
    if (s.busy > 0)
        return -1;
    QString why;
    const std::optional<QUrl> url =
        versionFileUrl(dicString(g.userDefDic, QString::fromLatin1(kUpdateServerKey)),
                       dicLong(prefs, QStringLiteral("ClientServer")) > 0, g.isIntel, g.readOnly, &why);
    if (!url) {
        if (!automatic)
            errorBox(why);
        return -1;
    }
    if (!theApp || !theApp->Download)
        return -1;
    // Raised only after the last early return, since from here on just the finished handler clears
    // it.
    s.busy = kBusyMarker;
    s.failure.clear();
    protocolLog("Check Updates");
    theApp->Download->nsURLSessionDownloadForUrl(*url);
    return 0;
}

} // namespace orv
