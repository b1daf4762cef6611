#pragma once
// The address entries of one contact shown as its contact persons: the
// "Name" column shows the entry's own title or its name; at least the
// billing and the delivery entry stay.

#include "framework/ui/ClListbox.h"

namespace orv {

class ClAnsprechpartnerBox : public ClListbox {
    Q_OBJECT
public:
    explicit ClAnsprechpartnerBox(QWidget *parent = nullptr);

    // Opens on a contact's "PersAdrArray"; 0 OK, 1 Cancel.
    int openAnsprechpartnerBox(const Array &entries);

    QVariant objectValue(const QString &ident, qsizetype row) const override;
    QStringList toolbarDefaultItemIdentifiers() const override;
    QStringList toolbarAllowedItemIdentifiers() const override;
};

} // namespace orv
