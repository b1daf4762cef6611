#include "core/recordfile/StoreDesc.h"

#include "core/boxes/Boxes.h"
#include "core/log/Protocol.h"
#include "platform/HugePages.h"

#include <cstring>
#include <new>

namespace orv {

std::array<StoreDesc, kStoreSlots> &storeTable()
{
    static std::array<StoreDesc, kStoreSlots> table;
    return table;
}

void resetStoreTable()
{
    auto &t = storeTable();
    for (int i = 0; i < kStoreSlots; ++i) {
        t[i] = StoreDesc{};
        t[i].slot = quint16(i);
    }
}

std::optional<QByteArray> allocChecked(qint64 size)
{
    if (size < 1)
        errorBox(QStringLiteral("0 Byte Malloc"));
    if (size < 0 || size > kMaxStoreBytes) {
        protocolError("Malloc Error");
        return std::nullopt;
    }
    try {
        return QByteArray(qsizetype(size), '\0');
    } catch (const std::bad_alloc &) {
        protocolError("Malloc Error");
        return std::nullopt;
    }
}

int growStore(StoreDesc *w, qint64 n)
{
    if (!w || !w->records)
        return 0;
    const qint64 size = w->struct_size;
    bool grown = false;
    if (w->count + n + 1 >= w->capacity) {
        // A quarter of what is there at least: records that come one at a
        // time (a sync pass, an import) copy the array a few times, not
        // once per `growth` records.
        const qint64 newCap = w->count + qMax<qint64>(n, 0) + qMax<qint64>(w->growth, w->count / 4);
        if (size < 0 || newCap < 0 || (size > 0 && newCap > kMaxStoreBytes / size))
            return -2;
        try {
            // Huge pages for a big array, asked for before its first write.
            QByteArray fresh(qsizetype(newCap * size), Qt::Uninitialized);
            platform::adviseBlock(fresh.data(), size_t(fresh.size()), false);
            const qint64 keep = qBound<qint64>(0, qMin<qint64>(w->count * size, w->records->size()), fresh.size());
            if (keep > 0)
                memcpy(fresh.data(), w->records->constData(), size_t(keep));
            memset(fresh.data() + keep, 0, size_t(fresh.size() - keep));
            *w->records = std::move(fresh);
        } catch (const std::bad_alloc &) {
            return -2;
        }
        w->capacity = newCap;
        grown = true;
    }
    if (n >= 1 && !grown) {
        const qint64 from = w->count * size;
        const qint64 bytes = qMin<qint64>(n * size, w->records->size() - from);
        if (from >= 0 && bytes > 0)
            memset(w->records->data() + from, 0, size_t(bytes));
    }
    return 0;
}

} // namespace orv
