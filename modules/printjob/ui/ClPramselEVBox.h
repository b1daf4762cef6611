#pragma once
// The finishing list of a print job: the finishing articles with a tick
// for those the job takes and the count of each (editable once ticked).
// Opened by the calculation dialog's internal and external finishing
// buttons on entries it prepares (modules/printjob/PrintJobArticles.h).

#include "framework/ui/ClListbox.h"

namespace orv {

class ClPramselEVBox : public ClListbox {
    Q_OBJECT
public:
    explicit ClPramselEVBox(QWidget *parent = nullptr);

    // Runs the list on the entries under the title; 0 when confirmed.
    int openPramselEVBox(const Array &entries, const QString &title);

    QList<ColumnDef> tableColumns() const override;
    QStringList toolbarDefaultItemIdentifiers() const override;
    QStringList toolbarAllowedItemIdentifiers() const override;
    bool shouldEditTableColumn(const QString &ident, qsizetype row) const override;
    QVariant cellTextColor(const QString &ident, qsizetype row) const override;
};

} // namespace orv
