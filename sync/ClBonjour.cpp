/*
 * Announces this station on the local network and keeps a list of the stations found there.
 * Starting the service hands the backend three callbacks and then publishes the own TXT record;
 * from then on the backend's reports drive the code. A found name adds an entry to the shared peer
 * list, a removed name takes it out, and a resolved record is decoded, checked and written into
 * the entry of that name. A record that claims the server's number must also carry a proof made
 * with the shared secret before its address is stored for the client's connection. Publisher and
 * receiver build that proof with the same function, so both must feed it the same values.
 */
#include "sync/ClBonjour.h"

#include "core/Globals.h"
#include "core/archive/Archive.h"
#include "core/log/Protocol.h"
#include "core/log/SystemInfoLine.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/text/Format.h"
#include "sync/ClSyncServer.h"
#include "sync/SyncCrypto.h"
#include "sync/SyncGlobals.h"
#include "sync/SyncKeys.h"
#include "sync/SyncPass.h"

#include <QNetworkInterface>
#include <QTimer>

namespace orv {

namespace {

const QString kData = QStringLiteral("Data");
const QString kIPv4 = QStringLiteral("IPv4");
const QString kNetService = QStringLiteral("NetService");

// The longest address text a peer may announce ("No IP available" and any
// IPv4 address fit).
constexpr qsizetype kAddressTextMax = 40;

QString serviceType()
{
    QString type = g.bonjourType;
    // One trailing dot is taken off, so "_x._tcp." and "_x._tcp" both give "_x._tcp".
    if (type.endsWith(QLatin1Char('.')))
        type.chop(1);
    return type;
}

// The first 63 bytes of the name in UTF-8, never cutting a character.
QString cutServiceName(const QString &name)
{
    // The limit counts UTF-8 bytes while chop() counts UTF-16 units, so the size is measured again
    // after each cut. A surrogate pair goes as a whole, since half of one is not a valid
    // character. With 32 times "ä" (64 bytes) one letter is dropped and 62 bytes remain.
    QString cut = name;
    while (cut.toUtf8().size() > kServiceNameMax)
        cut.chop(cut.size() >= 2 && cut.at(cut.size() - 1).isLowSurrogate() ? 2 : 1);
    return cut;
}

bool inRange(const QHostAddress &a, const char *subnet)
{
    return a.isInSubnet(QHostAddress::parseSubnet(QString::fromLatin1(subnet)));
}

} // namespace

std::optional<QString> chooseServerAddress(const QList<QHostAddress> &addresses)
{
    // The ranges form the outer loop, so their order outweighs the order of the host's addresses:
    // an address in 10/8 listed first still loses to a later one in 192.168/16. Loopback and
    // public addresses match no range.
    for (const char *range : {"192.168.0.0/16", "10.0.0.0/8", "172.16.0.0/12"})
        for (const QHostAddress &a : addresses)
            if (a.protocol() == QAbstractSocket::IPv4Protocol && inRange(a, range))
                return a.toString();
    return std::nullopt;
}

std::optional<Dict> decodeDiscoveryData(const QByteArray &bytes, QString *why)
{
    const auto refuse = [why](const QString &reason) -> std::optional<Dict> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    // The size is checked before decoding, so an oversized entry never reaches the archive
    // decoder: 250 bytes pass, 251 are refused.
    if (bytes.size() > kTxtDataMax)
        return refuse(fmt("%ld Bytes sind zu lang", qint64(bytes.size())));
    QString error;
    const std::optional<Value> value = decodeArchive(bytes, &error);
    if (!value)
        return refuse(error);
    const Dict d = value->toDict();
    if (!d)
        return refuse(QStringLiteral("kein Dictionary"));
    // The kind is tested before the value, so a text or a missing entry is refused instead of
    // being read as a number.
    const Value no = dicObject(d, synckey::kClientNo);
    if (!no.isNumber() || no.toLongLong() < 0 || no.toLongLong() > 255)
        return refuse(QStringLiteral("ungültige ClientNo"));
    if (!dicObject(d, synckey::kId).isNumber())
        return refuse(QStringLiteral("ungültige Id"));
    // Only kind and length are checked here, not whether the text is an address, because a station
    // without one announces "No IP available". Whoever connects to it has to parse it first, as
    // didUpdateTxtRecordData() does.
    const Value ip = dicObject(d, kIPv4);
    if (ip.kind() != Value::Kind::String || ip.toString().size() > kAddressTextMax)
        return refuse(QStringLiteral("ungültige IPv4"));
    return d;
}

QByteArray discoveryProof(const QByteArray &secret, qint64 clientNo, qint64 id, const QString &ipv4)
{
    // The key is derived under a label of its own, so this proof cannot stand in for one made with
    // the keys ClSyncServer derives from the same secret. Number, id and address all enter it;
    // changing one of them in a recorded announcement makes the comparison fail.
    const QByteArray key = deriveSyncKey(secret, "orvidan discovery");
    return syncProof(key, {QByteArray::number(clientNo), QByteArray::number(id), ipv4.toUtf8()});
}

ClBonjour::ClBonjour(std::unique_ptr<platform::DiscoveryBackend> backend)
    : backend_(std::move(backend)), hostAddresses_([] { return QNetworkInterface::allAddresses(); })
{
    setStation({}, {});
}

// The callbacks given to the backend capture this object, so a running backend is stopped before
// the members go.
ClBonjour::~ClBonjour() { stopBonjourServer(); }

void ClBonjour::setStation(std::function<QString()> name, std::function<QByteArray()> secret)
{
    // Each argument falls back to its default separately. The defaults look up the global station
    // at each call, so a station created or replaced later is picked up without calling this
    // again.
    stationName_ = name ? std::move(name) : [] {
        const auto *s = dynamic_cast<const ClSyncServer *>(syncServer);
        return s ? s->name() : userAtHost();
    };
    secret_ = secret ? std::move(secret) : [] {
        // hasSecret() has to come before secret(), because it loads the secret on demand.
        auto *s = dynamic_cast<ClSyncServer *>(syncServer);
        return s && s->hasSecret() ? s->secret() : QByteArray();
    };
}

QByteArray ClBonjour::currentSecret() const { return secret_ ? secret_() : QByteArray(); }

bool ClBonjour::startBonjourServer()
{
    // Clearing the flag makes a timer still pending from reconnect() do nothing when it fires.
    restartPending_ = false;
    if (running_)
        stopBonjourServer();
    // Each start begins with a new list, so stations of an earlier run do not linger.
    syncG().bonjourPeers = Array::make();
    serviceName_ = cutServiceName(stationName_());
    protocolLog("Start BonjourServer %@", serviceName_);
    QString error;
    platform::DiscoveryEvents events;
    events.found = [this](const QString &name) { didFindService(name); };
    events.removed = [this](const QString &name) { didRemoveService(name); };
    events.resolved = [this](const QString &name, const platform::TxtRecord &txt, const QString &address) {
        didUpdateTxtRecordData(name, txt, address);
    };
    // Without a backend the error text stays empty and the message falls back to "kein Dienst".
    if (!backend_ || !backend_->start(serviceType(), std::move(events), &error)) {
        // Said once per run: the stations then do not find each other, a
        // client still reaches a server by its typed address.
        if (!reportedOff_)
            protocolInfo("Dienstsuche im Netzwerk ist aus (%@): die Stationen finden sich nicht selbst; ein Client "
                         "erreicht den Server über seine eingetragene Adresse",
                         error.isEmpty() ? QStringLiteral("kein Dienst") : error);
        reportedOff_ = true;
        return false;
    }
    // Must be set before sendTxtRecord(), which refuses to publish while the service is not
    // running. A failed publish is logged there and does not change the result of the start.
    running_ = true;
    sendTxtRecord();
    return true;
}

bool ClBonjour::stopBonjourServer()
{
    // running_ is set only after a successful start, so it also guarantees that backend_ exists.
    // Stopping twice does no harm.
    if (running_) {
        protocolLog("*** stopBonjourServer");
        backend_->stop();
    }
    running_ = false;
    return true;
}

void ClBonjour::reconnect()
{
    stopBonjourServer();
    // Started again from the event loop: the main thread never waits.
    restartPending_ = true;
    // With two calls at 0 s and 1 s, the timer at 2 s starts the service and clears the flag, and
    // the one at 3 s finds it cleared. The timer is bound to this object and does not fire after
    // its destruction.
    QTimer::singleShot(2000, this, [this] {
        if (restartPending_)
            startBonjourServer();
    });
}

void ClBonjour::sendTxtRecord()
{
    const qint64 role = prefLong(QStringLiteral("ClientServer"), 0);
    if (role == 1) {
        const QList<QHostAddress> addresses = hostAddresses_();
        for (const QHostAddress &a : addresses)
            protocolLog("Address:%@", a.toString());
        // Without a matching address the last chosen one stays, at first the text "No IP
        // available".
        if (const std::optional<QString> chosen = chooseServerAddress(addresses))
            chosenAddress_ = *chosen;
        setPrefValue(QStringLiteral("AktServerIP"), chosenAddress_);
    }
    const Dict data = Dict::make();
    // The role doubles as the station number: 1 announces the server, and receivers look for
    // exactly that value.
    setDicLong(data, synckey::kClientNo, role);
    setDicLong(data, synckey::kId, g.instanceId);
    setDicStr(data, kIPv4, chosenAddress_);
    const QByteArray secret = currentSecret();
    // The proof is computed from the same role, id and address that went into the dictionary
    // above; the receiver recomputes it from the decoded values.
    if (!secret.isEmpty())
        setDicObject(data, synckey::kProof, Value(discoveryProof(secret, role, g.instanceId, chosenAddress_)));
    const QByteArray encoded = encodeArchive(Value(data));
    platform::TxtRecord txt;
    // Eight upper-case hex digits with leading zeros: 0x12AB is published as "000012AB".
    txt.insert("Version", QByteArray::number(g.progVersion, 16).toUpper().rightJustified(8, '0'));
    txt.insert("Data", encoded);
    QString error;
    // The test of running_ comes first and keeps a missing backend from being called; the error
    // text is then empty.
    if (!running_ || !backend_->publish(serviceName_, kDiscoveryPort, txt, &error))
        protocolError("setTXTRecordData Error %@", error);
    protocolLog("sendTxtRecord: %@ Id=%lX %ld Bytes", chosenAddress_, g.instanceId, qint64(encoded.size()));
}

void ClBonjour::didFindService(const QString &name)
{
    protocolLog("aNetServiceBrowser didFindService: %@", name);
    Array peers = syncG().bonjourPeers;
    // There is no list until the first start.
    if (!peers)
        return;
    // The name is the key of the list, so a service reported again gets no second entry.
    for (const Value &v : peers.items())
        if (dicString(v.toDict(), synckey::kClientName) == name) {
            protocolLog("*** NSNetService %@ already exits", name);
            return;
        }
    const Dict peer = Dict::make();
    // The counter is not reset by a restart, so a number is not given out twice by the same
    // object.
    setDicLong(peer, kNetService, nextServiceId_++);
    setDicStr(peer, synckey::kClientName, name);
    peers.append(Value(peer));
    redrawBonjourListbox();
}

void ClBonjour::didRemoveService(const QString &name)
{
    protocolLog("*** NSNetService disconnected %@", name);
    Array peers = syncG().bonjourPeers;
    if (!peers)
        return;
    // didFindService() keeps names unique, so the search may stop at the first match; stopping
    // also avoids running on with shifted indexes.
    for (qsizetype i = 0; i < peers.count(); ++i)
        if (dicString(peers.at(i).toDict(), synckey::kClientName) == name) {
            peers.removeAt(i);
            break;
        }
    redrawBonjourListbox();
}

void ClBonjour::didUpdateTxtRecordData(const QString &name, const platform::TxtRecord &txt, const QString &address)
{
    // An entry without "Data", like a refused one below, leaves the peer's earlier values as they
    // are.
    if (!txt.contains("Data")) {
        protocolLog("didUpdateTXTRecordData: dat == 0");
        return;
    }
    QString why;
    const std::optional<Dict> data = decodeDiscoveryData(txt.value("Data"), &why);
    if (!data) {
        protocolError("Dienstsuche: TXT-Eintrag von %@ abgewiesen: %@", name, why);
        return;
    }
    const qint64 no = dicLong(*data, synckey::kClientNo);
    const qint64 id = dicLong(*data, synckey::kId);
    const QString ip = dicString(*data, kIPv4);
    // The version is foreign text that nothing has checked, so no more than the eight characters a
    // station publishes go to the log.
    protocolLog("didUpdateTXTRecordData: %@ ClientNo=%ld Version=%@ Id=%lX IPv4=%@", name, no,
                QString::fromLatin1(txt.value("Version").left(8)), id, ip);
    if (no == 1) {
        const QByteArray secret = currentSecret();
        const QByteArray proof = dicObject(*data, synckey::kProof).toData();
        // An empty secret is refused before the comparison, since a proof drawn from an empty key
        // could be made by anyone. A station that is not paired therefore takes no server address
        // from the network.
        if (secret.isEmpty() || !sameSecretBytes(proof, discoveryProof(secret, no, id, ip))) {
            protocolInfo("Dienstsuche: %@ meldet sich als Server ohne Nachweis des Kopplungscodes; nicht beachtet",
                         name);
        } else {
            // Only the announced address is covered by the proof: the one the
            // resolution returned is where the announcement came from, and
            // anyone can send a recorded announcement again.
            if (QHostAddress(address) != QHostAddress(ip))
                protocolInfo("Dienstsuche: Server-Ankündigung von %@ nennt %@; es gilt die angekündigte Adresse",
                             address, ip);
            // A proven server may still announce "No IP available"; the address stored earlier
            // then stays.
            if (QHostAddress(ip).protocol() == QAbstractSocket::IPv4Protocol) {
                setPrefValue(QStringLiteral("BonjourServerIP"), ip);
                serverAddressFound = true;
            }
        }
    }
    // The list takes the announced values even when the proof failed above: the proof decides
    // about the stored address and the flag, not about the entry. A name that was never reported
    // as found is not added here.
    for (const Value &v : syncG().bonjourPeers.items()) {
        const Dict peer = v.toDict();
        if (dicString(peer, synckey::kClientName) != name)
            continue;
        setDicLong(peer, synckey::kClientNo, no);
        setDicLong(peer, synckey::kId, id);
        setDicStr(peer, kIPv4, ip);
    }
    redrawBonjourListbox();
}

} // namespace orv
