#include "framework/ContainerOwners.h"

namespace orv {

size_t ContainerOwners::slotOf(const void *container) const
{
    // Fibonacci hashing: the high bits of the product are spread well even
    // for addresses that differ only in a few middle bits.
    return size_t((quint64(quintptr(container)) * 0x9E3779B97F4A7C15ull) >> shift_);
}

void ContainerOwners::add(const void *container, const void *record)
{
    if (!container)
        return;
    if ((used_ + 1) * 10 > slots_.size() * 7)
        grow();
    size_t at = slotOf(container);
    for (; slots_[at].container; at = (at + 1) & mask())
        if (slots_[at].container == container && slots_[at].record == record)
            return;
    slots_[at] = {container, record};
    ++used_;
}

void ContainerOwners::grow()
{
    std::vector<Slot> old = std::move(slots_);
    const size_t size = old.empty() ? 1024 : old.size() * 2;
    slots_.assign(size, Slot{nullptr, nullptr});
    shift_ = 64;
    for (size_t s = size; s > 1; s >>= 1)
        --shift_;
    for (const Slot &s : old) {
        if (!s.container)
            continue;
        size_t at = slotOf(s.container);
        while (slots_[at].container)
            at = (at + 1) & mask();
        slots_[at] = s;
    }
}

void ContainerOwners::clear()
{
    slots_.clear();
    used_ = 0;
    shift_ = 64;
}

} // namespace orv
