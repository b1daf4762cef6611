#pragma once
// Working with attributed texts (AttrString): the attribute keys every
// reader and writer of rich text agrees on, and the few operations the
// output engine, the RTF reader and writer and the editors need (cutting,
// joining, setting an attribute over a range). Runs produced here are
// sorted, never overlap and own their attribute dictionaries.

#include "core/record/Value.h"

#include <QString>

namespace orv {

// Character attributes.
namespace attrkey {
inline const QString font = QStringLiteral("Font"); // PostScript name ("Helvetica-Bold")
inline const QString size = QStringLiteral("Size"); // points (double)
inline const QString bold = QStringLiteral("Bold"); // boolean
inline const QString italic = QStringLiteral("Italic");
inline const QString underline = QStringLiteral("Underline");
inline const QString strike = QStringLiteral("Strike");
inline const QString color = QStringLiteral("Color");             // Color
inline const QString superscript = QStringLiteral("Superscript"); // 1 super, -1 sub
inline const QString baseline = QStringLiteral("Baseline");       // raised by points (negative: lowered)
// Paragraph attributes, on every character of the paragraph.
inline const QString alignment = QStringLiteral("Alignment");       // 0 left, 1 right, 2 centred, 3 justified
inline const QString tabs = QStringLiteral("Tabs");                 // array of tab stops in points
inline const QString paragraphRtf = QStringLiteral("ParagraphRtf"); // the paragraph's RTF words as read
// Image attachment, on its U+FFFC character.
inline const QString attachment = QStringLiteral("Attachment");             // the image file's bytes
inline const QString attachmentType = QStringLiteral("AttachmentType");     // "png" or "jpeg"
inline const QString attachmentWidth = QStringLiteral("AttachmentWidth");   // points
inline const QString attachmentHeight = QStringLiteral("AttachmentHeight"); // points
} // namespace attrkey

inline constexpr QChar kAttachmentChar = QChar(0xFFFC);

// A shallow copy of an attribute dictionary (nested arrays copied too), or
// a new empty one for null.
Dict copyAttributes(const Dict &attributes);

// The attributes in force at a character; a null dictionary where no run
// covers it.
Dict attributesAt(const AttrString &text, qsizetype pos);

// Characters [start, start + length) with their attributes (clamped).
AttrString attrMid(const AttrString &text, qsizetype start, qsizetype length);

// Appends a text, or a plain text with one set of attributes (copied).
void attrAppend(AttrString &to, const AttrString &from);
void attrAppend(AttrString &to, const QString &text, const Dict &attributes);

// Sets one attribute on [start, start + length), splitting runs as needed;
// characters without a run get a run of their own. A null value removes it.
void attrSetAttribute(AttrString &text, qsizetype start, qsizetype length, const QString &key, const Value &value);

// Sorted, non-overlapping runs that cover every character (uncovered
// characters get empty attributes) and own copies of their dictionaries.
AttrString normalizedAttrString(const AttrString &text);

} // namespace orv
