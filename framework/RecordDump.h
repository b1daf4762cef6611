#pragma once
// The diagnostic dump of records (Master mode): every value of a record as
// indented XML-like lines, dictionaries and arrays as nested blocks.
// Secrets never appear: the protected note and every key that holds a
// password are left out, and registered secrets are masked.

#include "core/record/Value.h"

#include <QString>
#include <functional>
#include <optional>

namespace orv {

// Gives the text of a number under a tag, or nothing to write it as is
// (the article list names its article kinds this way).
using DumpNumberNamer = std::function<std::optional<QString>(const QString &tag, qint64 number)>;

struct RecordDumpResult {
    QString text;
    QStringList missingKinds; // kinds of values that could not be written
};

RecordDumpResult recordDumpText(const Value &value, const QString &tag, const DumpNumberNamer &namer = {});

// Whether a record key holds a secret that a dump must not show.
bool isSecretKey(const QString &key);

} // namespace orv
