// The firm's own name typed on the settings page "Firma": the firm menu
// shows it where the program had named the firm ("Standard", or
// "Orvidan" after the old settings), a name typed into the firm list
// stays, and the delivered placeholder letterhead ("Ihr Firmenlogo") is no
// longer printed, while the demo firm keeps it and a logo of the firm's
// own stays on.

#include "controller/ClOrVi.h"
#include "core/Globals.h"
#include "core/prefs/ClientSettings.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "framework/ListFunctions.h"
#include "output/documents/FormularFormats.h"
#include "tests/app/AppFixture.h"
#include "tests/app/SettingsPages.h"
#include "tests/support/TestPrompter.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <string>

using namespace orv;
using namespace orv::test;

namespace {

// The demo firm and a branch beside it, so that the firm menu shows the
// current firm's name; the demo firm's entry is named as the case says.
class FirmNameTest : public AppTest {
protected:
    static inline QString firstName = QStringLiteral("Standard");

    void prepareFirm(const QString &folder) override
    {
        setDicStr(g.mandantList.at(0).toDict(), QStringLiteral("Name"), firstName);
        const QString branch = folder + QStringLiteral("Filiale/");
        QDir().mkpath(branch);
        Dict entry = Dict::make();
        setDicStr(entry, QStringLiteral("Path"), branch);
        setDicStr(entry, QStringLiteral("Name"), QStringLiteral("Filiale"));
        setDicLong(entry, QStringLiteral("Link"), 2);
        g.mandantList.append(Value(entry));
        ASSERT_EQ(saveClientSettings(), 0);
    }

    ClOrViPrefs *openFirmPage()
    {
        chooseMenu(QStringLiteral("Funktionen"), QStringLiteral("preferences"));
        auto *w = visibleWindow<ClOrViPrefs>();
        EXPECT_NE(w, nullptr);
        if (w)
            choosePrefPage(w, QStringLiteral("Firma"));
        return w;
    }

    void typeFirmName(const QString &name)
    {
        ClOrViPrefs *w = openFirmPage();
        ASSERT_NE(w, nullptr);
        typeIntoPrefField(w, "ownerFirmaField", name);
        QTest::mouseClick(w->okButton, Qt::LeftButton);
        settle();
    }

    // The firm menu's title as it shows (an "&" is no shortcut mark).
    std::string firmMenuTitle() const { return controller()->mandantMenu->menuAction()->iconText().toStdString(); }
    static QString firmName() { return dicString(dic4Link(g.mandantList, g.mandantLink), QStringLiteral("Name")); }
    // The letterhead under page 1 of the demo invoice ("" for none).
    static QString letterhead() { return formatGraphicPaths(demoInvoice(), 0); }
};

} // namespace

// The name the program gave the firm makes way for the typed one; a name
// the user gave it in the firm list stays.
TEST_F(FirmNameTest, TheFirmMenuShowsTheFirmNameTypedInTheSettings)
{
    const struct {
        QString entry; // the firm's name in the firm list
        QString shown; // the firm menu's title after typing
    } cases[] = {
        {QStringLiteral("Standard"), QStringLiteral("<Muster Handel GmbH>")},
        {QStringLiteral("Orvidan"), QStringLiteral("<Muster Handel GmbH>")},
        // The folder's name, as a firm added in the firm list gets it.
        {QStringLiteral("Firma"), QStringLiteral("<Muster Handel GmbH>")},
        {QStringLiteral("Hauptsitz"), QStringLiteral("<Hauptsitz>")},
    };
    for (const auto &c : cases) {
        setDicStr(dic4Link(g.mandantList, g.mandantLink), QStringLiteral("Name"), c.entry);
        setPrefValue(QStringLiteral("OwnerFirma"), Value(QStringLiteral("Bürobedarf Schreiber GmbH")));
        controller()->fillMandantMenu(false);
        ASSERT_EQ(firmMenuTitle(), QStringLiteral("<%1>").arg(c.entry).toStdString());
        TestPrompter boxes;
        typeFirmName(QStringLiteral("Muster Handel GmbH"));
        EXPECT_EQ(firmMenuTitle(), c.shown.toStdString()) << qPrintable(c.entry);
        EXPECT_EQ(QStringLiteral("<%1>").arg(firmName()).toStdString(), c.shown.toStdString()) << qPrintable(c.entry);
    }
    // Renamed again, the firm follows its new name.
    TestPrompter boxes;
    setDicStr(dic4Link(g.mandantList, g.mandantLink), QStringLiteral("Name"), QStringLiteral("Standard"));
    typeFirmName(QStringLiteral("Muster Handel GmbH"));
    typeFirmName(QStringLiteral("Muster & Sohn GmbH"));
    EXPECT_EQ(firmMenuTitle(), "<Muster & Sohn GmbH>");
    // The next start shows it too.
    ASSERT_TRUE(quitFromMenu());
    startAgain();
    EXPECT_EQ(firmMenuTitle(), "<Muster & Sohn GmbH>");
}

// The placeholder letterhead goes once the firm's own name is typed in;
// the demo firm's name keeps it, and so does a logo of the firm's own.
TEST_F(FirmNameTest, ThePlaceholderLogoGoesOnceTheFirmsNameIsTyped)
{
    const QString logo = dataFolder() + QStringLiteral("Firmen_Logo.pdf");
    ASSERT_TRUE(prefBool(QStringLiteral("UseGrafik1"), false));
    ASSERT_EQ(letterhead(), logo);

    TestPrompter boxes;
    typeFirmName(QStringLiteral("Bürobedarf Schreiber GmbH"));
    EXPECT_EQ(letterhead(), logo) << "the demo firm's own name keeps the placeholder";

    typeFirmName(QStringLiteral("Muster Handel GmbH"));
    EXPECT_FALSE(prefBool(QStringLiteral("UseGrafik1"), false));
    EXPECT_TRUE(letterhead().isEmpty()) << qPrintable(letterhead());
    EXPECT_TRUE(QFile::exists(logo)) << "the file stays where it was";

    // A logo of the firm's own in the same file stays on.
    {
        QFile own(logo);
        ASSERT_TRUE(own.open(QIODevice::Append));
        own.write("%% eigenes Logo\n");
    }
    setPrefBool(QStringLiteral("UseGrafik1"), true);
    typeFirmName(QStringLiteral("Muster & Sohn GmbH"));
    EXPECT_TRUE(prefBool(QStringLiteral("UseGrafik1"), false));
    EXPECT_EQ(letterhead(), logo);
}
