#pragma once
// Hands a failure's text to the caller (when it asks for one) and reports
// the failure.

#include <QString>

namespace orv {

inline bool failWith(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace orv
