#pragma once
// Turnover, profit and sold pieces are not booked anywhere: they are
// recomputed from the documents on demand. A document's own profit (at
// loading and with its totals), the figures of the articles (and the
// contacts) over a period of days for the lists' "calcGewinn" actions, and
// the sold pieces of the article list's filters. No widgets: the lists ask
// the period and redraw themselves. Figures written: a document's "Gewinn";
// an article's "Umsatz", "Gewinn" and "Verkauft"; a contact's "Umsatz",
// "Gewinn" and "Käufe". Amounts in the firm's main currency.

#include "core/money/Money.h"
#include "core/time/TimeBase.h"

namespace orv {

class ClFaktur;

// Sets the document's "Gewinn" (net sale after line and document discount
// minus net purchase, the other way round for a credit note) and returns
// it. With withContact the document's contact counts one more purchase
// ("Käufe", one less for a credit note) and adds turnover and profit; with
// addToArticles each line's article adds turnover, profit and "Verkauft".
// Amounts are in the firm's main currency.
Amount calcFakturProfit(ClFaktur &store, qint64 fPos, bool withContact, bool addToArticles, bool creditNote);

// Clears the articles' (and with withContacts the contacts') figures and
// adds every live document of the period (both days included): by its
// invoice or credit-note date, with withDeliveryNotes also by its delivery
// date; with the preference "CalcBestell" 1 by its purchase-order date.
void calcSalesStatistics(ClFaktur &store, bool withContacts, DayNumber first, DayNumber last,
                         bool withDeliveryNotes = false);

// The articles' sold pieces for the article list's filters: without
// customerOnly counted from the marked documents; with it turnover, profit
// and pieces of what the customer (its Link) bought on invoices and got back
// on credit notes, of any date. Live documents only.
void calcArticleSales(ClFaktur &store, bool customerOnly, qint64 customerLink);

// Asks the period in the period dialog (the one chosen last, at first the
// current year) and recomputes; the Option key held at the confirmation
// adds the delivery notes. False when the user cancelled: nothing changed.
bool askPeriodSalesStatistics(ClFaktur &store, bool contacts);

} // namespace orv
