#pragma once
// The groups (projects) of the documents, which are the contact groups: the
// chooser of the document list's project condition (groups required,
// excluded or left open, with the filter mode and the kind the condition
// is limited to) and the editor of the group list. Changes to the groups
// are changes of the contact file.

#include "framework/ui/ClGroupListbox.h"

namespace orv {

class ClFaktur;

class ClProjektBox : public ClGroupListbox {
    Q_OBJECT
public:
    explicit ClProjektBox(ClFaktur *store, QWidget *parent = nullptr);

    // Item 0: all kinds; item k: only kind k - 1 ("FaktGroupFiltFormular").
    QComboBox *formularPopup = nullptr;

    // hidePopups: the kind and mode pop-ups stay hidden. True when cancelled.
    bool openProjektBox(const Array &groups, bool hidePopups);
    void ok() override;

private:
    ClFaktur *store_;
};

} // namespace orv
