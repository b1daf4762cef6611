// The contact list sorted by a click on its name column puts names in the
// order a German reader looks them up: "Bäckerei" before "Becker",
// "Bürobedarf" after it, never at the end behind "Z".

#include "contacts/PersonAccessors.h"
#include "contacts/ui/ClPersonList.h"
#include "framework/ui/ListTableModel.h"
#include "tests/app/AppFixture.h"

#include <QHeaderView>
#include <QTest>

using namespace orv;
using namespace orv::test;

// The expected order is checked on five names by their positions in the displayed list, so other
// contacts may stand between them.
TEST_F(AppTest, AClickOnTheNameColumnSortsInGermanOrder)
{
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *contacts = visibleWindow<ClPersonList>();
    ASSERT_NE(contacts, nullptr);
    // The column is found by its ident rather than a fixed position; -1 remains when no column
    // carries it, and the assertion below then ends the test before the click.
    int column = -1;
    for (int c = 0; c < contacts->model()->columnCount(); ++c)
        if (contacts->model()->identOf(c) == QLatin1String("Name1"))
            column = c;
    ASSERT_GE(column, 0) << "no name column";
    QHeaderView *header = contacts->listHeader();
    const QPoint at(header->sectionViewportPosition(header->visualIndex(column)) + 8, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    settle();
    QStringList names;
    for (const Value &v : contacts->disp().items())
        names << getPersName1(v.toDict(), 0);
    // Both German order and plain code point order put "Bäckerei" before "Bürobedarf", so this
    // pair tells only the direction, and turning the list round cannot hide a wrong place for
    // "Becker".
    if (names.indexOf(QStringLiteral("Bürobedarf Schneider")) < names.indexOf(QStringLiteral("Bäckerei Krüger")))
        std::reverse(names.begin(), names.end()); // the click sorted downwards
    const qsizetype baeckerei = names.indexOf(QStringLiteral("Bäckerei Krüger"));
    const qsizetype becker = names.indexOf(QStringLiteral("Julia Becker"));
    const qsizetype buero = names.indexOf(QStringLiteral("Bürobedarf Schneider"));
    const qsizetype gaertnerei = names.indexOf(QStringLiteral("Gärtnerei Wagner GmbH"));
    const qsizetype hoffmann = names.indexOf(QStringLiteral("Anna Hoffmann"));
    // A missing name has index -1, which would pass as "before" any name found, so presence is
    // settled before the order is compared.
    ASSERT_TRUE(baeckerei >= 0 && becker >= 0 && buero >= 0 && gaertnerei >= 0 && hoffmann >= 0)
        << qPrintable(names.join(u','));
    EXPECT_LT(baeckerei, becker) << qPrintable(names.join(u','));
    EXPECT_LT(becker, buero) << qPrintable(names.join(u','));
    EXPECT_LT(buero, gaertnerei) << qPrintable(names.join(u','));
    EXPECT_LT(gaertnerei, hoffmann) << qPrintable(names.join(u','));
}
