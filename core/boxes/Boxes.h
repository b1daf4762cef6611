#pragma once
// The modal message box with one "OK" button and the question box with two
// or three buttons, through which every part of the program reports to and
// asks the user. Texts use "|" as line separator (see lineRule).

#include <QString>

namespace orv {

// One leading "|" is dropped; every other "|" becomes a line break.
QString lineRule(const QString &text);

void errorBox(const QString &text);

// Note the order: second title, third title, first title. Results: with two
// buttons first = 2, second = 1; with three first = 3, second = 1, third = 2.
// An empty third title means two buttons; the second button answers Escape
// even when its title is empty.
int askBox(const QString &text, const QString &secondTitle, const QString &thirdTitle, const QString &firstTitle);

} // namespace orv
