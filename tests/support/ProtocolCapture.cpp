/*
 * Gathers protocol entries through an observer and answers queries from that list, in the order
 * they arrived.
 */
#include "tests/support/ProtocolCapture.h"

namespace orv::test {

ProtocolCapture::ProtocolCapture()
{
    setProtocolObserver([this](ProtocolKind k, const QString &t) { entries_.append({k, t}); });
}

// The observer holds this object's address, so it must go before entries_ does.
ProtocolCapture::~ProtocolCapture() { setProtocolObserver({}); }

QStringList ProtocolCapture::entries(ProtocolKind kind) const
{
    QStringList out;
    for (const auto &e : entries_)
        if (e.first == kind)
            out.append(e.second);
    return out;
}

QStringList ProtocolCapture::all() const
{
    QStringList out;
    for (const auto &e : entries_)
        out.append(e.second);
    return out;
}

// Case-sensitive, and the fragment must lie within one entry.
bool ProtocolCapture::contains(const QString &fragment) const
{
    for (const auto &e : entries_)
        if (e.second.contains(fragment))
            return true;
    return false;
}

} // namespace orv::test
