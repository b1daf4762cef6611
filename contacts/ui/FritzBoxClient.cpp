/*
 * Makes a FRITZ!Box place a call through its web pages, with blocking requests. dial runs the
 * whole exchange: it probes the login page, answers the challenge, takes the session id out of the
 * reply and sends port and number with it. get and httpPost build a request and hand it to send,
 * the one place that waits, times out and logs the reply. Secrets have to be registered before the
 * request that carries them, since commands and replies go to the protocol. The network manager is
 * made at the first request and kept for the next ones.
 */
#include "contacts/ui/FritzBoxClient.h"

#include "contacts/DialNumber.h"
#include "core/boxes/Boxes.h"
#include "core/log/Protocol.h"
#include "core/log/SecretMask.h"
#include "core/net/SyncPause.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>

namespace orv {

namespace {

const QString kWebcm = QStringLiteral("/cgi-bin/webcm");

// A "&" or "=" inside a value would otherwise end it or start another parameter: "*21#" becomes
// "%2A21%23".
QString routerEnc(const QString &value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

// The text of `length` characters after the tag, or the empty text without the tag.
QString routerValueAfter(const QString &reply, const QString &tag, qsizetype length)
{
    const qsizetype at = reply.indexOf(tag);
    // A reply that ends early yields fewer than `length` characters.
    return at < 0 ? QString() : reply.mid(at + tag.size(), length);
}

} // namespace

FritzBoxClient::FritzBoxClient(const QString &base)
{
    const QString text = base.trimmed();
    base_ = QUrl(text.contains(QLatin1String("://")) ? text : QStringLiteral("http://") + text, QUrl::StrictMode);
    // Scheme, host and port stay; url() sets path and query anew for each request.
    base_.setPath(QString());
    base_.setQuery(QString());
    base_.setFragment(QString());
}

// Defined here because unique_ptr needs the complete QNetworkAccessManager, which the header only
// declares.
FritzBoxClient::~FritzBoxClient() = default;

QUrl FritzBoxClient::url(const QString &path, const QString &query) const
{
    QUrl u = base_;
    u.setPath(path);
    // The query has to arrive percent-encoded: StrictMode does not repair it.
    if (!query.isEmpty())
        u.setQuery(query, QUrl::StrictMode);
    return u;
}

FritzBoxClient::Reply FritzBoxClient::send(const QNetworkRequest &request, const QByteArray *postBody)
{
    if (!manager_) {
        manager_ = std::make_unique<QNetworkAccessManager>();
        // The router is on the local network: never through a proxy.
        manager_->setProxy(QNetworkProxy::NoProxy);
    }
    QNetworkReply *reply = postBody ? manager_->post(request, *postBody) : manager_->get(request);
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(waitMs);
    {
        const SyncPauseGuard syncHold; // no sync block is handled in this loop
        // A reply that is already finished has sent its signal, and the loop would then run until
        // the deadline.
        if (!reply->isFinished())
            loop.exec();
    }
    Reply r;
    // Finished also covers a failed request, such as a refused connection: answered is then true
    // and the body may be empty.
    r.answered = reply->isFinished();
    if (r.answered) {
        // Latin-1 maps one byte to one character, so the lengths cut out by routerValueAfter count
        // bytes.
        r.body = QString::fromLatin1(reply->readAll());
        // A session id in the reply is masked before the reply is logged.
        if (const QString sid = routerValueAfter(r.body, QStringLiteral("<SID>"), 16);
            !sid.isEmpty() && sid != QLatin1String("0000000000000000"))
            registerSecret(sid);
        protocolLog("Request reply: %@", r.body);
    } else {
        reply->abort();
    }
    reply->deleteLater();
    return r;
}

FritzBoxClient::Reply FritzBoxClient::get(const QString &path, const QString &query)
{
    return send(QNetworkRequest(url(path, query)), nullptr);
}

QString FritzBoxClient::httpPost(const QString &command, const QString &target, const QString &soapAction)
{
    protocolLog("httpPost: command=%@", command);
    const QByteArray body = command.toUtf8();
    QNetworkRequest request(target.isEmpty() ? url(kWebcm) : QUrl(target, QUrl::StrictMode));
    // Counted in bytes of the UTF-8 body, not in characters: "ä" counts 2.
    request.setRawHeader("Content-Length", QByteArray::number(body.size()));
    request.setRawHeader("Content-Type", "text/xml; charset=\"utf-8\"");
    if (!soapAction.isEmpty())
        request.setRawHeader("SOAPACTION", soapAction.toUtf8());
    const Reply r = send(request, &body);
    if (!r.answered) {
        errorBox(QStringLiteral("Gegenstelle antwortet nicht"));
        return QString();
    }
    return r.body;
}

// The new interface takes up to five requests one after the other, the old one four, so at 5000 ms
// each the main thread can be held for nearly 25 seconds.
QString FritzBoxClient::dial(const QString &password, const QString &number, qint64 port)
{
    registerSecret(password);
    const Reply first = get(QStringLiteral("/cgi-bin/webcm"), QStringLiteral("getpage=../html/login_sid.xml"));
    // An empty body counts as unreachable, since a failed request also ends as answered.
    if (!first.answered || first.body.isEmpty())
        return QStringLiteral("Die FRITZ!Box ist nicht erreichbar oder die Firmware ist älter als xx.04.74 (Mai 2009)");
    const QString challengeTag = QStringLiteral("<Challenge>");
    // A challenge in this first page marks the old interface; the new one is asked for it at
    // login_sid.lua.
    const bool oldInterface = first.body.contains(challengeTag);
    QString page = first.body;
    if (!oldInterface) {
        const Reply second = get(QStringLiteral("/login_sid.lua"));
        page = second.answered ? second.body : QString();
        if (!page.contains(challengeTag))
            return QStringLiteral("Die FRITZ!Box hat keine Anmeldeaufgabe (Challenge) geschickt.");
    }
    const QString challenge = routerValueAfter(page, challengeTag, 8);
    const QString response = routerLoginResponse(challenge, password);
    // Needed before the login: httpPost logs its command, which contains the response on the old
    // interface.
    registerSecret(response);

    const QString loginReply =
        oldInterface
            ? httpPost(QStringLiteral("getpage=../html/login_sid.xml&login:command/response=") + routerEnc(response))
            : get(QStringLiteral("/login_sid.lua"), QStringLiteral("response=") + routerEnc(response)).body;
    forgetSecret(response);
    const QString sidTag = QStringLiteral("<SID>");
    if (!loginReply.contains(sidTag))
        return QStringLiteral("Die FRITZ!Box hat keine Sitzungskennung (SID) geschickt.");
    const QString sid = routerValueAfter(loginReply, sidTag, 16);
    // Sixteen zeros are the router's id for no session, so the login was refused.
    if (sid == QLatin1String("0000000000000000"))
        return QStringLiteral("Es konnte keine sichere Verbindung zur FRITZ!Box aufgebaut werden.\n"
                              "Ist das Passwort vielleicht falsch?");
    registerSecret(sid);
    const QString routerPort = QString::number(routerDialPort(port));
    if (oldInterface) {
        // The port has to be set before the dial command, which does not name one.
        httpPost(QStringLiteral("telcfg:settings/UseClickToDial=1&telcfg:settings/DialPort=") + routerPort +
                 QStringLiteral("&sid=") + routerEnc(sid));
        httpPost(QStringLiteral("telcfg:command/Dial=") + routerEnc(number) + QStringLiteral("&sid=") + routerEnc(sid));
    } else {
        const QString form = QStringLiteral("clicktodial=on&port=") + routerPort + QStringLiteral("&sid=") +
                             routerEnc(sid) + QStringLiteral("&btn_apply=");
        const QString posted = httpPost(form, url(QStringLiteral("/fon_num/dial_fonbook.lua")).toString());
        protocolLog("Post xml: %@\n", posted);
        QUrlQuery dialQuery;
        dialQuery.addQueryItem(QStringLiteral("sid"), sid);
        dialQuery.addQueryItem(QStringLiteral("dial"), number);
        const Reply dialled = get(QStringLiteral("/fon_num/fonbook_list.lua"), dialQuery.toString(QUrl::FullyEncoded));
        protocolLog("Get xml: %@\n", dialled.body);
    }
    // Forgotten after the last request and reply that can contain it.
    forgetSecret(sid);
    protocolLog("Wähle=%@", number);
    return QString();
}

} // namespace orv
