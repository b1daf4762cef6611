#pragma once
// The automatic target stock ("SollAuto") of every article from the sales of
// a time window chosen by the preference "SollIntervall": the quantities on
// the invoices dated in the window, or their monthly average. The documents
// add the sales (ArticleDocuments::addTargetStockSales).

#include "core/time/TimeBase.h"

#include <QtGlobal>

namespace orv {

struct SollWindow {
    qint64 start = 0; // first day counted
    qint64 end = 0;   // first day no longer counted
    bool monthlyAverage = false;
};

// The window of an interval value (1..7; anything else counts every sale
// before today) for today's day number.
SollWindow sollWindow(qint64 interval, qint64 today);

// Recomputes "SollAuto" of every article for the preference's interval.
void calcSollAuto();

} // namespace orv
