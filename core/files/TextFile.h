#pragma once
// Whole text files in a chosen encoding.

#include "core/text/TextEncoding.h"

#include <QString>
#include <optional>

namespace orv {

// Without an encoding: a byte-order mark decides, else UTF-8 when the bytes
// are UTF-8, else Windows-1252 when there is no UTF-8 character at all
// (files made on Linux or Windows; Mac Roman only when asked for). A UTF-8
// file with broken bytes is read line by line: valid lines as UTF-8, a
// broken line with UTF-8 characters as UTF-8 with U+FFFD for the broken
// bytes, one without as Windows-1252. *used (when given) names the
// encoding read and the broken lines. A null text (after the error box)
// when the file cannot be read.
QString readText(const QString &path, std::optional<TextEncoding> encoding, QString *used = nullptr);
// The same detection for bytes already read.
QString decodeDetectedText(const QByteArray &bytes, QString *used = nullptr);

// Encoding index: 0 UTF-8 with byte-order mark, 1 UTF-8, 2 ISO Latin 1,
// 3 Windows Latin 1, 4 Mac Roman; any other leaves the file empty. The file
// is replaced as a whole (type 'TEXT', creator 'ttxt'); a symbolic link at
// the path is replaced, never written through. 0, or negative after the
// error box.
int writeText(const QString &text, const QString &path, int encodingIndex);

} // namespace orv
