#pragma once
// The small list of a setting that is a table (PrefTables.h), opened from
// its button in the settings window: one row per entry with the table's
// columns, new rows from the toolbar, the cells changed in place. OK
// refuses rows that cannot be stored with a message and stays open;
// otherwise the rows become the stored setting at once.

#include "controller/PrefTables.h"
#include "framework/ui/ClListbox.h"

namespace orv {

class ClPrefTableBox : public ClListbox {
    Q_OBJECT
public:
    ClPrefTableBox(const PrefTable &table, QWidget *parent = nullptr);

    QList<ColumnDef> tableColumns() const override;
    void newEntry(QObject *sender) override;
    void ok() override;

    // Edits the stored setting; true when OK stored it.
    bool editSetting();

private:
    PrefTable table_;
    Array rows_;
};

} // namespace orv
