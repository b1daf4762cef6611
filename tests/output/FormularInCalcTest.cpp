/*
 * Checks that an error box raised during a calculation redraws the table being calculated, and
 * that one raised outside a calculation redraws nothing.
 */
#include "output/FormularInCalc.h"
#include "core/boxes/Boxes.h"
#include "tests/support/TestPrompter.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {
struct CountingTable : FormularTable {
    int redraws = 0;
    void redrawTable() override { ++redraws; }
};
} // namespace

TEST(FormularInCalc, ErrorBoxRedrawsTheDocumentBeingCalculatedFirst)
{
    setErrorBoxRedrawHook(&redrawFormularInCalc);
    CountingTable table;
    test::TestPrompter p;
    p.expect(QStringLiteral("ohne"), QStringLiteral("OK"));
    p.expect(QStringLiteral("mitten"), QStringLiteral("OK"));
    errorBox(QStringLiteral("ohne Rechnung"));
    EXPECT_EQ(table.redraws, 0);
    {
        // The table is registered only for the life of this scope; after the closing brace
        // formularInCalc() is null again.
        FormularCalcScope calc(&table);
        EXPECT_EQ(formularInCalc(), &table);
        errorBox(QStringLiteral("mitten in der Rechnung"));
    }
    EXPECT_EQ(formularInCalc(), nullptr);
    EXPECT_EQ(table.redraws, 1);
    // Clears the hook so that it does not stay set for later tests.
    setErrorBoxRedrawHook({});
}
