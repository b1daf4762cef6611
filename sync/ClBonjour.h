#pragma once
// The service discovery of the sync partners on the local network. Every
// station publishes a service of the type `g.bonjourType` under its name
// with a TXT record ("Version", "Data": its role, instance id and, on the
// server, the IPv4 address it can be reached at) and lists the stations it
// finds in `syncG().bonjourPeers`. A client learns the server's address
// from it ("BonjourServerIP"); that is only a hint: the connection is
// accepted only after the authenticated handshake, and an announcement
// with the server's number counts only with a proof drawn from the firm's
// sync secret. Without a discovery service on the machine (no Avahi
// daemon) nothing is found, and a client connects to a typed address.

#include "core/net/SyncInterfaces.h"
#include "core/record/Value.h"
#include "platform/ServiceDiscovery.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace orv {

// The published service carries no connection of its own.
inline constexpr quint16 kDiscoveryPort = 9;
// A service name is at most 63 bytes long in DNS.
inline constexpr qsizetype kServiceNameMax = 63;
// The largest "Data" of a TXT entry (255 bytes less "Data=").
inline constexpr qsizetype kTxtDataMax = 250;
inline constexpr auto kNoIpAvailable = "No IP available";

// The address a server publishes: the first of the host's IPv4 addresses
// in 192.168/16, else in 10/8, else in 172.16/12; nothing when it has none.
std::optional<QString> chooseServerAddress(const QList<QHostAddress> &addresses);

// The "Data" entry of a TXT record, checked: a dictionary of at most
// kTxtDataMax bytes in the archive encoding of the sync blocks, with a
// station number 0 to 255, a numeric "Id" and a short "IPv4". Nothing,
// with the reason, for anything else.
std::optional<Dict> decodeDiscoveryData(const QByteArray &bytes, QString *why);

// The proof that an announcement comes from a holder of the firm's secret.
QByteArray discoveryProof(const QByteArray &secret, qint64 clientNo, qint64 id, const QString &ipv4);

class ClBonjour final : public QObject, public DiscoveryService {
    Q_OBJECT
public:
    explicit ClBonjour(std::unique_ptr<platform::DiscoveryBackend> backend);
    ~ClBonjour() override;

    bool startBonjourServer() override;
    bool stopBonjourServer() override;
    // Stops now and starts again 2 s later (after the role was changed).
    void reconnect() override;
    // Builds and sets the own TXT record (on the server after choosing its address).
    void sendTxtRecord();
    bool running() const { return running_; }
    const QString &serviceName() const { return serviceName_; }

    // The backend's reports.
    void didFindService(const QString &name);
    void didRemoveService(const QString &name);
    void didUpdateTxtRecordData(const QString &name, const platform::TxtRecord &txt, const QString &address);

    // The surroundings; the defaults are the program's: the host's network
    // addresses, the firm station's name and its sync secret.
    void setHostAddresses(std::function<QList<QHostAddress>()> fn) { hostAddresses_ = std::move(fn); }
    void setStation(std::function<QString()> name, std::function<QByteArray()> secret);

private:
    QByteArray currentSecret() const;

    std::unique_ptr<platform::DiscoveryBackend> backend_;
    std::function<QList<QHostAddress>()> hostAddresses_;
    std::function<QString()> stationName_;
    std::function<QByteArray()> secret_;
    QString serviceName_;
    QString chosenAddress_ = QString::fromLatin1(kNoIpAvailable);
    qint64 nextServiceId_ = 1;
    bool running_ = false;
    bool reportedOff_ = false;
    bool restartPending_ = false;
};

} // namespace orv
