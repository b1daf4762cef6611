// Feeds arbitrary bytes to the three order XML readers (print shop, shop
// service, Strato; the first byte picks one): every order handed on has
// its addresses and an item list of dictionaries and no text beyond the
// limits of outside texts (two one-line values at most where the reader
// joins them, the remark a free text), every order left out is named by
// its line, and the run ends.
#include "core/record/Accessors.h"
#include "core/text/TextLimits.h"
#include "documents/import/ClImportBrackmorrantXML.h"
#include "documents/import/ClImportPramselXML.h"
#include "documents/import/ClImportStratoXML.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace orv;

namespace {

// Whether every text in the value (dictionaries and arrays walked) keeps
// to the limits; the key names the text's own limit.
bool withinLimits(const Value &value, const QString &key)
{
    switch (value.kind()) {
    case Value::Kind::String: {
        const qsizetype limit = key == QLatin1String("Remark") ? kMaxInputLongText : 2 * kMaxInputText + 1;
        return value.toString().size() <= limit;
    }
    case Value::Kind::Dict: {
        const Dict dic = value.toDict();
        for (const QString &k : dic.keys())
            if (!withinLimits(dicObject(dic, k), k))
                return false;
        return true;
    }
    case Value::Kind::Array:
        for (const Value &v : value.toArray().items())
            if (!withinLimits(v, QString()))
                return false;
        return true;
    default: return true;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::setUpOnce();
    if (size < 1)
        return 0;
    std::unique_ptr<ClParseXMLBase> parser;
    switch (data[0] % 3) {
    case 0: parser = std::make_unique<ClImportPramselXML>(); break;
    case 1: parser = std::make_unique<ClImportBrackmorrantXML>(); break;
    default: parser = std::make_unique<ClImportStratoXML>(); break;
    }
    parser->orderRefused = [](const QString &why) {
        if (!why.startsWith(QLatin1String("Zeile ")) || !why.contains(QStringLiteral(" Zeichen, höchstens ")))
            abort();
    };
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    parser->parseXML(bytes, [](const Dict &order) {
        if (!order || !dicDic(order, QStringLiteral("AdrDic")) || !dicDic(order, QStringLiteral("LieferDic")))
            abort();
        for (const Value &v : dicArray(order, QStringLiteral("ArtikelArray")).items())
            if (!v.toDict())
                abort();
        if (!withinLimits(Value(order), QString()))
            abort();
    });
    return 0;
}
