#pragma once
// The shared date dialog: a date field and a check box to remove the date.

#include "core/ui/ClSmallDialog.h"

#include <QDate>
#include <optional>

class QCheckBox;
class QDateEdit;

namespace orv {

class ClEditDatum : public ClSmallDialog {
    Q_OBJECT
public:
    ClEditDatum();

    QDateEdit *datumField = nullptr;
    QCheckBox *deleteDateCheck = nullptr;

    // The chosen date on OK, nothing on Cancel. After OK the caller asks
    // deleteDate() whether the user wants the date removed.
    std::optional<QDate> open(const QDate &date, const QString &title);
    bool deleteDate() const;
    void changeDeleteDate();
};

} // namespace orv
