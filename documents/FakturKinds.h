#pragma once
// The kinds of documents (quote to credit note), their default table
// "FormArtArray", the short codes of titles and calendar entries, the kind
// groups the rest of the program asks about, the kind colours and the
// default sub-states of the dunning procedure.

#include "core/record/Value.h"

#include <QString>

namespace orv {

enum FormArt : int {
    kAngebot = 0,
    kAuftrag = 1,
    kBestaetigung = 2,
    kLieferschein = 3,
    kRechnung = 4,
    kErinnerung = 5,
    kMahnung = 6,
    kLetzteMahnung = 7,
    kBestellung = 8,
    kGutschrift = 9,
    kBrief = 10,
    kVorabrechnung = 11,
    kFormArt13 = 12,
    kFormArt14 = 13,
    kFormArtCount = 14,
};

inline bool isValidFormArt(qint64 kind) { return kind >= 0 && kind < kFormArtCount; }
// Invoice and reminders (4-7).
inline bool isInvoiceOrReminder(qint64 kind) { return kind >= kRechnung && kind <= kLetzteMahnung; }
// Purchase side (8, 9): negative in every sum and in the open amount.
inline bool isPurchaseSide(qint64 kind) { return kind == kBestellung || kind == kGutschrift; }
// Open orders of the list's filter (1, 2).
inline bool isOpenOrder(qint64 kind) { return kind == kAuftrag || kind == kBestaetigung; }
// Kinds that ask the customer for payment and so print a payment term:
// invoice, reminders, advance invoice and the two free kinds. A quote, an
// order, its confirmation, a delivery note, a purchase order, a credit
// note (the firm pays) and a letter ask for none.
inline bool asksForPayment(qint64 kind)
{
    return isInvoiceOrReminder(kind) || kind == kVorabrechnung || kind == kFormArt13 || kind == kFormArt14;
}

// The default name of a kind ("Angebot" ...); empty outside 0-13.
QString defaultKindName(int kind);
// Short kind code of document titles ("AG", "RG", ...); for kind 13 "14".
QString kindTitleCode(int kind);
// Code that begins calendar titles ("AN", "ZE", ...); kinds 11-13 use
// their title code.
QString kindCalendarCode(int kind);
// The kind's "Name" in the table, else its default name.
QString kindName(const Array &formArtArray, int kind);

// The 14 default entries {"Name", "Link" = kind + 1}.
Array defaultFormArtArray();
// "Mahnverfahren" 1 ... "Zahlungsunfähig" 4.
Array defaultSubStatusArray();
// "3 Tage", "1 Woche" (no Links).
Array defaultLieferzeitArray();

// The colour of a kind from the preference "FaktColorArray"; null when the
// firm has none for it.
Value kindColor(int kind);

} // namespace orv
