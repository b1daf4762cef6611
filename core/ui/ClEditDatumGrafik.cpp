/*
 * Lets the user pick a day in a month calendar, run as a modal dialog that open() loads afresh on
 * each call.
 */
#include "core/ui/ClEditDatumGrafik.h"

#include "platform/Clock.h"

#include <QCalendarWidget>
#include <QDateTime>
#include <QVBoxLayout>

namespace orv {

ClEditDatumGrafik::ClEditDatumGrafik() : ClSmallDialog(QStringLiteral("EditDatumGrafik"))
{
    datumField = new QCalendarWidget(window());
    datumField->setObjectName(QStringLiteral("datumField"));
    datumField->setFirstDayOfWeek(Qt::Monday);
    datumField->setGridVisible(true);
    fields()->addWidget(datumField);
    // Enter on a day activates it as well and closes the dialog the same way.
    connect(datumField, &QCalendarWidget::activated, window(), &QDialog::accept); // double click picks
}

std::optional<QDate> ClEditDatumGrafik::open(const QDate &date, const QString &title)
{
    window()->setWindowTitle(title);
    // An invalid date would give the calendar no day to select, so today by the platform clock
    // stands in.
    datumField->setSelectedDate(date.isValid() ? date
                                               : QDateTime::fromMSecsSinceEpoch(platform::clock().wallMs()).date());
    if (!runModal())
        return std::nullopt;
    return datumField->selectedDate();
}

} // namespace orv
