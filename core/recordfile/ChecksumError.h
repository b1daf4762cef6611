#pragma once
// The box shown when a record file's checksum does not match its bytes.

#include "core/boxes/Boxes.h"
#include "core/locale/Localizable.h"
#include "core/text/DisplayPath.h"
#include "core/text/Format.h"

namespace orv {

inline void checksumError(const QString &path)
{
    errorBox(fmt(localized(QStringLiteral("\"%@\"||Checksum error")), displayPath(path)));
}

} // namespace orv
