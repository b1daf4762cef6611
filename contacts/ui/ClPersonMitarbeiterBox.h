#pragma once
// The staff choice: a list box over whatever array of list entries its
// caller passes, ticked on, off or mixed with the three toolbar items. A
// change is a change of the contact file.

#include "framework/ui/ClListbox.h"

namespace orv {

class ClPerson;

class ClPersonMitarbeiterBox : public ClListbox {
    Q_OBJECT
public:
    explicit ClPersonMitarbeiterBox(ClPerson *store, QWidget *parent = nullptr);

    // 0 after OK, 1 after Cancel.
    int openPersMitarbeiterBox(const Array &array);
    void ok() override;
    void filter_all(QObject *sender) override;
    QStringList toolbarDefaultItemIdentifiers() const override;
    QStringList toolbarAllowedItemIdentifiers() const override;

private:
    ClPerson *persons_;
};

} // namespace orv
