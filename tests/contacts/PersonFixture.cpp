/*
 * Gives each test a fresh contact store with new preferences and protected settings, and offers
 * helpers that append contacts, list their numbers and build group sets.
 */
#include "tests/contacts/PersonFixture.h"

#include "contacts/ClPerson.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"

namespace orv::test {

void PersonFixture::SetUp()
{
    prefs = Dict::make();
    secData = Dict::make();
    initGlobals();
    iniPersonStore();
    // Hooks are cleared here and again after each test, so that no callback of one test is called
    // in another.
    ClPerson::adr4c()->hooks = {};
}

void PersonFixture::TearDown() { ClPerson::adr4c()->hooks = {}; }

Dict PersonFixture::person(qint64 link, const QString &nr, const QString &name1,
                           std::initializer_list<std::pair<const char *, Value>> keys,
                           std::initializer_list<std::pair<const char *, Value>> billing)
{
    const Dict p = Dict::make();
    setDicLong(p, QStringLiteral("Link"), link);
    setDicStr(p, QStringLiteral("Nr"), nr);
    // dicArray() also puts the new array into p, so the entries appended to it below belong to the
    // contact without a further insert.
    const Array entries = dicArray(p, QStringLiteral("PersAdrArray"));
    const Dict e0 = Dict::make(), e1 = Dict::make();
    setDicStr(e0, QStringLiteral("Name1"), name1);
    setDicLong(e1, QStringLiteral("Link"), 1);
    entries.append(Value(e0));
    entries.append(Value(e1));
    // The extra keys come last, so a caller can replace what was set above, such as "Link" or
    // "Nr".
    for (const auto &[key, value] : keys)
        p.insert(QString::fromUtf8(key), value);
    for (const auto &[key, value] : billing)
        e0.insert(QString::fromUtf8(key), value);
    ClPerson::adr4c()->data().append(Value(p));
    // The index of Links does not know the contact just appended, so it is dropped for lookups to
    // find it.
    ClPerson::adr4c()->clearLinkIndex();
    return p;
}

QStringList PersonFixture::numbers(const Array &persons)
{
    QStringList out;
    for (const Value &v : persons.items())
        out << dicString(v.toDict(), QStringLiteral("Nr"));
    return out;
}

Value PersonFixture::groups(std::initializer_list<int> links)
{
    const IndexSet s = IndexSet::make();
    for (int l : links)
        s.add(quint64(l));
    return Value(s);
}

} // namespace orv::test
