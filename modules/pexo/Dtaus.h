#pragma once
// The DTAUS payment files of the bicycle-trade module: the marked bookings
// grouped per member (or per member and settlement number), collected by
// direct debit or paid out by transfer in the fixed-width format of the
// German banks (an A record, one C record of two 128-byte segments per
// payment, an E record with the control sums; no line breaks). Qt Core
// only: the save panel comes in as a function.

#include "core/record/Value.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace orv {

class ClPexo;

// The text in the DTAUS character set: upper-case letters, digits, blank,
// "$%&*+,-./"; umlauts spelled out, everything else "*".
QByteArray dtausText(const QString &text);
// Adds the digit text to the 17-digit accumulator, right-aligned, with
// carry; a carry beyond the 17th digit is dropped.
void addDigitString(QByteArray &sum17, const QByteArray &digits);

// A bank code has exactly 8 digits, an account number 1 to 10.
bool isDtausBankCode(const QString &text);
bool isDtausAccount(const QString &text);

// The sender: the firm as account holder (settings "PexoDTAUSName",
// "PexoDTAUSBLZ", "PexoDTAUSKonto").
struct DtausSender {
    QString name;
    QString blz;
    QString konto;
    static DtausSender fromPrefs();
};

// Asked for each file: the panel title, the answer a path or nothing (cancel).
using DtausFileChooser = std::function<std::optional<QString>(const QString &title)>;

// The run over the marked bookings of the store: a marked booking already
// collected (in an earlier file, or paid by the member) is named and left
// out, the user asked first; then it checks every member and
// supplier and the bank data first (a refusal shows its message and
// writes nothing), groups the bookings, then writes the debit files of
// kind 0 and 1 and the credit file, each only when it has a payment. The
// bookings of a file become collected (paid, in DTAUS, dated today) once
// that file is written and closed; groups that sum to 0 once the whole
// run succeeded. 0, or -1 after the message or a cancelled panel (files
// written before stay, with their bookings collected).
int makeDTAUSFiles(ClPexo &store, const DtausSender &sender, const DtausFileChooser &choose);

// The bookings ready for collection: open, statement printed at least 3
// days ago, not yet in a DTAUS file, value date not after today, to be
// collected, and a member contact with "Einzugsart" 1 or 2.
bool pexoReadyForDtaus(const ClPexo &store, qint64 index);

} // namespace orv
