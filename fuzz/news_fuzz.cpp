// Feeds arbitrary bytes to the reader of the manufacturer's news: it ends
// without a sanitizer report, however the elements nest.
#include "desktop/update/ClParseXML.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>

using namespace orv;

namespace {

struct Counting final : NewsActions {
    void showNews(const QString &) override { ++shown; }
    void switchToReadOnly() override { ++actions; }
    void quitForNews() override { ++actions; }
    int shown = 0;
    int actions = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::setUpOnce();
    Counting counting;
    ClParseXML news(0x0F050001, counting);
    news.parseXML(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
