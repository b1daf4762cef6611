// The reading side of the archive encoding (Archive.h): a strict CBOR
// reader over the archive's bytes. Only our value kinds, bounded nesting,
// no allocation sized by a count that the input claims. It walks the bytes
// itself: a data file of a million records is read at a few hundred
// instructions a record, where a general stream reader pays as much again
// for every item.
#include "core/archive/Archive.h"

#include "core/archive/ArchiveFormat.h"
#include "core/record/SearchedKeys.h"
#include "core/record/UndecodedItems.h"
#include "platform/HugePages.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orv {

namespace {

namespace afmt = archiveformat;

// CBOR major types, and the additional information of an item of unknown length.
enum CborMajor : quint8 {
    kCborUnsigned = 0,
    kCborNegative = 1,
    kCborBytes = 2,
    kCborText = 3,
    kCborArray = 4,
    kCborMap = 5,
    kCborTag = 6,
    kCborSimple = 7
};
constexpr quint8 kCborIndefinite = 31;
constexpr quint8 kCborBreak = 0xFF;

// A cheap hash of a short run of bytes (keys and repeated texts): eight
// bytes at a time, mixed by multiplication. Not for hostile tables: the
// tables it indexes are bounded or backed by an exact comparison.
size_t shortBytesHash(std::string_view b)
{
    constexpr quint64 kMul = 0x9E3779B97F4A7C15ULL;
    quint64 h = quint64(b.size()) * kMul;
    size_t i = 0;
    for (; i + 8 <= b.size(); i += 8) {
        quint64 w;
        std::memcpy(&w, b.data() + i, 8);
        h = (h ^ w) * kMul;
        h ^= h >> 29;
    }
    // The last one to seven bytes as the low bytes of a word, read in at
    // most two loads of their own width (overlapping where they must): a
    // copy of a varying length into a word would stall the word's load.
    const size_t n = b.size() - i;
    if (n > 0) {
        const auto *at = reinterpret_cast<const quint8 *>(b.data() + i);
        quint64 w;
        if (n >= 4) {
            quint32 lo, hi;
            std::memcpy(&lo, at, 4);
            std::memcpy(&hi, at + n - 4, 4);
            w = quint64(lo) | ((quint64(hi) >> (8 * (8 - n))) << 32);
        } else {
            w = quint64(at[0]) | (n > 1 ? quint64(at[1]) << 8 : 0) | (n > 2 ? quint64(at[2]) << 16 : 0);
        }
        h = (h ^ w) * kMul;
        h ^= h >> 29;
    }
    // The high half mixed into the low bits once more: texts that differ
    // only in a short end after a common start of eight bytes or more (a
    // street and its number, a name with a suffix) would otherwise crowd
    // into a few of the slots the low bits choose.
    h = (h ^ (h >> 32)) * kMul;
    return size_t(h ^ (h >> 29));
}

// Whether the n bytes at a and at b are equal, both readable for n bytes:
// whole words, the last of them overlapping, in place of a call (and made
// where it is asked: every key read asks).
[[gnu::always_inline]] inline bool equalShortBytes(const char *a, const char *b, size_t n)
{
    if (n >= 8) {
        quint64 x, y;
        for (size_t i = 0; i + 8 <= n; i += 8) {
            std::memcpy(&x, a + i, 8);
            std::memcpy(&y, b + i, 8);
            if (x != y)
                return false;
        }
        std::memcpy(&x, a + n - 8, 8);
        std::memcpy(&y, b + n - 8, 8);
        return x == y;
    }
    if (n >= 4) {
        quint32 x0, y0, x1, y1;
        std::memcpy(&x0, a, 4);
        std::memcpy(&y0, b, 4);
        std::memcpy(&x1, a + n - 4, 4);
        std::memcpy(&y1, b + n - 4, 4);
        return x0 == y0 && x1 == y1;
    }
    return n == 0 || (a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1]);
}

// Whether the bytes are all ASCII, eight at a time: such bytes are valid
// UTF-8 and read as Latin-1 give the same text, in one pass instead of a
// check and a conversion.
bool allAscii(std::string_view b)
{
    constexpr quint64 kHighBits = 0x8080808080808080ULL;
    quint64 any = 0;
    size_t i = 0;
    for (; i + 8 <= b.size(); i += 8) {
        quint64 w;
        std::memcpy(&w, b.data() + i, 8);
        any |= w;
    }
    for (; i < b.size(); ++i)
        any |= quint8(b[i]);
    return (any & kHighBits) == 0;
}

struct ShortBytesHash {
    using is_transparent = void;
    size_t operator()(std::string_view b) const { return shortBytesHash(b); }
};

// IEEE half precision, as RFC 8949 decodes it.
double halfToDouble(quint16 h)
{
    const int exponent = (h >> 10) & 0x1F;
    const int mantissa = h & 0x3FF;
    double v;
    if (exponent == 0)
        v = std::ldexp(double(mantissa), -24);
    else if (exponent != 31)
        v = std::ldexp(double(mantissa + 1024), exponent - 25);
    else
        v = mantissa == 0 ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
    return (h & 0x8000) ? -v : v;
}

class UndecodedArchive;

class Decoder {
public:
    explicit Decoder(const QByteArray &bytes)
        : begin_(reinterpret_cast<const quint8 *>(bytes.constData())), p_(begin_), end_(begin_ + bytes.size()),
          total_(bytes.size())
    {
    }

    // Reads the arrays under these keys (interned, see readKey) undecoded,
    // each key's into its source: see readUndecoded.
    void leaveUndecoded(std::vector<const QString *> keys, std::vector<UndecodedArchive *> sources)
    {
        undecodedKeys_ = std::move(keys);
        undecodedSources_ = std::move(sources);
    }

    // The items of an array the reader left undecoded: read from its bytes,
    // which lie in an archive of `total` bytes, by this decoder again and again.
    QList<Value> itemsOf(const UndecodedItems &part, qint64 total);
    // What the dictionary at `index` among them holds under `key`, read
    // from their bytes alone: null where it holds none or is no dictionary.
    Value itemValueOf(const UndecodedItems &part, qint64 total, quint32 index, const QString *key);
    // What anyItemValuesOf reads the values of an item into.
    struct ItemScratch {
        std::array<Value, SearchedKeys::kMaxKeys> values;
        std::array<QString, SearchedKeys::kMaxKeys> rooms;
        // What anyItemTextsOf found, empty between two items: only the
        // places an item filled are emptied after it.
        std::array<ItemText, SearchedKeys::kMaxKeys> texts{};
        std::array<quint8, SearchedKeys::kMaxKeys> filled{};
        size_t filledCount = 0;
    };
    std::unique_ptr<ItemScratch> scratch_;
    bool scratchInUse_ = false;
    // The decoder's scratch while a call uses it, or one of the call's own.
    class ScratchLease {
    public:
        explicit ScratchLease(Decoder &d) : decoder_(d), scratch(scratchOf(d)) {}
        ~ScratchLease()
        {
            if (releases_)
                decoder_.scratchInUse_ = false;
        }
        ScratchLease(const ScratchLease &) = delete;
        ScratchLease &operator=(const ScratchLease &) = delete;

    private:
        ItemScratch &scratchOf(Decoder &d);
        Decoder &decoder_;
        std::unique_ptr<ItemScratch> own_;
        bool releases_ = false;

    public:
        ItemScratch &scratch;
    };

    // The bytes of the text of one piece at hand, where they lie behind its
    // head (nothing is read yet): none for any other value, a text in
    // pieces, one of four bytes of length or more, or one whose length
    // would overrun the bytes.
    std::optional<std::string_view> textAhead() const
    {
        if (p_ == end_ || (*p_ >> 5) != kCborText)
            return std::nullopt;
        const quint8 info = *p_ & 0x1F;
        qint64 head = 1;
        quint64 n = info;
        if (info == 24 || info == 25) {
            head += info == 24 ? 1 : 2;
            if (left() < head)
                return std::nullopt;
            n = info == 24 ? p_[1] : qFromBigEndian<quint16>(p_ + 1);
        } else if (info > 24) {
            return std::nullopt;
        }
        if (quint64(left() - head) < n)
            return std::nullopt;
        return std::string_view(reinterpret_cast<const char *>(p_ + head), size_t(n));
    }

    // The walk of anyItemValuesOf and anyItemTextsOf: `take(k, depth)`
    // reads the value at hand, held under the k-th key; `test()` after
    // each dictionary, then `letGo()`.
    template <typename Take, typename Test, typename LetGo>
    bool anyItemOf(const UndecodedItems &part, const SearchedKeys &keys, Take &&take, Test &&test, LetGo &&letGo);

    // A short text of one piece in ASCII at hand, the most common value a
    // search reads, read into `room` and given to `to` as a text sharing
    // it: once `to` lets go of it, the next text of that key takes the same
    // room again, without an allocation per text. False, having read
    // nothing, for any other value.
    bool readShortAsciiText(QString &room, Value *to)
    {
        if (p_ == end_ || (*p_ >> 5) != kCborText)
            return false;
        const size_t n = *p_ & 0x1F;
        if (n == 0 || n >= 24 || left() <= qint64(n))
            return false;
        const std::string_view bytes(reinterpret_cast<const char *>(p_ + 1), n);
        if (!allAscii(bytes))
            return false;
        *to = Value();
        room.resize(qsizetype(n));
        QChar *out = room.data();
        for (size_t i = 0; i < n; ++i)
            out[i] = QChar(char16_t(quint8(bytes[i])));
        p_ += 1 + n;
        *to = Value(room);
        return true;
    }

    // UndecodedSource::anyItemValues and anyItemTexts of a part.
    bool anyItemValuesOf(const UndecodedItems &part, const SearchedKeys &keys,
                         const std::function<bool(const Value *const *found)> &test);
    bool anyItemTextsOf(const UndecodedItems &part, const SearchedKeys &keys,
                        const std::function<bool(const ItemText *found)> &test);

    std::optional<Value> run(QString *error)
    {
        std::optional<Value> root = readEnvelope();
        if (root && p_ != end_)
            fail(QStringLiteral("Daten nach dem Ende des Archivs"));
        if (!error_.isEmpty()) {
            if (error)
                *error = error_;
            return std::nullopt;
        }
        return root;
    }

private:
    // The head of an item: its major type and argument (a value, a length
    // or a count); `indefinite` for a string or container of unknown length.
    struct Head {
        quint8 major = 0;
        quint8 info = 0;
        quint64 arg = 0;
        bool indefinite = false;
    };

    // The items of a container being read: a count, or up to a break.
    struct Items {
        quint64 left = 0;
        bool indefinite = false;
    };

    const quint8 *begin_;
    const quint8 *p_;
    const quint8 *end_;
    qint64 total_;
    QString error_;
    std::vector<const QString *> undecodedKeys_;
    std::vector<UndecodedArchive *> undecodedSources_; // by key
    UndecodedArchive *undecodedSource_ = nullptr;      // of the array at hand

    // Short texts are looked up by their UTF-8 bytes first: a key or a
    // repeated text costs no allocation.
    static constexpr qsizetype kShortText = 64;
    // Every record repeats the same keys: each is the dictionaries' one
    // shared text of it (DictEntries::internedKey), found by its bytes, in
    // a small table of the latest keys before the table of all of them.
    std::unordered_map<std::string, const QString *, ShortBytesHash, std::equal_to<>> keys_;
    static constexpr size_t kKeySlots = 256;
    static constexpr size_t kSlotKeyBytes = 23; // the keys of a one-byte head
    struct KeySlot {
        char utf8[kSlotKeyBytes] = {};
        quint8 size = 0;
        const QString *key = nullptr;
        bool holds(std::string_view bytes) const
        {
            return key && size == bytes.size() && equalShortBytes(utf8, bytes.data(), bytes.size());
        }
        void set(std::string_view bytes, const QString *k)
        {
            std::memcpy(utf8, bytes.data(), bytes.size());
            size = quint8(bytes.size());
            key = k;
        }
    };
    std::vector<KeySlot> recentKeys_ = std::vector<KeySlot>(kKeySlots);
    // Before those, the key that followed the same key last time: records
    // of one kind repeat their keys in the same order, also where records
    // of another kind lie nested between their keys (a document's lines).
    // The first key of a dictionary is told by the dictionary's depth.
    static constexpr size_t kKeyFollowers = 256;
    std::vector<KeySlot> keyFollowers_ = std::vector<KeySlot>(kKeyFollowers);
    static size_t followerSlot(const QString *previous, int depth)
    {
        const quintptr at = previous ? reinterpret_cast<quintptr>(previous) : quintptr(depth);
        return size_t((quint64(at) * 0x9E3779B97F4A7C15ULL) >> 56) & (kKeyFollowers - 1);
    }
    // Many records repeat short texts as values too (a country, a
    // salutation, an article's name in every document line): the last two
    // texts kept in each hash slot are shared by the next equal one, so
    // that two frequent texts of one slot do not take turns. Bounded, unlike
    // the keys: a text read once costs at most a place, never a growing
    // table. Once both places of a slot are taken, a text is kept when it
    // comes the second time in a row of its slot (the first time only its
    // hash is noted), so that the many texts read once (numbers, mail
    // addresses) neither put out the ones that repeat nor have their
    // places written. Only archives of many records pay for the table, and
    // its size grows with the bytes read (a slot for each 2 KiB): a large
    // firm's documents name thousands of customers in turn, and a table too
    // small for them lets each name go before it comes again, every
    // document then holding a copy of its own.
    static constexpr size_t kMinTextSlots = 4096;
    static constexpr size_t kMaxTextSlots = 16384;
    static constexpr size_t kBytesPerTextSlot = 2048;
    static constexpr qint64 kSharingArchive = 256 * 1024;
    // A text's first bytes are kept beside its hash, so that most texts
    // are told without a read elsewhere; the rest of a longer one are those
    // it was read from (the archive outlives the decoding), read again only
    // where all before them were equal.
    static constexpr size_t kTextHead = 20;
    struct TextPlace {
        const char *utf8 = nullptr;
        quint32 size = 0;
        char head[kTextHead] = {};
        QString text;
        bool holds(std::string_view bytes) const
        {
            if (size != bytes.size())
                return false;
            const size_t inHead = std::min(bytes.size(), kTextHead);
            return equalShortBytes(head, bytes.data(), inHead) &&
                   (inHead == bytes.size() ||
                    equalShortBytes(utf8 + inHead, bytes.data() + inHead, bytes.size() - inHead));
        }
    };
    // A slot's hashes (their high half) lie apart from its places, in a
    // table small enough to stay in the cache: a different text is passed,
    // and a text seen once is noted, without a read of a place.
    struct TextSlot {
        quint32 hash[2] = {}; // of the texts in the slot's two places
        quint32 seen = 0;     // of the last text seen here and not kept
        quint8 older = 0;     // the place the next kept text takes
        quint8 taken = 0;     // places taken so far, up to both
    };
    std::vector<TextSlot> textSlots_;   // a power of two of them, made when first needed
    std::vector<TextPlace> textPlaces_; // two for each slot

    void fail(const QString &msg)
    {
        if (error_.isEmpty())
            error_ = msg;
        p_ = end_; // nothing more is read
    }
    bool ok() const { return error_.isEmpty(); }
    qint64 left() const { return end_ - p_; }

    void failTruncated() { fail(QStringLiteral("Archiv unvollständig")); }
    void failDamaged() { fail(QStringLiteral("Archiv beschädigt")); }

    // Reads the head of the next item; false after the message.
    bool readHead(Head *h)
    {
        if (p_ == end_) {
            failTruncated();
            return false;
        }
        const quint8 first = *p_++;
        h->major = first >> 5;
        h->info = first & 0x1F;
        h->indefinite = false;
        if (h->info < 24) {
            h->arg = h->info;
            return true;
        }
        if (h->info == kCborIndefinite) {
            // Only strings and containers have an unknown length; the
            // break itself (0xFF) is for the container being read.
            if (h->major == kCborBytes || h->major == kCborText || h->major == kCborArray || h->major == kCborMap) {
                h->indefinite = true;
                h->arg = 0;
                return true;
            }
            failDamaged();
            return false;
        }
        if (h->info > 27) {
            failDamaged();
            return false;
        }
        const int n = 1 << (h->info - 24); // 1, 2, 4 or 8 bytes, big-endian
        if (left() < n) {
            failTruncated();
            return false;
        }
        switch (n) {
        case 1: h->arg = p_[0]; break;
        case 2: h->arg = qFromBigEndian<quint16>(p_); break;
        case 4: h->arg = qFromBigEndian<quint32>(p_); break;
        default: h->arg = qFromBigEndian<quint64>(p_); break;
        }
        p_ += n;
        return true;
    }

    // Whether the text at hand is of one piece and short (its head tells).
    bool shortTextAhead() const
    {
        if (p_ == end_)
            return false;
        const quint8 info = *p_ & 0x1F;
        return info < 24 || (info == 24 && left() >= 2 && p_[1] <= kShortText);
    }

    // The major type of the next item without reading it; 0xFF for a break,
    // and at the end of the bytes (the read then says it).
    quint8 peekMajor() const { return p_ == end_ || *p_ == kCborBreak ? kCborBreak : quint8(*p_ >> 5); }

    // Whether another item of the container follows; counts it, or reads
    // the break that ends a container of unknown length.
    bool nextItem(Items &items)
    {
        if (!ok())
            return false;
        if (!items.indefinite) {
            if (items.left == 0)
                return false;
            --items.left;
            return true;
        }
        if (p_ == end_) {
            failTruncated();
            return false;
        }
        if (*p_ == kCborBreak) {
            ++p_;
            items.indefinite = false; // ended
            return false;
        }
        return true;
    }

    // The rest of a container whose items the caller has read: nothing may
    // be left.
    bool leave(Items &items)
    {
        if (!ok())
            return false;
        if (nextItem(items)) {
            fail(QStringLiteral("Kein gültiges Archiv"));
            return false;
        }
        return ok();
    }

    // Enters the container at hand (an array, or a map when !wantArray).
    bool enter(bool wantArray, Items *items)
    {
        const quint8 want = wantArray ? kCborArray : kCborMap;
        if (peekMajor() != want) {
            fail(wantArray ? QStringLiteral("Liste erwartet") : QStringLiteral("Dictionary erwartet"));
            return false;
        }
        Head h;
        if (!readHead(&h))
            return false;
        items->indefinite = h.indefinite;
        // A map's count is of pairs: its items are read two at a time.
        items->left = h.arg;
        return true;
    }

    // The number of items a container claims, for a reserve: never more
    // than the bytes left could hold (each item takes at least `minBytes`),
    // so a damaged count allocates nothing out of proportion.
    qsizetype itemsAhead(const Items &items, qint64 minBytes) const
    {
        if (items.indefinite)
            return 0;
        return qsizetype(std::min<quint64>(items.left, quint64(left() / minBytes)));
    }

    // The text of UTF-8 bytes read from the archive, or a failure.
    std::optional<QString> fromUtf8(std::string_view bytes)
    {
        if (!bytes.empty() && allAscii(bytes))
            return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
        if (!QByteArrayView(bytes.data(), qsizetype(bytes.size())).isValidUtf8()) {
            fail(QStringLiteral("Text beschädigt"));
            return std::nullopt;
        }
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    }

    // Bytes checked as UTF-8 already; an empty text is the null one.
    static QString textOf(std::string_view bytes)
    {
        if (bytes.empty())
            return QString();
        if (allAscii(bytes))
            return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    }

    // The text of short bytes not yet checked as UTF-8: the bytes of a
    // shared text were checked when it was first read. The bytes lie in
    // the archive itself (a text of one piece), never in a joined copy.
    QString sharedText(std::string_view bytes)
    {
        if (bytes.empty())
            return QString();
        if (total_ < kSharingArchive)
            return fromUtf8(bytes).value_or(QString());
        if (textSlots_.empty()) {
            textSlots_.resize(
                std::clamp(std::bit_ceil(size_t(end_ - begin_) / kBytesPerTextSlot), kMinTextSlots, kMaxTextSlots));
            textPlaces_.resize(2 * textSlots_.size());
        }
        const size_t hash = shortBytesHash(bytes);
        const size_t at = hash & (textSlots_.size() - 1);
        const auto tag = quint32(hash >> 32); // bits apart from those that chose the slot
        TextSlot &slot = textSlots_[at];
        TextPlace *const places = &textPlaces_[2 * at];
        for (quint8 i = 0; i < 2; ++i)
            if (slot.hash[i] == tag && places[i].holds(bytes)) {
                slot.older = quint8(1 - i);
                return places[i].text;
            }
        if (slot.taken == 2 && slot.seen != tag) { // its first time here: noted, not kept
            std::optional<QString> text = fromUtf8(bytes);
            if (text)
                slot.seen = tag;
            return text.value_or(QString());
        }
        // The text whose place this one takes is let go below: its count,
        // most likely out of the cache by now, is fetched while this one is made.
        TextPlace &place = places[slot.older];
        __builtin_prefetch(place.text.data_ptr().d_ptr(), 1);
        std::optional<QString> text = fromUtf8(bytes);
        if (!text)
            return QString();
        slot.hash[slot.older] = tag;
        slot.seen = 0;
        slot.taken = quint8(std::min(slot.taken + 1, 2));
        slot.older = quint8(1 - slot.older);
        place.utf8 = bytes.data();
        place.size = quint32(bytes.size());
        std::memcpy(place.head, bytes.data(), std::min(bytes.size(), kTextHead));
        place.text = *text;
        return std::move(*text);
    }

    // The bytes of a string of the major type at hand (text or byte
    // string), its chunks joined; a text's chunks are each checked as
    // UTF-8. False after the message.
    bool readStringBytes(quint8 major, std::string *out, std::string_view *view, bool check = true)
    {
        Head h;
        if (!readHead(&h))
            return false;
        if (h.major != major) {
            fail(major == kCborText ? QStringLiteral("Text erwartet") : QStringLiteral("Daten erwartet"));
            return false;
        }
        auto chunk = [&](quint64 length, std::string_view *bytes) {
            if (length > quint64(left())) {
                failTruncated();
                return false;
            }
            *bytes = std::string_view(reinterpret_cast<const char *>(p_), size_t(length));
            p_ += length;
            if (check && major == kCborText &&
                !QByteArrayView(bytes->data(), qsizetype(bytes->size())).isValidUtf8()) {
                fail(QStringLiteral("Text beschädigt"));
                return false;
            }
            return true;
        };
        if (!h.indefinite)
            return chunk(h.arg, view); // in place: no copy
        out->clear();
        for (;;) {
            if (p_ == end_) {
                failTruncated();
                return false;
            }
            if (*p_ == kCborBreak) {
                ++p_;
                break;
            }
            Head c;
            if (!readHead(&c))
                return false;
            if (c.major != major || c.indefinite) {
                fail(major == kCborText ? QStringLiteral("Text beschädigt") : QStringLiteral("Daten beschädigt"));
                return false;
            }
            std::string_view piece;
            if (!chunk(c.arg, &piece))
                return false;
            out->append(piece);
        }
        *view = *out;
        return true;
    }

    std::optional<QString> readText()
    {
        if (peekMajor() != kCborText) {
            fail(QStringLiteral("Text erwartet"));
            return std::nullopt;
        }
        std::string joined;
        std::string_view bytes;
        if (!readStringBytes(kCborText, &joined, &bytes))
            return std::nullopt;
        return textOf(bytes);
    }

    // A key of a dictionary at `depth`, the one after `previous` in it
    // (null for its first): the interned text of its bytes.
    const QString *readKey(const QString *previous, int depth)
    {
        if (peekMajor() != kCborText) {
            fail(QStringLiteral("Text erwartet"));
            return nullptr;
        }
        // A short key of one piece, the common case, is looked up where it lies.
        const quint8 first = *p_;
        KeySlot &atPlace = keyFollowers_[followerSlot(previous, depth)];
        if ((first & 0x1F) < 24 && left() > (first & 0x1F)) {
            const std::string_view bytes(reinterpret_cast<const char *>(p_ + 1), size_t(first & 0x1F));
            if (atPlace.holds(bytes)) {
                p_ += 1 + bytes.size();
                return atPlace.key;
            }
            KeySlot &slot = recentKeys_[shortBytesHash(bytes) & (kKeySlots - 1)];
            if (slot.holds(bytes)) {
                p_ += 1 + bytes.size();
                atPlace = slot;
                return slot.key;
            }
        }
        std::string joined;
        std::string_view bytes;
        if (!readStringBytes(kCborText, &joined, &bytes))
            return nullptr;
        const QString *key;
        if (const auto it = keys_.find(bytes); it != keys_.end()) {
            key = it->second;
        } else {
            const QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
            key = keys_.emplace(std::string(bytes), DictEntries::internedKey(text)).first->second;
        }
        if (bytes.size() <= kSlotKeyBytes) {
            KeySlot &slot = recentKeys_[shortBytesHash(bytes) & (kKeySlots - 1)];
            slot.set(bytes, key);
            atPlace = slot;
        }
        return key;
    }

    bool expectTag(quint64 tag)
    {
        Head h;
        if (peekMajor() != kCborTag || !readHead(&h) || h.arg != tag) {
            fail(QStringLiteral("Kein gültiges Archiv"));
            return false;
        }
        return true;
    }

    std::optional<Value> readEnvelope()
    {
        if (!expectTag(afmt::kSelfDescribed) || !expectTag(afmt::kEnvelope))
            return std::nullopt;
        Items items;
        if (peekMajor() != kCborArray || !enter(true, &items) || items.indefinite || items.left != 2) {
            fail(QStringLiteral("Kein gültiges Archiv"));
            return std::nullopt;
        }
        nextItem(items);
        const std::optional<qint64> version = readInteger();
        if (!version)
            return std::nullopt;
        if (*version != afmt::kFormatVersion) {
            fail(QStringLiteral("Archivversion %1 wird nicht unterstützt").arg(*version));
            return std::nullopt;
        }
        nextItem(items);
        Value root = readValue(0);
        if (!leave(items))
            return std::nullopt;
        return root;
    }

    std::optional<qint64> readInteger()
    {
        const quint8 major = peekMajor();
        if (major != kCborUnsigned && major != kCborNegative) {
            fail(QStringLiteral("Ganze Zahl erwartet"));
            return std::nullopt;
        }
        Head h;
        if (!readHead(&h))
            return std::nullopt;
        if (h.arg > quint64(std::numeric_limits<qint64>::max())) {
            fail(QStringLiteral("Zahl zu groß"));
            return std::nullopt;
        }
        // A negative integer stands for -1 - its argument.
        return h.major == kCborUnsigned ? qint64(h.arg) : -1 - qint64(h.arg);
    }

    std::optional<quint64> readUnsigned()
    {
        Head h;
        if (peekMajor() != kCborUnsigned || !readHead(&h)) {
            fail(QStringLiteral("Ganze Zahl erwartet"));
            return std::nullopt;
        }
        return h.arg;
    }

    std::optional<double> readFloat()
    {
        Head h;
        if (p_ == end_ || peekMajor() != kCborSimple || (*p_ & 0x1F) < 25 || (*p_ & 0x1F) > 27 || !readHead(&h)) {
            fail(QStringLiteral("Kommazahl erwartet"));
            return std::nullopt;
        }
        if (h.info == 25)
            return halfToDouble(quint16(h.arg));
        if (h.info == 26) {
            const quint32 bits = quint32(h.arg);
            float f;
            std::memcpy(&f, &bits, sizeof f);
            return double(f);
        }
        double d;
        std::memcpy(&d, &h.arg, sizeof d);
        return d;
    }

    std::optional<QByteArray> readBytes()
    {
        std::string joined;
        std::string_view bytes;
        if (!readStringBytes(kCborBytes, &joined, &bytes))
            return std::nullopt;
        return QByteArray(bytes.data(), qsizetype(bytes.size()));
    }

    // The dictionaries left before the heap's growth is asked about again.
    int dictsUntilAdvice_ = 1;
    static constexpr int kDictsPerAdvice = 64;

    Dict readDict(int depth)
    {
        // The records of a data file fill the heap: what it grew by is asked
        // for at once, as huge pages where given. The heap grows by megabytes
        // at a time, so it is asked every so many records, not at each.
        if (--dictsUntilAdvice_ == 0) {
            dictsUntilAdvice_ = kDictsPerAdvice;
            platform::adviseHeapGrowth();
        }
        Items items;
        if (!enter(false, &items))
            return Dict::make();
        Dict d = Dict::make(itemsAhead(items, 2));
        for (const QString *key = nullptr; nextItem(items);) {
            key = readKey(key, depth);
            if (!key)
                break;
            Value v = leftUndecoded(key) ? readUndecoded(depth + 1) : readValue(depth + 1);
            if (!ok())
                break;
            if (!v.isNull())
                d.insertInterned(key, std::move(v));
        }
        return d;
    }

    bool leftUndecoded(const QString *key)
    {
        if (undecodedKeys_.empty() || peekMajor() != kCborArray)
            return false;
        const auto it = std::find(undecodedKeys_.begin(), undecodedKeys_.end(), key);
        if (it == undecodedKeys_.end())
            return false;
        undecodedSource_ = undecodedSources_[size_t(it - undecodedKeys_.begin())];
        return true;
    }

    // An array at hand whose items stay in their bytes until first asked
    // for: checked here as readValue would read them (a damaged archive is
    // refused now, not when the items are built), but not built.
    Value readUndecoded(int depth);

    // Passes the item at hand, refusing what readValue refuses. Bytes
    // checked before (an undecoded array asked again) pass with
    // `checkTexts` false: their texts are not checked as UTF-8 once more.
    // An integer, or a text or byte string of one piece, at hand in bytes
    // checked when the archive was read, passed over by its head alone (a
    // search over the undecoded arrays of a hundred thousand records passes
    // millions of them). False, having passed nothing, for anything else
    // and for a head the bytes left cannot hold: the general way then says
    // what is wrong.
    bool passCheckedScalar()
    {
        const quint8 first = *p_;
        const quint8 major = first >> 5;
        const quint8 info = first & 0x1F;
        if (major > kCborText || info > 27)
            return false;
        qint64 head = 1;
        quint64 arg = info;
        if (info >= 24) {
            const int n = 1 << (info - 24); // 1, 2, 4 or 8 bytes, big-endian
            if (left() < 1 + n)
                return false;
            switch (n) {
            case 1: arg = p_[1]; break;
            case 2: arg = qFromBigEndian<quint16>(p_ + 1); break;
            case 4: arg = qFromBigEndian<quint32>(p_ + 1); break;
            default: arg = qFromBigEndian<quint64>(p_ + 1); break;
            }
            head += n;
        }
        if (major == kCborUnsigned || major == kCborNegative) {
            if (arg > quint64(std::numeric_limits<qint64>::max()))
                return false;
            p_ += head;
            return true;
        }
        if (quint64(left() - head) < arg)
            return false;
        p_ += head + qint64(arg);
        return true;
    }

    void checkItem(int depth, bool checkTexts = true)
    {
        if (depth > afmt::kMaxDepth) {
            fail(QStringLiteral("Archiv zu tief verschachtelt"));
            return;
        }
        if (p_ == end_) {
            failTruncated();
            return;
        }
        if (!checkTexts && passCheckedScalar())
            return;
        const quint8 first = *p_;
        std::string joined;
        std::string_view bytes;
        switch (first >> 5) {
        case kCborUnsigned:
        case kCborNegative: readInteger(); return;
        case kCborBytes: readStringBytes(kCborBytes, &joined, &bytes); return;
        case kCborText: readStringBytes(kCborText, &joined, &bytes, checkTexts); return;
        case kCborArray:
        case kCborMap: {
            const bool map = (first >> 5) == kCborMap;
            Items items;
            if (!enter(!map, &items))
                return;
            const QString *key = nullptr;
            while (nextItem(items)) {
                if (map && !(key = readKey(key, depth))) // known keys pass without a second check
                    return;
                checkItem(depth + 1, checkTexts);
            }
            return;
        }
        case kCborTag: {
            Head h;
            if (readHead(&h))
                readTagged(h, depth); // rare in the parts left undecoded: read and let go
            return;
        }
        default: break;
        }
        switch (first) {
        case 0xF4:
        case 0xF5:
        case 0xF6: ++p_; return;
        case 0xF9:
        case 0xFA:
        case 0xFB: readFloat(); return;
        case kCborBreak: fail(QStringLiteral("Archiv beschädigt")); return;
        default: fail(QStringLiteral("Unbekannter Wert im Archiv")); return;
        }
    }

    Value readTagged(const Head &tagHead, int depth)
    {
        switch (tagHead.arg) {
        case afmt::kInt32: {
            const std::optional<qint64> i = readInteger();
            if (i && (*i < std::numeric_limits<qint32>::min() || *i > std::numeric_limits<qint32>::max()))
                fail(QStringLiteral("32-Bit-Zahl außerhalb des Bereichs"));
            return ok() && i ? Value(qint32(*i)) : Value();
        }
        case afmt::kEpochDate: {
            const std::optional<double> d = readFloat();
            return d ? Value(Date{*d}) : Value();
        }
        case afmt::kColor: {
            if (peekMajor() == kCborText) {
                const std::optional<QString> name = readText();
                if (name && name->isEmpty())
                    fail(QStringLiteral("Farbe ohne Namen"));
                return ok() && name ? Value(Color::named(*name)) : Value();
            }
            Items items;
            if (peekMajor() != kCborArray || !enter(true, &items) || items.indefinite || items.left != 4) {
                fail(QStringLiteral("Farbe beschädigt"));
                return Value();
            }
            double c[4] = {};
            for (double &x : c) {
                nextItem(items);
                const std::optional<double> d = readFloat();
                if (!d)
                    return Value();
                x = *d;
            }
            if (!leave(items))
                return Value();
            return Value(Color::rgba(c[0], c[1], c[2], c[3]));
        }
        case afmt::kAttrString: {
            Items items;
            if (!enter(true, &items))
                return Value();
            AttrString a;
            if (!nextItem(items)) {
                fail(QStringLiteral("Text erwartet"));
                return Value();
            }
            const std::optional<QString> text = readText();
            if (!text)
                return Value();
            a.text = *text;
            while (nextItem(items)) {
                const std::optional<qint64> start = readInteger();
                if (!start)
                    return Value();
                if (!nextItem(items)) {
                    fail(QStringLiteral("Ganze Zahl erwartet"));
                    return Value();
                }
                const std::optional<qint64> length = readInteger();
                if (!length)
                    return Value();
                if (*start < 0 || *length < 0 || *start > a.text.size() || *length > a.text.size() - *start) {
                    fail(QStringLiteral("Textattribute außerhalb des Textes"));
                    return Value();
                }
                if (!nextItem(items)) {
                    fail(QStringLiteral("Dictionary erwartet"));
                    return Value();
                }
                Dict attrs = readDict(depth + 1);
                if (!ok())
                    return Value();
                a.runs.append(AttrRun{qsizetype(*start), qsizetype(*length), attrs});
            }
            return ok() ? Value(a) : Value();
        }
        case afmt::kIndexSet: {
            Items items;
            if (!enter(true, &items))
                return Value();
            IndexSet s = IndexSet::make();
            while (nextItem(items)) {
                const std::optional<quint64> first = readUnsigned();
                if (!first)
                    return Value();
                if (!nextItem(items)) {
                    fail(QStringLiteral("Ganze Zahl erwartet"));
                    return Value();
                }
                const std::optional<quint64> length = readUnsigned();
                if (!length)
                    return Value();
                if (*length == 0 || *first + *length < *first) {
                    fail(QStringLiteral("Indexmenge beschädigt"));
                    return Value();
                }
                s.addRange(*first, *length);
            }
            return ok() ? Value(s) : Value();
        }
        default: fail(QStringLiteral("Unbekannte Markierung %1 im Archiv").arg(tagHead.arg)); return Value();
        }
    }

    Value readValue(int depth)
    {
        if (depth > afmt::kMaxDepth) {
            fail(QStringLiteral("Archiv zu tief verschachtelt"));
            return Value();
        }
        if (p_ == end_) {
            failTruncated();
            return Value();
        }
        const quint8 first = *p_;
        if (first < 24) { // a small number, most common of all
            ++p_;
            return Value(qint64(first));
        }
        if (first <= 27) { // a larger one: its bytes follow
            const qint64 n = qint64(1) << (first - 24);
            if (left() > n) {
                const quint8 *at = p_ + 1;
                const quint64 u = n == 1   ? at[0]
                                  : n == 2 ? qFromBigEndian<quint16>(at)
                                  : n == 4 ? qFromBigEndian<quint32>(at)
                                           : qFromBigEndian<quint64>(at);
                if (u <= quint64(std::numeric_limits<qint64>::max())) {
                    p_ += 1 + n;
                    return Value(qint64(u));
                }
            }
        }
        if ((first >> 5) == kCborText && (first & 0x1F) < 24 && left() > (first & 0x1F)) {
            // A short text of one piece, read where it lies and checked by sharedText.
            const std::string_view bytes(reinterpret_cast<const char *>(p_ + 1), size_t(first & 0x1F));
            p_ += 1 + bytes.size();
            QString text = sharedText(bytes);
            return ok() ? Value(std::move(text)) : Value();
        }
        switch (first >> 5) {
        case kCborUnsigned:
        case kCborNegative: {
            const std::optional<qint64> i = readInteger();
            return i ? Value(*i) : Value();
        }
        case kCborBytes: {
            const std::optional<QByteArray> b = readBytes();
            return b ? Value(*b) : Value();
        }
        case kCborText: {
            std::string joined;
            std::string_view bytes;
            // A short text of one piece is checked by sharedText, once.
            const bool definite = (first & 0x1F) != kCborIndefinite;
            if (!readStringBytes(kCborText, &joined, &bytes, !definite || !shortTextAhead()))
                return Value();
            if (definite && bytes.size() <= size_t(kShortText)) {
                QString text = sharedText(bytes);
                return ok() ? Value(std::move(text)) : Value();
            }
            return Value(textOf(bytes));
        }
        case kCborArray: {
            Items items;
            if (!enter(true, &items))
                return Value();
            Array a = Array::make();
            a.reserve(itemsAhead(items, 1));
            while (nextItem(items))
                a.append(readValue(depth + 1));
            return ok() ? Value(std::move(a)) : Value();
        }
        case kCborMap: {
            Dict d = readDict(depth);
            return ok() ? Value(std::move(d)) : Value();
        }
        case kCborTag: {
            Head h;
            if (!readHead(&h))
                return Value();
            return readTagged(h, depth);
        }
        default: break;
        }
        // Simple values and floating-point numbers.
        switch (first) {
        case 0xF4:
        case 0xF5: ++p_; return Value(first == 0xF5);
        case 0xF6: ++p_; return Value();
        case 0xF9:
        case 0xFA:
        case 0xFB: {
            const std::optional<double> d = readFloat();
            return d ? Value(*d) : Value();
        }
        case kCborBreak: fail(QStringLiteral("Archiv beschädigt")); return Value();
        default: fail(QStringLiteral("Unbekannter Wert im Archiv")); return Value();
        }
    }
};

// The arrays a reader left undecoded under one key (see UndecodedItems.h):
// a copy of each one's bytes, kept together in large chunks, so that the
// archive itself goes (its memory can become a record array) and what stays
// is only what is not built, per key: the lines' bytes go once every
// document's lines are built, while another key's stay.
class UndecodedArchive final : public UndecodedSource {
public:
    explicit UndecodedArchive(qint64 archiveSize) : archiveSize_(archiveSize) {}

    UndecodedItems part(const quint8 *at, quint32 size, quint32 count, int depth)
    {
        char *copy = room(size);
        std::memcpy(copy, at, size);
        return UndecodedItems{copy, size, count, quint8(depth)};
    }

    QList<Value> items(const UndecodedItems &part) override
    {
        // One decoder builds the items of all of this source's arrays: its
        // tables of keys and texts are made once, not for each array of
        // lines. Its own: the shared texts it remembers point into this
        // source's bytes, which go with it.
        if (!reader_)
            reader_ = std::make_unique<Decoder>(QByteArray());
        return reader_->itemsOf(part, archiveSize_);
    }

    Value itemValue(const UndecodedItems &part, quint32 index, const QString &key) override
    {
        if (!reader_)
            reader_ = std::make_unique<Decoder>(QByteArray());
        return reader_->itemValueOf(part, archiveSize_, index, DictEntries::internedKey(key));
    }

    bool anyItemValues(const UndecodedItems &part, const SearchedKeys &keys,
                       const std::function<bool(const Value *const *found)> &test) override
    {
        if (!reader_)
            reader_ = std::make_unique<Decoder>(QByteArray());
        return reader_->anyItemValuesOf(part, keys, test);
    }

    bool anyItemTexts(const UndecodedItems &part, const SearchedKeys &keys,
                      const std::function<bool(const ItemText *found)> &test) override
    {
        if (!reader_)
            reader_ = std::make_unique<Decoder>(QByteArray());
        return reader_->anyItemTextsOf(part, keys, test);
    }

private:
    static constexpr size_t kChunk = size_t(1) << 20;

    char *room(size_t size)
    {
        if (chunkLeft_ < size) {
            const size_t n = std::max(kChunk, size);
            chunks_.emplace_back(new char[n]); // not cleared: every byte is copied over
            chunkAt_ = chunks_.back().get();
            chunkLeft_ = n;
        }
        char *at = chunkAt_;
        chunkAt_ += size;
        chunkLeft_ -= size;
        return at;
    }

    qint64 archiveSize_; // of the archive read: whether texts are shared
    std::unique_ptr<Decoder> reader_;
    std::vector<std::unique_ptr<char[]>> chunks_;
    char *chunkAt_ = nullptr;
    size_t chunkLeft_ = 0;
};

Value Decoder::readUndecoded(int depth)
{
    if (depth > afmt::kMaxDepth) {
        fail(QStringLiteral("Archiv zu tief verschachtelt"));
        return Value();
    }
    const quint8 *at = p_;
    Items items;
    if (!enter(true, &items))
        return Value();
    quint64 count = 0;
    for (; nextItem(items); ++count)
        checkItem(depth + 1);
    if (!ok())
        return Value();
    const quint64 size = quint64(p_ - at);
    if (size > std::numeric_limits<quint32>::max() || count > std::numeric_limits<quint32>::max()) {
        p_ = at; // too large to be told in a part: read as any array
        return readValue(depth);
    }
    return Value(
        Array::fromUndecoded(undecodedSource_, undecodedSource_->part(at, quint32(size), quint32(count), depth)));
}

QList<Value> Decoder::itemsOf(const UndecodedItems &part, qint64 total)
{
    begin_ = p_ = reinterpret_cast<const quint8 *>(part.at);
    end_ = begin_ + part.size;
    total_ = total;
    error_.clear();
    const Value array = readValue(part.depth);
    Q_ASSERT(ok()); // checked when the archive was read
    return array.arrayRef().items();
}

Value Decoder::itemValueOf(const UndecodedItems &part, qint64 total, quint32 index, const QString *key)
{
    begin_ = p_ = reinterpret_cast<const quint8 *>(part.at);
    end_ = begin_ + part.size;
    total_ = total;
    error_.clear();
    Items items;
    if (index >= part.count || !enter(true, &items))
        return Value();
    // The bytes were checked when the archive was read: passed, not checked again.
    for (quint32 i = 0; i < index && nextItem(items); ++i)
        checkItem(part.depth + 1, false);
    Items entries;
    if (!nextItem(items) || peekMajor() != kCborMap || !enter(false, &entries))
        return Value();
    // As readDict takes it: the last of a key read twice, a null not at all.
    Value found;
    for (const QString *k = nullptr; nextItem(entries);) {
        k = readKey(k, part.depth + 1);
        if (!k)
            break;
        if (k != key) {
            checkItem(part.depth + 2, false);
            continue;
        }
        Value v = readValue(part.depth + 2);
        if (!v.isNull())
            found = std::move(v);
    }
    Q_ASSERT(ok()); // checked when the archive was read
    return found;
}

Decoder::ItemScratch &Decoder::ScratchLease::scratchOf(Decoder &d)
{
    // The values and the rooms of their texts are kept for the next call
    // (a search reads the arrays of a hundred thousand records one after
    // another); a call from within a test has its own.
    if (d.scratchInUse_) {
        own_ = std::make_unique<ItemScratch>();
        return *own_;
    }
    if (!d.scratch_)
        d.scratch_ = std::make_unique<ItemScratch>();
    d.scratchInUse_ = true;
    releases_ = true;
    return *d.scratch_;
}

template <typename Take, typename Test, typename LetGo>
bool Decoder::anyItemOf(const UndecodedItems &part, const SearchedKeys &keys, Take &&take, Test &&test, LetGo &&letGo)
{
    begin_ = p_ = reinterpret_cast<const quint8 *>(part.at);
    end_ = begin_ + part.size;
    // The values live for one test: their texts are not shared through the
    // table (it would cost more than it saves, and put out the texts the
    // built items share).
    total_ = 0;
    error_.clear();
    Items items;
    if (!enter(true, &items))
        return false;
    Q_ASSERT(keys.size() <= SearchedKeys::kMaxKeys);
    while (nextItem(items)) {
        // The bytes were checked when the archive was read: passed, not checked again.
        if (peekMajor() != kCborMap) {
            checkItem(part.depth + 1, false);
            continue;
        }
        Items entries;
        if (!enter(false, &entries))
            break;
        // As readDict takes it: the last of a key read twice, a null not at all.
        for (const QString *key = nullptr; nextItem(entries);) {
            key = readKey(key, part.depth + 1);
            if (!key)
                break;
            if (const qsizetype k = keys.indexOf(key); k >= 0)
                take(size_t(k), part.depth + 2);
            else
                checkItem(part.depth + 2, false);
        }
        if (!ok()) {
            letGo();
            break;
        }
        // The test may read another array of this source with this decoder:
        // where this one stands is kept aside meanwhile.
        const quint8 *const begin = begin_, *const at = p_, *const end = end_;
        const bool hit = test();
        begin_ = begin;
        p_ = at;
        end_ = end;
        total_ = 0;
        letGo();
        if (hit)
            return true;
    }
    Q_ASSERT(ok()); // checked when the archive was read
    return false;
}

bool Decoder::anyItemValuesOf(const UndecodedItems &part, const SearchedKeys &keys,
                              const std::function<bool(const Value *const *found)> &test)
{
    ScratchLease lease(*this);
    std::array<Value, SearchedKeys::kMaxKeys> &values = lease.scratch.values;
    std::array<QString, SearchedKeys::kMaxKeys> &rooms = lease.scratch.rooms; // see readShortAsciiText
    std::array<const Value *, SearchedKeys::kMaxKeys> found{};
    const qsizetype n = keys.size();
    return anyItemOf(
        part, keys,
        [&](size_t k, int depth) {
            if (readShortAsciiText(rooms[k], &values[k])) {
                found[k] = &values[k];
                return;
            }
            Value v = readValue(depth);
            if (!v.isNull()) {
                values[k] = std::move(v);
                found[k] = &values[k];
            }
        },
        [&] { return test(found.data()); },
        [&] {
            for (qsizetype k = 0; k < n; ++k)
                if (found[size_t(k)]) {
                    found[size_t(k)] = nullptr;
                    values[size_t(k)] = Value();
                }
        });
}

bool Decoder::anyItemTextsOf(const UndecodedItems &part, const SearchedKeys &keys,
                             const std::function<bool(const ItemText *found)> &test)
{
    ScratchLease lease(*this);
    ItemScratch &scratch = lease.scratch;
    return anyItemOf(
        part, keys,
        [&](size_t k, int depth) {
            ItemText &found = scratch.texts[k];
            const bool wasEmpty = !found.utf8 && !found.value;
            // A text of one piece is given where it lies; an empty one is
            // read as any other value (the null text it gives counts).
            if (std::optional<std::string_view> text = textAhead(); text && !text->empty()) {
                p_ = reinterpret_cast<const quint8 *>(text->data() + text->size());
                if (found.value)
                    scratch.values[k] = Value();
                found = ItemText{nullptr, text->data(), quint32(text->size())};
            } else {
                Value v = readValue(depth);
                if (v.isNull())
                    return; // as if the key were not there
                scratch.values[k] = std::move(v);
                found = ItemText{&scratch.values[k], nullptr, 0};
            }
            if (wasEmpty)
                scratch.filled[scratch.filledCount++] = quint8(k);
        },
        [&] { return test(scratch.texts.data()); },
        [&] {
            for (size_t i = 0; i < scratch.filledCount; ++i) {
                const size_t k = scratch.filled[i];
                if (scratch.texts[k].value)
                    scratch.values[k] = Value();
                scratch.texts[k] = ItemText{};
            }
            scratch.filledCount = 0;
        });
}

} // namespace

std::optional<Value> decodeArchive(const QByteArray &bytes, QString *error)
{
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("Leeres Archiv");
        return std::nullopt;
    }
    return Decoder(bytes).run(error);
}

std::optional<Value> decodeArchiveLeavingUndecoded(const QByteArray &bytes, const QStringList &keys, QString *error)
{
    if (bytes.isEmpty() || keys.isEmpty())
        return decodeArchive(bytes, error);
    std::vector<const QString *> interned;
    std::vector<UndecodedArchive *> sources;
    for (const QString &key : keys) {
        interned.push_back(DictEntries::internedKey(key));
        // Held here as well while the archive is read: an array of a
        // damaged archive, let go, does not take its source with it.
        sources.push_back(new UndecodedArchive(bytes.size()));
        sources.back()->retain();
    }
    std::optional<Value> root;
    {
        Decoder decoder(bytes);
        decoder.leaveUndecoded(std::move(interned), sources);
        root = decoder.run(error);
    }
    for (UndecodedArchive *source : sources)
        source->release();
    return root;
}

} // namespace orv
