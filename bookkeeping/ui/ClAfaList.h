#pragma once
// The list of fixed assets ("AfA"): the assets of the filter and search
// with purchase day, price, VAT and years, the sum of the marked assets'
// net prices in the info line, marks in the records' mark bits. New and
// edit open the asset editor (where the asset's accounts and bookings are
// made); delete is soft; print places the marked assets into the asset
// table format and prints it from its preview.

#include "bookkeeping/ClAfa.h"
#include "bookkeeping/ui/ClFixedTableList.h"

namespace orv {

class ClGraphic;

class ClAfaList : public ClFixedTableList<ClAfa> {
    Q_OBJECT
public:
    explicit ClAfaList(QWidget *parent = nullptr);
    ~ClAfaList() override;

    void reload() override;

    void newEntry(QObject *sender) override;
    void deleteEntry(QObject *sender) override;
    // The asset table of the marked assets: preview and print.
    void print(QObject *sender) override;
    ClGraphic *preview() const { return preview_; }

    QList<ColumnDef> tableColumns() const override;
    QVariant objectValue(const QString &ident, qsizetype row) const override;
    void showInfoline() override;
    QString infoLine() const;
    void tableViewSortDescriptorsDidChange(const QString &key, bool ascending) override;
    bool validateMenuItem(const QAction *item) const override;

protected:
    void fillDisp() override;
    QStringList toolbarDefaultItemIdentifiers() const override;

private:
    void addMenuItems();
    void openEditor(qint64 index, qint64 dispPos, bool isNew) override;

    ClGraphic *preview_ = nullptr;
};

} // namespace orv
