#pragma once
// What the parts of the list window base share among themselves (the base
// is one class in several files, one concern each: ClBase.cpp the window
// and its store, ClBaseToolbar.cpp, ClBaseRows.cpp the recalculation,
// sorting and info line, ClBaseCells.cpp, ClBaseMarks.cpp,
// ClBaseSearch.cpp the filters, search and keys, ClBaseColumns.cpp,
// ClBaseLook.cpp colours, fonts, row lines and the record dump,
// ClBaseDragDrop.cpp). Only those files include it.

#include "core/locale/Localizable.h"

#include <QString>

namespace orv::clbase {

inline const QString kMark = QStringLiteral("Mark");
inline const QString kInaktiv = QStringLiteral("Inaktiv");
inline const QString kOpenDialog = QStringLiteral("OpenDialog");

inline QString loc(const char *text) { return localized(QString::fromUtf8(text)); }

} // namespace orv::clbase
