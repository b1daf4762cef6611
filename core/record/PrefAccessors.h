#pragma once
// The accessors of the current firm's preferences `prefs`. Unlike the
// record accessors they store what they are given, zeros included, and a
// getter that finds its key absent stores its default: the first reader's
// default wins and is a stored setting from then on.

#include "core/record/Value.h"

#include <QString>

namespace orv {

bool prefHas(const QString &key);
qint64 prefLong(const QString &key, qint64 def);
qint64 prefLongLong(const QString &key, qint64 def);
bool prefBool(const QString &key, bool def);
double prefDouble(const QString &key, double def);
// With a null default: returns the empty text and stores nothing.
Value prefObject(const QString &key, const Value &def);
Value prefObjectOrDefault(const QString &key, const Value &def);
Array prefArray(const QString &key);
Dict prefDic(const QString &key);
IndexSet prefIndexSet(const QString &key);

void setPrefLong(const QString &key, qint64 value);
// Stores a 32-bit number when the value lies in -2147483647..2147483647.
void setPrefLongLong(const QString &key, qint64 value);
void setPrefBool(const QString &key, bool flag);
void setPrefDouble(const QString &key, double value);
void setPrefObject(const QString &key, const Value &object);         // null keeps the old value
void setPrefValue(const QString &key, const Value &object);          // object must not be null
void setPrefObjectOrRemove(const QString &key, const Value &object); // null removes
void setPrefValueOrRemove(const QString &key, const Value &object);  // null removes
bool togglePrefBool(const QString &key, bool def);

} // namespace orv
