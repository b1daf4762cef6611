#include "articles/SupplierWebsite.h"

#include <gtest/gtest.h>

using namespace orv;

TEST(SupplierWebsite, AddressesAreBuiltFromCheckedAndEncodedParts)
{
    const struct {
        const char *site, *nr, *url;
    } cases[] = {
        {"www.lieferant.de", "A-100", "http://www.lieferant.de/artd/?A-100"},
        {"https://shop.example.com/", "12 34", "https://shop.example.com/artd/?12%2034"},
        {"shop.example.com/de/?x=1#top", "7", "http://shop.example.com/de/artd/?7"},
        // An order number cannot add parameters, a fragment or a path.
        {"shop.example.com", "1&admin=1#x/../y", "http://shop.example.com/artd/?1%26admin%3D1%23x%2F..%2Fy"},
        // Only web addresses with a host and without a login are opened.
        {"file:///etc/passwd", "1", nullptr},
        {"javascript:alert(1)", "1", nullptr},
        {"http://user:pw@shop.example.com", "1", nullptr},
        {"   ", "1", nullptr},
    };
    for (const auto &c : cases) {
        const std::optional<QUrl> url = supplierArticleUrl(QString::fromUtf8(c.site), QString::fromUtf8(c.nr));
        if (!c.url) {
            EXPECT_FALSE(url) << c.site;
            continue;
        }
        ASSERT_TRUE(url) << c.site;
        EXPECT_EQ(url->toString(QUrl::FullyEncoded), QString::fromUtf8(c.url)) << c.site;
    }
}
