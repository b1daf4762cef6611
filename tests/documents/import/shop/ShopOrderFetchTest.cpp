// The shop's order service against local servers on 127.0.0.1: a plain
// http address is refused before any connection, a server that never
// answers ends in the timeout, and the last order number advances only
// after an answer was imported without error (TLS with a test certificate
// the test trusts; the program's certificate checks stay on).

#include "documents/import/ShopOrderFetch.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "tests/documents/import/OrderImportFixture.h"
#include "tests/support/ImportSaves.h"
#include "tests/support/ProtocolCapture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestPrompter.h"

#include <QCoreApplication>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

using namespace orv;
using namespace orv::test;

namespace {

// Preference with the number of the last order fetched. It is absent until a fetch has succeeded,
// which the tests for a refused address and a timeout rely on.
const QString kLastOrder = QStringLiteral("ShopXmlLastOrderId");

// Provides a plain TCP listener that lets clients connect but sends nothing. That serves two
// tests: one checks that no connection arrives, the other waits in vain for an answer. Tests that
// need an answer close it and start a TlsShop.
class ShopOrderFetch : public OrderImportTest {
protected:
    void SetUp() override
    {
        addArticle(QStringLiteral("BT-100"), 1480);
        // Port 0 lets the system pick a free port, so address() can be used only after this call.
        ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    }
    QString address(const char *scheme) const
    {
        return QStringLiteral("%1://127.0.0.1:%2/shop").arg(QLatin1String(scheme)).arg(listener.serverPort());
    }
    QTcpServer listener;
};

// A TLS server on 127.0.0.1 whose certificate the process trusts, answering
// every request with the body; it records the request line.
class TlsShop : public QSslServer {
public:
    // Sets up both ends of the connection. The server gets the certificate and its key, and the
    // process-wide default configuration gets the certificate as a trusted authority, so the fetch
    // can keep its normal checks. The default must be changed before the client connects.
    explicit TlsShop(QByteArray body) : body_(std::move(body))
    {
        const QList<QSslCertificate> certs =
            QSslCertificate::fromPath(orderFixture(QStringLiteral("bestelldienst-test.crt")));
        QSslConfiguration server = QSslConfiguration::defaultConfiguration();
        server.setLocalCertificate(certs.value(0));
        server.setPrivateKey(
            QSslKey(contents(orderFixture(QStringLiteral("bestelldienst-test.key"))), QSsl::Rsa));
        setSslConfiguration(server);
        QSslConfiguration client = QSslConfiguration::defaultConfiguration();
        client.addCaCertificates(certs);
        QSslConfiguration::setDefaultConfiguration(client);
        connect(this, &QTcpServer::pendingConnectionAvailable, this, [this] {
            // Several connections may be waiting when the signal arrives, so the queue is emptied.
            while (QTcpSocket *socket = nextPendingConnection())
                connect(socket, &QIODevice::readyRead, socket, [this, socket] {
                    request += socket->readAll();
                    // The request may come in pieces. The empty line marks the end of the headers,
                    // and a GET request has no body after it.
                    if (!request.contains("\r\n\r\n"))
                        return;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\nContent-Length: " +
                                  QByteArray::number(body_.size()) + "\r\n\r\n" + body_);
                    // The socket sends what is still in its buffer before it closes, so the answer
                    // is not cut off.
                    socket->disconnectFromHost();
                });
        });
    }
    ~TlsShop() override { QSslConfiguration::setDefaultConfiguration(saved_); }
    QByteArray request;

private:
    QByteArray body_;
    // This initializer runs before the constructor body changes the default configuration, so it
    // holds the earlier one, which the destructor puts back. Servers that overlap in time would
    // have to be destroyed in reverse order.
    QSslConfiguration saved_ = QSslConfiguration::defaultConfiguration();
};

// Builds an answer with one complete order for two pieces of BT-100. The broken form adds the
// start of a second order and stops inside its id, so the error comes after an order that could
// already be imported. The byte order mark after the XML declaration is out of place there, and
// the import has to cope with it.
QByteArray shopAnswer(const char *orderId, bool broken)
{
    QByteArray xml = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\xEF\xBB\xBF<orders><order><id>") +
                     orderId +
                     "</id><billTo><firstname>Jan</firstname><lastname>Kern</lastname><email>jan@example.org</email>"
                     "</billTo><items><item><artNum>BT-100</artNum><quantity>2</quantity></item></items></order>";
    return broken ? xml + "<order><id>99" : xml + "</orders>";
}

} // namespace

TEST_F(ShopOrderFetch, APlainHttpAddressIsRefusedBeforeAnyConnection)
{
    setPrefObject(QStringLiteral("ShopXmlServiceUrl"), Value(address("http")));
    TestPrompter boxes;
    boxes.expect(QStringLiteral("nur über https"), QStringLiteral("OK"));
    EXPECT_EQ(fetchShopOrders(state, 2000), -1);
    // The listener notices a connection only when events are processed. Without this line the next
    // check would pass even if the fetch had connected.
    QCoreApplication::processEvents();
    EXPECT_FALSE(listener.hasPendingConnections());
    EXPECT_FALSE(prefHas(kLastOrder));
}

TEST_F(ShopOrderFetch, AServerThatNeverAnswersEndsInTheTimeout)
{
    setPrefObject(QStringLiteral("ShopXmlServiceUrl"), Value(address("https")));
    TestPrompter boxes;
    // The limit of 300 ms appears as 1 s in the message, so the time is rounded up to whole
    // seconds.
    boxes.expect(QStringLiteral("Zeitüberschreitung: Der Shop antwortete nicht innerhalb von 1 s"),
                 QStringLiteral("OK"));
    EXPECT_EQ(fetchShopOrders(state, 300), -1);
    EXPECT_FALSE(prefHas(kLastOrder));
    EXPECT_EQ(liveDocuments(), 0);
}

TEST_F(ShopOrderFetch, TheLastOrderNumberAdvancesOnlyAfterASuccessfulImport)
{
    listener.close();
    {
        // The block destroys this server before the second one is created, which restores the
        // default TLS configuration in between.
        TlsShop shop(shopAnswer("1043", false));
        ASSERT_TRUE(shop.listen(QHostAddress::LocalHost, 0));
        setPrefObject(QStringLiteral("ShopXmlServiceUrl"),
                      Value(QStringLiteral("https://127.0.0.1:%1/shop").arg(shop.serverPort())));
        // The protocol is switched on for this fetch so that there is text to search, and the
        // former setting is put back right after it.
        const bool verbose = std::exchange(g.protocol, true);
        ProtocolCapture log;
        EXPECT_EQ(fetchShopOrders(state, 10000), 0);
        g.protocol = verbose;
        // The protocol goes out with crash reports: no customer data in it.
        EXPECT_TRUE(log.contains(QStringLiteral("Antwort erhalten")));
        EXPECT_FALSE(log.contains(QStringLiteral("jan@example.org"))) << qPrintable(log.all().join(u'\n'));
        // Without a stored number the fetch asks from 0. The space after the digit ends the
        // number, so a longer one would not match.
        EXPECT_TRUE(shop.request.startsWith("GET /shop/class-wc-xml_service.php?order_id=0 "))
            << shop.request.left(80).constData();
        EXPECT_EQ(prefLongLong(kLastOrder, 0), 1043);
        EXPECT_GE(documentWithOrder(QStringLiteral("1043")), 0);
    }
    TlsShop broken(shopAnswer("1044", true));
    ASSERT_TRUE(broken.listen(QHostAddress::LocalHost, 0));
    setPrefObject(QStringLiteral("ShopXmlServiceUrl"),
                  Value(QStringLiteral("https://127.0.0.1:%1/shop").arg(broken.serverPort())));
    TestPrompter boxes;
    boxes.expect(QStringLiteral("Fehler "), QStringLiteral("OK"));
    EXPECT_EQ(fetchShopOrders(state, 10000), -1);
    EXPECT_TRUE(broken.request.contains("order_id=1043 "));
    EXPECT_GE(documentWithOrder(QStringLiteral("1044")), 0); // complete before the break
    // Order 1044 exists now, but the number stays at 1043, so the next fetch would ask from the
    // same place again.
    EXPECT_EQ(prefLongLong(kLastOrder, 0), 1043);
}

// The fetched orders are saved in one step with the number of the last one
// fetched, before the fetch reports: a crash after it neither loses them
// nor fetches them again.
TEST_F(ShopOrderFetch, FetchedOrdersAreSavedWithTheLastOrderNumber)
{
    listener.close();
    TlsShop shop(shopAnswer("1043", false));
    ASSERT_TRUE(shop.listen(QHostAddress::LocalHost, 0));
    setPrefObject(QStringLiteral("ShopXmlServiceUrl"),
                  Value(QStringLiteral("https://127.0.0.1:%1/shop").arg(shop.serverPort())));
    // The lambda reads the document and the number together. If the number were written only after
    // the save, the text would still show 0.
    const ImportSaves saves([this] {
        return QStringLiteral("Auftrag %1, letzte Nummer %2")
            .arg(documentWithOrder(QStringLiteral("1043")) >= 0 ? QStringLiteral("da") : QStringLiteral("fehlt"))
            .arg(prefLongLong(kLastOrder, 0));
    });
    EXPECT_EQ(fetchShopOrders(state, 10000), 0);
    EXPECT_EQ(saves.text(), "Auftrag da, letzte Nummer 1043");
}
