#pragma once
// One file of the order import: read as text (encoding detected), then
// handed to the parser of the run's mode. The settings "OrderImportFormat"
// (what an order file is: 1 print-shop XML, 2 sales report, 3 the shop's
// order service) and the document list's refresh decide the rest.

#include "documents/import/OrderImportState.h"

#include <QByteArray>
#include <QString>

namespace orv {

// 0, or -1 when the file cannot be read (after the reader's box).
int importOrderFile(OrderImportState &state, const QString &path, int mode);

// The shop service's answer (or a saved one) through the shop-service
// parser; true when it was read without an error.
bool importShopServiceXml(OrderImportState &state, const QByteArray &data);

// After a run: what it could not take as it stood in one box (and the
// protocol), the protocol closed and trimmed, the lists recomputed.
void finishOrderImport(OrderImportState &state);

} // namespace orv
