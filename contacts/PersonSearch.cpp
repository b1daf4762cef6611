#include "contacts/PersonSearch.h"

#include "contacts/PersonAccessors.h"
#include "contacts/PersonView.h"
#include "core/boxes/Boxes.h"
#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/SearchedKeys.h"
#include "core/text/Format.h"
#include "core/text/LeadingNumber.h"
#include "core/text/TextHelpers.h"
#include "core/time/TimeBase.h"
#include "framework/GroupConditions.h"
#include "framework/ListSearch.h"

#include <algorithm>

namespace orv {

namespace {

// The searched keys of an address entry, in the order of a dictionary's
// keys: an entry's texts are searched in the order it holds them.
const SearchedKeys &searchedEntryKeys()
{
    static const SearchedKeys keys([] {
        QStringList k{adrkey::kName1, adrkey::kName2, adrkey::kStrasse, adrkey::kPLZ,        adrkey::kOrt,
                      adrkey::kLand,  adrkey::kTitel, adrkey::kTelefon, adrkey::kFax,        adrkey::kMobil,
                      adrkey::kPrivat, adrkey::kEMail, adrkey::kRechEMail, adrkey::kIhrZeichen};
        std::sort(k.begin(), k.end());
        return k;
    }());
    return keys;
}

// The contact's own searched keys, in the order they are searched, and the
// address entries last.
enum OwnSearchKey { OwnUrl, OwnBemerk1, OwnBemerk2, OwnNr, OwnInfo, OwnEntries, OwnSearchKeyCount };

const QString kSearchedAdrArrayKey = perskey::kAdrArray;

const SearchedKeys &searchedPersonKeys()
{
    static const SearchedKeys keys(
        {perskey::kUrl, perskey::kBemerk1, perskey::kBemerk2, perskey::kNr, perskey::kInfo, kSearchedAdrArrayKey});
    Q_ASSERT(keys.size() == OwnSearchKeyCount);
    return keys;
}

// Calls `test` with the text of a searched value that is not null, viewed
// where the value holds it; false for a value of another kind.
template <typename Test> bool testedText(const Value &v, Test &&test)
{
    if (v.kind() == Value::Kind::String) {
        const QStringView text = v.stringView();
        return !text.isNull() && test(text);
    }
    if (v.kind() != Value::Kind::AttrString)
        return false;
    const QString text = v.toAttrString().text;
    return !text.isNull() && test(QStringView(text));
}

// Walks the searched values in the order they are searched:
// `entries(array)` for the address entries, then `own(value)` for each of
// the contact's own values; stops at the first call that answers true.
// Each dictionary's entries are walked once for all keys searched in it:
// the keys a record holds are few, and a lookup per key would search them
// again for each.
template <typename Entries, typename Own> bool anyPersonValue(const Dict &person, Entries &&entries, Own &&own)
{
    const Value *values[OwnSearchKeyCount];
    searchedPersonKeys().collect(person.entries(), values);
    if (const Value *array = values[OwnEntries]; array && array->kind() == Value::Kind::Array && entries(array->arrayRef()))
        return true;
    for (int k = 0; k < OwnEntries; ++k)
        if (values[k] && own(*values[k]))
            return true;
    return false;
}

// Calls `test` with every searched text until one answers true, viewed
// where the contact holds it. The entries are read where they lie, built
// or still in the bytes the open left them in: a search builds none of them.
template <typename Test> bool anyPersonText(const Dict &person, Test &&test)
{
    const SearchedKeys &entryKeys = searchedEntryKeys();
    const qsizetype n = entryKeys.size();
    return anyPersonValue(
        person,
        [&](const Array &entries) {
            return entries.anyItemValues(entryKeys, [&test, n](const Value *const *found) {
                for (qsizetype k = 0; k < n; ++k)
                    if (found[k] && testedText(*found[k], test))
                        return true;
                return false;
            });
        },
        [&test](const Value &v) { return testedText(v, test); });
}

} // namespace

bool anyPersonSearchText(const Dict &person, const std::function<bool(const QString &)> &test)
{
    return anyPersonText(person,
                         [&test](QStringView text) { return test(QString::fromRawData(text.data(), text.size())); });
}

const QStringList &personSearchContainerKeys()
{
    static const QStringList keys{kSearchedAdrArrayKey};
    return keys;
}

void forEachPersonSearchText(const Dict &person, SearchTextSink &texts)
{
    // A text of an entry still in its bytes is folded from them: no text
    // is made of it (the first search reads those of every contact).
    struct Adder {
        SearchTextSink &texts;
        bool operator()(QStringView text) const
        {
            texts.add(text);
            return false;
        }
    };
    const Adder add{texts};
    const SearchedKeys &entryKeys = searchedEntryKeys();
    anyPersonValue(
        person,
        [&entryKeys, &add](const Array &entries) {
            // One capture: the test is kept in its function without an allocation.
            return entries.anyItemTexts(entryKeys, [&add](const ItemText *found) {
                for (qsizetype k = 0, n = searchedEntryKeys().size(); k < n; ++k) {
                    const ItemText &t = found[k];
                    if (t.utf8)
                        add.texts.addUtf8(t.utf8, t.size);
                    else if (t.value)
                        testedText(*t.value, add);
                }
                return false;
            });
        },
        [&add](const Value &v) { return testedText(v, add); });
}

QString personLinkText(const Dict &person) { return fmt("%lX", dicLong(person, reckey::kLink)); }

bool personMatchesWord(const Dict &person, const QString &word, bool withLink)
{
    if (word.isEmpty())
        return true;
    if (withLink && containsSearchWord(word, personLinkText(person)))
        return true;
    return anyPersonSearchText(person, [&word](const QString &text) { return containsSearchWord(word, text); });
}

bool checkPersCondition(const Dict &person, const Dict &group) { return persConditionTest(group)(person); }

std::function<bool(const Dict &person)> persConditionTest(const Dict &group)
{
    if (!dicBool(group, QStringLiteral("GroupCondition")))
        return [](const Dict &) { return true; };
    const qint64 field = dicLong(group, QStringLiteral("ConditionField"));
    const qint64 op = dicLong(group, QStringLiteral("ConditionOperator"));
    const double value = textDoubleValue(dicString(group, QStringLiteral("ConditionValue")));
    auto days = [](const Dict &d, const QString &key) {
        return dicHas(d, key) ? double(dayNumberOfDate(dicDate(d, key))) : 0.0;
    };
    const double date = days(group, QStringLiteral("ConditionDate"));
    switch (field) {
    case 0:
        return [op, value](const Dict &p) {
            return compareConditionDouble(value, op, double(dicLongLong(p, perskey::kUmsatz)) / 100.0);
        };
    case 1:
        return [op, value](const Dict &p) {
            return compareConditionDouble(value, op, double(dicLongLong(p, perskey::kGewinn)) / 100.0);
        };
    case 2:
        return
            [op, value](const Dict &p) { return compareConditionDouble(value, op, textDoubleValue(getPersPLZ(p, 0))); };
    case 3:
        return [op, date](const Dict &p) {
            return compareConditionDouble(date, op, double(dicLong(p, perskey::kLastBuy)));
        };
    case 4:
        return [op, date, days](const Dict &p) {
            return compareConditionDouble(date, op, days(p, QStringLiteral("RemindTime")));
        };
    default:
        // Reported once for the whole pass, not once for every contact.
        return [reported = false](const Dict &) mutable {
            if (!reported)
                errorBox(QStringLiteral("Die Bedingung der Gruppe fragt nach einem Feld, das Personen nicht haben: "
                                        "keine Person erfüllt sie."));
            reported = true;
            return false;
        };
    }
}

} // namespace orv
