#pragma once
// Stands in for the program's save at the end of an import: keeps, for
// each save, what the test's look saw at that moment (the records in, the
// boxes shown so far), so that a test can tell that the import saved once,
// with all its records, before it reported anything.

#include "core/system/ImportSave.h"

#include <QStringList>
#include <functional>
#include <string>
#include <utility>

namespace orv::test {

class ImportSaves {
public:
    explicit ImportSaves(std::function<QString()> look, bool succeed = true)
    {
        setImportSaver([this, look = std::move(look), succeed] {
            seen << look();
            return succeed;
        });
    }
    ~ImportSaves() { setImportSaver({}); }
    ImportSaves(const ImportSaves &) = delete;
    ImportSaves &operator=(const ImportSaves &) = delete;

    // What each save saw, one after the other ("" when none came).
    std::string text() const { return seen.join(QStringLiteral(" | ")).toStdString(); }

    QStringList seen; // one entry a save
};

} // namespace orv::test
