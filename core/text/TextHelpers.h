#pragma once
// Small text operations shared by the whole program: trimming, the
// one-line form, line scanning for imports, case-blind search, the search
// key of German words and XML escaping.

#include <QString>

namespace orv {

// A range of characters in a text (location and length).
struct TextRange {
    qsizetype location = 0;
    qsizetype length = 0;
};

// Without trailing blanks, narrow no-break spaces, tabs, CR and LF; with
// both also without leading ones.
QString trimText(const QString &text, bool both);

// Every CR and then every LF becomes "|" (CR LF gives two bars).
QString lineBreaksToBars(const QString &text);

// Moves the range to the first character of the next line within it.
// 0 when there is one; -1 (and an empty range) when the range holds no
// further line.
int skipToNextLine(const QString &text, TextRange &range);

// True when part occurs in text, ignoring case; false for no text and for
// an empty part.
bool containsText(const QString &part, const QString &text);

// The search key: umlauts spelt out (Ä -> AE, ß -> SS), blanks, line breaks
// and the punctuation & ( ) + , - . / : ; = ? _ dropped, the rest upper case.
QString foldUmlautsUpper(const QString &text);

// &, <, >, NUL (as a blank), " and ' escaped for XML text and attributes.
QString xmlEscape(const QString &text);

} // namespace orv
