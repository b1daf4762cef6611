/*
 * Edits column settings directly in their records while the dialog is open and takes the changes
 * back unless it ends with OK. load keeps the given array, makes deep copies as a backup, and
 * reload picks the records to show. The dialog is also the source of its own table model, so
 * reading and changing a cell ends in cellData and setCellData here. OK, Cancel and closing all
 * meet in done(), where the backup is either left unused or written back.
 */
#include "framework/ui/ClColumnBox.h"

#include "core/boxes/Boxes.h"
#include "core/log/Protocol.h"
#include "core/net/SyncPause.h"
#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/Utilities.h"
#include "core/ui/ColorConvert.h"
#include "core/ui/PendingInput.h"
#include "framework/FrameworkTexts.h"
#include "framework/ui/ListTableModel.h"

#include <QColorDialog>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace orv {

namespace {
using reckey::kActiv;
const QString kColumnName = QStringLiteral("Name");
using reckey::kColor;
const QString kModul = QStringLiteral("ColumnBox");
} // namespace

ClColumnBox::ClColumnBox(QWidget *parent) : QDialog(parent)
{
    setObjectName(kModul);
    setWindowTitle(QStringLiteral("Spalten"));
    model_ = new ListTableModel(this, this);
    // The first entry of each column is the ident that cellData, cellFlags and setCellData
    // receive, and it is also the key of the value in the record.
    model_->setColumns({{kActiv, QStringLiteral("Aktiv"), true, 50},
                        {kColumnName, QStringLiteral("Spalte"), true, 200},
                        {QStringLiteral("Ident"), QStringLiteral("Kennung"), true, 120}});
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("tableview"));
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->verticalHeader()->hide();
    for (int i = 0; i < 3; ++i)
        table_->setColumnWidth(i, model_->columns().at(i).width);

    auto *all = new QPushButton(QStringLiteral("Alle an"), this);
    all->setObjectName(QStringLiteral("SetAllActive"));
    connect(all, &QPushButton::clicked, this, [this] { setAllActive(true); });
    auto *none = new QPushButton(QStringLiteral("Alle aus"), this);
    none->setObjectName(QStringLiteral("SetNoneActive"));
    connect(none, &QPushButton::clicked, this, [this] { setAllActive(false); });
    auto *color = new QPushButton(QStringLiteral("Farbe"), this);
    color->setObjectName(QStringLiteral("Color"));
    connect(color, &QPushButton::clicked, this, [this] {
        const QColor c =
            QColorDialog::getColor(Qt::white, this, QStringLiteral("Farbe"), QColorDialog::DontUseNativeDialog);
        // A cancelled colour dialog returns an invalid colour; the rows then keep the colour they
        // have.
        if (c.isValid())
            setColor(c);
    });
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *okButton = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setDefault(true);
    QPushButton *cancelButton = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    connect(okButton, &QPushButton::clicked, this, &ClColumnBox::ok);
    connect(cancelButton, &QPushButton::clicked, this, &ClColumnBox::cancel);

    auto *tools = new QHBoxLayout();
    tools->addWidget(all);
    tools->addWidget(none);
    tools->addWidget(color);
    tools->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(table_);
    layout->addWidget(buttons);
    resize(420, 360);
}

void ClColumnBox::reload()
{
    model_->beginRebuild();
    rows_.clear();
    // Deleted settings get no row but stay in settings_. A row number is therefore no index into
    // settings_: with A, a deleted B and C, row 1 is C. Use rowEntry to get from a row to its
    // record.
    for (const Value &v : settings_.items())
        if (!dicBool(v.toDict(), reckey::kDeleted))
            rows_ << v.toDict();
    model_->endRebuild();
}

void ClColumnBox::openListbox(const Array &settings)
{
    load(settings);
    show();
}

void ClColumnBox::load(const Array &settings)
{
    settings_ = settings;
    backup_.clear();
    // The copies must be deep and made before the first edit, since the rows change the records
    // themselves and a shared record would change in the backup too.
    for (const Value &v : settings.items())
        backup_ << deepCopyDictionary(v.toDict());
    reload();
}

bool ClColumnBox::runModal(const Array &settings)
{
    protocolLog(texts::kModalListStart, kModul);
    // Shown by exec() only, so that it is modal from the start.
    hide();
    load(settings);
    const SyncPauseGuard syncHold; // no sync block is handled in this loop
    const bool accepted = exec() == QDialog::Accepted;
    protocolLog(texts::kModalListEnd, kModul);
    return accepted;
}

void ClColumnBox::ok() { accept(); }

void ClColumnBox::cancel() { reject(); }

void ClColumnBox::closeEvent(QCloseEvent *event)
{
    // A stop by the system keeps the columns as they were set, a name still
    // being typed among them (there is no check to refuse them).
    if (isVisible() && boxesDismissed()) {
        // A typed name reaches its record through setCellData when the editor commits, so this has
        // to come before the dialog is accepted.
        commitOpenCellEdits(this);
        accept();
    }
    // QDialog rejects a dialog that is still visible here, which leads to done() and the backup.
    // After the accept() above the dialog is hidden, so that rejection does not happen and the
    // settings stay.
    QDialog::closeEvent(event);
}

void ClColumnBox::done(int result)
{
    // Every way out but OK (Cancel, Escape, the close button) puts the
    // old settings back.
    if (result != QDialog::Accepted) {
        // The array is emptied and refilled, not replaced by a new one, because the caller gets
        // the result through the array it passed in. The deleted settings come back too, as the
        // backup holds them all.
        settings_.clear();
        for (const Dict &d : std::as_const(backup_))
            settings_.append(Value(d));
        // rows_ still holds the edited records and has to be read again from the restored ones.
        reload();
    }
    QDialog::done(result);
}

void ClColumnBox::setAllActive(bool active)
{
    // Runs over the rows shown, so settings flagged as deleted keep their value.
    for (const Dict &d : rows_)
        setDicLong(d, kActiv, active ? 1 : 0);
    model_->refreshAll();
}

void ClColumnBox::setColor(const std::optional<QColor> &color)
{
    for (const QModelIndex &i : table_->selectionModel()->selectedRows()) {
        const Dict d = rowEntry(i.row());
        if (color)
            setDicObject(d, kColor, Value(fromQColor(*color)));
        else
            d.remove(kColor);
    }
    model_->refreshAll();
}

void ClColumnBox::selectRow(qsizetype row) { table_->selectRow(int(row)); }

// A row outside the list gives an empty Dict, which setCellData refuses.
Dict ClColumnBox::rowEntry(qsizetype row) const { return row >= 0 && row < rows_.size() ? rows_.at(row) : Dict(); }

qsizetype ClColumnBox::numberOfRows() const { return rows_.size(); }

QVariant ClColumnBox::cellData(const QString &ident, qsizetype row, int role) const
{
    const Dict d = rowEntry(row);
    // This column answers with a check mark alone; for the text roles it returns nothing, so no 1
    // or 0 appears beside the box.
    if (ident == kActiv)
        return role == Qt::CheckStateRole ? QVariant(dicLong(d, kActiv) ? Qt::Checked : Qt::Unchecked) : QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return dicString(d, ident);
    if (role == Qt::BackgroundRole && dicHas(d, kColor))
        return toQColor(dicColor(d, kColor));
    return {};
}

Qt::ItemFlags ClColumnBox::cellFlags(const QString &ident, qsizetype) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (ident == kActiv)
        f |= Qt::ItemIsUserCheckable;
    else if (ident == kColumnName)
        f |= Qt::ItemIsEditable;
    return f;
}

bool ClColumnBox::setCellData(const QString &ident, qsizetype row, const QVariant &value, int role)
{
    const Dict d = rowEntry(row);
    if (!d)
        return false;
    if (ident == kActiv && role == Qt::CheckStateRole) {
        // Qt passes the state as a number, 2 for checked; the record gets 1 for that and 0 for
        // anything else.
        setDicLong(d, kActiv, Qt::CheckState(value.toInt()) == Qt::Checked ? 1 : 0);
        return true;
    }
    if (ident == kColumnName && role == Qt::EditRole) {
        setDicStr(d, kColumnName, value.toString());
        return true;
    }
    // False tells the model that nothing was changed, as for the "Ident" column, which cellFlags
    // does not make editable either.
    return false;
}

} // namespace orv
