#pragma once
// The server's closings of peers that did not prove themselves in time,
// for the protocol: under a flood of idle connections a line per closing
// would fill the disk. The first closing of an address is logged on its
// own, with the peer's address and port; the further ones of that address
// are counted and written as one line per minute with their reasons; a
// minute without any ends the address's run.

#include <QHash>
#include <QString>
#include <array>

namespace orv {

class DeadlineLog {
public:
    enum class Reason { Idle, NoLogin }; // sent nothing; did not prove itself
    static constexpr int kSummarySeconds = 60;
    // Addresses named on lines of their own per summary; the rest share one.
    static constexpr int kNamedAddresses = 20;

    // A peer closed at its deadline: `peer` is its address and port,
    // `host` its address alone, `limit` the deadline in seconds.
    void note(const QString &host, const QString &peer, Reason reason, int limit, quint64 nowMs);
    // Writes the lines of the addresses whose minute is over.
    void flush(quint64 nowMs);

private:
    struct Run {
        quint64 sinceMs = 0;
        std::array<qint64, 2> counts{};
        std::array<int, 2> limits{};
    };
    QHash<QString, Run> runs_;
};

} // namespace orv
