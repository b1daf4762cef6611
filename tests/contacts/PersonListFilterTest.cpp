// The contact list's filter without a window: which contacts each filter
// tag shows, with and without the cache of searched texts.

#include "contacts/ClPerson.h"
#include "contacts/PersonListFilter.h"
#include "contacts/PersonSearch.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "framework/GroupMembers.h"
#include "framework/ListFilterPass.h"
#include "tests/contacts/PersonFixture.h"

using namespace orv;
using namespace orv::test;

namespace {

// Holds three groups and four contacts: two active ones, one inactive and one deleted. run() sends
// a filter tag and a search through the same pass as the list and returns the numbers of the rows
// shown.
struct PersonListFilterTest : PersonFixture {
    void SetUp() override
    {
        PersonFixture::SetUp();
        const Array gr = store().groupArray();
        for (const auto &[link, name] : std::initializer_list<std::pair<qint64, const char *>>{
                 {1, "Kunde"}, {2, "Lieferant"}, {5, "Mitarbeiter"}}) {
            const Dict d = Dict::make();
            setDicLong(d, QStringLiteral("Link"), link);
            setDicStr(d, QStringLiteral("Name"), QString::fromUtf8(name));
            gr.append(Value(d));
        }
        // Contact 1 is in group 1 and contact 2 in group 2, while the inactive contact 3 is in
        // both. It therefore shows up in a group's result as soon as inactive contacts are let
        // through.
        person(1, QStringLiteral("10"), QStringLiteral("Meier<Hans"), {{"GroupIdxSet", groups({1})}},
               {{"Ort", Value(QStringLiteral("München"))}});
        person(2, QStringLiteral("2"), QStringLiteral("Papier Nord GmbH"),
               {{"GroupIdxSet", groups({2})}, {"Mark", Value(true)}}, {{"Ort", Value(QStringLiteral("Hamburg"))}});
        person(3, QStringLiteral("A5"), QStringLiteral("Schulz<Eva"),
               {{"GroupIdxSet", groups({1, 2})}, {"Inaktiv", Value(true)}}, {{"Ort", Value(QStringLiteral("Bremen"))}});
        person(4, QStringLiteral("1"), QStringLiteral("Alt<Otto"), {{"Deleted", Value(true)}});
    }
    static ClPerson &store() { return *ClPerson::adr4c(); }

    // The numbers of the contacts shown; `all` gets the count of live ones.
    QStringList run(qint64 tag, const QString &search, bool cached, qint64 *all = nullptr,
                    const PersonListQuestions &questions = {none, none})
    {
        ListFilterPass::Setup setup;
        setup.data = store().data();
        setup.base = store().baseDic();
        setup.groups = store().groupArray();
        setup.filter = tag;
        setup.search = search;
        // Without the texts the pass has only the word test to go by; with them it can search
        // through its cache. Both ways must show the same rows.
        if (cached) {
            SearchTexts texts;
            texts.forEachText = [](const Dict &p, SearchTextSink &sink) {
                // Returning false keeps the walk going, so that the sink gets every text of the
                // contact and not just the first.
                anyPersonSearchText(p, [&sink](const QString &t) {
                    sink.add(t);
                    return false;
                });
            };
            setup.texts = texts;
            // Narrowing is allowed only for the list of all active contacts and for tags from
            // Conditions upwards; the other tags use the texts without it.
            setup.narrowable = tag == PersonListTags::AllActive || tag >= PersonListTags::Conditions;
        }
        setup.wordTest = [](const Dict &p, const QString &w) { return personMatchesWord(p, w, false); };
        setup.conditionFor = persConditionTest;
        // The order matters: begin() takes the setup, fillPersonList() hands out the rows and a
        // count, and end() turns that count into the number of live contacts.
        pass.begin(setup);
        const qint64 counted = fillPersonList(pass, members, questions);
        const qint64 live = pass.end(counted);
        if (all)
            *all = live;
        return numbers(pass.rows());
    }

    // Kept across the calls of run() within a test, so that every filter also has to work after a
    // different one.
    ListFilterPass pass;
    GroupMembers members;
    // Static, because the default argument of run() uses it and cannot name a member of an object.
    // It is an empty question, which stands for a subsystem that is not connected.
    static inline const PersonListQuestions::Question none;
};

} // namespace

TEST_F(PersonListFilterTest, EachTagShowsItsContacts)
{
    using T = PersonListTags;
    // A group tag counts by position in the group list, not by Link: FirstGroup + 0 is "Kunde"
    // with Link 1. The search "nord papier" needs both words but not their order, and "bremen"
    // finds nothing because only the inactive contact lives there.
    const struct {
        qint64 tag;
        const char *search;
        QStringList shown;
    } cases[] = {
        {T::AllActive, "", {"10", "2"}},
        {T::AllActive, "hamburg", {"2"}},
        {T::AllActive, "nord papier", {"2"}},
        {T::AllActive, "bremen", {}},
        {T::Marked, "", {"2"}},
        {T::Deleted, "", {"1"}},
        {T::EventsWithoutReminder, "", {}},
        {T::FirstGroup + 0, "", {"10"}}, // the inactive member stays hidden
        {T::FirstGroup + 1, "", {"2"}},
        {T::FirstGroup + 1, "meier", {}},
    };
    for (const bool cached : {false, true})
        for (const auto &c : cases) {
            // Starts at -1, a value no count can have, so that a run which leaves it unset is
            // noticed.
            qint64 all = -1;
            EXPECT_EQ(run(c.tag, QString::fromUtf8(c.search), cached, &all), c.shown)
                << c.tag << " " << c.search << " cached " << cached;
            // Three whatever the tag and search: the inactive contact counts as live, the deleted
            // one does not.
            EXPECT_EQ(all, 3) << c.tag << " " << c.search;
        }

    setPrefBool(QStringLiteral("ShowInaktivePers"), true);
    EXPECT_EQ(run(T::FirstGroup + 0, QString(), false), (QStringList{"10", "A5"}));
}

TEST_F(PersonListFilterTest, TheQuestionsToOtherSubsystemsDecideTagsOneAndTwo)
{
    // Says yes to contact 1 as well, although it is only in the group "Kunde". Just contact 2 may
    // appear, since it is active and in the group "Lieferant".
    const PersonListQuestions::Question supplies = [](qint64 link) { return link == 2 || link == 1; };
    const PersonListQuestions::Question customer = [](qint64 link) { return link == 1; };
    const PersonListQuestions questions{supplies, customer};
    // Only suppliers count for filter 1, whatever the question answers.
    EXPECT_EQ(run(PersonListTags::SuppliersOfMarkedArticles, QString(), false, nullptr, questions),
              QStringList{QStringLiteral("2")});
    EXPECT_EQ(run(PersonListTags::CustomersOfMarkedDocuments, QString(), false, nullptr, questions),
              QStringList{QStringLiteral("10")});
    // Without the questions wired the filters show nothing.
    EXPECT_TRUE(run(PersonListTags::SuppliersOfMarkedArticles, QString(), false).isEmpty());
}
