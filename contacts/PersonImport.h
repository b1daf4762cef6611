#pragma once
// Reading contacts from a text file with one contact per line and 23
// separated fields (name, address, numbers, remarks, group, customer
// number, bank data, birthday). The separator is `g.fieldSeparator`.

#include "core/record/Value.h"
#include "core/text/TextHelpers.h"

#include <QString>
#include <QStringList>

namespace orv {

// Reads the next line into the contact (its billing entry and its own
// keys); the group field is matched by name, ignoring case, against the
// groups (deleted ones too) and never makes a group. 0, or -1 when no line
// is left; the range then stands at the next line. A field that holds no
// readable value is left out and described in *unreadable.
int importPersLine(const QString &text, TextRange &range, const Dict &person, const Array &groups,
                   QStringList *unreadable);

// Imports every line of the text as a new contact of the store (newNumbers:
// each gets the next free number, else keeps the file's; a line without one
// gets the next free number too). Stops at a number another contact has,
// after the box; the lines before stay. A line whose fields don't fit (too
// many, or one field that holds another separator) is refused and listed;
// unreadable values are reported at the end, and a file that yields no
// contact says so. The progress window's cancel (the store's
// `importProgress`) stops between two lines. The number of contacts made.
qsizetype importPersons(const QString &text, bool newNumbers);

} // namespace orv
