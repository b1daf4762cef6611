#pragma once
// The suppliers to choose from for an article's supplier row: the article
// list's supplier menu and the supplier pop-up of the article editor offer
// the same contacts, each titled "Nr Name", by Link.

#include <QList>
#include <QString>

namespace orv {

struct SupplierChoice {
    QString title;
    qint64 link = 0;
};

// The current supplier first (when it names a contact); then, from the
// contacts the contact list shows with show mode 1 (preference
// "LieferantShowMode") and no filter text, else from all contacts, every
// one that is not deleted, not inactive while "ShowInaktivePers" is off,
// in the suppliers' group when a filter text is given or the show mode is
// 0, and whose first "Name1" holds the filter text.
QList<SupplierChoice> supplierChoices(qint64 currentLink, const QString &filter);

} // namespace orv
