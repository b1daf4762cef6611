// Feeds arbitrary bytes, read as code page 850, to the Datanorm import of a
// supplier's articles (records A, B and P): whatever the file, every article
// it makes or changes is the supplier's, and none keeps a text beyond the
// limits of an imported text (core/text/TextLimits.h); a line with a longer
// field is refused instead.
#include "articles/ArtikelImport.h"
#include "articles/ArtikelRecord.h"
#include "articles/ClArtikel.h"
#include "contacts/ClPerson.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/recordfile/StoreDesc.h"
#include "core/text/TextEncoding.h"
#include "core/text/TextLimits.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>

using namespace orv;

namespace {

constexpr qint64 kSupplier = 42;

void setUpFirm()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    prefs = Dict::make();
    secData = Dict::make();
    firmState.vatTable = {0, 700, 1900, 0, 0, 0, 0};
    ClPerson::adr4c()->setData(Array::make());
}

// The name is the A record's two short texts with "/" between them.
bool textsFit(const Dict &a)
{
    const QString texts[] = {dicString(a, artkey::kNr), getLiefString(a, 0, artkey::kBestellNr),
                             dicString(a, QStringLiteral("ArtkllEinheit")), dicString(a, QStringLiteral("ArtklEAN"))};
    for (const QString &t : texts)
        if (t.size() > kMaxInputText)
            return false;
    return dicString(a, artkey::kBezeich).size() <= 2 * kMaxInputText + 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::setUpOnce();
    setUpFirm();
    resetStoreTable();
    iniArtikelStore();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    importDatanorm(decodeText(bytes, TextEncoding::Cp850), kSupplier);
    for (const Value &v : ClArtikel::adr4c()->data().items()) {
        const Dict a = v.toDict();
        if (getLiefLong(a, 0, artkey::kLiefLink) != kSupplier || !textsFit(a))
            abort();
    }
    return 0;
}
