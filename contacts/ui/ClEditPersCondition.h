#pragma once
// The condition dialog of a contact group: the contact values a condition
// can test (turnover, profit, postcode, invoice date, reminder). The
// contact list evaluates the condition (checkPersCondition).

#include "framework/ui/ClEditCondition.h"

namespace orv {

class ClEditPersCondition : public ClEditCondition {
    Q_OBJECT
public:
    explicit ClEditPersCondition(QWidget *parent = nullptr);
};

} // namespace orv
