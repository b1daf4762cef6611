#include "documents/import/OrderImport.h"

#include "documents/ClFaktur.h"

#include "core/files/TextFile.h"
#include "core/log/MessageList.h"
#include "core/log/Protocol.h"
#include "core/record/PrefAccessors.h"
#include "core/text/Format.h"
#include "core/text/ImportFields.h"
#include "documents/import/ClImportBrackmorrantXML.h"
#include "documents/import/ClImportPramselXML.h"
#include "documents/import/ClImportStratoXML.h"
#include "documents/import/OrderDocuments.h"
#include "documents/import/OrderImportHooks.h"
#include "documents/import/OrderTextImports.h"

#include <QFile>
#include <QFileInfo>

namespace orv {

namespace {

// Reads the document with the parser, order by order, as long as the run
// is not cancelled. A file read to its end without a single order in it
// is said: it was most likely of another kind. (The shop service, name
// empty, answers without orders when there are no new ones.)
bool parseOrders(ClParseXMLBase &&parser, OrderImportState &state, const QByteArray &data, const QString &name)
{
    qint64 orders = 0;
    parser.progress = [&state](qint64 done, qint64 whole) { return state.advance(done, whole); };
    parser.orderRefused = [&state, &orders](const QString &why) {
        ++orders;
        state.problems << why;
    };
    const bool read = parser.parseXML(data, [&state, &orders](const Dict &order) {
        ++orders;
        createDocumentFromOrder(state, order);
    });
    if (read && orders == 0 && !state.cancelled && !name.isEmpty())
        state.problems << fmt("Die Datei „%@“ enthält keinen Auftrag, der gelesen werden kann.", name);
    return read;
}

} // namespace

int importOrderFile(OrderImportState &state, const QString &path, int mode)
{
    state.mode = mode;
    QString text = readText(path, std::nullopt);
    if (text.isNull())
        return -1;
    text.replace(QChar(0x00A0), u' ');
    protocolLog("\n* * * * * * * * * * * * * Import %@ * * * * * * * * * * * * *", QFileInfo(path).fileName());
    const qint64 format = prefLong(QStringLiteral("OrderImportFormat"), 0);
    if (mode == kImportOrderFile && format == 1) {
        state.source = OrderSource::PrintShop;
        parseOrders(ClImportPramselXML(), state, text.toUtf8(), QFileInfo(path).fileName());
    } else if (mode == kImportOrderFile && format == 2) {
        state.mode = kImportSalesReport;
        state.source = OrderSource::SalesReport;
        if (const std::optional<Dict> order = readSalesReport(state, text))
            createDocumentFromOrder(state, *order);
    } else if (mode == kImportMarketplace) {
        state.source = OrderSource::Marketplace;
        if (const std::optional<Dict> order = readShopCsv(state, text))
            createDocumentFromOrder(state, *order);
    } else if (mode == kImportStrato) {
        state.source = OrderSource::Strato;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        parseOrders(ClImportStratoXML(), state, file.readAll(), QFileInfo(path).fileName());
    }
    return 0;
}

bool importShopServiceXml(OrderImportState &state, const QByteArray &data)
{
    state.mode = kImportOrderFile;
    state.source = OrderSource::ShopService;
    return parseOrders(ClImportBrackmorrantXML(), state, data, QString());
}

void finishOrderImport(OrderImportState &state)
{
    for (const QString &p : std::as_const(state.problems))
        protocolError("%@", p);
    reportList(QStringLiteral("Beim Import der Aufträge ist aufgefallen:"), state.problems);
    state.problems.clear();
    if (state.cancelled)
        errList(fmt("Import abgebrochen: %@ übernommen, der Auftrag in Arbeit nicht.",
                    state.documentsMade == 1 ? QStringLiteral("1 Auftrag wurde")
                                             : fmt("%ld Aufträge wurden", qint64(state.documentsMade))),
                MessageColor::Red);
    protocolRollover();
    // The new documents take their place in the order at the next timer
    // step, before the lists show them.
    if (ClFaktur *store = ClFaktur::adr4c())
        store->sortDelay = 1;
    if (orderImportHooks().refreshLists)
        orderImportHooks().refreshLists();
}

} // namespace orv
