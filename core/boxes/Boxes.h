#pragma once
// The modal message box with one "OK" button and the question box with two
// or three buttons, through which every part of the program reports to and
// asks the user. Texts use "|" as line separator (see lineRule).

#include <QString>
#include <functional>

namespace orv {

// One leading "|" is dropped; every other "|" becomes a line break.
QString lineRule(const QString &text);

// Beeps, and shows the text with one "OK" button. While one error box is
// up, a further one only beeps: its text goes to the protocol as an error
// entry and to the message window as a red line, so nothing is lost.
void errorBox(const QString &text);

// Called before an error box is shown, so that a window caught in the
// middle of rebuilding its rows redraws first (set by the entry point to
// the output engine's redraw of the document being calculated).
void setErrorBoxRedrawHook(std::function<void()> hook);

// Note the order: second title, third title, first title. Results: with two
// buttons first = 2, second = 1; with three first = 3, second = 1, third = 2.
// An empty third title means two buttons; the second button answers Escape
// even when its title is empty.
int askBox(const QString &text, const QString &secondTitle, const QString &thirdTitle, const QString &firstTitle);

// A stop by the system that nobody can answer: every box shown now is
// answered as cancelled (Escape; "OK" for a message) and from then on no
// box is shown, its text goes to the protocol. True when a box was up.
bool dismissBoxes();
bool boxesDismissed();
// The boxes waiting for an answer now (nested ones count each).
int boxesShown();
// Boxes are shown again (a new process state in tests).
void resetBoxDismissal();

} // namespace orv
