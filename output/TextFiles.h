#pragma once
// The text editor's files without the window: which kind a file is, reading
// it as a rich text (RTF, plain text, or an enciphered text after the
// password; an older enciphered file also when renamed, known by its
// content) and writing it back. A plain text file (".txt", ".text") stays
// plain text; every other file is written as RTF; an enciphered text is
// always written in the current enciphered form. An enciphered file is only
// taken as read when its deciphered bytes form a text, so a wrong password
// never reaches the editor, and so never a save over the file.

#include "core/record/ValueKinds.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace orv {

// The four-letter kind of a file by its extension: the table's rows are
// searched in order, each for its extensions anywhere from the end of the
// path and without regard to case; empty when none matches.
QByteArray fileTypeForPath(const QString &path);

// True when the bytes are RTF or readable text (UTF-8 without control
// characters other than tab, line and page breaks).
bool looksLikeText(const QByteArray &data);

struct TextFileRead {
    enum Status { Read, Missing, Unreadable, Cancelled, WrongPassword };
    Status status = Missing;
    AttrString text;
    bool enciphered = false;
    QString password; // of an enciphered file
    QString error;    // the German message for Missing, Unreadable, WrongPassword
};

// Asks for the password of an enciphered file; nothing when cancelled.
using TextPasswordAsker = std::function<std::optional<QString>()>;

TextFileRead readTextFile(const QString &path, const TextPasswordAsker &askPassword);

// A text or RTF file chosen to be inserted into a text being written (a
// mail text, a document's additional text): RTF through the RTF reader,
// any other file as UTF-8, or Windows Latin 1 where that is no valid UTF-8.
// It keeps to the limit of a free text taken from outside
// (core/text/TextLimits.h, as the imports do): a longer text is not
// inserted, and a file beyond kMaxInsertedFileBytes is not read at all.
// Nothing, with the German message naming the file, when it is refused or
// cannot be read.
inline constexpr qint64 kMaxInsertedFileBytes = qint64(16) << 20;
std::optional<AttrString> readTextToInsert(const QString &path, QString *refusal);

// Writes the text to the file: enciphered under the password when one is
// given, else RTF or, for a plain text file, UTF-8 text. The error message
// when it could not be written.
std::optional<QString> writeTextFile(const QString &path, const AttrString &text,
                                     const std::optional<QString> &password);

} // namespace orv
