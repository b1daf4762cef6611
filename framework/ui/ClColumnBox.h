#pragma once
// The column editor of the list windows: one row per column setting (not
// the ones flagged "Deleted"), a check box "Activ" per column, the title
// editable, buttons to switch all columns on or off and to colour the
// selected columns. Every way out but OK puts the old settings back; a stop
// by the system keeps them as set.

#include "core/record/Value.h"
#include "framework/ListModelSource.h"

#include <QDialog>

class QTableView;

namespace orv {

class ListTableModel;

class ClColumnBox : public QDialog, public ListModelSource {
    Q_OBJECT
public:
    explicit ClColumnBox(QWidget *parent = nullptr);

    // Shows the settings without waiting (tests, and runModal).
    void openListbox(const Array &settings);
    // Runs modally; answers whether OK was pressed.
    bool runModal(const Array &settings);

    void setAllActive(bool active);
    // Colours the selected columns (nothing removes the colour).
    void setColor(const std::optional<QColor> &color);
    void selectRow(qsizetype row);

    ListTableModel *model() const { return model_; }
    QTableView *table() const { return table_; }

    qsizetype numberOfRows() const override;
    QVariant cellData(const QString &ident, qsizetype row, int role) const override;
    Qt::ItemFlags cellFlags(const QString &ident, qsizetype row) const override;
    bool setCellData(const QString &ident, qsizetype row, const QVariant &value, int role) override;

public Q_SLOTS:
    void ok();
    void cancel();

protected:
    // The one closing routine: restores the backup unless OK was chosen.
    void done(int result) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void load(const Array &settings);
    Dict rowEntry(qsizetype row) const;
    void reload();

    Array settings_;
    QList<Dict> backup_;
    QList<Dict> rows_;
    ListTableModel *model_ = nullptr;
    QTableView *table_ = nullptr;
};

} // namespace orv
