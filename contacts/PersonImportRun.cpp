/*
 * Imports a whole text into the contact store, one line after the other. A line is first checked
 * by refusal(), then, when the file's numbers are kept, tested for a number already taken, and
 * only then becomes a contact that importPersLine fills and set_kund_nr numbers. `range` marks the
 * first line not yet dealt with. The number index starts from the store and grows with each
 * contact made, so a line is also checked against those before it. Refused lines and unreadable
 * values are gathered in the loop and reported after it.
 */
#include "contacts/PersonImport.h"

#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/PersonNumbers.h"
#include "contacts/PersonStore.h"
#include "contacts/PersonView.h"
#include "core/boxes/Boxes.h"
#include "core/log/MessageList.h"
#include "core/record/Accessors.h"
#include "core/record/ListLink.h"
#include "core/record/PrefAccessors.h"
#include "core/text/CountText.h"
#include "core/text/Format.h"
#include "core/text/ImportFields.h"
#include "core/text/TextLimits.h"
#include "framework/RecordNumberIndex.h"

namespace orv {

namespace {

constexpr qsizetype kFields = 23;

// Why a line can't be a contact, or nothing when it can.
QString refusal(const QString &text, TextRange line)
{
    // 24 fields are refused, while fewer than 23 are accepted. Even a single field passes this
    // step unless another separator is found in it.
    const qsizetype fields = importFieldCount(text, line);
    if (fields > kFields)
        return fmt("%ld Felder, höchstens %ld passen", qint64(fields), qint64(kFields));
    if (fields == 1 && otherSeparatorIn(text, line))
        return QStringLiteral("nur ein Feld: mit einem anderen Trennzeichen geschrieben?");
    if (const QString why = overlongFieldIn(text, line); !why.isEmpty())
        return why;
    if (unclosedQuoteIn(text, line))
        return QStringLiteral("ein Anführungszeichen wird nicht geschlossen");
    return {};
}

} // namespace

qsizetype importPersons(const QString &text, bool newNumbers)
{
    // Comes before progress.started(), so this return leaves no progress begun without its end.
    if (!isImportText(text)) {
        errorBox(QStringLiteral("|Die Datei ist keine Textdatei. Es wurden keine Personen/Firmen importiert."));
        return 0;
    }
    ClPerson &store = *ClPerson::adr4c();
    const ImportProgress &progress = store.hooks.importProgress;
    progress.started(QStringLiteral("Importiere Personen/Firmen"));
    const Array groups = store.groupArray();
    // Numbers and Links are kept while importing: no pass over all
    // contacts per line.
    const ListLinkBatch links;
    RecordNumberIndex numbers(store.data(), QStringLiteral("Nr"), &leadingInteger, Qt::CaseInsensitive);
    // Declared after the index and so destroyed before it: the scope never outlives the object it
    // points to.
    const PersonNumberIndexScope scope(&numbers);
    ImportLineNumbers lineNumbers(text);
    TextRange range{0, text.size()};
    QStringList problems, refused;
    qsizetype imported = 0;
    bool cancelled = false, stopped = false;
    const bool personsAsPersons = !prefBool(QStringLiteral("AABImmerFirma"), false);
    for (;;) {
        // Asked between lines, so a cancel never leaves a contact half filled; the contacts
        // already made stay.
        if (!progress.advance(range.location, text.size())) {
            cancelled = true;
            break;
        }
        // Looks ahead on a copy. `range` must stay before the line, because importPersLine reads
        // the same line again from there.
        TextRange next = range, line;
        if (!nextImportLine(text, next, &line))
            break;
        const qint64 lineNo = lineNumbers.at(line.location);
        if (const QString why = refusal(text, line); !why.isEmpty()) {
            refused << fmt("Zeile %ld: %@", lineNo, why);
            // Steps over the refused line; without this the loop would meet the same line again
            // and never end.
            range = next;
            continue;
        }
        if (!newNumbers) {
            // A number another contact has stops the import before the line becomes one.
            const Dict scratch = Dict::make();
            // A trial reading on a copy of the range, into a Dict that is thrown away. The null
            // group array skips the group match, and the null list suppresses the birthday
            // message, which would otherwise appear twice.
            TextRange again = range;
            importPersLine(text, again, scratch, Array(), nullptr);
            const QString nr = dicString(scratch, perskey::kNr);
            if (!nr.isEmpty() && numbers.find(nr)) {
                errorBox(fmt("||Kundennummer %@ in Zeile %ld ist doppelt", nr, lineNo));
                stopped = true;
                break;
            }
        }
        const Dict person = newPersDic(Dict());
        QStringList unreadable;
        importPersLine(text, range, person, groups, &unreadable);
        // A name with a first name and no company is a person, whatever
        // most contacts of the firm are (unless persons are kept as firms).
        if (personsAsPersons && entryNamesPerson(persAdrEntry(person, 0)))
            for (const Value &v : persAdrArray(person).items())
                setDicBool(v.toDict(), adrkey::kIsFirma, false);
        for (const QString &u : std::as_const(unreadable))
            problems << fmt("Zeile %ld: %@", lineNo, u);
        // Without the file's number the line is treated by set_kund_nr like one that never had
        // any.
        if (newNumbers)
            person.remove(perskey::kNr);
        set_kund_nr(person); // also a line without a number gets the next one
        // Must follow set_kund_nr, so that the index takes in the final number, including one
        // given just now.
        numbers.add(person);
        ++imported;
    }
    // Each way out of the loop leads here: end of the text, cancel or duplicate number.
    progress.finished(QStringLiteral("Personen/Firmen importiert"));
    if (cancelled) {
        errList(QStringLiteral("Import abgebrochen: %1 importiert.")
                    .arg(countText(imported, QStringLiteral("Person/Firma wurde"),
                                   QStringLiteral("Personen/Firmen wurden"))),
                MessageColor::Red);
    } else if (imported == 0 && !stopped) {
        // Not shown after a duplicate number, which had its own box. `problems` is empty here,
        // since only lines that become contacts add to it, so the refused lines are all there is
        // to list.
        errorBox(refused.isEmpty()
                     ? QStringLiteral("|Die Datei enthält keine Personen/Firmen, die importiert werden können.")
                     : fmt("|Die Datei enthält keine Personen/Firmen, die importiert werden können (%@ "
                           "nicht zum Format, siehe Meldungsfenster).",
                           refused.size() == 1 ? QStringLiteral("1 Zeile passt")
                                               : fmt("%ld Zeilen passen", qint64(refused.size()))));
        for (const QString &r : std::as_const(refused))
            errList(r, MessageColor::Red);
        return 0;
    }
    // A cancelled or stopped run gets here too, so what was refused before the break is still
    // reported.
    reportRefusedLines(refused);
    reportImportProblems(problems);
    return imported;
}

} // namespace orv
