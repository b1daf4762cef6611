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

// The sender line and the footer join the owner's parts that are there:
// no separator or label is left of an empty part; the footer's tax
// numbers and bank have a line of their own.
TEST_F(EngineTest, SenderAndFooterLinesLeaveOutEmptyParts)
{
    const auto owner = [](const char *firm, const char *street, const char *tel, const char *steuer) {
        setPrefValue(QStringLiteral("OwnerFirma"), Value(QString::fromUtf8(firm)));
        setPrefValue(QStringLiteral("OwnerStreet"), Value(QString::fromUtf8(street)));
        setPrefValue(QStringLiteral("OwnerTel"), Value(QString::fromUtf8(tel)));
        setPrefValue(QStringLiteral("OwnerSteuer"), Value(QString::fromUtf8(steuer)));
    };
    setPrefValue(QStringLiteral("OwnerOrt"), Value(QStringLiteral("28195 Bremen")));
    setPrefValue(QStringLiteral("OwnerEmail"), Value(QStringLiteral("info@muster.example")));
    owner("Muster GmbH", "Am Markt 5", "0421 1", "60/1");
    EXPECT_EQ(expand(QStringLiteral("<LABSENDER>")), QStringLiteral("Muster GmbH · Am Markt 5 · 28195 Bremen"));
    EXPECT_EQ(expand(QStringLiteral("<LFUSSZEILE>")),
              QStringLiteral("Muster GmbH · Am Markt 5 · 28195 Bremen · Tel. 0421 1 · info@muster.example"));
    EXPECT_EQ(expand(QStringLiteral("<LSTEUERZEILE>")), QStringLiteral("Steuernummer 60/1"));
    setPrefValue(QStringLiteral("XRechUmstID"), Value(QStringLiteral("DE123456789")));
    EXPECT_EQ(expand(QStringLiteral("<LSTEUERZEILE>")), QStringLiteral("Steuernummer 60/1 · USt-IdNr. DE123456789"));
    setPrefValue(QStringLiteral("XRechUmstID"), Value(QString()));
    owner("", "", "", "");
    EXPECT_EQ(expand(QStringLiteral("<LABSENDER>")), QStringLiteral("28195 Bremen"));
    EXPECT_EQ(expand(QStringLiteral("<LFUSSZEILE>")), QStringLiteral("28195 Bremen · info@muster.example"));
    EXPECT_EQ(expand(QStringLiteral("<LSTEUERZEILE>")), QString());
    setPrefValue(QStringLiteral("OwnerNachname"), Value(QStringLiteral("Muster")));
    EXPECT_EQ(expand(QStringLiteral("<LABSENDER,,10>")), QStringLiteral("Muster · 2")) << "a length limit applies";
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
        {"<SUMMENZEILE>", "0,00"}, // the prefix is the name, the letters after it run on to its ">"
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
