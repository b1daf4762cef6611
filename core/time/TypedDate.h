#pragma once
// The one reader of a date typed by hand, for every date field: the dialogs'
// date fields, the settings' date fields and the due date typed into the
// document list. It takes the forms German offices type: "15.10.2026",
// "15.10.26", "1.3.27", commas for the points ("15,10,2026"), the day and
// month alone ("15.10." or "15.10", in the year the caller gives), and the
// digits without points, "151026" (TTMMJJ) and "15102026" (TTMMJJJJ). A
// two-digit year falls within the 80 years before and the 20 after this
// year, as in the imported texts. Nothing else is a date: a sign ("+3") has
// no meaning here. A refusal quotes the text as it was typed and says which
// forms are taken.

#include <QDate>
#include <QString>

namespace orv {

struct TypedDate {
    QDate day;       // valid when the text named a day the program keeps
    QString refusal; // otherwise why not, quoting the text: one sentence
};

TypedDate readTypedDate(const QString &text, int defaultYear);

// Whether the text has one of the forms above (its day may still not exist):
// a date field typed over its sections leaves a text of another form to
// the field's own sections.
bool hasTypedDateForm(const QString &text);

// The forms a date is typed in, as a refusal tells them.
QString typedDateForms();

} // namespace orv
