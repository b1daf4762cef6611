// The providers' name tables and the general provider's values.
#include "core/Globals.h"
#include "core/record/PrefAccessors.h"
#include "output/engine/VarOptions.h"
#include "tests/output/engine/ProviderShadows.h"
#include "tests/output/engine/EngineFixture.h"

using namespace orv;
using orv::test::EngineTest;

// Names are tested in table order as prefixes: a name that an earlier name
// of the same table begins with can never be reached.
TEST(ProviderTables, NoNameIsHiddenByAnEarlierPrefix)
{
    test::expectNoHiddenNames();
}

TEST_F(EngineTest, GeneralValues)
{
    setPrefValue(QStringLiteral("OwnerVorname"), Value(QStringLiteral("Erika")));
    setPrefValue(QStringLiteral("OwnerNachname"), Value(QStringLiteral("Muster")));
    setPrefValue(QStringLiteral("OwnerZusatz"), Value(QStringLiteral("Werkstatt")));
    firmState.vatTable = {0, 700, 1900, 1600, 0, 0, 0};
    o.listSum = 123456;
    o.listPos = 7;
    const struct {
        QString row;
        QString text;
    } cases[] = {
        {"<LNAME1>", "Erika Muster"},
        {"<LNAME2>", "Werkstatt"},
        {"<SEITE>/<FOLGESEITE>/<VORSEITE>", "1/2/0"},
        {"<MWSTSATZ1,,1>", "7,0"},
        {"<MWSTSATZ2>", "19"},
        {"<MWSTSATZX>", "<MWSTSATZX>"},
        {"<SYM> <ISYM>", "€ CHF"},
        {"<SUMMENZEILE>", "0,00ZEILE>"}, // the prefix is the name, "N" its closer
        {"<LISTSUMME> <LISTPOS>", "1.234,56 7"},
        {"<LINESZOLL=8>x", "x"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(expand(c.row), c.text) << c.row.toStdString();
    EXPECT_DOUBLE_EQ(o.linesPerInch, 8.0);
    o.context.vatSlot = 3;
    EXPECT_EQ(expand(QStringLiteral("<MWSTSATZX,,0>")), QStringLiteral("16"));

    setPrefValue(QStringLiteral("OwnerFirma"), Value(QStringLiteral("Muster GmbH")));
    EXPECT_EQ(expand(QStringLiteral("<LNAME1>, <LNAME2>")), QStringLiteral("Muster GmbH, Erika Muster"));
}
