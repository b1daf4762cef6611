#pragma once
// The supplier invoice imports of the bicycle-trade module: the lists the
// suppliers send of the invoices they wrote to member dealers, as mail
// texts (three formats), a ";"-separated file or an XML file. Every line
// becomes a booking of one import batch; the member is looked up among the
// contacts and a line whose member is missing or whose amount is not
// positive is flagged (`error`, the reason in "PexoBemerk"). Lines that
// cannot be read, or hold a text beyond the limits of core/text/TextLimits.h,
// are reported, never stored as 0, and the lines after
// them are still imported (one spoilt line does not cost the rest of the
// list); a last line without line end is imported like the others. A
// mail line of supplier 81400 needs all ten fields, the unused last one
// too. Qt Core only: the window reads the files and passes their text.

#include <QByteArray>
#include <QString>

namespace orv {

class ClPexo;

enum class PexoMailFormat { Format0 = 0, Format1 = 1, Format3 = 3 };

// The suppliers with an import.
inline constexpr const char *kPexoLief80003 = "80003";
inline constexpr const char *kPexoLief81400 = "81400";
inline constexpr const char *kPexoLief81410 = "81410";
inline constexpr const char *kPexoLief81500 = "81500";
inline constexpr const char *kPexoLief81700 = "81700";
inline constexpr const char *kPexoLief81930 = "81930";

// What an import did: the bookings made; -1 when it did nothing (the
// supplier contact missing, a text that cannot be taken).
struct PexoImportResult {
    int imported = -1;
    QStringList problems; // "Zeile <n>: …", already reported
    QStringList faults;   // member and amount faults, already shown unless quiet
};

// A mail text (no-break spaces count as blanks). quiet: member and amount
// faults are recorded in the bookings but not shown.
PexoImportResult parseSupplierMail(ClPexo &store, PexoMailFormat format, const QString &liefNr, const QString &text,
                                   bool quiet);
// The ";"-separated file of supplier 81410.
PexoImportResult importSupplierCSV(ClPexo &store, const QString &liefNr, const QString &text, bool quiet);
// The XML file of supplier 81700; a document type with entity
// declarations is refused, nothing external is read.
PexoImportResult readPexoXML(ClPexo &store, const QByteArray &xml, bool quiet);

} // namespace orv
