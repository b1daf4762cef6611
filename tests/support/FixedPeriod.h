#pragma once
// A period dialog for one test: answers every question with the same
// period (or cancels), counts the questions and is removed again when it
// goes out of scope.

#include "core/time/Period.h"

namespace orv::test {

class FixedPeriod : public PeriodDialog {
public:
    FixedPeriod(qint64 start, qint64 end, bool confirm = true) : start_(start), end_(end), confirm_(confirm)
    {
        setPeriodDialog(this);
    }
    ~FixedPeriod() override { setPeriodDialog(nullptr); }
    FixedPeriod(const FixedPeriod &) = delete;
    FixedPeriod &operator=(const FixedPeriod &) = delete;

    int openZeitraum(qint64 &start, qint64 &end, qint64 &, qint64 &, bool, bool gewinnPopup, QObject *) override
    {
        ++calls;
        revenuePopup = gewinnPopup;
        start = start_;
        end = end_;
        return confirm_ ? 0 : 1;
    }
    int calls = 0;
    bool revenuePopup = false; // the dialog offered invoices or purchase orders

private:
    qint64 start_, end_;
    bool confirm_;
};

} // namespace orv::test
