#pragma once
// The period dialog: a whole year, a month, a quarter or a free range of
// dates, chosen with the month and quarter buttons, the year pop-up and the
// two date fields, or with "heute" and "alle". It is the program's period
// dialog behind choosePeriod; with the revenue pop-up it also sets the
// basis of profit figures (preference "CalcBestell").

#include "core/time/Period.h"
#include "framework/ui/ClDialog.h"

class QButtonGroup;
class QComboBox;

namespace orv {

class ClMyDatePicker;

class ClZeitraum : public ClDialog, public PeriodDialog {
    Q_OBJECT
public:
    explicit ClZeitraum(QWidget *parent = nullptr);

    QButtonGroup *monatMatrix = nullptr;   // 12 rows: January to December
    QButtonGroup *quartalMatrix = nullptr; // whole year, quarters 1 to 4, free range
    QComboBox *jahrPopup = nullptr;        // item data: the year
    QComboBox *umsatzPopup = nullptr;
    ClMyDatePicker *vonDate = nullptr;
    ClMyDatePicker *bisDate = nullptr;
    QPushButton *heuteButton = nullptr;
    QPushButton *alleButton = nullptr;
    int typ = 0;

    int openZeitraum(qint64 &start, qint64 &end, qint64 &zeitraum, qint64 &jahr, bool hideMonat, bool gewinnPopup,
                     QObject *calcObjc) override;

    // Actions.
    // A row of one of the two matrices, or another sender (the year pop-up).
    void calcDates(QObject *sender, int row = -1);
    void changeDate();
    // Up to today; with Alt held, or through the button's context menu
    // (window managers often take Alt-click), the last year up to today.
    void heute();
    void heute(bool lastYear);
    void alle();
    void ok() override;

    void setMatrix();
    void collectData();

private:
    qint64 *start_ = nullptr;
    qint64 *end_ = nullptr;
    qint64 *zeitraum_ = nullptr;
    qint64 *jahr_ = nullptr;
    bool settingDates_ = false;
};

} // namespace orv
