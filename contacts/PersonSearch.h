#pragma once
// What the contact list searches and the contact group conditions: one
// search word against a contact (every address entry, then the contact's
// own texts) and a condition group against a contact.

#include "core/record/Value.h"
#include "framework/SearchTextSink.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace orv {

// True when the word is empty or occurs, ignoring case, in a searched text
// of any address entry or of the contact ("Url", "Bemerk1", "Bemerk2",
// "Nr", the plain text of "Info"). With withLink a word that occurs in the
// contact's Link in hexadecimal matches too (the Debug switch's search).
bool personMatchesWord(const Dict &person, const QString &word, bool withLink);
// The contact's Link in upper-case hexadecimal.
QString personLinkText(const Dict &person);

// Calls `test` with every searched text of the contact that is not null,
// in the order personMatchesWord looks at them, until one answers true;
// true when one did.
bool anyPersonSearchText(const Dict &person, const std::function<bool(const QString &)> &test);
// Adds every one of them to `texts`, in the same order (the search texts a
// list keeps of each contact).
void forEachPersonSearchText(const Dict &person, SearchTextSink &texts);
// The key of the array those texts are partly read from (the address entries).
const QStringList &personSearchContainerKeys();

// The condition of a group against a contact: field 0 "Umsatz" / 100,
// 1 "Gewinn" / 100, 2 the billing postcode, 3 "LastBuy", 4 "RemindTime"
// (days); a group without condition passes. An unknown field is reported
// and fails.
bool checkPersCondition(const Dict &person, const Dict &group);
// The same test with the group's inputs read once, for a pass over many
// contacts; an unknown field is reported once, at the first contact.
std::function<bool(const Dict &person)> persConditionTest(const Dict &group);

} // namespace orv
