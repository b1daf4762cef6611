#pragma once
// The memory figures of this process from /proc/self/status, for the
// benchmarks that report them, and what a phase of work (an open, a save,
// an import) cost in memory per record beside its time.

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <cstring>
#include <malloc.h>
#include <sys/resource.h>

namespace orv::bench {

// A line of /proc/self/status in bytes ("VmHWM:", "VmRSS:"); 0 where unknown.
inline qint64 statusBytes(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(strlen(key)) + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

inline double statusMiB(const char *key) { return double(statusBytes(key)) / (1024.0 * 1024.0); }

// The page faults of this process so far: steadier than times where the
// machine is busy, and what a phase pays for each page of fresh memory.
inline qint64 pageFaults()
{
    struct rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return qint64(u.ru_minflt + u.ru_majflt);
}

// Heap bytes in use, mapped blocks included.
inline qint64 heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks + m.hblkhd);
}

// Lets VmHWM start again from the present VmRSS, so that the peak of one
// phase is seen apart from what an earlier one touched.
inline void resetPeakMemory()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// What a phase costs in memory: its page faults, the fresh memory it
// touched at its peak (resident memory beyond what the process held when
// it began) and the heap it kept at its end. Summed over several phases
// (a benchmark's iterations) and given per record.
class PhaseCost {
public:
    void start()
    {
        resetPeakMemory();
        faults0_ = pageFaults();
        rss0_ = statusBytes("VmRSS:");
        heap0_ = heapInUse();
    }
    void stop()
    {
        faults_ += pageFaults() - faults0_;
        touched_ += std::max<qint64>(statusBytes("VmHWM:") - rss0_, 0);
        kept_ += heapInUse() - heap0_;
    }
    double faultsPerRecord(qint64 records) const { return per(faults_, records); }
    double touchedPerRecord(qint64 records) const { return per(touched_, records); }
    double keptPerRecord(qint64 records) const { return per(kept_, records); }

private:
    static double per(qint64 amount, qint64 records) { return records > 0 ? double(amount) / double(records) : 0; }
    qint64 faults0_ = 0, rss0_ = 0, heap0_ = 0;
    qint64 faults_ = 0, touched_ = 0, kept_ = 0;
};

} // namespace orv::bench
