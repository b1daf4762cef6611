#pragma once
// The firm list editor: the small-list editor opened on `g.mandantList`
// (the firms of the firm menu, each {"Path", "Name", "Link"}). A new entry
// is named and given its data folder in the add-firm dialog; the current
// firm cannot be removed, and removing another one leaves its data folder
// on disk. OK rebuilds the firm menu; the machine-wide settings take the
// list at the next save. Opened from the firm menu of the main controller.

#include "framework/ui/ClListbox.h"

#include <functional>

namespace orv {

class ClMandant;

class ClMandantBox : public ClListbox {
    Q_OBJECT
public:
    explicit ClMandantBox(QWidget *parent = nullptr);

    // The add-firm dialog that names a new entry (the main controller's).
    ClMandant *mandantWin = nullptr;
    // Rebuilds the firm menu after OK (the main controller's fillMandantMenu).
    std::function<void()> menuChanged;

    // Runs the list on the firm list; true when it was cancelled.
    bool openMandantBox();

    QList<ColumnDef> tableColumns() const override;
    QStringList toolbarDefaultItemIdentifiers() const override;
    QStringList toolbarAllowedItemIdentifiers() const override;
    void newEntry(QObject *sender) override;
    void deleteEntry(QObject *sender) override;
    void ok() override;
};

} // namespace orv
