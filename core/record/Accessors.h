#pragma once
// The typed accessors of record dictionaries. Every record, list entry and
// store root is read and written only through them. They keep the sparse
// rule: a setter removes the key instead of storing 0, NO, 0.0, an empty
// text or nothing, and a reader gives a fixed default for an absent key.
// A null dictionary reads as empty; setters on it do nothing.

#include "core/record/Value.h"

#include <QString>
#include <optional>

namespace orv {

// ---- readers ----
bool dicHas(const Dict &dic, const QString &key);
Value dicObject(const Dict &dic, const QString &key);
bool dicBool(const Dict &dic, const QString &key);
qint64 dicLong(const Dict &dic, const QString &key);
qint64 dicLongLong(const Dict &dic, const QString &key);
double dicDouble(const Dict &dic, const QString &key);
QString dicString(const Dict &dic, const QString &key);
Date dicDate(const Dict &dic, const QString &key);
AttrString dicAttrString(const Dict &dic, const QString &key);
Color dicColor(const Dict &dic, const QString &key);
// The container readers store a new empty container under an absent key
// and return that very container.
Array dicArray(const Dict &dic, const QString &key);
Dict dicDic(const Dict &dic, const QString &key);
IndexSet dicIndexSet(const Dict &dic, const QString &key);
bool dicFlag(const Dict &dic, const QString &key, qint64 bits);

// ---- setters (the sparse rule) ----
void setDicBool(const Dict &dic, const QString &key, bool flag);
void setDicLong(const Dict &dic, const QString &key, qint64 value);
void setDicDouble(const Dict &dic, const QString &key, double value);
void setDicStr(const Dict &dic, const QString &key, const QString &text);
// True when the entry changed.
bool setDicString(const Dict &dic, const QString &key, const QString &text);
// oneLine: line breaks become "|" and one trailing "|" is cut.
void setDicText(const Dict &dic, const QString &key, const QString &text, bool oneLine);
void setDicObject(const Dict &dic, const QString &key, const Value &object);
// True when the key's presence changed.
bool setDicValue(const Dict &dic, const QString &key, const Value &object);
// True when exactly one side is absent or the two lie 7201 s or more apart.
bool setDicDate(const Dict &dic, const QString &key, const std::optional<Date> &date);
void addDicLong(const Dict &dic, const QString &key, qint64 delta);
void addDicLongLong(const Dict &dic, const QString &key, qint64 delta);
void addDicDouble(const Dict &dic, const QString &key, double delta);
void setDicFlags(const Dict &dic, const QString &key, qint64 bits);
void clearDicFlags(const Dict &dic, const QString &key, qint64 bits);

// The one-line form of a text (CR LF, LF and CR become "|"; one trailing "|" cut).
QString oneLineText(const QString &text);

} // namespace orv
