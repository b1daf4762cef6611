/*
 * Lets the user pick a period and hands it back through four variables of the caller. openZeitraum
 * keeps their addresses, loads the controls and opens the dialog; ok then runs collectData, which
 * writes the result. In between, the choices meet in typ: 0 is the whole year, 1 to 12 a month, 13
 * to 16 a quarter and kPeriodDefined a free range. Buttons and year lead through calcDates to the
 * two dates, while a date edited by hand leads back through changeDate and setMatrix to the
 * buttons. settingDates_ must be set while code writes the dates, or that second path would undo
 * the first.
 */
#include "framework/ui/ClZeitraum.h"

#include "core/Globals.h"
#include "core/record/PrefAccessors.h"
#include "core/time/ClDate.h"
#include "core/ui/Fields.h"
#include "framework/PeriodDates.h"
#include "framework/ui/ClMyDatePicker.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace orv {

namespace {

// The year asked for, ten before it and ten after it.
constexpr int kYearItems = 21;
// Must stay the position of "Von - Bis" in the titles of quartalMatrix, because the button ids are
// those positions.
constexpr int kFreeRangeRow = 5;

QButtonGroup *radioColumn(const QStringList &titles, const QString &name, QWidget *parent, QGroupBox *box)
{
    auto *group = new QButtonGroup(parent);
    group->setObjectName(name);
    group->setExclusive(false); // "no row selected" must be possible
    auto *layout = new QVBoxLayout(box);
    for (int i = 0; i < titles.size(); ++i) {
        auto *b = new QRadioButton(titles.at(i), box);
        b->setObjectName(name + QString::number(i));
        b->setAutoExclusive(false);
        group->addButton(b, i);
        layout->addWidget(b);
    }
    box->setObjectName(name + QStringLiteral("Box"));
    return group;
}

// Row -1 matches no id, as ids start at 0, and so clears the whole column.
void selectRow(QButtonGroup *group, int row)
{
    for (QAbstractButton *b : group->buttons())
        b->setChecked(group->id(b) == row);
}

} // namespace

ClZeitraum::ClZeitraum(QWidget *parent) : ClDialog(QStringLiteral("Zeitraum"), parent)
{
    setWindowTitle(QStringLiteral("Zeitraum"));
    dropInputAtStop(QStringLiteral("wählt nur den Zeitraum einer Aktion"));
    auto *monthBox = new QGroupBox(QStringLiteral("Monat"), this);
    monatMatrix = radioColumn({QStringLiteral("Januar"), QStringLiteral("Februar"), QStringLiteral("März"),
                               QStringLiteral("April"), QStringLiteral("Mai"), QStringLiteral("Juni"),
                               QStringLiteral("Juli"), QStringLiteral("August"), QStringLiteral("September"),
                               QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("Dezember")},
                              QStringLiteral("monatMatrix"), this, monthBox);
    auto *quarterBox = new QGroupBox(QStringLiteral("Zeitraum"), this);
    quartalMatrix =
        radioColumn({QStringLiteral("Ganzes Jahr"), QStringLiteral("1. Quartal"), QStringLiteral("2. Quartal"),
                     QStringLiteral("3. Quartal"), QStringLiteral("4. Quartal"), QStringLiteral("Von - Bis")},
                    QStringLiteral("quartalMatrix"), this, quarterBox);
    jahrPopup = new QComboBox(this);
    jahrPopup->setObjectName(QStringLiteral("jahrPopup"));
    umsatzPopup = new QComboBox(this);
    umsatzPopup->setObjectName(QStringLiteral("umsatzPopup"));
    umsatzPopup->addItem(QStringLiteral("Umsatz nach Rechnungen"));
    umsatzPopup->addItem(QStringLiteral("Umsatz nach Bestellungen"));
    vonDate = new ClMyDatePicker(this);
    vonDate->setObjectName(QStringLiteral("vonDate"));
    bisDate = new ClMyDatePicker(this);
    bisDate->setObjectName(QStringLiteral("bisDate"));
    heuteButton = new QPushButton(QStringLiteral("Heute"), this);
    heuteButton->setObjectName(QStringLiteral("heuteButton"));
    // Return must not press this button by itself: heute ends in ok and would take a different
    // period than the one shown.
    heuteButton->setAutoDefault(false);
    heuteButton->setToolTip(QStringLiteral("Bis heute (mit Alt-Taste oder über das Kontextmenü: das letzte Jahr "
                                           "bis heute)"));
    auto *lastYear = new QAction(QStringLiteral("Das letzte Jahr bis heute"), heuteButton);
    lastYear->setObjectName(QStringLiteral("lastYearAction"));
    heuteButton->addAction(lastYear);
    heuteButton->setContextMenuPolicy(Qt::ActionsContextMenu);
    alleButton = new QPushButton(QStringLiteral("Alle"), this);
    alleButton->setObjectName(QStringLiteral("alleButton"));
    alleButton->setAutoDefault(false);

    auto *grid = new QGridLayout;
    grid->addWidget(monthBox, 0, 0, 3, 1);
    grid->addWidget(quarterBox, 0, 1);
    auto *dates = new QGridLayout;
    dates->addWidget(jahrPopup, 0, 0, 1, 2);
    dates->addWidget(vonDate, 1, 0);
    dates->addWidget(bisDate, 1, 1);
    dates->addWidget(heuteButton, 2, 0);
    dates->addWidget(alleButton, 2, 1);
    grid->addLayout(dates, 1, 1);
    grid->addWidget(umsatzPopup, 2, 1);
    fields()->addLayout(grid);

    // idClicked reports clicks only, so the rows checked by selectRow do not come back here.
    connect(monatMatrix, &QButtonGroup::idClicked, this, [this](int row) { calcDates(monatMatrix, row); });
    connect(quartalMatrix, &QButtonGroup::idClicked, this, [this](int row) { calcDates(quartalMatrix, row); });
    // activated comes only from a choice by the user; filling the pop-up in openZeitraum therefore
    // leaves the caller's dates alone.
    connect(jahrPopup, &QComboBox::activated, this, [this] { calcDates(jahrPopup); });
    for (ClMyDatePicker *p : {vonDate, bisDate})
        connect(p, &QDateEdit::dateChanged, this, [this] { changeDate(); });
    connect(heuteButton, &QPushButton::clicked, this, [this] { heute(); });
    connect(lastYear, &QAction::triggered, this, [this] { heute(true); });
    connect(alleButton, &QPushButton::clicked, this, [this] { alle(); });
}

// The four variables must live as long as the dialog can still be confirmed, since collectData
// writes to them through the stored addresses. They are also the input: start and end fill the
// date fields, zeitraum becomes typ and jahr selects the year.
int ClZeitraum::openZeitraum(qint64 &start, qint64 &end, qint64 &zeitraum, qint64 &jahr, bool hideMonat,
                             bool gewinnPopup, QObject *)
{
    start_ = &start;
    end_ = &end;
    zeitraum_ = &zeitraum;
    jahr_ = &jahr;
    typ = int(zeitraum);
    // A year before 1904 counts as not given and becomes the current one, in the caller's variable
    // too and before any OK.
    if (jahr < 1904)
        jahr = ClDate(nowDate()).year();
    // 2024 lists 2014 to 2034. Near the lower limit the window stops at 1904: 1908 lists 1904 to
    // 1924, so the year asked for is still among the items.
    const qint64 first = qMax<qint64>(jahr - 10, 1904);
    jahrPopup->clear();
    for (qint64 y = first; y < first + kYearItems; ++y)
        jahrPopup->addItem(QString::number(y), y);
    selectTag(jahrPopup, jahr);
    jahrPopup->setEnabled(!hideMonat);
    umsatzPopup->setVisible(gewinnPopup);
    // The preference is forced into 0 to 1, the indexes of the two items.
    umsatzPopup->setCurrentIndex(int(qBound(qint64(0), prefLong(QStringLiteral("CalcBestell"), 0), qint64(1))));
    // Without the flag the dateChanged signals would reach changeDate and turn a month or quarter
    // into a free range before setMatrix shows it.
    settingDates_ = true;
    vonDate->setDayNumber(DayNumber(start));
    bisDate->setDayNumber(DayNumber(end));
    settingDates_ = false;
    // The parent of each button is its group box, so this shows or hides both boxes with frame and
    // title.
    for (QButtonGroup *m : {monatMatrix, quartalMatrix})
        for (QAbstractButton *b : m->buttons())
            b->parentWidget()->setVisible(!hideMonat);
    setMatrix();
    aktDic = Dict();
    return openDialog(true);
}

// Shows typ in the two columns, with one row checked in total. Month 3 checks row 2 of the months;
// 14 checks row 2 of the other column, the second quarter. A value outside 0 to 16 shows as the
// free range.
void ClZeitraum::setMatrix()
{
    if (typ >= 1 && typ <= 12) {
        selectRow(monatMatrix, typ - 1);
        selectRow(quartalMatrix, -1);
        return;
    }
    selectRow(monatMatrix, -1);
    selectRow(quartalMatrix, typ == 0 ? 0 : (typ >= 13 && typ <= 16 ? typ - 12 : kFreeRangeRow));
}

// Turns a clicked row into typ and then into dates. Row 2 of the months gives 3, March; row 3 of
// the quarters gives 15, the third quarter. The year pop-up matches neither branch, so typ stays
// and its dates are worked out again for the new year.
void ClZeitraum::calcDates(QObject *sender, int row)
{
    if (sender == monatMatrix) {
        typ = row + 1;
        // The groups are not exclusive, so a click leaves the former row checked, or unchecks the
        // row if it was on already; selectRow puts both right.
        selectRow(monatMatrix, row);
        selectRow(quartalMatrix, -1);
    } else if (sender == quartalMatrix) {
        selectRow(monatMatrix, -1);
        selectRow(quartalMatrix, row);
        // The free range keeps the dates now shown as the starting point for editing.
        if (row == kFreeRangeRow) {
            typ = kPeriodDefined;
            return;
        }
        typ = row <= 0 ? 0 : row + 12;
    }
    const int year = int(jahrPopup->currentData().toLongLong());
    const PeriodDays days = periodDays(typ, year);
    settingDates_ = true;
    vonDate->setDayNumber(days.start);
    bisDate->setDayNumber(days.end);
    settingDates_ = false;
}

void ClZeitraum::changeDate()
{
    if (settingDates_)
        return;
    // Any date edited by hand makes a free range, even if the two dates happen to span a whole
    // month.
    typ = kPeriodDefined;
    setMatrix();
}

void ClZeitraum::heute() { heute(g.optionKey); }

void ClZeitraum::heute(bool lastYear)
{
    settingDates_ = true;
    if (lastYear) {
        // One year back and one day on: 15 March 2024 gives 16 March 2023, so the day and month of
        // today are not in the range twice. Without lastYear the start date stays as it is.
        const Date yearBack = ClDate(dateOfDayNumber(g.date)).dateByAddingYears(-1, 0, 1, 0, 0, 0);
        vonDate->setDayNumber(dayNumberOfDate(yearBack));
    }
    bisDate->setDayNumber(g.date);
    settingDates_ = false;
    // Has to precede ok, which hands typ to the caller.
    typ = kPeriodDefined;
    setMatrix();
    ok();
}

void ClZeitraum::alle()
{
    settingDates_ = true;
    vonDate->setDayNumber(0);
    bisDate->setDayNumber(kFirstOpenEndDay);
    settingDates_ = false;
    typ = kPeriodDefined;
    setMatrix();
    ok();
}

void ClZeitraum::ok()
{
    // The caller's variables are filled before the base class finishes the dialog.
    collectData();
    ClDialog::ok();
}

// The addresses are null until the first openZeitraum. The preference is written in any case; with
// the pop-up hidden it gets back the value loaded at opening.
void ClZeitraum::collectData()
{
    if (start_)
        *start_ = vonDate->dayNumber();
    if (end_)
        *end_ = bisDate->dayNumber();
    if (zeitraum_)
        *zeitraum_ = typ;
    if (jahr_)
        *jahr_ = jahrPopup->currentData().toLongLong();
    setPrefValue(QStringLiteral("CalcBestell"), Value(qint64(umsatzPopup->currentIndex())));
}

} // namespace orv
