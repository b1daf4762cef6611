#include "bookkeeping/JournalTexts.h"

#include "bookkeeping/RowNumberTexts.h"
#include "core/record/Value.h"
#include "framework/SearchTextCache.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace orv {

namespace {

// The booking text's key as the entries hold it: an entry is told by the
// address of its key, without comparing texts (a million lookups).
const QString *nameKey()
{
    static const QString *const key = DictEntries::internedKey(QStringLiteral("Name"));
    return key;
}

const Value *bookingName(const Dict &d) { return d.entries().findInterned(nameKey()); }

// Beyond these many changed dictionaries, or texts kept apart, all texts
// are read again: one run over them costs less than that many lookups.
constexpr size_t kMostChanged = 4096;
constexpr size_t kMostApart = 16384;

// The folded booking text of a booking into `bytes` (or `wide`); whether
// it went wide.
bool foldInto(const Value *name, FoldedUnits<char> &bytes, FoldedUnits<char16_t> &wide, std::u16string *wideText)
{
    if (!name || name->isNull())
        return false;
    SearchTextSink sink(TextFolding::PerUnit, bytes, wide);
    // Viewed where the booking holds it (a text); a number as its text.
    if (name->kind() == Value::Kind::String)
        sink.add(name->stringView());
    else
        sink.add(name->toString());
    if (!sink.wide())
        return false;
    wideText->assign(wide.data() + sink.offset(), sink.size());
    wide.clear();
    return true;
}

} // namespace

void JournalTexts::clear()
{
    data_ = Array();
    readingSince_.reset();
    bytes_.clear();
    ends_.clear();
    textOf_.clear();
    index_.clear();
    hashes_.clear();
    apart_.clear();
    shortTexts_ = {};
    rawTexts_ = {};
}

size_t JournalTexts::memoryBytes() const
{
    size_t apart = 0;
    for (const std::u16string &a : apart_)
        apart += sizeof(a) + a.capacity() * sizeof(char16_t);
    return bytes_.capacity() +
           (ends_.capacity() + textOf_.capacity() + index_.capacity() + hashes_.capacity()) * sizeof(quint32) + apart;
}

bool JournalTexts::update(const Array &data, size_t most)
{
    const quint64 now = recordMutationCount();
    // Read from the first place: another array, or places gone.
    const bool restart = !data.same(data_) || textOf_.size() > size_t(data.count()) ||
                         (!readingSince_ && textOf_.size() != size_t(data.count()));
    if (restart || (!readingSince_ && known_ != now && !refresh())) {
        data_ = data;
        startReading();
    }
    if (readingSince_) {
        if (!readOn(most))
            return false;
        // Read in parts, the texts are those the dictionaries had as each
        // part read them: the changes made meanwhile are read again.
        known_ = *readingSince_;
        readingSince_.reset();
        if (known_ != now && !refresh()) {
            startReading();
            readOn(SIZE_MAX);
            readingSince_.reset();
        }
    }
    known_ = now;
    return true;
}

bool JournalTexts::current(const Array &data) const
{
    return !readingSince_ && data.same(data_) && textOf_.size() == size_t(data.count()) &&
           known_ == recordMutationCount();
}

namespace {

// The bytes' words mixed, eight bytes at a time (a byte at a time took a
// fifth of the first search over a million bookings), the last ones as the
// last eight; the length is mixed in, as those may overlap.
quint64 mixedWords(const char *bytes, size_t n)
{
    const auto word = [bytes](size_t at) {
        quint64 w;
        std::memcpy(&w, bytes + at, sizeof w);
        return w;
    };
    const auto mix = [](quint64 h, quint64 w) {
        h = (h ^ w) * 0x9E3779B97F4A7C15ull;
        return h ^ (h >> 29);
    };
    quint64 h = quint64(n) * 0xC2B2AE3D27D4EB4Full;
    if (n >= 8) {
        size_t at = 0;
        for (; at + 8 <= n; at += 8)
            h = mix(h, word(at));
        if (at < n)
            h = mix(h, word(n - 8));
    } else {
        quint64 w = 0;
        std::memcpy(&w, bytes, n);
        h = mix(h, w);
    }
    return h;
}

quint32 journalTextHash(const char *text, size_t n)
{
    quint64 h = mixedWords(text, n);
    // A multiplication carries a byte's bits only upwards: texts that
    // differ in their last bytes alone ("Buchung 12", "Buchung 13") would
    // share the low bits that pick the slot, and queue up in one run of
    // the index. The bits are mixed down once more at the end.
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return quint32(h ^ (h >> 32));
}

} // namespace

void JournalTexts::growIndex()
{
    index_.assign(std::max<size_t>(1024, index_.size() * 2), 0);
    const size_t mask = index_.size() - 1;
    for (quint32 t = 1; t < hashes_.size(); ++t) {
        size_t slot = hashes_[t] & mask;
        while (index_[slot] != 0)
            slot = (slot + 1) & mask;
        index_[slot] = t + 1;
    }
}

quint32 JournalTexts::keepText(size_t start)
{
    const char *const block = bytes_.data();
    const size_t n = bytes_.size() - start;
    const quint32 hash = journalTextHash(block + start, n);
    if (2 * (hashes_.size() + 1) > index_.size())
        growIndex();
    const size_t mask = index_.size() - 1;
    size_t slot = hash & mask;
    for (; index_[slot] != 0; slot = (slot + 1) & mask) {
        const quint32 t = index_[slot] - 1;
        const quint32 from = ends_[t - 1];
        if (hashes_[t] == hash && ends_[t] - from == n && std::memcmp(block + from, block + start, n) == 0) {
            bytes_.truncate(start);
            return t;
        }
    }
    const quint32 t = quint32(ends_.size());
    ends_.push_back(quint32(bytes_.size()));
    hashes_.push_back(hash);
    index_[slot] = t + 1;
    return t;
}

// A text kept apart is numbered after all texts in bytes, once they are
// known.
constexpr quint32 kJournalTextApart = 0x80000000u;

// The slots of the short texts met while reading, folded and as they
// stand: 256 KiB each, room for a few thousand different texts.
constexpr size_t kJournalShortTextSlots = 4096;
constexpr size_t kJournalRawTextSlots = 4096;

// A hash of the bytes of a text's units.
inline quint64 rawUnitsHash(const char16_t *units, size_t n)
{
    return mixedWords(reinterpret_cast<const char *>(units), 2 * n) * 0xFF51AFD7ED558CCDull;
}

void JournalTexts::startReading()
{
    bytes_.clear();
    ends_.assign(1, 0); // text 0, empty
    hashes_.assign(1, 0);
    index_.clear();
    textOf_.clear();
    apart_.clear();
    textOf_.reserve(size_t(data_.count()));
    bytes_.reserve(1024);
    shortTexts_.assign(kJournalShortTextSlots, ShortText{});
    rawTexts_.assign(kJournalRawTextSlots, RawText{});
    readingSince_ = recordMutationCount();
}

void JournalTexts::foldShort(QStringView chars, ShortFold *fold)
{
    fold->slots = nullptr;
    const size_t n = size_t(chars.size());
    if (n == 0 || n > kShortTextBytes || shortTexts_.empty())
        return;
    std::memset(fold->bytes, 0, kShortTextBytes);
    if (!foldUnitsIntoBytes(chars.utf16(), n, fold->bytes))
        return;
    // The words the text covers, the zeros after it included.
    quint64 h = quint64(n) * 0x9E3779B97F4A7C15ull;
    for (size_t at = 0; at < n; at += 8) {
        quint64 w;
        std::memcpy(&w, fold->bytes + at, sizeof w);
        h = (h ^ w) * 0xC2B2AE3D27D4EB4Full;
        h ^= h >> 31;
    }
    const size_t pair = size_t((h * 0x9E3779B97F4A7C15ull) >> 32) & (kJournalShortTextSlots / 2 - 1);
    fold->slots = &shortTexts_[2 * pair];
    fold->size = quint32(n);
}

quint32 JournalTexts::takeShortText(const ShortFold &fold)
{
    ShortText *const slots = fold.slots;
    for (int way = 0; way < 2; ++way)
        if (slots[way].size == fold.size && std::memcmp(slots[way].bytes, fold.bytes, kShortTextBytes) == 0)
            return slots[way].text;
    const size_t start = bytes_.size();
    char *to = bytes_.grow(fold.size + 1);
    std::memcpy(to, fold.bytes, fold.size);
    to[fold.size] = ' ';
    const quint32 text = keepText(start);
    // The newest text first, the one before it second; an older one goes.
    slots[1] = slots[0];
    std::memcpy(slots[0].bytes, fold.bytes, kShortTextBytes);
    slots[0].size = fold.size;
    slots[0].text = text;
    return text;
}

std::optional<quint32> JournalTexts::rawText(QStringView chars, ShortFold *fold)
{
    const char16_t *const units = chars.utf16();
    const size_t n = size_t(chars.size());
    static_assert((kJournalRawTextSlots & (kJournalRawTextSlots - 1)) == 0, "pairs by the hash's top bits");
    constexpr int kPairBits = std::countr_zero(kJournalRawTextSlots / 2);
    RawText *const slots = &rawTexts_[2 * size_t(rawUnitsHash(units, n) >> (64 - kPairBits))];
    for (int way = 0; way < 2; ++way)
        if (slots[way].size == n && std::memcmp(slots[way].units, units, 2 * n) == 0)
            return slots[way].text;
    foldShort(chars, fold);
    if (!fold->slots)
        return std::nullopt;
    const quint32 text = takeShortText(*fold);
    // The newest text first, the one before it second; an older one goes.
    slots[1] = slots[0];
    std::memcpy(slots[0].units, units, 2 * n);
    slots[0].size = quint16(n);
    slots[0].text = text;
    return text;
}

bool JournalTexts::readOn(size_t most)
{
    const size_t n = size_t(data_.count());
    const size_t from = textOf_.size();
    const size_t to = most >= n - from ? n : from + most;
    const Value *const items = data_.items().constData();
    // The bookings lie all over the heap: each booking is asked of the
    // memory some places ahead, its entries once it has come, so that the
    // waits overlap instead of adding up. Their texts lie beside their
    // entries where the bookings were made one after the other, and are
    // shared where they were read from a file: asked for ahead as well,
    // they cost more in the lookups than they save.
    constexpr size_t kDicAhead = 32, kEntriesAhead = 12;
    std::array<const Dict *, 64> dics{}; // by place, from kDicAhead places ahead
    static_assert(dics.size() > kDicAhead, "a dictionary asked for is kept until its turn");
    const auto ask = [&](size_t k) {
        const Dict *d = &items[k].dictRef();
        dics[k % dics.size()] = d;
        d->prefetch();
    };
    for (size_t k = from; k < std::min(to, from + kDicAhead); ++k)
        ask(k);
    for (size_t k = from; k < std::min(to, from + kEntriesAhead); ++k)
        dics[k % dics.size()]->prefetchEntries();
    FoldedUnits<char16_t> wide;
    std::u16string wideText;
    ShortFold fold;
    // Bookings read from a file share the blocks of their equal texts: a
    // block met before in this part has its text number already, and is
    // neither looked up nor folded again. Only within a part, where no
    // block is let go and so none made anew at the same place.
    struct SeenBlock {
        const QChar *chars = nullptr;
        qsizetype size = 0;
        quint32 text = 0;
    };
    constexpr size_t kSeenSlots = 4096;
    std::vector<SeenBlock> seen(kSeenSlots);
    for (size_t k = from; k < to; ++k) {
        if (k + kDicAhead < to)
            ask(k + kDicAhead);
        if (k + kEntriesAhead < to)
            dics[(k + kEntriesAhead) % dics.size()]->prefetchEntries();
        const Value *name = bookingName(*dics[k % dics.size()]);
        SeenBlock *block = nullptr;
        if (name && name->kind() == Value::Kind::String) {
            const QStringView chars = name->stringView();
            if (!chars.isEmpty()) {
                block = &seen[(quintptr(chars.data()) >> 4) & (kSeenSlots - 1)];
                if (block->chars == chars.data() && block->size == chars.size()) {
                    textOf_.push_back(block->text);
                    continue;
                }
                // A short text is found by its units, or by its folded bytes.
                std::optional<quint32> text;
                if (size_t(chars.size()) <= kRawTextUnits && !rawTexts_.empty()) {
                    text = rawText(chars, &fold);
                } else {
                    foldShort(chars, &fold);
                    if (fold.slots)
                        text = takeShortText(fold);
                }
                if (text) {
                    textOf_.push_back(*text);
                    *block = {chars.data(), chars.size(), *text};
                    continue;
                }
                block->chars = nullptr; // taken below where its text goes into bytes
            }
        }
        const size_t start = bytes_.size();
        if (foldInto(name, bytes_, wide, &wideText)) {
            bytes_.truncate(start);
            textOf_.push_back(kJournalTextApart | quint32(apart_.size()));
            apart_.push_back(wideText);
        } else {
            const quint32 text = bytes_.size() == start ? 0 : keepText(start);
            textOf_.push_back(text);
            if (block)
                *block = {name->stringView().data(), name->stringView().size(), text};
        }
    }
    if (to < n)
        return false;
    shortTexts_ = {};
    rawTexts_ = {};
    if (!apart_.empty())
        for (quint32 &t : textOf_)
            if (t & kJournalTextApart)
                t = quint32(ends_.size()) + (t & ~kJournalTextApart);
    return true;
}

bool JournalTexts::refresh()
{
    std::vector<const void *> changed;
    const bool told = changedContainersSince(known_, [&changed](const void *identity) {
        if (changed.size() <= kMostChanged)
            changed.push_back(identity);
    });
    if (!told || changed.size() > kMostChanged)
        return false;
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    // The array itself changed: places may hold other dictionaries now.
    if (std::binary_search(changed.begin(), changed.end(), data_.identity()))
        return false;
    const QList<Value> &items = data_.items();
    for (qsizetype p = 0; p < items.size(); ++p) {
        const Value &v = items.at(p);
        if (v.kind() == Value::Kind::Dict &&
            std::binary_search(changed.begin(), changed.end(), v.dictRef().identity())) {
            readAgain(quint32(p));
            if (apart_.size() > kMostApart)
                return false;
        }
    }
    return true;
}

void JournalTexts::readAgain(quint32 place)
{
    // The place leaves its text in the block (other places may share it)
    // and takes the new one apart.
    FoldedUnits<char> bytes;
    FoldedUnits<char16_t> wide;
    std::u16string text;
    const Value &v = data_.items().at(qsizetype(place));
    if (v.kind() != Value::Kind::Dict || !foldInto(bookingName(v.dictRef()), bytes, wide, &text))
        for (size_t i = 0; i < bytes.size(); ++i)
            text += char16_t(uchar(bytes.data()[i])); // each byte one unit, as folded
    textOf_[place] = quint32(ends_.size() + apart_.size());
    apart_.push_back(std::move(text));
}

void JournalTexts::markHolding(const QStringList &words, std::vector<char> *holds) const
{
    const size_t inBlock = ends_.size();
    std::vector<FoldedWord> folded;
    // Per text in bytes, whether it holds every word.
    holds->assign(inBlock + apart_.size(), 1);
    char *const out = holds->data();
    std::vector<char> one;
    for (const QString &w : words) {
        if (w.isEmpty())
            continue;
        std::u16string word(size_t(w.size()), u' ');
        foldText(w, word.data(), TextFolding::PerUnit);
        // Bytes hold only a word whose every unit fits in one.
        std::string bytesWord;
        bool inBytes = true;
        for (const char16_t u : word) {
            inBytes = inBytes && u <= 0xFF;
            bytesWord += char(u);
        }
        if (inBytes) {
            markRowsHolding(std::string_view(bytes_.data(), bytes_.size()), ends_, bytesWord, &one);
            for (size_t t = 0; t < inBlock; ++t)
                out[t] = char(out[t] & one[t]);
        } else {
            std::fill(out, out + inBlock, 0);
        }
        folded.emplace_back(std::move(word));
    }
    if (folded.empty())
        return;
    out[0] = 0; // the empty text
    for (size_t k = 0; k < apart_.size(); ++k)
        out[inBlock + k] = std::all_of(folded.begin(), folded.end(),
                                       [&](const FoldedWord &f) { return f.in(std::u16string_view(apart_[k])); })
                               ? 1
                               : 0;
}

} // namespace orv
