#pragma once
// One value of the record model. Numbers keep their kind (boolean, 32-bit
// integer, 64-bit integer, double) so that an archive gives back exactly
// what was stored. Containers are shared handles (see Containers.h).

#include "core/record/Containers.h"
#include "core/record/ValueKinds.h"

#include <QByteArray>
#include <QString>
#include <variant>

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
    Value(const Color &c) : v_(c) {}
    Value(const AttrString &a) : v_(a) {}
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
    IndexSet toIndexSet() const;
    QObject *toObject() const;

    // Containers compare by identity, everything else by value.
    bool identical(const Value &other) const;
    // Containers compare by content (for tests and change detection).
    bool deepEquals(const Value &other) const;

private:
    std::variant<std::monostate, bool, qint32, qint64, double, QString, orv::Date, orv::Color, orv::AttrString,
                 QByteArray, orv::Array, orv::Dict, orv::IndexSet, ObjectRef>
        v_;

    template <typename T> const T *get() const { return std::get_if<T>(&v_); }
};

struct DictData {
    QMap<QString, Value> map;
};

struct ArrayData {
    QList<Value> list;
};

} // namespace orv
