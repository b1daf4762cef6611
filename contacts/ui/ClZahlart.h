#pragma once
// The payment-method list of the contact file ("ZahlartArray"): the days
// to pay, the cash discount and its days, the reminder days, net or gross
// and direct debit, edited in place; a method that a contact or a document
// still uses cannot be deleted. Opened from the contact list's action menu.

#include "framework/ui/ClListbox.h"

namespace orv {

class ClZahlart : public ClListbox {
    Q_OBJECT
public:
    explicit ClZahlart(QWidget *parent = nullptr);

    // Opens on the contact file's payment methods; true when the box ended
    // other than with OK.
    bool openZahlartBox();

    QList<ColumnDef> tableColumns() const override;
    QVariant objectValue(const QString &ident, qsizetype row) const override;
    QVariant cellData(const QString &ident, qsizetype row, int role) const override;
    Qt::ItemFlags cellFlags(const QString &ident, qsizetype row) const override;
    bool setCellData(const QString &ident, qsizetype row, const QVariant &value, int role) override;
    bool setObjectValue(const QString &ident, qsizetype row, const QVariant &value) override;
    void deleteEntry(QObject *sender) override;
    // A changed list marks the contact file, whose save writes it.
    void ok() override;
};

} // namespace orv
