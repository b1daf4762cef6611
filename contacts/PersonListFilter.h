#pragma once
// Which contacts the contact list shows: the filter tags of its pop-up
// (all, suppliers of marked articles, customers of marked documents,
// reminders due, changed, waiting for sync, marked, deleted, the group and
// condition filter, one tag per contact group), who may see which contact
// and the inactive ones. No window: the list window runs it inside its
// recalculation, a test over a store and a ListFilterPass of its own.

#include "core/record/Value.h"

#include <functional>

namespace orv {

class GroupMembers;
class ListFilterPass;

// The tags of the contact list's filter pop-up; the groups follow from FirstGroup.
struct PersonListTags {
    enum Filter : qint64 {
        AllActive = 0,
        SuppliersOfMarkedArticles = 1,
        CustomersOfMarkedDocuments = 2,
        RemindersDue = 3,
        Changed = 4,
        SyncPending = 5,
        Marked = 6,
        Deleted = 7,
        // The contacts with a calendar event but no reminder: chosen from
        // the menu or with the Option key on "Gelöschte"; hidden in the list
        // of the pop-up, which shows it while it is chosen.
        EventsWithoutReminder = 8,
        Nothing9 = 9,
        Conditions = 10,
        FirstGroup = 11,
    };
};

// Which contacts the filters show at all, read once per recalculation:
// only the user's own (a staff member's) and the inactive ones or not.
struct PersonVisibility {
    bool onlyOwn = false;
    qint64 staffLink = 0;
    bool showInaktive = false;
};
// From the protected settings and the preference "ShowInaktivePers".
PersonVisibility personVisibility();
bool personActiv(const Dict &person, const PersonVisibility &v);
// `deleted`: the person's "Deleted" flag, which the caller has at hand.
bool personShown(const Dict &person, bool deleted, const PersonVisibility &v);

// What the filters ask of the subsystems above the contacts: the list
// window's own hooks, which the start-up sets (an empty one shows nothing).
struct PersonListQuestions {
    using Question = std::function<bool(qint64 personLink)>;
    // Filter 1: the contact supplies an article marked in the article list.
    const Question &suppliesMarkedArticle;
    // Filter 2: the contact is the customer of a marked document.
    const Question &customerOfMarkedDocument;
};

// Fills the rows of the pass for its filter tag (groups from the pass's
// groups; `members` keeps one group's members between passes) and answers
// the count of live contacts.
qint64 fillPersonList(ListFilterPass &pass, GroupMembers &members, const PersonListQuestions &questions);

} // namespace orv
