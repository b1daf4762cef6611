#pragma once
// One value of the record model. Numbers keep their kind (boolean, 32-bit
// integer, 64-bit integer, double) so that an archive gives back exactly
// what was stored. Containers are shared handles (see Containers.h).

#include "core/record/Containers.h"
#include "core/record/ValueKinds.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <type_traits>
#include <variant>
#include <vector>

namespace orv {

class Value {
public:
    enum class Kind {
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

    Value() = default;
    Value(bool b) : v_(b) {}
    Value(qint32 i) : v_(i) {}
    Value(qint64 i) : v_(i) {}
    Value(double d) : v_(d) {}
    Value(const QString &s) : v_(s) {}
    Value(const char *) = delete; // say QStringLiteral or u""_s
    Value(const Date &d) : v_(d) {}
    Value(const Color &c) : v_(std::make_shared<const Color>(c)) {}
    Value(const AttrString &a) : v_(std::make_shared<const AttrString>(a)) {}
    Value(const QByteArray &b) : v_(b) {}
    Value(const Array &a) : v_(a) {}
    Value(const Dict &d) : v_(d) {}
    Value(const IndexSet &s) : v_(s) {}
    Value(const ObjectRef &o) : v_(o) {}

    static Value int32(qint32 i) { return Value(i); }
    static Value int64(qint64 i) { return Value(i); }

    Kind kind() const { return Kind(v_.index()); }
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
    void prefetch() const { dictRef().prefetch(); } // of a dictionary held here
    // The text held here itself, or a null text (a number gives none, unlike
    // toString): no copy, for passes that read the texts of a long list.
    const QString &stringRef() const;
    IndexSet toIndexSet() const;
    const IndexSet &indexSetRef() const; // as dictRef
    QObject *toObject() const;

    // Containers compare by identity, everything else by value.
    bool identical(const Value &other) const;
    // Containers compare by content (for tests and change detection).
    bool deepEquals(const Value &other) const;

private:
    // Colours and attributed texts are rare and large: kept apart, shared
    // and never changed, so that every other value (a record holds mostly
    // numbers and texts) takes 32 bytes instead of 64.
    using ColorBox = std::shared_ptr<const orv::Color>;
    using AttrStringBox = std::shared_ptr<const orv::AttrString>;
    std::variant<std::monostate, bool, qint32, qint64, double, QString, orv::Date, ColorBox, AttrStringBox, QByteArray,
                 orv::Array, orv::Dict, orv::IndexSet, ObjectRef>
        v_;

    template <typename T> const T *get() const
    {
        if constexpr (std::is_same_v<T, orv::Color>) {
            const ColorBox *box = std::get_if<ColorBox>(&v_);
            return box ? box->get() : nullptr;
        } else if constexpr (std::is_same_v<T, orv::AttrString>) {
            const AttrStringBox *box = std::get_if<AttrStringBox>(&v_);
            return box ? box->get() : nullptr;
        } else {
            return std::get_if<T>(&v_);
        }
    }
};

static_assert(sizeof(Value) == 32, "a record's values are its bulk: keep them small");

// The entries of one dictionary, sorted by key in one block: a lookup
// touches that block instead of a tree of separately allocated nodes, which
// is what a list recalculation over 100,000 records waits for. Iteration
// runs in key order, as the archive and the searches expect. Whether the
// few flags a list pass reads of every record ("Deleted", "Inaktiv",
// "Mark") are true is kept beside the entries, so that reading one does not
// search them.
class DictEntries {
public:
    enum Flag : quint8 { NoFlag = 0, DeletedFlag = 1, InaktivFlag = 2, MarkFlag = 4 };
    static Flag flagOf(const QString &key); // NoFlag for every other key
    bool flag(Flag f) const { return (flags_ & f) != 0; }
    void prefetch() const; // the block of entries (see RecordPass.h)

    // The one text kept for a key of any dictionary: equal keys share it,
    // so that an entry holds a pointer instead of a text of its own (a
    // million records repeat the same few dozen keys). Kept for the run.
    static const QString *internedKey(const QString &key);

    struct Entry {
        const QString *key; // internedKey
        Value value;
    };

    class const_iterator {
    public:
        explicit const_iterator(const Entry *e = nullptr) : e_(e) {}
        const QString &key() const { return *e_->key; }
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

    const_iterator cbegin() const { return const_iterator(entries_.data()); }
    const_iterator cend() const { return const_iterator(entries_.data() + entries_.size()); }
    const_iterator begin() const { return cbegin(); }
    const_iterator end() const { return cend(); }
    qsizetype size() const { return qsizetype(entries_.size()); }

    const Value *find(const QString &key) const;
    void insert(const QString &key, const Value &value);
    void insert(const QString &key, Value &&value);
    void insertInterned(const QString *key, Value &&value); // a key of internedKey
    void remove(const QString &key);
    void reserve(qsizetype n) { entries_.reserve(size_t(n)); }
    QStringList keys() const;

private:
    std::vector<Entry>::const_iterator lowerBound(const QString &key) const;

    void setFlag(const QString &key, bool on);
    void place(Entry &&entry);

    std::vector<Entry> entries_;
    quint8 flags_ = 0;
};

struct DictData {
    DictEntries map;
    quint64 lastChange = 0; // Dict::lastChange
};

struct ArrayData {
    QList<Value> list;
    quint64 lastChange = 0; // Array::lastChange
};

} // namespace orv
