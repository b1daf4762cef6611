#pragma once
// Which records hold a container, by the identities of both (Containers.h):
// a list's kept group members ask it for the records whose containers the
// change journal names. Few containers per record and few questions:
// one flat table probed in turn; a pair is kept once, and one container may
// belong to several records. A container freed while in the table may pass
// its address on to another; the caller keeps the containers alive, or takes
// such a stale pair to cost one look too many, never one too few.

#include <QtGlobal>
#include <cstddef>
#include <vector>

namespace orv {

class ContainerOwners {
public:
    void add(const void *container, const void *record);
    // Calls `owner` with every record added for the container.
    template <typename Visit> void forEachOwner(const void *container, Visit &&owner) const
    {
        if (slots_.empty() || !container)
            return;
        for (size_t at = slotOf(container);; at = (at + 1) & mask()) {
            const Slot &s = slots_[at];
            if (!s.container)
                return;
            if (s.container == container)
                owner(s.record);
        }
    }
    size_t size() const { return used_; }
    void clear();

private:
    struct Slot {
        const void *container; // null: free
        const void *record;
    };

    size_t mask() const { return slots_.size() - 1; }
    size_t slotOf(const void *container) const;
    void grow();

    std::vector<Slot> slots_; // a power of two of them, at most 70 % used
    size_t used_ = 0;
    int shift_ = 64;
};

} // namespace orv
