#pragma once
// Paths as format files store them: relative to the firm's data folder
// when they lie inside it, absolute otherwise.

#include <QString>

namespace orv {

// "" for "", an absolute path unchanged, anything else inside the data folder.
QString absoluteDataPath(const QString &path);
// Without the data folder in front (exact, case-sensitive); others unchanged.
QString relativeDataPath(const QString &path);

} // namespace orv
