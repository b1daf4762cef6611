#pragma once
// The subject of a document's mail from its print format: the "#H" row,
// expanded for the document like every other row.

#include "output/engine/OutputState.h"

#include <QString>
#include <optional>

namespace orv {

// The expanded "#H" row of the format the output state has loaded for the
// document (after buildDocumentRows), trimmed; none when the format has
// no such row.
std::optional<QString> mailSubjectRow(OutputState &o, qint64 documentIndex);

} // namespace orv
