#pragma once
// What a stop by the system could not store where it belongs (a new text
// without a file, the input of a dialog whose checks refused it) is kept as
// a recovery copy: "<title> <yyyy-MM-dd HH-mm-ss>.rtf" in the data folder's
// kRecoveryFolder. The next start offers each copy once. A window's copy
// starts with a line giving the reason it could not be stored.

#include "core/record/ValueKinds.h"

#include <QString>
#include <optional>

namespace orv {

inline constexpr const char *kRecoveryFolder = "Wiederherstellung";

// The folder of the current data folder, without a trailing "/".
QString recoveryFolder();

// Writes the text as a recovery copy named after the title (enciphered
// under the password when one is given); its path, or nothing when it could
// not be written.
std::optional<QString> writeRecoveryCopy(const QString &title, const AttrString &text,
                                         const std::optional<QString> &password = std::nullopt);

// A window's input as a recovery copy: the reason line, then one line per
// typed field ("<field>: <value>").
std::optional<QString> writeInputRecoveryCopy(const QString &title, const QString &reason, const QStringList &fields);

// The reason a window's recovery copy gives; empty for any other copy.
QString recoveryReason(const QString &path);

} // namespace orv
