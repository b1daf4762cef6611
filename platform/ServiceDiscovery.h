#pragma once
// DNS service discovery on the local network: one published service of our
// own (name, type, port and TXT record) and a browser for the services of
// the same type, each resolved to its address and TXT record as long as it
// is announced. On Linux it is the Avahi daemon (libavahi-client), driven
// from the Qt event loop; the unit tests put an in-process backend behind
// the same interface.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>

namespace orv::platform {

// The TXT record: key to value (the raw bytes after "key=").
using TxtRecord = QMap<QByteArray, QByteArray>;

// What the browser reports, always from the event loop, never from inside
// a call of the backend.
struct DiscoveryEvents {
    std::function<void(const QString &name)> found;
    std::function<void(const QString &name)> removed;
    // The service's TXT record arrived or changed; `address` is the IPv4
    // address the resolution returned ("" when it had none).
    std::function<void(const QString &name, const TxtRecord &txt, const QString &address)> resolved;
};

class DiscoveryBackend {
public:
    virtual ~DiscoveryBackend() = default;
    // Starts browsing for services of `type` ("_name._tcp", no trailing dot)
    // in the default domain. False, with the reason, when the system has no
    // discovery service: the caller goes on without it.
    virtual bool start(const QString &type, DiscoveryEvents events, QString *error) = 0;
    // Publishes the own service, or replaces the TXT record of the one
    // published. False, with the reason, when that failed.
    virtual bool publish(const QString &name, quint16 port, const TxtRecord &txt, QString *error) = 0;
    // Withdraws the own service and stops browsing; nothing is reported after.
    virtual void stop() = 0;
};

// The system's discovery: the Avahi daemon reached over its client library.
std::unique_ptr<DiscoveryBackend> makeAvahiDiscovery();

} // namespace orv::platform
