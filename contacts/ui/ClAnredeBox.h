#pragma once
// The salutations of the contact file ("AnredeArray"): the title a
// salutation belongs to and its line with the output engine's placeholders.

#include "framework/ui/ClListbox.h"

namespace orv {

class ClAnredeBox : public ClListbox {
    Q_OBJECT
public:
    explicit ClAnredeBox(QWidget *parent = nullptr);
    QList<ColumnDef> tableColumns() const override;
    // A changed list marks the contact file, whose save writes it.
    void ok() override;
};

} // namespace orv
