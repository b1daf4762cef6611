#pragma once
// The list window of the firm list: name, data folder and creation of each
// firm, searchable by name and folder, with a filter for firms whose data
// folder is missing.

#include "framework/ui/ClBase.h"

namespace orv {

class MandantStore;

class ClMandantList : public ClBase {
    Q_OBJECT
public:
    enum Filter { AllFirms = 0, FolderMissing = 1 };

    explicit ClMandantList(MandantStore *store, QWidget *parent = nullptr);

    QList<ColumnDef> tableColumns() const override;
    bool compareStringWithPart(const Dict &record, const QString &word) const override;

protected:
    void fillDisp() override;
    bool searchNarrowable() const override;
    std::optional<SearchTexts> searchTexts() const override;
};

} // namespace orv
