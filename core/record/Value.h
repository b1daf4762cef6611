#pragma once
// One value of the record model. Numbers keep their kind (boolean, 32-bit
// integer, 64-bit integer, double) so that an archive gives back exactly
// what was stored. Containers are shared handles (see Containers.h). A
// value takes 16 bytes: the kind and one word of payload.

#include "core/record/Containers.h"
#include "core/record/UndecodedItems.h"
#include "core/record/ValueKinds.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstring>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

namespace orv {

class Value {
public:
    enum class Kind : quint8 {
        Null,
        Bool,
        Int32,
        Int64,
        Double,
        String,
        Date,
        Color,
        AttrString,
        Data,
        Array,
        Dict,
        IndexSet,
        Object
    };

    Value() noexcept { n_.i64 = 0; }
    Value(bool b) noexcept : kind_(Kind::Bool)
    {
        n_.i64 = 0;
        n_.b = b;
    }
    Value(qint32 i) noexcept : kind_(Kind::Int32)
    {
        n_.i64 = 0;
        n_.i32 = i;
    }
    Value(qint64 i) noexcept : kind_(Kind::Int64) { n_.i64 = i; }
    Value(double d) noexcept : kind_(Kind::Double) { n_.d = d; }
    Value(const QString &s);
    Value(QString &&s);
    Value(const char *) = delete; // say QStringLiteral or u""_s
    Value(const Date &d) noexcept : kind_(Kind::Date) { n_.d = d.secs; }
    Value(const Color &c);
    Value(const AttrString &a);
    Value(const QByteArray &b);
    Value(const Array &a) noexcept : kind_(Kind::Array) { new (&array_) orv::Array(a); }
    Value(const Dict &d) noexcept : kind_(Kind::Dict) { new (&dict_) orv::Dict(d); }
    // A container handed over: its reference moves, no count changes (a
    // reader wrapping each of a million new records).
    Value(Array &&a) noexcept : kind_(Kind::Array) { new (&array_) orv::Array(std::move(a)); }
    Value(Dict &&d) noexcept : kind_(Kind::Dict) { new (&dict_) orv::Dict(std::move(d)); }
    Value(const IndexSet &s) noexcept : kind_(Kind::IndexSet) { new (&set_) orv::IndexSet(s); }
    Value(const ObjectRef &o);

    Value(const Value &other) noexcept : size_(other.size_), kind_(other.kind_), flags_(other.flags_)
    {
        if (holdsReference())
            copyPayload(other);
        else
            n_ = other.n_;
    }
    Value(Value &&other) noexcept : size_(other.size_), kind_(other.kind_), flags_(other.flags_)
    {
        // Every payload is one word that moves as it is, a container handle too.
        std::memcpy(static_cast<void *>(&n_), static_cast<const void *>(&other.n_), sizeof(Word));
        other.kind_ = Kind::Null;
        other.n_.i64 = 0;
    }
    Value &operator=(const Value &other) noexcept
    {
        if (this != &other) {
            Value copy(other);
            swap(copy);
        }
        return *this;
    }
    Value &operator=(Value &&other) noexcept
    {
        Value moved(std::move(other));
        swap(moved);
        return *this;
    }
    ~Value()
    {
        if (holdsReference())
            dropPayload();
    }
    void swap(Value &other) noexcept
    {
        Word word;
        std::memcpy(static_cast<void *>(&word), static_cast<const void *>(&n_), sizeof(Word));
        std::memcpy(static_cast<void *>(&n_), static_cast<const void *>(&other.n_), sizeof(Word));
        std::memcpy(static_cast<void *>(&other.n_), static_cast<const void *>(&word), sizeof(Word));
        std::swap(size_, other.size_);
        std::swap(kind_, other.kind_);
        const quint8 flags = flags_;
        flags_ = other.flags_;
        other.flags_ = flags;
    }

    static Value int32(qint32 i) { return Value(i); }
    static Value int64(qint64 i) { return Value(i); }

    Kind kind() const { return kind_; }
    bool isNull() const { return kind() == Kind::Null; }
    bool isNumber() const; // boolean, integer or double

    // Typed views; a value of another kind gives the empty value of the type.
    bool toBool() const;       // numbers and texts both answer
    qint64 toLongLong() const; // numbers, and the leading integer of a text
    double toDouble() const;   // numbers, and the leading number of a text
    QString toString() const;  // texts, and the decimal form of numbers
    Date toDate() const;
    Color toColor() const;
    AttrString toAttrString() const;
    QByteArray toData() const;
    Array toArray() const;
    Dict toDict() const;
    // The dictionary held here itself, or a null one: no handle is copied,
    // for passes that only read the records of a long list.
    const Dict &dictRef() const;
    const Array &arrayRef() const;                  // as dictRef
    void prefetch() const { dictRef().prefetch(); } // of a dictionary held here
    // The characters of the text held here, or a null view (a number gives
    // none, unlike toString): no copy and no reference, for passes that read
    // the texts of a long list. Valid while this value is unchanged.
    QStringView stringView() const;
    IndexSet toIndexSet() const;
    const IndexSet &indexSetRef() const; // as dictRef
    QObject *toObject() const;

    // Containers compare by identity, everything else by value.
    bool identical(const Value &other) const;
    // Containers compare by content (for tests and change detection).
    bool deepEquals(const Value &other) const;

    // A value of a kind that is rarely stored and large (a colour, an
    // attributed text, a live object, an unusual text): kept apart, shared
    // and never changed. Defined in Value.cpp.
    struct Box;

private:
    // A record holds mostly numbers, texts and containers: each kind keeps
    // its payload in one word, so that a value takes 16 bytes. A text or a
    // byte array keeps only its shared block of characters (the block's
    // reference counted as a QString would) and its length here.
    union Word {
        bool b;
        qint32 i32;
        qint64 i64;
        double d;       // a double or the seconds of a date
        void *block;    // the shared block of a text or byte array, or null
        const Box *box; // colour, attributed text, object, or a boxed text or byte array
    };
    enum Flag : quint8 {
        NoFlag = 0,
        EmptyText = 1, // an empty text or byte array that is not the null one
        Boxed = 2      // a text or byte array that could not be kept as its block: in a box
    };
    union {
        Word n_;
        orv::Dict dict_;
        orv::Array array_;
        orv::IndexSet set_;
    };
    quint32 size_ = 0; // characters of a text, bytes of a byte array
    Kind kind_ = Kind::Null;
    quint8 flags_ : 2 = NoFlag;
    // The rest of the value's last word is its holder's, not the value's:
    // no constructor copies it, no assignment or swap changes it. A
    // dictionary's entry keeps the number of its key there (see
    // DictEntries::Entry), so that an entry takes no more than its value.
    quint8 keyHigh_ : 6 = 0;
    quint16 keyLow_ = 0;
    friend class DictEntries;

    // Texts, byte arrays, containers and boxes hold a reference to shared data.
    bool holdsReference() const { return kind_ >= Kind::String && kind_ != Kind::Date; }
    void copyPayload(const Value &other) noexcept;
    void dropPayload() noexcept;
    template <typename Container> void adoptBlock(Container &&c);
    const Box *boxOf(Kind k) const { return kind_ == k ? n_.box : nullptr; }
};

static_assert(sizeof(Value) == 16, "a record's values are its bulk: keep them small");

// The entries of one dictionary, sorted by key in one block: a lookup
// touches that block instead of a tree of separately allocated nodes, which
// is what a list recalculation over 100,000 records waits for. Iteration
// runs in key order, as the archive and the searches expect. Whether the
// few flags a list pass reads of every record ("Deleted", "Inaktiv",
// "Mark") are true is kept beside the entries, so that reading one does not
// search them. A dictionary made with room for its entries keeps them in
// its own allocation, right behind it (see DictData); one that outgrows
// that room moves them into a larger block of their own.
class DictEntries {
public:
    enum Flag : quint8 { NoFlag = 0, DeletedFlag = 1, InaktivFlag = 2, MarkFlag = 4 };
    static Flag flagOf(const QString &key); // NoFlag for every other key
    bool flag(Flag f) const { return (flags_ & f) != 0; }
    void prefetch() const; // the block of entries (see RecordPass.h)
    // The most entries one dictionary holds; one more fails as memory does.
    static constexpr quint32 kMaxEntries = (1u << 29) - 1;

    // The one text kept for a key of any dictionary: equal keys share it,
    // so that an entry holds a pointer instead of a text of its own (a
    // million records repeat the same few dozen keys). Kept for the run.
    static const QString *internedKey(const QString &key);

    // An entry is its value, which keeps the number its key got from
    // internedKey in bits of its own (see Value): 16 bytes, not a pointer
    // more, in each of the millions of entries a large firm's records hold.
    class Entry {
    public:
        Entry(const QString *key, const Value &v) : value(v) { setKey(key); }
        Entry(const QString *key, Value &&v) noexcept : value(std::move(v)) { setKey(key); }
        Entry(Entry &&other) noexcept : value(std::move(other.value)) { copyKey(other); }
        Entry &operator=(Entry &&other) noexcept
        {
            value = std::move(other.value);
            copyKey(other);
            return *this;
        }
        Entry(const Entry &) = delete;
        Entry &operator=(const Entry &) = delete;

        const QString *key() const { return keyOfNumber(number()); }
        quint32 number() const { return quint32(value.keyHigh_) << 16 | value.keyLow_; } // its key's
        Value value;

    private:
        void setKey(const QString *key)
        {
            const quint32 number = numberOfKey(key);
            value.keyHigh_ = quint8(number >> 16) & 0x3F;
            value.keyLow_ = quint16(number);
            Q_ASSERT(this->key() == key); // an interned key, and its number kept whole
        }
        void copyKey(const Entry &other)
        {
            value.keyHigh_ = other.value.keyHigh_;
            value.keyLow_ = other.value.keyLow_;
        }
    };
    // The interned keys by number and back: at most kMaxKeys in a run, one
    // more fails as memory does. By number they lie in chunks that never
    // move, so that an entry's key is two reads away.
    static constexpr quint32 kMaxKeys = quint32(1) << 22;
    static constexpr quint32 kKeyChunkBits = 12;
    static const QString *keyOfNumber(quint32 number)
    {
        return keyChunks_[number >> kKeyChunkBits][number & ((quint32(1) << kKeyChunkBits) - 1)];
    }
    // The number of a key of internedKey, which keeps it right behind the
    // key's text (asserted where keys are made): read where it is asked.
    static quint32 numberOfKey(const QString *key)
    {
        quint32 number;
        std::memcpy(&number, reinterpret_cast<const char *>(key) + sizeof(QString), sizeof number);
        return number;
    }

    class const_iterator {
    public:
        explicit const_iterator(const Entry *e = nullptr) : e_(e) {}
        const QString &key() const { return *e_->key(); }
        const Value &value() const { return e_->value; }
        const Value &operator*() const { return e_->value; }
        const_iterator &operator++()
        {
            ++e_;
            return *this;
        }
        bool operator==(const const_iterator &) const = default;

    private:
        const Entry *e_;
    };

    DictEntries() = default;
    DictEntries(const DictEntries &) = delete;
    DictEntries &operator=(const DictEntries &) = delete;
    ~DictEntries();

    const_iterator cbegin() const { return const_iterator(entries_); }
    const_iterator cend() const { return const_iterator(entries_ + size_); }
    const_iterator begin() const { return cbegin(); }
    const_iterator end() const { return cend(); }
    qsizetype size() const { return qsizetype(size_); }

    const Value *find(const QString &key) const;
    // The value under a key of internedKey, told by the number it keeps:
    // no key text is read. One entry after the other, for a pass that
    // reads one key of a million dictionaries of a few entries each.
    const Value *findInterned(const QString *key) const;
    void insert(const QString &key, const Value &value);
    void insert(const QString &key, Value &&value);
    void insertInterned(const QString *key, Value &&value); // a key of internedKey
    void remove(const QString &key);
    void reserve(qsizetype n);
    QStringList keys() const;

protected:
    // Room for `capacity` entries at `room`, which the owner keeps (the
    // dictionary's own allocation): used until the entries outgrow it.
    void useRoom(Entry *room, quint32 capacity)
    {
        entries_ = room;
        capacity_ = capacity;
    }

private:
    const Entry *lowerBound(const QString &key) const;

    void setFlag(const QString &key, bool on);
    void place(Entry &&entry);
    void moveTo(quint32 capacity); // a block of its own for that many

    static const QString **keyChunks_[kMaxKeys >> kKeyChunkBits];

    // Counts and flags share two words: every record pays for this header.
    Entry *entries_ = nullptr;
    quint32 size_ : 29 = 0;
    quint32 flags_ : 3 = 0;
    quint32 capacity_ : 29 = 0;
    quint32 ownBlock_ : 1 = 0;   // entries_ is a block of their own, not the owner's room
    quint32 pooled_ : 1 = 0;     // the owner came from a pool of slots (see DictData)
    quint32 roomPooled_ : 1 = 0; // that pool is one of dictionaries with room, not of bare headers

    friend struct DictData;
};

// A dictionary's content: its header, then (when made with room) the room
// for its entries in the same allocation. Made and freed only by Dict. One
// made without room (many are, and stay, empty) takes its header from a
// pool of headers, one made with room for a few entries (a record read
// from a file) from a pool of that size: slabs of many instead of an
// allocation each, which saves the allocator's work and its word of each.
struct DictData : DictEntries {
    std::atomic<qint32> refs{1}; // the handles that refer to it
    // The low half of Dict::lastChange: the full count is the latest one
    // with these bits that is not after the next change, which is exact for
    // any change of the last four billion and later than the true one (a
    // change seen where there was none) before that.
    quint32 lastChange = 0;

    static DictData *make(qsizetype room);
    static void destroy(DictData *d);

private:
    DictData() = default;
    ~DictData() = default;
};
static_assert(sizeof(DictData) == 24, "the header of every record and of every empty dictionary in it");
static_assert(sizeof(DictEntries::Entry) == 16 && alignof(DictEntries::Entry) <= alignof(DictData),
              "entries follow the header in one allocation");

// Taken from slabs of many, as the headers of dictionaries are (see
// Containers.cpp): a large firm's records hold most of a million arrays.
// An array whose items are not yet built from the bytes they were read
// from (see UndecodedItems.h) keeps where those bytes lie in the room of
// its list, which holds nothing until then: most of the arrays of a large
// firm stay unbuilt, and each would otherwise take an allocation more.
struct ArrayData {
    std::atomic<qint32> refs{1};
    quint32 lastChange = 0; // the low half of Array::lastChange, as DictData's
    union {
        QList<Value> list;   // the items, while source is null
        UndecodedItems part; // where the items' bytes lie, while source is set
    };
    UndecodedSource *source = nullptr; // of the items not yet built, or null

    ArrayData() : list() {}
    ArrayData(const ArrayData &) = delete;
    ArrayData &operator=(const ArrayData &) = delete;
    ~ArrayData()
    {
        if (source)
            source->release();
        else
            list.~QList<Value>();
    }
    // Items left in `bytes` of `from` (which it keeps) in place of the
    // empty list of a new array.
    void leaveUndecoded(UndecodedSource *from, const UndecodedItems &bytes)
    {
        list.~QList<Value>();
        new (&part) UndecodedItems(bytes);
        from->retain();
        source = from;
    }
    const UndecodedItems *undecoded() const { return source ? &part : nullptr; }
    // Builds the undecoded items: the list then holds them.
    void decode()
    {
        if (source)
            decodeItems();
    }
    // Lets go of the undecoded items unbuilt: the list then holds none.
    void dropUndecoded()
    {
        UndecodedSource *const from = std::exchange(source, nullptr);
        new (&list) QList<Value>();
        from->release();
    }

private:
    void decodeItems();
};
static_assert(sizeof(UndecodedItems) <= sizeof(QList<Value>), "an unbuilt array's part fits into its list's room");
static_assert(sizeof(ArrayData) == 40, "the array of every record's list of lines");

} // namespace orv
