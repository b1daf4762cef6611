#include "contacts/PersonSearch.h"

#include "contacts/PersonAccessors.h"
#include "core/boxes/Boxes.h"
#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"
#include "core/text/Format.h"
#include "core/text/LeadingNumber.h"
#include "core/text/TextHelpers.h"
#include "core/time/TimeBase.h"
#include "framework/GroupConditions.h"
#include "framework/ListSearch.h"

#include <algorithm>

namespace orv {

namespace {

// The searched keys of an address entry, in the order of the entries' own
// keys (a dictionary keeps its keys sorted), so one merged walk finds them.
const QStringList &searchedEntryKeys()
{
    static const QStringList keys = [] {
        QStringList k{QStringLiteral("Name1"),      QStringLiteral("Name2"),     QStringLiteral("Strasse"),
                      QStringLiteral("PLZ"),        QStringLiteral("Ort"),       QStringLiteral("Land"),
                      QStringLiteral("Titel"),      QStringLiteral("Telefon"),   QStringLiteral("Fax"),
                      QStringLiteral("Mobil"),      QStringLiteral("Privat"),    QStringLiteral("E-Mail"),
                      QStringLiteral("RechE-Mail"), QStringLiteral("IhrZeichen")};
        std::sort(k.begin(), k.end());
        return k;
    }();
    return keys;
}

// The text of a string or attributed string, else a null text.
QString searchedText(const Value &v)
{
    if (v.kind() == Value::Kind::String)
        return v.toString();
    if (v.kind() == Value::Kind::AttrString)
        return v.toAttrString().text;
    return {};
}

} // namespace

bool anyPersonSearchText(const Dict &person, const std::function<bool(const QString &)> &test)
{
    const auto tested = [&test](const Value &v) {
        const QString text = searchedText(v);
        return !text.isNull() && test(text);
    };
    // Only the keys an entry holds are looked at: entries are sparse.
    for (const Value &e : persAdrArray(person).items()) {
        const Dict entry = e.toDict();
        if (!entry)
            continue;
        const DictEntries &map = entry.entries();
        const QStringList &keys = searchedEntryKeys();
        qsizetype k = 0;
        for (auto it = map.cbegin(); it != map.cend() && k < keys.size(); ++it) {
            while (k < keys.size() && keys.at(k) < it.key())
                ++k;
            if (k < keys.size() && keys.at(k) == it.key() && tested(it.value()))
                return true;
        }
    }
    static const QString personKeys[] = {QStringLiteral("Url"), QStringLiteral("Bemerk1"), QStringLiteral("Bemerk2"),
                                         QStringLiteral("Nr"), QStringLiteral("Info")};
    for (const QString &key : personKeys)
        if (tested(person.value(key)))
            return true;
    return false;
}

bool personMatchesWord(const Dict &person, const QString &word, bool withLink)
{
    if (word.isEmpty())
        return true;
    if (withLink && word == fmt("%lX", dicLong(person, reckey::kLink)))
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
            return compareConditionDouble(value, op, double(dicLongLong(p, QStringLiteral("Umsatz"))) / 100.0);
        };
    case 1:
        return [op, value](const Dict &p) {
            return compareConditionDouble(value, op, double(dicLongLong(p, QStringLiteral("Gewinn"))) / 100.0);
        };
    case 2:
        return
            [op, value](const Dict &p) { return compareConditionDouble(value, op, textDoubleValue(getPersPLZ(p, 0))); };
    case 3:
        return [op, date](const Dict &p) {
            return compareConditionDouble(date, op, double(dicLong(p, QStringLiteral("LastBuy"))));
        };
    case 4:
        return [op, date, days](const Dict &p) {
            return compareConditionDouble(date, op, days(p, QStringLiteral("RemindTime")));
        };
    default:
        // Reported once for the whole pass, not once for every contact.
        return [reported = false](const Dict &) mutable {
            if (!reported)
                errorBox(QStringLiteral("checkCondition: No keyConditionField"));
            reported = true;
            return false;
        };
    }
}

} // namespace orv
