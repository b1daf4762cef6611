#pragma once
// The performance of the securities deposits (accounts with a "WKN"): the
// filter pop-up chooses the deposit, the table shows its year rows (value,
// dividends, fees, the performance over 1, 3, 10 and 15 years). Each
// computation also writes every deposit's latest performance into its
// account for the account list. Opened from the account list.

#include "bookkeeping/Performance.h"
#include "framework/ui/ClMyWindow.h"

class QComboBox;
class QTableWidget;

namespace orv {

class ClPerformance : public ClMyWindow {
    Q_OBJECT
public:
    explicit ClPerformance(QWidget *parent = nullptr);
    ~ClPerformance() override;

    // Fills the pop-up with the deposits (when empty), computes every
    // deposit and shows the chosen one; false when the journal is not in
    // date order (after the message).
    bool calcPerformance();
    // Chooses the deposit with the Link and computes again.
    void changeWKN(qint64 link);
    void setPerfMenu();

    // The rows shown (the chosen deposit's).
    const QList<PerformanceRow> &rows() const { return rows_; }
    static QStringList columnIdents();

    QComboBox *filterPopup = nullptr;
    QTableWidget *table = nullptr;

private:
    void showRows();
    QList<PerformanceRow> rows_;
};

} // namespace orv
