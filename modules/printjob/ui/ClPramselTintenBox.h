#pragma once
// The inks of a printer or of one print job's line: each ink article with
// its millilitres per m² printed, plus the owner's printer-time article
// and time per m² in two fields. Inks are added from a pop-up of the
// articles flagged "Tinten". In cutting-only mode the millilitres are
// shown gray and cannot be edited. Opened by the printer list and the
// calculation dialog.

#include "framework/ui/ClListbox.h"

class QComboBox;
class QLineEdit;

namespace orv {

class ClPramselTintenBox : public ClListbox {
    Q_OBJECT
public:
    explicit ClPramselTintenBox(QWidget *parent = nullptr);

    QComboBox *addTintePopup = nullptr;
    QLineEdit *artklNrField = nullptr;
    QLineEdit *zeitField = nullptr;

    // Runs the list on the inks of the owner (a printer entry or a line);
    // true when the list changed.
    bool openTintenBox(const Array &inks, const Dict &owner, bool nurSchneiden);
    // The steps before the modal run.
    void prepare(const Array &inks, const Dict &owner, bool nurSchneiden);

    void setMenu();
    void addTinte(qint64 articleIndex);
    void ok() override;

    void iniToolbar() override;
    QStringList toolbarDefaultItemIdentifiers() const override;
    QStringList toolbarAllowedItemIdentifiers() const override;
    QList<ColumnDef> tableColumns() const override;
    QVariant objectValue(const QString &ident, qsizetype row) const override;
    bool shouldEditTableColumn(const QString &ident, qsizetype row) const override;
    bool setObjectValue(const QString &ident, qsizetype row, const QVariant &value) override;
    QVariant cellTextColor(const QString &ident, qsizetype row) const override;
    void newEntry(QObject *sender) override;

private:
    Dict owner_;
    bool nurSchneiden_ = false;
};

} // namespace orv
