#pragma once
// The clearing file of a book trader for the book-trade clearing house: the
// marked invoices and credit notes not yet exported, one fixed-width detail
// line (80 characters) per VAT slot with a gross sum, behind one header
// line (95 characters) with the totals. Lines end in CR LF. Built whole
// before anything is written or flagged: a value wider than its column
// (a member number that is not five digits, an amount too large for its
// field) refuses the whole file, so the columns never shift. Columns are
// bytes of the file's encoding (UTF-8): a sender name with umlauts takes
// more bytes than characters.

#include "core/money/Money.h"
#include "core/time/TimeBase.h"

#include <QList>
#include <QString>

namespace orv {

class ClFaktur;

inline constexpr int kBagNameBytes = 13;
inline constexpr int kBagTelephoneBytes = 15;

struct BagSender {
    QString memberNumber; // setting "BAGMitgliedsNr": five digits
    QString name;         // setting "BAGName": up to 13 bytes in UTF-8
    QString telephone;    // setting "BAGTelefon": up to 15 bytes in UTF-8
};
BagSender bagSenderFromPrefs();
// What keeps the sender data out of a clearing file, for the box; empty
// when they fit.
QString bagSenderProblem(const BagSender &sender);
// The same with the setting it concerns, for the settings page.
struct BagSenderFault {
    QString key;
    QString reason;
};
BagSenderFault bagSenderFault(const BagSender &sender);

struct BagClearingFile {
    QString text;           // header and detail lines, each ended by CR LF
    QList<qint64> exported; // the documents to flag once the file is written
    qint64 detailLines = 0; // invoice and credit-note lines together
    QString error;          // why nothing may be written (for the box)
};

BagClearingFile buildBagClearing(const ClFaktur &store, const BagSender &sender, DayNumber today);

} // namespace orv
