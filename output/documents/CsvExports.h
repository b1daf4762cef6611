#pragma once
// The semicolon-separated exports of marked documents: the document list
// for the bookkeeping ("Faktur Export", 14 columns), the shipment file of
// the DHL business customer portal ("DHL Export", 19 columns) and the one
// of the DPD shipping software ("DPD Export", 70 columns). Each is a header
// line and one line per document, every field a placeholder template
// expanded for the document and its contact. Fields are quoted in the
// RFC 4180 way (quotes doubled, a field with a separator or a quote
// quoted, line breaks made spaces), so no value can shift a column.

#include <QList>
#include <QString>

namespace orv {

class ClFaktur;

enum class CsvExportKind { Faktur, Dhl, Dpd };

// The word of the proposed file name ("Faktur", "DHL", "DPD") and the
// format name the messages use ("Faktur Export" ...).
QString csvExportFileWord(CsvExportKind kind);
QString csvExportName(CsvExportKind kind);

// The field as it is written: quoted when asked or when it must be.
QString csvField(const QString &value, bool quoted);

// The whole file text (header line, then one line per document of the
// indexes, in stored order), each line ending with a line feed.
QString csvExportText(CsvExportKind kind, const ClFaktur &store, QList<qint64> documents);

} // namespace orv
