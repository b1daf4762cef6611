#pragma once
// The printers of the print-job calculation ("PramselDruckerArray" in the
// document file's root), each with its inks and printer-time article. A
// double click outside the name and the tick opens the printer's inks.
// Opened by the calculation dialog's printer button.

#include "framework/ui/ClListbox.h"

namespace orv {

class ClFaktur;

class ClPramselDruckerBox : public ClListbox {
    Q_OBJECT
public:
    explicit ClPramselDruckerBox(ClFaktur *documents, QWidget *parent = nullptr);

    // Runs the list; 0 when confirmed.
    int openDruckerBox();
    // The inks of the printer in the row; true when they changed.
    bool editTinten(qsizetype row);

    QList<ColumnDef> tableColumns() const override;
    // Printers are ticked or not: no combinations, no mixed state.
    QStringList toolbarDefaultItemIdentifiers() const override;
    QVariant objectValue(const QString &ident, qsizetype row) const override;
    bool shouldEditTableColumn(const QString &ident, qsizetype row) const override;
    void doubleClick(QObject *sender) override;
    void ok() override;

private:
    ClFaktur *documents_;
};

} // namespace orv
