#include "documents/import/ShopOrderFetch.h"

#include "core/boxes/Boxes.h"
#include "core/crypto/Keychain.h"
#include "core/log/Protocol.h"
#include "core/log/SecretMask.h"
#include "core/net/SyncPause.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/system/ImportSave.h"
#include "core/text/Format.h"
#include "core/text/LeadingNumber.h"
#include "documents/ClFaktur.h"
#include "documents/FakturDicView.h"
#include "documents/import/OrderImport.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

namespace orv {

namespace {

const QString kServiceUrlKey = QStringLiteral("ShopXmlServiceUrl");
const QString kLastOrderKey = QStringLiteral("ShopXmlLastOrderId");
const QString kFetchFailed = QStringLiteral("Bestellungen können nicht vom Shop geladen werden!");
// No answer of the service comes near this.
constexpr qint64 kMaxAnswerBytes = 50 * 1000 * 1000;

QString keychainAccount(const QUrl &url) { return fmt("%@@%@", url.userName(), url.host()); }

// A password written into the address goes into the keychain and out of
// the settings.
QUrl withoutStoredPassword(QUrl url)
{
    if (url.password().isEmpty())
        return url;
    registerSecret(url.password());
    setKeychainPassword(url.password(), kShopKeychainService, keychainAccount(url));
    url.setPassword(QString());
    setPrefObject(kServiceUrlKey, Value(url.toString()));
    protocolInfo("Das Kennwort des Bestelldienstes steht jetzt im Schlüsselbund, nicht mehr in der Adresse");
    return url;
}

qint64 highestDocumentOrderId()
{
    const ClFaktur &store = *ClFaktur::adr4c();
    qint64 highest = 0;
    for (qint64 i = 0; i < store.count(); ++i)
        if (!store.isDeleted(i))
            highest = qMax(highest, textIntegerValue(FakturDicView(store.faktDic(i)).orderId()));
    return highest;
}

// The body of the answer, or none after the box.
std::optional<QByteArray> fetchAnswer(const QUrl &url, int timeoutMs)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url.adjusted(QUrl::RemoveUserInfo));
    request.setTransferTimeout(timeoutMs);
    // Redirects only within the same scheme, host and port: the password
    // goes to the service's own host only, and never down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    if (!url.userName().isEmpty()) {
        const QString password = getKeychainPassword(kShopKeychainService, keychainAccount(url));
        registerSecret(password);
        request.setRawHeader("Authorization", "Basic " + (url.userName() + u':' + password).toUtf8().toBase64());
    }
    const SyncPauseGuard syncHold; // no sync block is handled in this loop
    QNetworkReply *reply = manager.get(request);
    bool tooLarge = false;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, &tooLarge](qint64 received, qint64 total) {
        if (received > kMaxAnswerBytes || total > kMaxAnswerBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QString why;
    if (tooLarge)
        why = QStringLiteral("Die Antwort des Shops ist zu groß.");
    else if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError)
        why =
            fmt("Zeitüberschreitung: Der Shop antwortete nicht innerhalb von %ld s.", qint64((timeoutMs + 999) / 1000));
    else if (reply->error() != QNetworkReply::NoError)
        why = reply->errorString();
    else if (status < 200 || status > 299)
        why = fmt("Der Shop antwortete mit dem Status %ld.", qint64(status));
    if (!why.isEmpty()) {
        protocolError("fetchShopOrders: %@", why);
        errorBox(fmt("%@||%@", kFetchFailed, why));
        return std::nullopt;
    }
    return reply->readAll();
}

// An answer that begins with the XML declaration followed by a byte-order
// mark is read from the mark on.
QByteArray withoutDeclarationBeforeMark(const QByteArray &body)
{
    static const QByteArray declaration = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    static const QByteArray mark = QByteArrayLiteral("\xEF\xBB\xBF");
    if (body.startsWith(declaration) && body.mid(declaration.size()).startsWith(mark))
        return body.mid(declaration.size());
    return body;
}

} // namespace

void keepShopPasswordInKeychain()
{
    const QUrl url(prefObject(kServiceUrlKey, Value()).toString().trimmed(), QUrl::StrictMode);
    if (url.isValid())
        withoutStoredPassword(url);
}

std::optional<QUrl> shopOrderUrl(qint64 lastOrderId)
{
    const QString text = prefObject(kServiceUrlKey, Value()).toString().trimmed();
    if (text.isEmpty()) {
        errorBox(QStringLiteral("Die Adresse des Bestelldienstes ist nicht eingestellt (Einstellungen, Seite "
                                "„Aufträge“)."));
        return std::nullopt;
    }
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.scheme() != QLatin1String("https")) {
        errorBox(fmt("Bestellungen werden nur über https geladen.||„%@“ ist keine https-Adresse.",
                     url.toDisplayString(QUrl::RemoveUserInfo)));
        return std::nullopt;
    }
    url = withoutStoredPassword(url);
    QString path = url.path();
    if (!path.endsWith(u'/'))
        path += u'/';
    url.setPath(path + QStringLiteral("class-wc-xml_service.php"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("order_id"), QString::number(lastOrderId));
    url.setQuery(query);
    return url;
}

int fetchShopOrders(OrderImportState &state, int timeoutMs)
{
    const qint64 last = prefHas(kLastOrderKey) ? prefLongLong(kLastOrderKey, 0) : highestDocumentOrderId();
    const std::optional<QUrl> url = shopOrderUrl(last);
    if (!url)
        return -1;
    protocolLog("fetchShopOrders: %@", url->toDisplayString(QUrl::RemoveUserInfo));
    const std::optional<QByteArray> body = fetchAnswer(*url, timeoutMs);
    if (!body)
        return -1;
    if (body->trimmed().isEmpty()) {
        errorBox(kFetchFailed);
        return -1;
    }
    // The answer holds customers' names and addresses, and the protocol
    // goes out with crash reports: only its size is written.
    protocolLog("fetchShopOrders: Antwort erhalten, %ld Bytes", qint64(body->size()));
    state.highestOrderId = 0;
    const bool ok = importShopServiceXml(state, withoutDeclarationBeforeMark(*body));
    if (ok)
        setPrefLongLong(kLastOrderKey, qMax(last, state.highestOrderId));
    // The fetched orders are an import without a file: saved as every
    // import's end saves, together with the number of the last one fetched.
    saveImportedRecords();
    finishOrderImport(state);
    return ok ? 0 : -1;
}

} // namespace orv
