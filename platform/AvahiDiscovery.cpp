// The Avahi backend of the service discovery. libavahi-client talks to the
// daemon over a socket that it watches through a poll interface; here that
// interface is served by QSocketNotifier and QTimer, so the daemon's answers
// arrive on the main event loop like every other input. Without a running
// daemon the start fails with its reason and nothing else happens.
#include "platform/ServiceDiscovery.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-client/publish.h>
#include <avahi-common/address.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>
#include <avahi-common/timeval.h>
#include <avahi-common/watch.h>

#include <QHash>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <memory>

// The poll interface's two handle types are incomplete in Avahi's headers;
// their definitions belong to whoever implements the interface.
struct AvahiWatch {
    int fd = -1;
    AvahiWatchCallback callback = nullptr;
    void *userdata = nullptr;
    // What the last activation reported. It is set before the callback runs, because Avahi may ask
    // for it through watchGetEvents() from inside.
    AvahiWatchEvent happened = AvahiWatchEvent(0);
    QSocketNotifier *read = nullptr;
    QSocketNotifier *write = nullptr;
};

struct AvahiTimeout {
    AvahiTimeoutCallback callback = nullptr;
    void *userdata = nullptr;
    QTimer *timer = nullptr;
};

namespace orv::platform {

namespace {

// ---- the poll interface on the Qt event loop ----

void armWatch(AvahiWatch *w, AvahiWatchEvent events)
{
    // The events are a bit mask: AVAHI_WATCH_IN | AVAHI_WATCH_OUT arms both notifiers, 0 leaves
    // the watch in place but silent.
    w->read->setEnabled(events & AVAHI_WATCH_IN);
    w->write->setEnabled(events & AVAHI_WATCH_OUT);
}

AvahiWatch *watchNew(const AvahiPoll *, int fd, AvahiWatchEvent events, AvahiWatchCallback callback, void *userdata)
{
    auto *w = new AvahiWatch;
    w->fd = fd;
    w->callback = callback;
    w->userdata = userdata;
    w->read = new QSocketNotifier(fd, QSocketNotifier::Read);
    w->write = new QSocketNotifier(fd, QSocketNotifier::Write);
    // The callback may free the watch: nothing of it is touched afterwards.
    QObject::connect(w->read, &QSocketNotifier::activated, [w] {
        w->happened = AVAHI_WATCH_IN;
        w->callback(w, w->fd, AVAHI_WATCH_IN, w->userdata);
    });
    QObject::connect(w->write, &QSocketNotifier::activated, [w] {
        w->happened = AVAHI_WATCH_OUT;
        w->callback(w, w->fd, AVAHI_WATCH_OUT, w->userdata);
    });
    // A new QSocketNotifier starts enabled, so the requested events are set before the event loop
    // can deliver others.
    armWatch(w, events);
    return w;
}

void watchUpdate(AvahiWatch *w, AvahiWatchEvent events) { armWatch(w, events); }

AvahiWatchEvent watchGetEvents(AvahiWatch *w) { return w->happened; }

void watchFree(AvahiWatch *w)
{
    for (QSocketNotifier *n : {w->read, w->write}) {
        // Disabled at once, because deleteLater() leaves the notifier alive until the loop runs
        // again, while Avahi may close the descriptor right after this call.
        n->setEnabled(false);
        // Cuts off the lambda, which holds w and must not run once w is deleted below.
        n->disconnect();
        n->deleteLater(); // it may be the one whose signal is being delivered
    }
    delete w;
}

void armTimeout(AvahiTimeout *t, const struct timeval *tv)
{
    // No time means a timeout that exists but stays off until timeoutUpdate() gives it one.
    if (!tv) {
        t->timer->stop();
        return;
    }
    // avahi_age is the time since tv: negative while tv lies ahead.
    const AvahiUsec age = avahi_age(tv);
    // A time already reached fires on the next pass of the loop. Otherwise microseconds become
    // milliseconds, with one added to make up for the cut-off fraction: 2500 µs ahead gives an age
    // of -2500 and so 2 + 1 = 3 ms. The cap of one day, 86400000 ms, keeps the value within int.
    t->timer->start(age >= 0 ? 0 : int(std::min<AvahiUsec>(-age / 1000 + 1, 24 * 3600 * 1000)));
}

AvahiTimeout *timeoutNew(const AvahiPoll *, const struct timeval *tv, AvahiTimeoutCallback callback, void *userdata)
{
    auto *t = new AvahiTimeout;
    t->callback = callback;
    t->userdata = userdata;
    t->timer = new QTimer;
    t->timer->setSingleShot(true);
    // As with a watch, the callback may free t, so nothing follows the call.
    QObject::connect(t->timer, &QTimer::timeout, [t] { t->callback(t, t->userdata); });
    armTimeout(t, tv);
    return t;
}

void timeoutUpdate(AvahiTimeout *t, const struct timeval *tv) { armTimeout(t, tv); }

void timeoutFree(AvahiTimeout *t)
{
    t->timer->stop();
    t->timer->disconnect();
    // The free may come from inside this timer's own callback, so the QTimer goes later, while t
    // can go now.
    t->timer->deleteLater();
    delete t;
}

// Avahi keeps a pointer to this table while the client lives, so it has static storage. The
// entries stand in the order of AvahiPoll's members, userdata first.
const AvahiPoll kQtPoll = {nullptr,     watchNew,     watchUpdate,   watchGetEvents,
                           watchFree,   timeoutNew,   timeoutUpdate, timeoutFree};

QString avahiError(int code) { return QString::fromUtf8(avahi_strerror(code)); }

// Each added pair goes in front and becomes the new head, so the list runs backwards; an empty
// record gives nullptr. The caller frees the list with avahi_string_list_free().
AvahiStringList *toStringList(const TxtRecord &txt)
{
    AvahiStringList *list = nullptr;
    for (auto it = txt.constBegin(); it != txt.constEnd(); ++it)
        list = avahi_string_list_add_pair_arbitrary(list, it.key().constData(),
                                                    reinterpret_cast<const uint8_t *>(it.value().constData()),
                                                    size_t(it.value().size()));
    return list;
}

TxtRecord fromStringList(AvahiStringList *list)
{
    TxtRecord txt;
    for (AvahiStringList *l = list; l; l = avahi_string_list_get_next(l)) {
        char *key = nullptr;
        char *value = nullptr;
        size_t size = 0;
        if (avahi_string_list_get_pair(l, &key, &value, &size) != 0)
            continue;
        // Both are copied before Avahi's buffers are freed. An entry without "=" has a null value
        // and becomes an empty one.
        txt.insert(QByteArray(key), value ? QByteArray(value, qsizetype(size)) : QByteArray());
        avahi_free(key);
        avahi_free(value);
    }
    return txt;
}

// Browses for services of one type and publishes one of its own over a single Avahi client.
// start() makes the client and the browser; browsed() then opens a resolver for a service that
// appears, and resolved() hands its TXT record and IPv4 address to events_. publish() needs a
// started client. Avahi's callbacks get this object's address as userdata, so the object must not
// move while the client lives.
class AvahiDiscovery final : public DiscoveryBackend {
public:
    ~AvahiDiscovery() override { stop(); }

    bool start(const QString &type, DiscoveryEvents events, QString *error) override
    {
        // A restart begins empty. client_ is therefore null while avahi_client_new() runs, which
        // clientChanged() relies on.
        stop();
        type_ = type.toUtf8();
        events_ = std::move(events);
        int code = 0;
        // Without AVAHI_CLIENT_NO_FAIL the call fails when no daemon runs, rather than waiting for
        // one.
        client_ = avahi_client_new(&kQtPoll, AvahiClientFlags(0), &AvahiDiscovery::clientChanged, this, &code);
        if (!client_) {
            if (error)
                *error = avahiError(code);
            return false;
        }
        browser_ = avahi_service_browser_new(client_, AVAHI_IF_UNSPEC, AVAHI_PROTO_INET, type_.constData(), nullptr,
                                             AvahiLookupFlags(0), &AvahiDiscovery::browsed, this);
        if (!browser_) {
            // The error code is kept in the client, so it must be read before stop() frees that.
            if (error)
                *error = avahiError(avahi_client_errno(client_));
            stop();
            return false;
        }
        return true;
    }

    bool publish(const QString &name, quint16 port, const TxtRecord &txt, QString *error) override
    {
        if (!client_) {
            if (error)
                *error = QStringLiteral("Dienstsuche nicht gestartet");
            return false;
        }
        AvahiStringList *list = toStringList(txt);
        int code = 0;
        // With the same name and port only the TXT record is replaced, in place and without a
        // reset, so the service stays registered throughout. Anything else registers anew.
        if (group_ && name.toUtf8() == name_ && port == port_) {
            code = avahi_entry_group_update_service_txt_strlst(group_, AVAHI_IF_UNSPEC, AVAHI_PROTO_INET,
                                                               AvahiPublishFlags(0), name_.constData(),
                                                               type_.constData(), nullptr, list);
        } else {
            name_ = name.toUtf8();
            port_ = port;
            code = addService(list);
        }
        // Kept for renameAfterCollision(), which has to register the same record again.
        txt_ = txt;
        avahi_string_list_free(list);
        if (code < 0 && error)
            *error = avahiError(code);
        return code >= 0;
    }

    void stop() override
    {
        // avahi_client_free() also frees what was made with the client, so resolvers, browser and
        // group go first, while their pointers still hold. Each pointer is cleared so that a
        // second stop() finds nothing to free.
        for (AvahiServiceResolver *r : std::as_const(resolvers_))
            avahi_service_resolver_free(r);
        resolvers_.clear();
        if (browser_)
            avahi_service_browser_free(browser_);
        browser_ = nullptr;
        if (group_)
            avahi_entry_group_free(group_);
        group_ = nullptr;
        if (client_)
            avahi_client_free(client_);
        client_ = nullptr;
    }

private:
    int addService(AvahiStringList *list)
    {
        if (!group_)
            group_ = avahi_entry_group_new(client_, &AvahiDiscovery::groupChanged, this);
        if (!group_)
            return avahi_client_errno(client_);
        // The group is reused after an earlier publish or a collision; the reset drops its old
        // entry before the new one goes in, and the commit below announces it.
        avahi_entry_group_reset(group_);
        int code = avahi_entry_group_add_service_strlst(group_, AVAHI_IF_UNSPEC, AVAHI_PROTO_INET,
                                                        AvahiPublishFlags(0), name_.constData(), type_.constData(),
                                                        nullptr, nullptr, port_, list);
        if (code >= 0)
            code = avahi_entry_group_commit(group_);
        return code;
    }

    // Another station holds the name: Avahi's next alternative ("name #2").
    void renameAfterCollision()
    {
        // Avahi allocates the string, and it is freed here once copied. name_ keeps the new name;
        // if that one collides too, groupChanged() comes back for the next.
        char *other = avahi_alternative_service_name(name_.constData());
        name_ = QByteArray(other);
        avahi_free(other);
        AvahiStringList *list = toStringList(txt_);
        addService(list);
        avahi_string_list_free(list);
    }

    static void clientChanged(AvahiClient *, AvahiClientState state, void *userdata)
    {
        auto *self = static_cast<AvahiDiscovery *>(userdata);
        // The first callback can come from inside avahi_client_new(), before client_ is set; a
        // failure there is reported by start() instead.
        if (state != AVAHI_CLIENT_FAILURE || !self->client_)
            return;
        // The daemon went away: everything made with it is void. It is freed
        // after this callback, never inside it.
        QTimer::singleShot(0, [self, alive = std::weak_ptr<bool>(self->alive_)] {
            // The destructor does not cancel this delayed call. alive_ ends with the object, and
            // the expired pointer then keeps self from being touched.
            if (!alive.expired())
                self->stop();
        });
    }

    static void groupChanged(AvahiEntryGroup *, AvahiEntryGroupState state, void *userdata)
    {
        if (state == AVAHI_ENTRY_GROUP_COLLISION)
            static_cast<AvahiDiscovery *>(userdata)->renameAfterCollision();
    }

    static void browsed(AvahiServiceBrowser *, AvahiIfIndex interface, AvahiProtocol protocol, AvahiBrowserEvent event,
                        const char *name, const char *type, const char *domain, AvahiLookupResultFlags, void *userdata)
    {
        auto *self = static_cast<AvahiDiscovery *>(userdata);
        const QString service = QString::fromUtf8(name ? name : "");
        switch (event) {
        case AVAHI_BROWSER_NEW: {
            // Told before the address is known, which follows through resolved(). A service seen
            // on two interfaces is reported once for each.
            if (self->events_.found)
                self->events_.found(service);
            const QByteArray key = resolverKey(interface, protocol, name);
            // One resolver per key: inserting a second would overwrite the pointer to the first,
            // and stop() could no longer free it.
            if (!self->resolvers_.contains(key))
                if (AvahiServiceResolver *r = avahi_service_resolver_new(
                        self->client_, interface, protocol, name, type, domain, AVAHI_PROTO_INET, AvahiLookupFlags(0),
                        &AvahiDiscovery::resolved, self))
                    self->resolvers_.insert(key, r);
            break;
        }
        case AVAHI_BROWSER_REMOVE: {
            // take() gives nullptr for an unknown key. A resolver left running would still call
            // back for a service that is gone.
            if (AvahiServiceResolver *r = self->resolvers_.take(resolverKey(interface, protocol, name)))
                avahi_service_resolver_free(r);
            if (self->events_.removed)
                self->events_.removed(service);
            break;
        }
        default: break;
        }
    }

    // A resolver keeps running and reports again when the TXT record changes.
    static void resolved(AvahiServiceResolver *, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event,
                         const char *name, const char *, const char *, const char *, const AvahiAddress *address,
                         uint16_t, AvahiStringList *txt, AvahiLookupResultFlags, void *userdata)
    {
        auto *self = static_cast<AvahiDiscovery *>(userdata);
        if (event != AVAHI_RESOLVER_FOUND || !self->events_.resolved)
            return;
        QString text;
        // For an address that is missing or not IPv4 the text stays empty, and the TXT record is
        // still passed on.
        if (address && address->proto == AVAHI_PROTO_INET) {
            char buffer[AVAHI_ADDRESS_STR_MAX];
            text = QString::fromLatin1(avahi_address_snprint(buffer, sizeof buffer, address));
        }
        self->events_.resolved(QString::fromUtf8(name ? name : ""), fromStringList(txt), text);
    }

    // Interface 2, protocol 0 and the name "Test" give "2/0/Test". The numbers hold no slash, so
    // keys stay distinct even when a name contains one.
    static QByteArray resolverKey(AvahiIfIndex interface, AvahiProtocol protocol, const char *name)
    {
        return QByteArray::number(interface) + '/' + QByteArray::number(protocol) + '/' + QByteArray(name ? name : "");
    }

    AvahiClient *client_ = nullptr;
    AvahiServiceBrowser *browser_ = nullptr;
    AvahiEntryGroup *group_ = nullptr;
    QHash<QByteArray, AvahiServiceResolver *> resolvers_;
    QByteArray type_, name_;
    quint16 port_ = 0;
    TxtRecord txt_;
    DiscoveryEvents events_;
    // Its lifetime counts, not its value: a weak_ptr to it tells a delayed call whether the object
    // still exists.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace

std::unique_ptr<DiscoveryBackend> makeAvahiDiscovery() { return std::make_unique<AvahiDiscovery>(); }

} // namespace orv::platform
