#pragma once
// What the contact store asks of the program around it: the contact editor,
// the application's visibility, the calendar, the
// network's warning, the output engine's text expansion and the progress
// window. The start-up wires the real services; a test sets its own; each
// hook left empty does nothing.

#include "contacts/SmallListValues.h"
#include "core/record/Value.h"
#include "core/system/ImportProgress.h"

#include <QString>
#include <functional>
#include <optional>

namespace orv {

struct PersonHooks {
    // Opens the contact's editor (not modal).
    std::function<void(const Dict &person)> openEditor;
    // Closes an editor that is open on the contact.
    std::function<void(const Dict &person)> closeEditor;
    // Whether the application is hidden; unhiding and bringing to the front.
    std::function<bool()> appHidden;
    std::function<void()> unhideApp;
    std::function<void()> activateApp;
    // Writes (or, with no start, removes) the contact's reminder event; true
    // when a new event was made (its id is then in "IcalId").
    std::function<bool(const Dict &person, const QString &title, const std::optional<Date> &start,
                       const QString &notes)>
        saveCalendarEvent;
    // The network's warning before numbers are given while not connected.
    std::function<void(const QString &what)> warnNotConnected;
    // The output engine's expansion of a salutation text for the contact
    // and the entry Link; empty when not wired (the text then stays as is).
    std::function<QString(const QString &text, const Dict &person, qint64 entryLink)> expandText;
    // The progress window: a text while work runs (show) and when it ended.
    std::function<void(const QString &text, bool show)> progress;
    // The progress window of the import, with its cancel button.
    ImportProgress importProgress;
    // The first document not deleted that uses a payment method.
    ZahlartDocumentFinder documentUsingZahlart;
    // The address book: a changed contact's entries that follow it are
    // written there (when this station keeps it in step), and after loading
    // the contacts take over what was changed there.
    std::function<void(const Dict &person)> exportToAddressBook;
    std::function<void()> syncAddressBook;
};

} // namespace orv
