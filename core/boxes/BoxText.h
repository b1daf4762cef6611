#pragma once
// The text a box shows, kept to what a screen holds: a box quotes names,
// paths and fields that came from outside or were typed, and a quotation
// of megabytes would make a box taller than the screen, its buttons out of
// reach. Quotations and lines beyond their length keep their start and
// their end with "…" between; of a text with more lines than fit, the
// first and the last lines are kept with a line "…" between.

#include <QString>

namespace orv {

// A quotation ("…", „…“, »…«) longer than this keeps its start and end.
inline constexpr qsizetype kBoxQuoteLength = 120;
// A line longer than this (a path on a line of its own) keeps its start and end.
inline constexpr qsizetype kBoxLineLength = 400;
// How many rows of about 60 characters a box shows at most.
inline constexpr qsizetype kBoxRows = 30;

// The caller's text ("|" separates lines, see lineRule) as the box shows it.
QString boxText(const QString &text);

// The start and the end of text with "…" between, length characters in all
// (text itself when it is not longer); a character of two code units is
// never cut in two.
QString elidedMiddle(const QString &text, qsizetype length);

} // namespace orv
