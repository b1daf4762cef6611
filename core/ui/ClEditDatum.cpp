/*
 * Asks for a day in a modal dialog that is reused between calls, so open() resets the field and
 * the check box each time. Ticking the box hides the date field but leaves its value alone.
 */
#include "core/ui/ClEditDatum.h"

#include "platform/Clock.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDateTime>
#include <QVBoxLayout>

namespace orv {

ClEditDatum::ClEditDatum() : ClSmallDialog(QStringLiteral("EditDatum"))
{
    dropInputAtStop(QStringLiteral("wählt nur den Tag einer Aktion für die Markierten; ein Stopp startet sie nicht"));
    datumField = new QDateEdit(window());
    datumField->setObjectName(QStringLiteral("datumField"));
    datumField->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    datumField->setCalendarPopup(true);
    deleteDateCheck = new QCheckBox(QStringLiteral("Datum löschen"), window());
    deleteDateCheck->setObjectName(QStringLiteral("deleteDateCheck"));
    fields()->addWidget(datumField);
    fields()->addWidget(deleteDateCheck);
    connect(deleteDateCheck, &QCheckBox::toggled, this, &ClEditDatum::changeDeleteDate);
}

std::optional<QDate> ClEditDatum::open(const QDate &date, const QString &title)
{
    window()->setWindowTitle(title);
    // An invalid date starts the dialog at today, taken from the platform clock in local time.
    datumField->setDate(date.isValid() ? date : QDateTime::fromMSecsSinceEpoch(platform::clock().wallMs()).date());
    deleteDateCheck->setChecked(false);
    // toggled fires only on a change, so the field's visibility is also set directly here.
    changeDeleteDate();
    if (!runModal())
        return std::nullopt;
    // A date comes back even when the box is ticked, so a result alone does not mean the date is
    // to be kept.
    return datumField->date();
}

bool ClEditDatum::deleteDate() const { return deleteDateCheck->isChecked(); }

void ClEditDatum::changeDeleteDate() { datumField->setVisible(!deleteDateCheck->isChecked()); }

} // namespace orv
