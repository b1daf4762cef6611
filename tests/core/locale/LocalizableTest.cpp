#include "core/locale/Localizable.h"

#include <gtest/gtest.h>

using namespace orv;

TEST(Localizable, KnownTextIsTranslatedUnknownStaysAsItIs)
{
    EXPECT_EQ(localized("Approx. %.0f seconds"), QStringLiteral("Noch etwa %.0f Sekunden"));
    EXPECT_EQ(localized("Kein Eintrag vorhanden"), QStringLiteral("Kein Eintrag vorhanden"));
    EXPECT_EQ(localized(QString()), QString());
}
