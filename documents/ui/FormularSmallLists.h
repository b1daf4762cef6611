#pragma once
// The small lists the document window edits in the document file's root:
// the sub-states ("SubStatusArray", soft-deleted and kept in order for the
// other stations) and the delivery times ("LieferzeitArray").

#include "framework/ui/ClListbox.h"

namespace orv {

class ClFaktur;

class ClSubStatusListbox : public ClListbox {
    Q_OBJECT
public:
    explicit ClSubStatusListbox(ClFaktur *store, QWidget *parent = nullptr);
    // True when the list was left with OK.
    bool openSubStatusBox();
    void ok() override;

private:
    ClFaktur *faktur_;
};

class ClLieferzeit : public ClListbox {
    Q_OBJECT
public:
    explicit ClLieferzeit(ClFaktur *store, QWidget *parent = nullptr);
    bool openLieferzeitBox();
    void ok() override;

private:
    ClFaktur *faktur_;
};

} // namespace orv
