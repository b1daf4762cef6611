#pragma once
// The click-to-dial of the home router (a FRITZ!Box) over its web
// interface: the login page tells the old interface from the new one, the
// login answers the router's challenge and gets a session id, then the
// router rings the chosen telephone and dials. Plain HTTP on the main
// thread: each request waits in a local event loop, at most `waitMs`.
// Every value that goes into a request is percent-encoded; the password,
// the login response and the session id are masked in the protocol.

#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkRequest;

namespace orv {

class FritzBoxClient {
public:
    // base: the router's address ("fritz.box", "192.168.178.1:80", or a full http URL).
    explicit FritzBoxClient(const QString &base);
    ~FritzBoxClient();

    // Whether the address makes an http URL.
    bool valid() const { return base_.isValid() && base_.scheme() == QLatin1String("http"); }

    // Logs in with the password and dials the number (digits, "*" and "#")
    // on the port (as the router numbers it). The empty text when the
    // router took the dial, else the message for the user.
    QString dial(const QString &password, const QString &number, qint64 port);

    // One POST: the command as body (text/xml, UTF-8), the SOAP action
    // header when given; url empty: the router's "/cgi-bin/webcm". The reply
    // as ASCII text; empty after "Gegenstelle antwortet nicht".
    QString httpPost(const QString &command, const QString &url = QString(), const QString &soapAction = QString());

    int waitMs = 5000;

private:
    struct Reply {
        bool answered = false; // false: no answer within waitMs
        QString body;
    };
    Reply send(const QNetworkRequest &request, const QByteArray *postBody);
    Reply get(const QString &path, const QString &query = QString());
    QUrl url(const QString &path, const QString &query = QString()) const;

    QUrl base_;
    std::unique_ptr<QNetworkAccessManager> manager_;
};

} // namespace orv
