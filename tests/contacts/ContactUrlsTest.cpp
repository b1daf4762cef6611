/*
 * Checks the mailto and map links built from contact fields by comparing fully encoded urls, where
 * a wrongly escaped character shows, and by making sure that refused input gives no url.
 */
#include "contacts/ContactUrls.h"

#include <gtest/gtest.h>

using namespace orv;

TEST(ContactUrls, MailtoTakesCleanAddressesAndRefusesAddedParts)
{
    const struct {
        const char *field;
        const char *url; // empty: refused
        const char *error;
    } cases[] = {
        {" hans@meier.de\n", "mailto:hans@meier.de", ""},
        {"a@b.de, c@d.de", "mailto:a@b.de,c@d.de", ""},
        {"", "", "nicht eingetragen"},
        {" \t", "", "nicht eingetragen"},
        {"x@y.de?bcc=z@w.de", "", "unzulässige Zeichen"},
        {"x@y.de&cc=z@w.de", "", "unzulässige Zeichen"},
        {"x@y.de#frag", "", "unzulässige Zeichen"},
        {"x@y.de%0Abcc:z@w.de", "", "unzulässige Zeichen"},
        {"x@y.de\nbcc:z@w.de", "", "unzulässige Zeichen"},
        {"kein-at-zeichen", "", "unzulässige Zeichen"},
    };
    for (const auto &c : cases) {
        const UrlResult r = mailtoUrl(QString::fromUtf8(c.field));
        if (*c.url) {
            // Ends the test at a missing url, since the next line dereferences it.
            ASSERT_TRUE(r.url) << c.field;
            EXPECT_EQ(r.url->toString(QUrl::FullyEncoded), QString::fromUtf8(c.url)) << c.field;
        } else {
            EXPECT_FALSE(r.url) << c.field;
            EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.error))) << c.field << " " << qPrintable(r.error);
        }
    }
}

TEST(ContactUrls, MapSearchEncodesEveryPart)
{
    // The "&", "#", "?" and "=" are in the input on purpose: left as they are, "&" would start a
    // new query parameter and "#2" would become the fragment. They must come back as %26, %23, %3F
    // and %3D, with each space as "+".
    const UrlResult r = mapUrl(QStringLiteral("https://maps.example.org"), QStringLiteral("Haupt & Neben Str. 5#2"),
                               QStringLiteral("Bad Homburg"), QStringLiteral("61348"), QStringLiteral("DE?x=1"));
    ASSERT_TRUE(r.url);
    EXPECT_EQ(
        r.url->toString(QUrl::FullyEncoded),
        QStringLiteral("https://maps.example.org/maps?q=Haupt+%26+Neben+Str.+5%232,Bad+Homburg,61348+DE%3Fx%3D1"));
    EXPECT_EQ(r.url->host(), QStringLiteral("maps.example.org"));
    // A base without a scheme is refused just like a script or file one, even if its host name is
    // the one accepted above.
    for (const char *bad : {"", "javascript:alert(1)", "file:///etc/passwd", "maps.example.org"})
        EXPECT_FALSE(mapUrl(QString::fromUtf8(bad), {}, {}, {}, {}).url) << bad;
}
