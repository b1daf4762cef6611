/*
 * Reads and writes settings in the shared `prefs`, where most getters also write: a key without a
 * value receives the caller's default, so the order of first reads decides what is stored. The
 * setters differ mainly in how they treat a null object, which either keeps the old value or
 * removes the key.
 */
#include "core/record/PrefAccessors.h"

#include "core/Globals.h"

namespace orv {

namespace {

// The number kind prefLongLong and setPrefLongLong store.
Value longLongNumber(qint64 v)
{
    // -2147483648 would fit 32 bits too but lies outside this range, so it is stored as a 64-bit
    // number.
    if (v >= -2147483647 && v <= 2147483647)
        return Value(qint32(v));
    return Value(v);
}

// Looks the key up; when absent stores the default and returns it.
Value lookupOrStore(const QString &key, const Value &def)
{
    // A null value counts as absent, so the default takes its place.
    const Value v = prefs.value(key);
    if (!v.isNull())
        return v;
    prefs.insert(key, def);
    return def;
}

} // namespace

// Asks without storing a default, unlike the getters.
bool prefHas(const QString &key) { return prefs.contains(key); }

qint64 prefLong(const QString &key, qint64 def) { return lookupOrStore(key, Value(def)).toLongLong(); }

qint64 prefLongLong(const QString &key, qint64 def) { return lookupOrStore(key, longLongNumber(def)).toLongLong(); }

bool prefBool(const QString &key, bool def) { return lookupOrStore(key, Value(def)).toBool(); }

double prefDouble(const QString &key, double def) { return lookupOrStore(key, Value(def)).toDouble(); }

Value prefObject(const QString &key, const Value &def)
{
    const Value v = prefs.value(key);
    if (!v.isNull())
        return v;
    // Returns ahead of the insert, so that a null default never reaches `prefs`.
    if (def.isNull())
        return Value(QString());
    prefs.insert(key, def);
    return def;
}

Value prefObjectOrDefault(const QString &key, const Value &def)
{
    Q_ASSERT(!def.isNull());
    return lookupOrStore(key, def);
}

// The new array is stored and returned as the same shared content, so what the caller appends
// lands in the preferences without a setter; `prefDic` and `prefIndexSet` work alike.
Array prefArray(const QString &key) { return lookupOrStore(key, Array::make()).toArray(); }

Dict prefDic(const QString &key) { return lookupOrStore(key, Dict::make()).toDict(); }

IndexSet prefIndexSet(const QString &key) { return lookupOrStore(key, IndexSet::make()).toIndexSet(); }

void setPrefLong(const QString &key, qint64 value) { prefs.insert(key, Value(value)); }

void setPrefLongLong(const QString &key, qint64 value) { prefs.insert(key, longLongNumber(value)); }

void setPrefBool(const QString &key, bool flag) { prefs.insert(key, Value(flag)); }

void setPrefDouble(const QString &key, double value) { prefs.insert(key, Value(value)); }

void setPrefObject(const QString &key, const Value &object)
{
    if (!object.isNull())
        prefs.insert(key, object);
}

void setPrefValue(const QString &key, const Value &object)
{
    // Checked in debug builds only; in others a null object falls through to setPrefObject, which
    // keeps the old value.
    Q_ASSERT(!object.isNull());
    setPrefObject(key, object);
}

void setPrefObjectOrRemove(const QString &key, const Value &object)
{
    if (object.isNull())
        prefs.remove(key);
    else
        prefs.insert(key, object);
}

void setPrefValueOrRemove(const QString &key, const Value &object) { setPrefObjectOrRemove(key, object); }

bool togglePrefBool(const QString &key, bool def)
{
    // With the key absent and `def` false, prefBool first stores false, then true is stored and
    // returned.
    const bool flipped = !prefBool(key, def);
    setPrefBool(key, flipped);
    return flipped;
}

} // namespace orv
