/*
 * Gives the general condition dialog five contact fields and, in the same order, their input
 * kinds: three values, then two dates.
 */
#include "contacts/ui/ClEditPersCondition.h"

namespace orv {

ClEditPersCondition::ClEditPersCondition(QWidget *parent) : ClEditCondition(QStringLiteral("EditPersCondition"), parent)
{
    setFields({QStringLiteral("Umsatz"), QStringLiteral("Gewinn"), QStringLiteral("PLZ"), QStringLiteral("Rech.-Datum"),
               QStringLiteral("Erinnerung")},
              {ValueField, ValueField, ValueField, DateField, DateField});
}

} // namespace orv
