#pragma once
// The list window of the bicycle-trade bookings ("Pexo Buchungen"): the
// bookings of the four filters (all, the current member or supplier,
// association members, changed), the done and due check boxes, the search,
// rows green when the member paid and red when due, the sum of the marked
// bookings' discounted amounts in the info line. New, edit and double-click
// open the booking editor; the action menu sets the flags (paid, booked,
// DTAUS date, supplier paid), runs the member gesture (also Alt-click),
// marks and writes the DTAUS files, imports supplier invoices, prints
// statements and writes the exports.

#include "framework/ui/ClBase.h"

class QCheckBox;

namespace orv {

class ClPexo;

class ClPexoList : public ClBase {
    Q_OBJECT
public:
    explicit ClPexoList(QWidget *parent = nullptr);
    ~ClPexoList() override;

    void reload();
    ClPexo &pexoStore() const;
    // The store indexes of the selected rows, in display order.
    QList<qint64> markedIndexes() const;

    QList<ColumnDef> tableColumns() const override;
    Dict rowRecord(qsizetype row) const override;
    QVariant objectValue(const QString &ident, qsizetype row) const override;
    QVariant cellTextColor(const QString &ident, qsizetype row) const override;
    void showInfoline() override;
    QString infoLine() const;
    void tableViewSortDescriptorsDidChange(const QString &key, bool ascending) override;
    bool validateMenuItem(const QAction *item) const override;
    Dict dumpRecord(qsizetype row) const override { return rowRecord(row); }

    void newEntry(QObject *sender) override;
    void editEntry(QObject *sender) override;
    void takeEntry(QObject *sender) override { editEntry(sender); }
    void deleteEntry(QObject *sender) override;
    void doubleClick(QObject *sender) override;
    void singleClick(QMouseEvent *event) override;

    // The member gesture on the first marked row.
    void markMemberOpen();
    void kundeGezahlt();
    void gebucht();
    void DTAUSDatumKundeGezahlt();
    void lieferantBezahlt();
    void markDTAUS();
    void makeDTAUS();
    // The supplier invoice imports: the panel, then the import of the file.
    void importMail(int format, const QString &liefNr);
    void importCSV81410();
    void importXML81700();
    // Statements of the current member (the member gesture's, else the
    // first marked booking's): 0 print, 1 mail with the PDF, 4 save as PDF.
    void printOverview() { overview_out(0, currentMember()); }
    void saveOverviewPdf() { overview_out(4, currentMember()); }
    // A statement as mail to every member of the marked bookings.
    void sendEmail();
    bool overview_out(int mode, const QString &kundNr);
    void exportUmsatz();
    void exportExcel();
    void exportDZB();
    void showErledigte();
    void changeFaellig();
    // Opens the editor on the record; the exit code.
    int openPexo(qint64 index, qint64 row, bool isNew);

    QCheckBox *showErledigteBut = nullptr;
    QCheckBox *faelligCheck = nullptr;
    // The period of the turnover export, everything at first.
    qint64 umsatzStart = 0, umsatzEnd = 65535, umsatzKind = 17, umsatzYear = 0;

protected:
    void fillDisp() override;
    void showEvent(QShowEvent *event) override;
    void iniToolbar() override;
    QStringList toolbarDefaultItemIdentifiers() const override;
    QStringList toolbarAllowedItemIdentifiers() const override;

private:
    QString currentMember() const;
    bool overview_out_lief(int mode, const Dict &member, const QString &kundNr, const QString &liefNr);
    void addMenuItems();
    void afterFlags();
};

} // namespace orv
