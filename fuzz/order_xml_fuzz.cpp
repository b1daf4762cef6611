// Feeds arbitrary bytes to the three order XML readers (print shop, shop
// service, Strato; the first byte picks one): every order handed on has
// its addresses and an item list of dictionaries, and the run ends.
#include "core/record/Accessors.h"
#include "documents/import/ClImportBrackmorrantXML.h"
#include "documents/import/ClImportPramselXML.h"
#include "documents/import/ClImportStratoXML.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace orv;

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
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    parser->parseXML(bytes, [](const Dict &order) {
        if (!order || !dicDic(order, QStringLiteral("AdrDic")) || !dicDic(order, QStringLiteral("LieferDic")))
            abort();
        for (const Value &v : dicArray(order, QStringLiteral("ArtikelArray")).items())
            if (!v.toDict())
                abort();
    });
    return 0;
}
