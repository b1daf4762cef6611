#pragma once
// The down payments of one document ("AnzahlungArray"): advance and part
// payments that lower what is still open. Each entry's amount ("Betrag")
// is typed in the list; the document window opens it.

#include "framework/ui/ClListbox.h"

namespace orv {

class ClAnzahlungBox : public ClListbox {
    Q_OBJECT
public:
    explicit ClAnzahlungBox(QWidget *parent = nullptr);

    // Opens on the list under the title; 0 (OK) or 1 (Cancel). listChanged()
    // tells afterwards whether an entry changed.
    int openAnzahlungBox(const Array &list, const QString &title);

    QList<ColumnDef> tableColumns() const override;
    QVariant objectValue(const QString &ident, qsizetype row) const override;
    bool setObjectValue(const QString &ident, qsizetype row, const QVariant &value) override;
    void takeEntry(QObject *sender) override;
};

} // namespace orv
