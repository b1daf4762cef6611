#pragma once
// The shared graphical date dialog: a month calendar to pick a day.

#include "core/ui/ClSmallDialog.h"

#include <QDate>
#include <optional>

class QCalendarWidget;

namespace orv {

class ClEditDatumGrafik : public ClSmallDialog {
    Q_OBJECT
public:
    ClEditDatumGrafik();

    QCalendarWidget *datumField = nullptr;

    // The chosen date on OK, nothing on Cancel.
    std::optional<QDate> open(const QDate &date, const QString &title);
};

} // namespace orv
