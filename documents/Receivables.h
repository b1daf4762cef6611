#pragma once
// The receivables and liabilities over all open documents (not deleted,
// not done), net and gross in the firm's main currency, each document with
// what is still due on it (less its down payments): delivery notes,
// invoices and reminders are owed to the firm, purchase orders and credit
// notes are owed by it (counted negative). Other kinds are not counted,
// nor is a reminder copied from an invoice, nor a delivery note an invoice
// was made from ("SourceLink" or a merge): the invoice is the receivable.
// Shown by the document list's "Forderungen / Verbindlichkeiten".

#include "core/money/Money.h"

namespace orv {

class ClFaktur;

struct NetGross {
    Amount netto = 0;
    Amount brutto = 0;
    NetGross operator+(const NetGross &o) const { return {netto + o.netto, brutto + o.brutto}; }
};

struct Receivables {
    NetGross lieferscheine, rechnungen, mahnungen; // 0 or more
    NetGross bestellungen, gutschriften;           // 0 or less
    NetGross forderungen() const { return lieferscheine + rechnungen + mahnungen; }
    NetGross verbindlichkeiten() const { return bestellungen + gutschriften; }
    NetGross differenz() const { return forderungen() + verbindlichkeiten(); }
};

Receivables calcReceivables(const ClFaktur &store);

} // namespace orv
