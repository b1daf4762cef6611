/*
 * Holds the services and the browsing backends of one simulated network. A backend joins the
 * browsers in start(), hands its service to the net in publish() and leaves with its services in
 * stop(). Changes to the lists take effect at once, but the callbacks run from the event loop, so
 * a test must pump events before it checks results. Backends keep a reference to the net and use
 * it in their destructor, so the net has to outlive them.
 */
#pragma once
// An in-process stand-in for the local network's service discovery: the
// backends of one FakeDiscoveryNet see each other's services, and a test
// can announce and withdraw services of its own (a rogue station). Reports
// go through the event loop, as the daemon's answers do.

#include "platform/ServiceDiscovery.h"

#include <QObject>
#include <QTimer>
#include <vector>

namespace orv::test {

class FakeDiscoveryBackend;

class FakeDiscoveryNet {
public:
    struct Service {
        QString name, address;
        platform::TxtRecord txt;
        // Null marks a service announced by the test itself; the pointer is compared but never
        // dereferenced.
        const FakeDiscoveryBackend *owner = nullptr;
    };

    // A service of the test's own, or its new TXT record.
    void announce(const QString &name, const QString &address, const platform::TxtRecord &txt,
                  const FakeDiscoveryBackend *owner = nullptr);
    void withdraw(const QString &name);
    void withdrawAllOf(const FakeDiscoveryBackend *owner);
    void addBrowser(FakeDiscoveryBackend *b);
    void removeBrowser(FakeDiscoveryBackend *b) { std::erase(browsers_, b); }

private:
    std::vector<Service> services_;
    std::vector<FakeDiscoveryBackend *> browsers_;
};

class FakeDiscoveryBackend final : public platform::DiscoveryBackend {
public:
    FakeDiscoveryBackend(FakeDiscoveryNet &net, QString address, bool available = true)
        : net_(net), address_(std::move(address)), available_(available)
    {
    }
    ~FakeDiscoveryBackend() override { stop(); }

    bool start(const QString &type, platform::DiscoveryEvents events, QString *error) override
    {
        if (!available_) {
            if (error)
                *error = QStringLiteral("Daemon not running");
            return false;
        }
        type_ = type;
        events_ = std::move(events);
        net_.addBrowser(this);
        return true;
    }
    bool publish(const QString &name, quint16, const platform::TxtRecord &txt, QString *) override
    {
        published_ = name;
        net_.announce(name, address_, txt, this);
        return true;
    }
    void stop() override
    {
        // Leaving the browsers first spares this backend the reports about its own withdrawal. A
        // second call finds nothing to remove, so the destructor may follow an explicit stop().
        net_.removeBrowser(this);
        net_.withdrawAllOf(this);
        events_ = {};
    }

    // Reports, later from the event loop (dropped once this backend stopped).
    void report(std::function<void(const platform::DiscoveryEvents &)> fn)
    {
        // guard_ as context drops the timer when the backend is destroyed, and the check for
        // events_.found drops a report that was queued before stop() cleared the callbacks.
        QTimer::singleShot(0, &guard_, [this, fn = std::move(fn)] {
            if (events_.found)
                fn(events_);
        });
    }
    const QString &type() const { return type_; }
    const QString &published() const { return published_; }

private:
    FakeDiscoveryNet &net_;
    QString address_, type_, published_;
    bool available_;
    platform::DiscoveryEvents events_;
    QObject guard_;
};

inline void FakeDiscoveryNet::announce(const QString &name, const QString &address, const platform::TxtRecord &txt,
                                       const FakeDiscoveryBackend *owner)
{
    bool known = false;
    for (Service &s : services_)
        if (s.name == name && s.owner == owner) {
            s.txt = txt;
            known = true;
        }
    if (!known)
        services_.push_back({name, address, txt, owner});
    // The announcing backend hears of its own service too. A service already known gets no second
    // found, just resolved with the new record. The lambda copies its values because it runs after
    // this call has returned.
    for (FakeDiscoveryBackend *b : browsers_)
        b->report([=](const platform::DiscoveryEvents &e) {
            if (!known)
                e.found(name);
            e.resolved(name, txt, address);
        });
}

inline void FakeDiscoveryNet::withdraw(const QString &name)
{
    std::erase_if(services_, [&](const Service &s) { return s.name == name; });
    for (FakeDiscoveryBackend *b : browsers_)
        b->report([=](const platform::DiscoveryEvents &e) { e.removed(name); });
}

inline void FakeDiscoveryNet::withdrawAllOf(const FakeDiscoveryBackend *owner)
{
    // The names are collected first because withdraw() erases from services_, which would break a
    // loop running over it. A null owner matches nothing, so the test's own services stay.
    std::vector<QString> names;
    for (const Service &s : services_)
        if (s.owner == owner && owner)
            names.push_back(s.name);
    for (const QString &n : names)
        withdraw(n);
}

inline void FakeDiscoveryNet::addBrowser(FakeDiscoveryBackend *b)
{
    browsers_.push_back(b);
    // A browser that starts late is told of the services already there, as if they had just
    // appeared.
    for (const Service &s : services_)
        b->report([s](const platform::DiscoveryEvents &e) {
            e.found(s.name);
            e.resolved(s.name, s.txt, s.address);
        });
}

} // namespace orv::test
