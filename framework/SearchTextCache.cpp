#include "framework/SearchTextCache.h"

#include "core/record/Value.h"
#include "framework/ListSearch.h"
#include "platform/HugePages.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orv {

namespace {

// The places of records by their identities, for those that moved: an
// open table of addresses, filled with a hundred thousand of them at a
// fraction of the cost of a hash of nodes. A null identity (no record) is
// never found.
class PlacesByIdentity {
public:
    static constexpr size_t kNone = std::numeric_limits<size_t>::max();

    bool filled() const { return !slots_.empty(); }
    // The identities of places 0 to n - 1; of an identity given twice the
    // later place is kept.
    template <typename IdentityAt> void fill(size_t n, IdentityAt &&identityAt)
    {
        int bits = 4;
        while ((size_t(1) << bits) < 2 * n)
            ++bits;
        shift_ = 64 - bits;
        slots_.assign(size_t(1) << bits, Slot{nullptr, 0});
        for (size_t k = 0; k < n; ++k)
            if (const void *identity = identityAt(k))
                slotFor(identity) = Slot{identity, k};
    }
    size_t find(const void *identity) const
    {
        if (!identity || slots_.empty())
            return kNone;
        for (size_t s = slotOf(identity);; s = (s + 1) & (slots_.size() - 1)) {
            if (slots_[s].identity == identity)
                return slots_[s].place;
            if (!slots_[s].identity)
                return kNone;
        }
    }

private:
    struct Slot {
        const void *identity;
        size_t place;
    };
    size_t slotOf(const void *identity) const
    {
        return size_t((quint64(quintptr(identity)) >> 4) * 0x9E3779B97F4A7C15ull >> shift_);
    }
    Slot &slotFor(const void *identity)
    {
        size_t s = slotOf(identity);
        while (slots_[s].identity && slots_[s].identity != identity)
            s = (s + 1) & (slots_.size() - 1);
        return slots_[s];
    }

    std::vector<Slot> slots_;
    int shift_ = 60;
};

// Where the word `w` of m units stands in the text `h` of n units (m > 0):
// the first and the last unit are compared at many places at a time, the
// rest only where both match.
template <typename Unit> bool foldedWordIn(const Unit *w, size_t m, const Unit *h, size_t n)
{
    if (m > n)
        return false;
    // Whether the units between the first and the last match at `at`; a
    // short word unit by unit (most search words are short, and a call
    // costs more than comparing them).
    const auto middle = [h, w, m](size_t at) {
        if (m > 16)
            return std::memcmp(h + at + 1, w + 1, (m - 2) * sizeof(Unit)) == 0;
        for (size_t k = 1; k + 1 < m; ++k)
            if (h[at + k] != w[k])
                return false;
        return true;
    };
    size_t i = 0;
#if defined(__SSE2__)
    constexpr size_t kStep = 16 / sizeof(Unit);
    const auto equal = [](__m128i a, __m128i b) {
        if constexpr (sizeof(Unit) == 1)
            return _mm_cmpeq_epi8(a, b);
        else
            return _mm_cmpeq_epi16(a, b);
    };
    const auto all = [](Unit u) {
        if constexpr (sizeof(Unit) == 1)
            return _mm_set1_epi8(char(u));
        else
            return _mm_set1_epi16(short(u));
    };
    const __m128i first = all(w[0]);
    const __m128i last = all(w[m - 1]);
    for (; i + m + kStep - 1 <= n; i += kStep) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(h + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(h + i + m - 1));
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(equal(a, first), equal(b, last))));
        while (mask) {
            const int bit = std::countr_zero(mask);
            if (middle(i + size_t(bit) / sizeof(Unit)))
                return true;
            mask &= ~((sizeof(Unit) == 1 ? 1u : 3u) << bit);
        }
    }
#endif
    for (; i + m <= n; ++i)
        if (h[i] == w[0] && h[i + m - 1] == w[m - 1] && middle(i))
            return true;
    return false;
}

// Asks the system for the pages of `bytes` of fresh room at `data` at once,
// without writing them: one call instead of a page fault for every page the
// first writes touch, which is most of what the first search over a big
// store waits for (huge pages where given: a fresh page costs about the
// same whatever its size).
// Without `populate` only huge pages are asked for: a read spread over
// the timer's ticks takes the pages as it fills them, a tick's share at a time.
void askForPages(const void *data, size_t bytes, bool populate = true)
{
    platform::adviseBlock(const_cast<void *>(data), bytes, populate);
}

// The same for the room a vector or string keeps beyond its present size,
// up to `size` elements in all.
template <typename Container> void askForRoom(const Container &c, size_t size, bool populate = true)
{
    const size_t end = std::min(size, size_t(c.capacity()));
    if (end > c.size())
        askForPages(c.data() + c.size(), (end - c.size()) * sizeof(*c.data()), populate);
}

} // namespace

// ---------------------------------------------------------------- FoldedWord

FoldedWord::FoldedWord(std::u16string word) : word_(std::move(word))
{
    latin1_.reserve(word_.size());
    for (const char16_t u : word_) {
        inLatin1_ = inLatin1_ && u <= 0xFF;
        latin1_ += char(u);
    }
}

bool FoldedWord::in(std::u16string_view text) const
{
    return word_.empty() || foldedWordIn(word_.data(), word_.size(), text.data(), text.size());
}

bool FoldedWord::in(std::string_view latin1) const
{
    // A unit beyond a byte is in no text of bytes.
    if (word_.empty())
        return true;
    return inLatin1_ && foldedWordIn(latin1_.data(), latin1_.size(), latin1.data(), latin1.size());
}

// ---------------------------------------------------------------- SearchTextCache

void SearchTextCache::begin(const Array &data, const SearchTexts &texts, const QStringList &words)
{
    if (!data.same(data_) || texts.kind != texts_.kind || texts.folding != texts_.folding ||
        texts.containerKeys != texts_.containerKeys) {
        clear();
        containerKeys_.reset();
        if (texts.containerKeys)
            containerKeys_.emplace(*texts.containerKeys);
    } else if (known_ != recordMutationCount()) {
        stale_ = true;
    }
    data_ = data;
    texts_ = texts;
    fresh_.clear();
    words_.clear();
    for (const QString &w : words) {
        if (w.isEmpty())
            continue;
        std::u16string folded(size_t(w.size()), u' ');
        foldText(w, folded.data(), texts.folding);
        words_.emplace_back(std::move(folded));
    }
    passStamp_ = recordMutationCount();
}

void SearchTextCache::watch(const Value &container, int depth, bool *tooDeep)
{
    if (container.kind() == Value::Kind::Dict)
        watch(container.dictRef(), depth, tooDeep);
    else if (container.kind() == Value::Kind::Array)
        watch(container.arrayRef(), depth, tooDeep);
}

void SearchTextCache::watch(const Dict &d, int depth, bool *tooDeep)
{
    // Records are shallow trees; a deeper one (or a cycle) is read every time.
    if (depth > 16) {
        *tooDeep = true;
        return;
    }
    // Of a dictionary only the containers under the keys the texts are
    // read under, where the list names them (a container put in or taken
    // out under another key changes the dictionary itself).
    watched_.emplace_back(d);
    // The kind first: most entries hold no container, and need no look at
    // their key.
    const DictEntries &entries = d.entries();
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const Value::Kind kind = it.value().kind();
        if ((kind == Value::Kind::Dict || kind == Value::Kind::Array) &&
            (!containerKeys_ || containerKeys_->holds(&it.key())))
            watch(it.value(), depth + 1, tooDeep);
    }
}

void SearchTextCache::watch(const Array &a, int depth, bool *tooDeep)
{
    // Every element of a watched array, whatever the keys.
    if (depth > 16) {
        *tooDeep = true;
        return;
    }
    watched_.emplace_back(a);
    // Items not built yet are read from their bytes and stay so: there is
    // nothing inside to watch. Once built they are, the next time the
    // record is read (the cache reads again the records of arrays built
    // since, see changedContainers).
    if (a.undecoded())
        return;
    for (const Value &v : a.items())
        watch(v, depth + 1, tooDeep);
}

SearchTextCache::Entry SearchTextCache::read(const Dict &record)
{
    ++version_;
    Entry e{0, 0, quint32(watched_.size()), 0, 0, 0};
    SearchTextSink sink(texts_.folding, pool8_, pool16_);
    if (record) {
        texts_.forEachText(record, sink);
        bool tooDeep = false;
        watch(record, 0, &tooDeep);
        // Even a record read every time keeps its own place, which tells
        // its identity.
        e.watchCount = tooDeep ? kAlways : quint32(watched_.size() - e.watchFirst) & kAlways;
    }
    // Offsets beyond 32 bits would take some 4 GB of texts.
    Q_ASSERT(pool8_.size() <= std::numeric_limits<quint32>::max());
    Q_ASSERT(pool16_.size() <= std::numeric_limits<quint32>::max());
    e.wide = sink.wide();
    e.offset = quint32(sink.offset());
    e.size = quint32(sink.size());
    e.deleted = record && record.entries().flag(DictEntries::DeletedFlag);
    return e;
}

bool SearchTextCache::unchanged(const Entry &entry) const
{
    if (entry.watchCount == kAlways)
        return false;
    for (quint32 k = entry.watchFirst; k < entry.watchFirst + entry.watchCount; ++k) {
        if (watched_[k].lastChange() > known_)
            return false;
    }
    return true;
}

std::vector<char> SearchTextCache::unchangedEntries() const
{
    // Every record after a sort: the containers of the records some places
    // on are asked of the memory while those before them are looked at, so
    // that the waits for them overlap (they lie apart, one apiece).
    constexpr size_t kAhead = 16;
    const auto ask = [this](const Entry &e) {
        if (e.watchCount != kAlways)
            for (quint32 k = e.watchFirst; k < e.watchFirst + e.watchCount; ++k)
                watched_[k].prefetch();
    };
    const size_t n = entries_.size();
    for (size_t i = 0; i < std::min(n, kAhead); ++i)
        ask(entries_[i]);
    std::vector<char> same(n);
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n)
            ask(entries_[i + kAhead]);
        same[i] = unchanged(entries_[i]);
    }
    return same;
}

void SearchTextCache::buildAll()
{
    reading_ = false;
    readOn({});
    reading_ = false;
}

void SearchTextCache::startAll()
{
    entries_.clear();
    entries_.reserve(size_t(data_.items().size()));
    askForRoom(entries_, size_t(data_.items().size()));
    pool8_.clear();
    pool16_.clear();
    watched_.clear();
    early_ = {};
    earlyRead_ = {};
}

void SearchTextCache::beginRead()
{
    startAll();
    reading_ = true;
    // Every record is read after these counts: a change after them, to a
    // record read before the change, is read again (build()).
    known_ = recordMutationCount();
    builtKnown_ = builtArrayCount();
}

bool SearchTextCache::readOn(const std::function<bool()> &enough)
{
    if (!reading_)
        beginRead();
    readRecords(enough);
    return entries_.size() >= size_t(data_.items().size());
}

void SearchTextCache::readRecords(const std::function<bool()> &enough)
{
    const QList<Value> &records = data_.items();
    // The first records tell how much room all need: one allocation of
    // fresh memory instead of a dozen doublings, each copied and touched.
    constexpr qsizetype kSample = 512;
    // Each record is asked of the memory some places ahead, and its entries
    // a few places later, so that the waits overlap with the reading of
    // those before it.
    constexpr qsizetype kRecordAhead = 8, kEntriesAhead = 4;
    // How often a spread read asks whether it read enough.
    constexpr qsizetype kAskEvery = 64;
    const qsizetype n = records.size();
    const qsizetype from = qsizetype(entries_.size());
    for (qsizetype i = from; i < std::min(n, from + kRecordAhead); ++i)
        records.at(i).prefetch();
    for (qsizetype i = from; i < n; ++i) {
        if (enough && i > from && (i - from) % kAskEvery == 0 && enough())
            return;
        if (i + kRecordAhead < n)
            records.at(i + kRecordAhead).prefetch();
        if (i + kEntriesAhead < n)
            records.at(i + kEntriesAhead).dictRef().prefetchEntries();
        // A record read ahead is taken as read, while still in its place.
        const Dict &record = records.at(i).dictRef();
        const bool early = size_t(i) < earlyRead_.size() && earlyRead_[size_t(i)] &&
                           identityOf(early_[size_t(i)]) == record.identity();
        entries_.push_back(early ? early_[size_t(i)] : read(record));
        if (i + 1 == kSample && records.size() > 2 * kSample) {
            // Room for some more than the sample tells; the pages of what
            // it tells are asked for at once. The sample is told by its
            // entries: the pools may hold records read ahead besides.
            size_t units8 = 0, units16 = 0, watched = 0;
            for (const Entry &e : entries_) {
                (e.wide ? units16 : units8) += e.size;
                watched += watchedBy(e);
            }
            const auto need = [&](size_t sampled) { return sampled * size_t(records.size()) / kSample; };
            const auto room = [&](size_t sampled) { return need(sampled) * 9 / 8; };
            const auto reserve = [&](auto &c, size_t sampled) {
                c.reserve(c.size() + room(sampled));
                askForRoom(c, c.size() + need(sampled), !enough);
            };
            reserve(pool8_, units8);
            if (units16 != 0)
                reserve(pool16_, units16);
            reserve(watched_, watched);
        }
    }
    if (entries_.size() >= size_t(n)) {
        early_ = {};
        earlyRead_ = {};
    }
}

bool SearchTextCache::refreshEarly()
{
    if (known_ == recordMutationCount())
        return true;
    // Records added, taken out or moved, or changes the journal no longer
    // names: the read of all sorts that out.
    const quint64 builtBefore = builtArrayCount();
    std::vector<const void *> changed;
    if (data_.lastChange() > known_ || !changedContainers(&changed))
        return false;
    // A change elsewhere (a preference written as the rows were painted
    // ...) reads nothing again.
    if (!changed.empty()) {
        const QList<Value> &records = data_.items();
        for (size_t i = 0; i < entries_.size(); ++i)
            if (holdsOneOf(entries_[i], changed))
                entries_[i] = read(records.at(qsizetype(i)).dictRef());
        for (size_t i = 0; i < earlyRead_.size(); ++i)
            if (earlyRead_[i] && holdsOneOf(early_[i], changed))
                early_[i] = read(records.at(qsizetype(i)).dictRef());
    }
    known_ = recordMutationCount();
    builtKnown_ = std::max(builtKnown_, builtBefore);
    return true;
}

bool SearchTextCache::holdsWordsEarly(qsizetype position)
{
    const QList<Value> &records = data_.items();
    if (position < 0 || position >= records.size())
        return false;
    const size_t at = size_t(position);
    // The entries read in order so far are those of the records in their
    // places: none was added, taken out or moved since the read began.
    if (at < entries_.size())
        return fresh_.empty() || holdsAt(entries_[at], fresh_);
    if (earlyRead_.empty()) {
        early_.resize(size_t(records.size()));
        earlyRead_.assign(size_t(records.size()), 0);
    }
    if (!earlyRead_[at]) {
        early_[at] = read(records.at(position).dictRef());
        earlyRead_[at] = 1;
    }
    return fresh_.empty() || holdsAt(early_[at], fresh_);
}

void SearchTextCache::makePositions()
{
    if (!positions_.isEmpty() || entries_.empty())
        return;
    positions_.reserve(qsizetype(entries_.size()));
    for (size_t i = 0; i < entries_.size(); ++i)
        if (const void *identity = identityOf(entries_[i]))
            positions_.insert(identity, qsizetype(i));
}

bool SearchTextCache::changedContainers(std::vector<const void *> *changed) const
{
    // An array built since counts as changed: its items, which the record's
    // texts come from, were not watched.
    const auto push = [changed](const void *c) {
        if (c)
            changed->push_back(c);
    };
    if (!changedContainersSince(known_, push) || !arraysBuiltSince(builtKnown_, push))
        return false;
    std::sort(changed->begin(), changed->end());
    changed->erase(std::unique(changed->begin(), changed->end()), changed->end());
    return true;
}

bool SearchTextCache::holdsOneOf(const Entry &entry, const std::vector<const void *> &changed) const
{
    // Why no change is missed: a record's texts come from the record and the
    // containers inside it, so they change only by a counted change of one
    // of the containers watched when the texts were read (a container put in
    // or taken out changes its parent; a record nested too deep is read every
    // time anyway). Nor is a record read again for another's change: every
    // watched container is held in watched_ until the texts are read anew,
    // so no other container takes over its address meanwhile.
    if (entry.watchCount == kAlways)
        return true;
    // The containers are compared by the addresses their handles hold,
    // without a look into any of them.
    const auto named = [&changed](const void *identity) {
        if (changed.size() <= 8)
            return std::find(changed.cbegin(), changed.cend(), identity) != changed.cend();
        return std::binary_search(changed.cbegin(), changed.cend(), identity);
    };
    for (quint32 k = entry.watchFirst; k < entry.watchFirst + entry.watchCount; ++k)
        if (named(watched_[k].identity()))
            return true;
    return false;
}

bool SearchTextCache::refreshChanged()
{
    // The same records in the same places, and the journal names every
    // container changed since known_: only the records holding one of them
    // are read again.
    const QList<Value> &records = data_.items();
    if (data_.lastChange() > known_ || size_t(records.size()) != entries_.size())
        return false;
    std::vector<const void *> changed;
    if (!changedContainers(&changed))
        return false;
    std::vector<qsizetype> again;
    if (changed.size() <= 8) {
        // A few containers changed (an edit): one run over the identities
        // finds the places watching them, and only the records holding one
        // of those places, or read every time, are read again.
        std::vector<quint32> slots;
        const size_t count = watched_.size();
        const HeldContainer *held = watched_.data();
        for (size_t k = 0; k < count; ++k)
            if (std::find(changed.cbegin(), changed.cend(), held[k].identity()) != changed.cend())
                slots.push_back(quint32(k));
        if (slots.empty()) {
            again = always_;
        } else {
            for (size_t i = 0; i < entries_.size(); ++i) {
                const Entry &e = entries_[i];
                const auto in = std::lower_bound(slots.cbegin(), slots.cend(), e.watchFirst);
                if (e.watchCount == kAlways || (in != slots.cend() && *in - e.watchFirst < quint32(e.watchCount)))
                    again.push_back(qsizetype(i));
            }
        }
    } else {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (holdsOneOf(entries_[i], changed))
                again.push_back(qsizetype(i));
    }
    always_.clear();
    for (const qsizetype i : again) {
        replaceEntry(size_t(i), read(records.at(i).dictRef()));
        if (entries_[size_t(i)].watchCount == kAlways)
            always_.push_back(i);
    }
    lookAgainAt(again);
    return true;
}

void SearchTextCache::lookAgainAt(const std::vector<qsizetype> &positions)
{
    // The records found by an earlier search still hold its words, unless
    // read again: those are looked at once more by the next search.
    if (positions.empty())
        return;
    for (Step &step : steps_) {
        std::vector<qsizetype> again;
        again.reserve(step.again.size() + positions.size());
        std::set_union(step.again.cbegin(), step.again.cend(), positions.cbegin(), positions.cend(),
                       std::back_inserter(again));
        step.again = std::move(again);
    }
}

void SearchTextCache::replaceEntry(size_t position, const Entry &entry)
{
    const Entry &old = entries_[position];
    liveCount_ += qint64(!entry.deleted) - qint64(!old.deleted);
    // Added and taken apart: the difference of two unsigned sizes would
    // wrap when the record got shorter.
    liveUnits_ = liveUnits_ + size_t(entry.size) - size_t(old.size);
    liveWatched_ = liveWatched_ + watchedBy(entry) - watchedBy(old);
    entries_[position] = entry;
}

bool SearchTextCache::refresh()
{
    // A record keeps its texts while it is the same record (its identity;
    // the cache holds it, so no other takes its address) and none of its
    // containers changed since the texts were read: as the journal tells,
    // or else as their last changes tell. The record may have moved: then
    // it is found by its identity.
    const QList<Value> &records = data_.items();
    std::vector<const void *> changed;
    const bool journaled = changedContainers(&changed);
    // Without the journal, whether each record's containers are unchanged,
    // by its place when its texts were read.
    const std::vector<char> same = journaled ? std::vector<char>() : unchangedEntries();
    if (!journaled && data_.lastChange() <= known_ && size_t(records.size()) == entries_.size()) {
        // The same records in the same places: only their containers are asked.
        for (size_t i = 0; i < entries_.size(); ++i)
            if (!same[i])
                entries_[i] = read(records.at(qsizetype(i)).dictRef());
        return false;
    }
    // The entries are made anew in the room of the last time: fresh room
    // would come from the system page by page at every such pass.
    std::vector<Entry> &old = spare_;
    old.swap(entries_);
    entries_.clear();
    entries_.reserve(size_t(records.size()));
    PlacesByIdentity byIdentity;
    // Records mostly keep their order: each is looked for first where the
    // one before it was, and a few places on (records taken out before it),
    // and a record followed by the one expected there is a new one; only
    // others (moved, or new among moved ones) are looked up by identity.
    constexpr size_t kLookAhead = 8;
    constexpr size_t kNone = PlacesByIdentity::kNone;
    size_t next = 0;
    // While every record so far is in its old place, a record behind the
    // old ones is a new one (or one already seen, which is read once more).
    bool inPlace = true;
    std::vector<qsizetype> again;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const Dict &record = records.at(i).dictRef();
        const void *identity = record.identity();
        size_t at = kNone;
        for (size_t k = next; k < std::min(old.size(), next + kLookAhead) && at == kNone; ++k)
            if (identityOf(old[k]) == identity)
                at = k;
        const bool behind = inPlace && size_t(i) >= old.size();
        const auto newBeforeExpected = [&] {
            return next < old.size() && i + 1 < records.size() &&
                   records.at(i + 1).dictRef().identity() == identityOf(old[next]);
        };
        if (at == kNone && !behind && !newBeforeExpected()) {
            if (!byIdentity.filled())
                byIdentity.fill(old.size(), [this, &old](size_t k) { return identityOf(old[k]); });
            at = byIdentity.find(identity);
        }
        inPlace = inPlace && (at == size_t(i) || (at == kNone && behind));
        const Entry *e = at == kNone ? nullptr : &old[at];
        if (e)
            next = at + 1;
        if (e && (journaled ? !holdsOneOf(*e, changed) : same[at] != 0)) {
            entries_.push_back(*e);
        } else {
            entries_.push_back(read(record));
            again.push_back(i);
        }
    }
    if (!inPlace || entries_.size() < old.size())
        return false;
    // Records only added behind the others: what is known by the places stays.
    recount();
    if (!positions_.isEmpty())
        for (size_t i = old.size(); i < entries_.size(); ++i)
            if (const void *identity = identityOf(entries_[i]))
                positions_.insert(identity, qsizetype(i));
    lookAgainAt(again);
    return true;
}

bool SearchTextCache::mostlyUnused() const
{
    // Texts and containers no record refers to any more are given back
    // once they are the most.
    return pooledUnits() > 2 * liveUnits_ + 4096 || watched_.size() > 2 * liveWatched_ + 1024;
}

void SearchTextCache::recount()
{
    liveCount_ = 0;
    liveUnits_ = 0;
    liveWatched_ = 0;
    always_.clear();
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry &e = entries_[i];
        liveCount_ += !e.deleted;
        liveUnits_ += e.size;
        if (e.watchCount == kAlways)
            always_.push_back(qsizetype(i));
        else
            liveWatched_ += e.watchCount;
    }
}

void SearchTextCache::build()
{
    if (built_ && !stale_)
        return;
    const quint64 builtBefore = builtArrayCount();
    bool refreshed = false;
    if (!built_) {
        // A read spread over earlier calls goes on where it stopped.
        readOn({});
        reading_ = false;
        forgetPlaces();
        built_ = true;
        // What changed since the read began is read again.
        stale_ = known_ != recordMutationCount();
        refreshed = stale_;
        if (stale_ && !refreshChanged() && !refresh())
            forgetPlaces();
    } else {
        refreshed = true;
        if (!refreshChanged() && !refresh())
            forgetPlaces();
    }
    if (mostlyUnused()) {
        buildAll();
        forgetPlaces();
    }
    built_ = true;
    stale_ = false;
    known_ = recordMutationCount();
    // The arrays built before a refresh were looked at by it; those built
    // during it, by the next one (a record read before its array was built
    // holds it as not built). A build alone changes no text: the builds
    // wait for the next change.
    if (refreshed)
        builtKnown_ = std::max(builtKnown_, builtBefore);
}

void SearchTextCache::forgetPlaces()
{
    // The records may have moved: what was known by their places is not.
    recount();
    positions_.clear();
    steps_.clear();
}

bool SearchTextCache::holdsAll(std::u16string_view text) const
{
    for (const FoldedWord &w : words_)
        if (!w.in(text))
            return false;
    return true;
}

bool SearchTextCache::holdsAll(std::string_view latin1) const
{
    for (const FoldedWord &w : words_)
        if (!w.in(latin1))
            return false;
    return true;
}

bool SearchTextCache::holdsAt(const Entry &e, const std::vector<const FoldedWord *> &words) const
{
    if (e.wide) {
        const std::u16string_view text(pool16_.data() + e.offset, e.size);
        return std::all_of(words.cbegin(), words.cend(), [text](const FoldedWord *w) { return w->in(text); });
    }
    const std::string_view text(pool8_.data() + e.offset, e.size);
    return std::all_of(words.cbegin(), words.cend(), [text](const FoldedWord *w) { return w->in(text); });
}

bool SearchTextCache::holdsAllAt(qsizetype position) const
{
    const Entry &e = entries_[size_t(position)];
    if (e.wide)
        return holdsAll(std::u16string_view(pool16_.data() + e.offset, e.size));
    return holdsAll(std::string_view(pool8_.data() + e.offset, e.size));
}

bool SearchTextCache::matches(const Dict &record)
{
    if (words_.empty())
        return true;
    build();
    makePositions();
    // While the cache holds a record, no other takes over its identity.
    const auto it = positions_.constFind(record.identity());
    if (it != positions_.cend())
        return holdsAllAt(it.value());
    // Not in the store: its texts are read for this one answer.
    FoldedUnits<char> bytes;
    FoldedUnits<char16_t> wide;
    SearchTextSink sink(texts_.folding, bytes, wide);
    texts_.forEachText(record, sink);
    return sink.wide() ? holdsAll(std::u16string_view(wide.data(), wide.size()))
                       : holdsAll(std::string_view(bytes.data(), bytes.size()));
}

bool SearchTextCache::extends(const Step &step) const
{
    // Every earlier word inside one of the new words: a record holding the
    // new words holds the earlier ones too.
    for (const std::u16string &old : step.words)
        if (std::none_of(words_.cbegin(), words_.cend(),
                         [&old](const FoldedWord &w) { return w.text().find(old) != std::u16string::npos; }))
            return false;
    return true;
}

const std::vector<qsizetype> &SearchTextCache::matchingPositions()
{
    // A longer chain would only cost memory: each step holds its positions.
    constexpr size_t kMaxChainSteps = 32;
    build();
    while (!steps_.empty() && !extends(steps_.back()))
        steps_.pop_back();
    std::vector<std::u16string> words;
    for (const FoldedWord &w : words_)
        words.push_back(w.text());
    std::vector<qsizetype> found;
    if (!steps_.empty()) {
        // The records the earlier search found, and those read again since,
        // in the store's order. For the same words again only the latter are
        // looked at: the others' texts are those it found the words in.
        const Step &step = steps_.back();
        // What it found holds its words: of those only the new ones (a word
        // typed on, one added) are looked for again.
        std::vector<const FoldedWord *> fresh;
        for (const FoldedWord &w : words_)
            if (std::find(step.words.cbegin(), step.words.cend(), w.text()) == step.words.cend())
                fresh.push_back(&w);
        // Room for all the earlier search found: a search typed on mostly keeps them.
        found.reserve(step.found.size() + step.again.size());
        auto f = step.found.cbegin();
        auto a = step.again.cbegin();
        while (f != step.found.cend() || a != step.again.cend()) {
            if (a == step.again.cend() || (f != step.found.cend() && *f < *a)) {
                if (fresh.empty() || holdsAt(entries_[size_t(*f)], fresh))
                    found.push_back(*f);
                ++f;
            } else {
                if (f != step.found.cend() && *f == *a)
                    ++f;
                if (holdsAllAt(*a))
                    found.push_back(*a);
                ++a;
            }
        }
    } else {
        const qsizetype n = qsizetype(entries_.size());
        for (qsizetype i = 0; i < n; ++i)
            if (holdsAllAt(i))
                found.push_back(i);
    }
    if (found.size() < found.capacity() / 2)
        found.shrink_to_fit();
    if (!steps_.empty() && steps_.back().words == words)
        steps_.pop_back();
    if (steps_.size() >= kMaxChainSteps)
        steps_.erase(steps_.begin());
    steps_.push_back({std::move(words), std::move(found), {}});
    return steps_.back().found;
}

void SearchTextCache::narrowFrom(const QStringList &held, quint64 version)
{
    // The texts of only the records asked about are read while those read
    // so far can be brought up to date by themselves.
    if (!built_ && !reading_)
        beginRead();
    if (built_ || !refreshEarly())
        build();
    // Only the words the earlier search did not hold, while its records
    // keep the texts it found them in.
    std::vector<std::u16string> known;
    if (version == version_)
        for (const QString &w : held) {
            std::u16string folded(size_t(w.size()), u' ');
            foldText(w, folded.data(), texts_.folding);
            known.push_back(std::move(folded));
        }
    fresh_.clear();
    for (const FoldedWord &w : words_)
        if (std::find(known.cbegin(), known.cend(), w.text()) == known.cend())
            fresh_.push_back(&w);
}

Array SearchTextCache::matchingRecords()
{
    const std::vector<qsizetype> &found = matchingPositions();
    const Array out = Array::make();
    const UncountedMutations uncounted; // the result only refers to records
    out.reserve(qsizetype(found.size()));
    const QList<Value> &records = data_.items();
    // Each copy counts a reference in its record: asked for ahead, as the
    // records lie scattered over the heap.
    constexpr size_t kAhead = 16;
    for (size_t k = 0; k < found.size(); ++k) {
        if (k + kAhead < found.size())
            records.at(found[k + kAhead]).prefetch();
        out.append(records.at(found[k]));
    }
    return out;
}

void SearchTextCache::readAhead(const Array &data, const SearchTexts &texts)
{
    begin(data, texts, {});
    build();
    end();
}

bool SearchTextCache::readAheadSome(const Array &data, const SearchTexts &texts, const std::function<bool()> &enough)
{
    begin(data, texts, {});
    const bool all = built_ || readOn(enough);
    if (all)
        build();
    end();
    return all;
}

void SearchTextCache::end()
{
    if (recordMutationCount() == passStamp_)
        settle();
    else if (built_)
        stale_ = true; // what changed during the pass is looked at next time
}

void SearchTextCache::settle()
{
    // Only texts that were up to date can take the changes since as no
    // change of theirs.
    if (built_ && !stale_)
        known_ = recordMutationCount();
}

void SearchTextCache::settleOwnChange(quint64 before)
{
    if (known_ == before)
        settle();
}

void SearchTextCache::clear()
{
    ++version_;
    fresh_.clear();
    pool8_.clear();
    pool16_.clear();
    watched_.clear();
    entries_.clear();
    spare_ = {};
    early_ = {};
    earlyRead_ = {};
    positions_.clear();
    always_.clear();
    liveCount_ = 0;
    liveUnits_ = 0;
    liveWatched_ = 0;
    built_ = false;
    reading_ = false;
    stale_ = false;
    steps_.clear();
}

} // namespace orv
