#pragma once
// A number with its noun in the right number: "1 Datensatz", "3 Datensätze".

#include <QString>

namespace orv {

inline QString countText(qint64 count, const QString &one, const QString &many)
{
    return QString::number(count) + u' ' + (count == 1 || count == -1 ? one : many);
}

} // namespace orv
