// Dialling through the home router, against a fake router on 127.0.0.1:
// the exact requests of the new and the old interface (login response,
// session id, port, number), the password from the keychain and stored
// only when changed after a good login, and the numbers that are refused
// before any request.

#include "contacts/DialNumber.h"
#include "contacts/ui/ClDialPhone.h"
#include "core/Globals.h"
#include "core/record/PrefAccessors.h"
#include "tests/support/MemorySecrets.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/ProtocolCapture.h"
#include "tests/support/TestPrompter.h"

#include <QCryptographicHash>
#include <QLineEdit>
#include <QMap>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace orv;

namespace {

// A router that answers every request from a table and writes down what it got.
class FakeRouter : public QObject {
public:
    struct Request {
        QByteArray method, target, body;
        QMap<QByteArray, QByteArray> headers;
    };
    explicit FakeRouter(std::function<QByteArray(const Request &)> answer) : answer_(std::move(answer))
    {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = server_.nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                connect(s, &QTcpSocket::readyRead, this, [this, s, buffer] {
                    buffer->append(s->readAll());
                    handle(s, *buffer);
                });
            }
        });
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(server_.serverPort()); }
    QList<Request> requests;

private:
    void handle(QTcpSocket *s, const QByteArray &data)
    {
        const qsizetype end = data.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        Request r;
        const QList<QByteArray> lines = data.left(end).split('\n');
        const QList<QByteArray> first = lines.first().trimmed().split(' ');
        r.method = first.value(0);
        r.target = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                r.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const qsizetype length = r.headers.value("content-length", "0").toLongLong();
        if (data.size() < end + 4 + length)
            return;
        r.body = data.mid(end + 4, length);
        requests.append(r);
        const QByteArray body = answer_(r);
        s->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\nContent-Length: " +
                 QByteArray::number(body.size()) + "\r\n\r\n" + body);
        s->disconnectFromHost();
    }
    QTcpServer server_;
    std::function<QByteArray(const Request &)> answer_;
};

// The login response worked out here on its own: MD5 over the UTF-16 units, low byte first.
QByteArray expectedResponse(const QString &challenge, const QString &password)
{
    const QString text = challenge + u'-' + password;
    QByteArray bytes;
    for (const char16_t unit : text.toStdU16String()) {
        bytes.append(char(unit & 0xFF));
        bytes.append(char(unit >> 8));
    }
    return challenge.toLatin1() + '-' + QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
}

class DialPhoneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        prefs = Dict::make();
        setPrefLong(QStringLiteral("FritzboxPort"), 612);
        secrets.items.insert(QStringLiteral("Orvidan/FRITZ!Box"), QStringLiteral("äbc"));
    }
    // Opens the dialog on the number and presses "Wählen"; afterwards the
    // dialog is cancelled when it is still open.
    int dialOnce(FakeRouter &router, const QString &number, const QString &typedPassword = QString())
    {
        setPrefObject(QStringLiteral("FritzboxAdresse"), Value(router.address()));
        test::ModalDriver driver([&](QWidget *modal) {
            auto *shown = qobject_cast<ClDialPhone *>(modal);
            ASSERT_NE(shown, nullptr);
            if (!typedPassword.isEmpty())
                shown->pwField->setText(typedPassword);
            shown->ok();
            if (shown->isVisible())
                shown->cancel();
        });
        return dialog.openDialPhone(QStringLiteral("Meier<Hans"), QString(), number);
    }

    test::TestPrompter prompter;
    test::MemorySecrets secrets;
    ClDialPhone dialog;
};

} // namespace

TEST(DialNumbers, NormalisedCheckedAndPorts)
{
    const struct {
        const char *in, *out;
        bool allowed;
    } cases[] = {
        {"+49 (30) 1234-56", "030123456", true},
        {"+43 1 234", "00431234", true},
        {"0 30/12 34", "0301234", true},
        {"+4", "004", true},
        {"**610#", "**610#", true},
        {"030 12+34", "03012+34", false},
        {"030&x=1", "030&x=1", false},
        {"", "", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(normalizeDialNumber(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
        EXPECT_EQ(dialNumberAllowed(normalizeDialNumber(QString::fromUtf8(c.in))), c.allowed) << c.in;
    }
    EXPECT_EQ(routerDialPort(612), 62);
    EXPECT_EQ(routerDialPort(610), 60);
    EXPECT_EQ(routerDialPort(600), 600);
    // Two bytes a character: not the digest of the UTF-8 bytes.
    EXPECT_EQ(routerLoginResponse(QStringLiteral("1234567z"), QStringLiteral("äbc")).toLatin1(),
              expectedResponse(QStringLiteral("1234567z"), QStringLiteral("äbc")));
    EXPECT_NE(routerLoginResponse(QStringLiteral("1234567z"), QStringLiteral("äbc")).toLatin1(),
              "1234567z-" + QCryptographicHash::hash("1234567z-\xC3\xA4"
                                                     "bc",
                                                     QCryptographicHash::Md5)
                                .toHex());
}

// The new interface: the old login page has no challenge, the new one has;
// the login by GET, the port by a form POST, the dial by GET.
TEST_F(DialPhoneTest, NewInterfaceRequests)
{
    FakeRouter router([](const FakeRouter::Request &r) -> QByteArray {
        if (r.target == "/login_sid.lua")
            return "<SessionInfo><SID>0000000000000000</SID><Challenge>1234567z</Challenge></SessionInfo>";
        if (r.target.startsWith("/login_sid.lua?response="))
            return "<SessionInfo><SID>0123456789abcdef</SID></SessionInfo>";
        if (r.target.startsWith("/cgi-bin/webcm"))
            return "<SessionInfo><SID>0000000000000000</SID></SessionInfo>";
        return "ok";
    });
    g.protocol = true;
    const auto quiet = qScopeGuard([] { g.protocol = false; });
    test::ProtocolCapture log;
    EXPECT_EQ(dialOnce(router, QStringLiteral("+49 (30) 1234-56")), 0);
    ASSERT_EQ(router.requests.size(), 5);
    // The protocol tells what was dialled, never the password, the login
    // response or the session id.
    EXPECT_TRUE(log.contains(QStringLiteral("Wähle=030123456")));
    for (const QString &secret :
         {QStringLiteral("äbc"), QStringLiteral("0123456789abcdef"),
          QString::fromLatin1(expectedResponse(QStringLiteral("1234567z"), QStringLiteral("äbc")))})
        EXPECT_FALSE(log.contains(secret)) << qPrintable(secret);
    const auto &q = router.requests;
    EXPECT_EQ(q[0].method + ' ' + q[0].target, "GET /cgi-bin/webcm?getpage=../html/login_sid.xml");
    EXPECT_EQ(q[1].method + ' ' + q[1].target, "GET /login_sid.lua");
    EXPECT_EQ(q[2].method + ' ' + q[2].target,
              "GET /login_sid.lua?response=" + expectedResponse(QStringLiteral("1234567z"), QStringLiteral("äbc")));
    EXPECT_EQ(q[3].method + ' ' + q[3].target, "POST /fon_num/dial_fonbook.lua");
    EXPECT_EQ(q[3].body, "clicktodial=on&port=62&sid=0123456789abcdef&btn_apply=");
    EXPECT_EQ(q[3].headers.value("content-type"), "text/xml; charset=\"utf-8\"");
    EXPECT_EQ(q[3].headers.value("content-length"), QByteArray::number(q[3].body.size()));
    EXPECT_EQ(q[4].method + ' ' + q[4].target, "GET /fon_num/fonbook_list.lua?sid=0123456789abcdef&dial=030123456");
    EXPECT_EQ(dialog.telNr(), QStringLiteral("030123456"));
    EXPECT_EQ(secrets.writes, 0) << "an unchanged password is not written again";
}

// The old interface: the challenge on the old page, everything else by POST to /cgi-bin/webcm.
TEST_F(DialPhoneTest, OldInterfaceRequests)
{
    setPrefLong(QStringLiteral("FritzboxPort"), 2);
    FakeRouter router([](const FakeRouter::Request &r) -> QByteArray {
        if (r.method == "GET")
            return "<SessionInfo><Challenge>abcdef12</Challenge></SessionInfo>";
        if (r.body.contains("response="))
            return "<SessionInfo><SID>fedcba9876543210</SID></SessionInfo>";
        return "";
    });
    EXPECT_EQ(dialOnce(router, QStringLiteral("0 30/12 34#")), 0);
    ASSERT_EQ(router.requests.size(), 4);
    const auto &q = router.requests;
    EXPECT_EQ(q[1].method + ' ' + q[1].target, "POST /cgi-bin/webcm");
    EXPECT_EQ(q[1].body, "getpage=../html/login_sid.xml&login:command/response=" +
                             expectedResponse(QStringLiteral("abcdef12"), QStringLiteral("äbc")));
    EXPECT_EQ(q[2].body, "telcfg:settings/UseClickToDial=1&telcfg:settings/DialPort=2&sid=fedcba9876543210");
    EXPECT_EQ(q[3].body, "telcfg:command/Dial=0301234%23&sid=fedcba9876543210");
}

// A refused login keeps the dialog open and stores nothing; a new password
// that gets through is stored in the keychain.
TEST_F(DialPhoneTest, WrongPasswordThenNewPassword)
{
    FakeRouter router([](const FakeRouter::Request &r) -> QByteArray {
        if (r.target.startsWith("/login_sid.lua?response="))
            return r.target.endsWith(expectedResponse(QStringLiteral("1234567z"), QStringLiteral("neu")))
                       ? "<SID>0123456789abcdef</SID>"
                       : "<SID>0000000000000000</SID>";
        if (r.target == "/login_sid.lua")
            return "<Challenge>1234567z</Challenge>";
        return r.target.startsWith("/cgi-bin") ? "<html/>" : "ok";
    });
    prompter.expect(QStringLiteral("Ist das Passwort vielleicht falsch?"), QStringLiteral("OK"));
    EXPECT_EQ(dialOnce(router, QStringLiteral("030 1234"), QStringLiteral("falsch")), 1);
    EXPECT_EQ(secrets.writes, 0);
    EXPECT_EQ(router.requests.size(), 3) << "nothing dialled after the refused login";

    EXPECT_EQ(dialOnce(router, QStringLiteral("030 1234"), QStringLiteral("neu")), 0);
    EXPECT_EQ(secrets.items.value(QStringLiteral("Orvidan/FRITZ!Box")), QStringLiteral("neu"));
    EXPECT_EQ(prompter.pendingSteps(), 0);
}

// Numbers that are empty or hold more than a telephone dials never reach the router.
TEST_F(DialPhoneTest, RefusedNumbersSendNothing)
{
    FakeRouter router([](const FakeRouter::Request &) -> QByteArray { return "ok"; });
    setPrefObject(QStringLiteral("FritzboxAdresse"), Value(router.address()));
    prompter.expect(QStringLiteral("Telefonnummer fehlt!"), QStringLiteral("OK"));
    EXPECT_EQ(dialog.openDialPhone(QStringLiteral("Meier<Hans"), QString(), QStringLiteral("  ")), -1);
    prompter.expect(QStringLiteral("Erlaubt sind nur Ziffern"), QStringLiteral("OK"));
    EXPECT_EQ(dialog.openDialPhone(QStringLiteral("Meier<Hans"), QString(), QStringLiteral("030 1234&dial=0190")), -1);
    EXPECT_TRUE(router.requests.isEmpty());
    EXPECT_EQ(prompter.pendingSteps(), 0);
}
