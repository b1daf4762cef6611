// Writes the demo data files of a new firm (those the data-file table
// marks for it) from their readable JSON source with the program's own
// stores and record-file writer, with the default print formats from the
// RTF sources in "Formate" beside the JSON source, and the letterhead
// "Firmen_Logo.pdf". Runs at build time:
//   orv_demo_writer <source.json> <output folder>

#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/DefaultChart.h"
#include "contacts/ClPerson.h"
#include "controller/DataFiles.h"
#include "core/Globals.h"
#include "core/money/VatTable.h"
#include "core/record/Accessors.h"
#include "core/recordfile/StoreFile.h"
#include "demo/DemoDocuments.h"
#include "demo/DemoFormats.h"
#include "documents/ClFaktur.h"
#include "framework/FirmStores.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

using namespace orv;

namespace {

// A JSON array under a key ending in "IdxSet" is an index set (group Links).
Value jsonValue(const QString &key, const QJsonValue &v)
{
    if (key.endsWith(QLatin1String("IdxSet")) && v.isArray()) {
        const IndexSet set = IndexSet::make();
        for (const QJsonValue &e : v.toArray())
            set.add(quint64(e.toInteger()));
        return Value(set);
    }
    switch (v.type()) {
    case QJsonValue::Bool: return Value(v.toBool());
    case QJsonValue::Double: {
        const double d = v.toDouble();
        if (d == double(qint64(d)))
            return Value(qint64(d));
        return Value(d);
    }
    case QJsonValue::String: return Value(v.toString());
    case QJsonValue::Array: {
        Array a = Array::make();
        for (const QJsonValue &e : v.toArray())
            a.append(jsonValue(QString(), e));
        return Value(a);
    }
    case QJsonValue::Object: {
        Dict d = Dict::make();
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            d.insert(it.key(), jsonValue(it.key(), it.value()));
        return Value(d);
    }
    default: return Value();
    }
}

} // namespace

namespace orv {

Value fromJson(const QJsonValue &v) { return jsonValue(QString(), v); }

} // namespace orv

namespace {

void merge(const Dict &root, const QJsonObject &source)
{
    for (auto it = source.begin(); it != source.end(); ++it)
        root.insert(it.key(), jsonValue(it.key(), it.value()));
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv); // the letterhead draws text
    if (argc != 3) {
        std::fprintf(stderr, "usage: orv_demo_writer <source.json> <output folder>\n");
        return 2;
    }
    initGlobals();
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(source.readAll(), &error);
    if (!doc.isObject()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(error.errorString()));
        return 1;
    }
    const QJsonObject all = doc.object();
    const QString out = QDir(QString::fromLocal8Bit(argv[2])).absolutePath() + u'/';
    QDir().mkpath(out);

    replaceFirmStores();
    setUpFirmStores();
    for (const DataFile &f : dataFiles())
        f.store()->markNew();
    // The documents' records are made from their list "Belege".
    QJsonObject documents = all.value(QStringLiteral("Fakturierung")).toObject();
    const QJsonArray demoDocuments = documents.take(QStringLiteral("Belege")).toArray();
    for (const DataFile &f : dataFiles())
        if (f.demo && f.fileName() != QStringLiteral("Fakturierung"))
            merge(f.store()->baseDic(), all.value(f.fileName()).toObject());
    merge(ClFaktur::adr4c()->baseDic(), documents);
    // The lists of the bookkeeping file take the arrays the source gave.
    ClBuchung::adr4c()->adoptRoot(ClBuchung::adr4c()->baseDic());
    addDefaultChart();
    ClBuchung::adr4c()->markConverted();
    const QString formats = QFileInfo(QString::fromLocal8Bit(argv[1])).absolutePath() + QStringLiteral("/Formate");
    QString missing;
    if (!addDefaultDocumentFormat(ClFaktur::adr4c()->baseDic(), formats, &missing)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(missing));
        return 1;
    }
    for (const DataFile &f : dataFiles())
        if (f.demo && !addDefaultListFormats(f.store()->baseDic(), f.fileName(), formats, &missing)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(missing));
            return 1;
        }
    ClFaktur::adr4c()->setData(dicArray(ClFaktur::adr4c()->baseDic(), QStringLiteral("FakturArray")));
    // A new firm's VAT rates, which the documents' totals are computed with.
    firmState.vatTable = kDefaultVatRates;
    if (!addDemoDocuments(demoDocuments)) {
        std::fprintf(stderr, "%s: a demo document could not be made\n", argv[1]);
        return 1;
    }
    ClFaktur::adr4c()->clean(true);
    // The program keeps its contacts in their list's order; a demo file in
    // the source's order would make the list jump at its first re-sort.
    ClPerson *persons = ClPerson::adr4c();
    persons->sortData(persons->sortKey(), persons->sortAscending());

    bool ok = true;
    for (const DataFile &f : dataFiles()) {
        if (!f.demo)
            continue;
        RecordStore *store = f.store();
        const auto blocks = store->saveBlocks(true);
        ok = ok && blocks && saveStoreFile(out + f.fileName(), *blocks, store->baseDic(), false) == 0;
    }
    if (!ok)
        return 1;
    if (!copyListFormats(formats, out, &missing)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(missing));
        return 1;
    }
    // The demo firm's owner, taken into the preferences of a new demo firm.
    QFile owner(out + QStringLiteral("Inhaber.json"));
    if (!owner.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        owner.write(QJsonDocument(all.value(QStringLiteral("Inhaber")).toObject()).toJson()) < 0)
        return 1;
    owner.close();
    return writeLetterhead(out + QStringLiteral("Firmen_Logo.pdf")) ? 0 : 1;
}
