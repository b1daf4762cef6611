// The settings window takes only the numbers its fields can hold: a typed
// value that is no number, lies outside the field's range or has more
// decimals than the field keeps is refused at OK with a box naming the page
// and the field, and nothing is stored; the values it can hold are stored.
// Typed and clicked as a user does, in the window opened from the menu.

#include "tests/app/AppFixture.h"
#include "tests/app/SettingsPages.h"

#include "controller/ClOrViPrefs.h"
#include "controller/PrefNumbers.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/ui/PathLabel.h"
#include "tests/support/TestPrompter.h"

#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>

using namespace orv;
using namespace orv::test;

namespace {

// Opens the settings window from the menu, types into its number fields key by key and clicks OK,
// then compares what the program has stored with what was typed. open() hands the window to each
// test that needs it, and storedOf() reads a field's value back from where it is kept, not from
// the window. Refused values are tried one at a time and typed back afterwards, while accepted
// values go in together and are stored by a single OK. The remaining tests check the range table,
// an IBAN shared between two pages, and the layout with long paths. The firm's settings and
// folders are set before the window opens, so that it comes up with them.
class SettingsNumbersTest : public AppTest {
protected:
    ClOrViPrefs *open()
    {
        chooseMenu(QStringLiteral("Funktionen"), QStringLiteral("preferences"));
        auto *w = visibleWindow<ClOrViPrefs>();
        // An EXPECT, since an ASSERT cannot be used in a function that returns a value; callers
        // therefore check the pointer themselves before going on.
        EXPECT_NE(w, nullptr) << "the settings window did not open";
        return w;
    }
};

// What a field of the window stores, read where the program reads it.
double storedOf(const QString &field)
{
    // The digit after the eight letters of "mwstsatz" is the index into the rate table:
    // "mwstsatz6Field" reads vatTable[6]. Rates are held in hundredths of a percent, so 20,5 %
    // reads as 2050.
    if (field.startsWith(QLatin1String("mwstsatz")))
        return double(firmState.vatTable[size_t(field.mid(8, 1).toInt())]);
    // This value lies in secData, not among the preferences, and in milliseconds, although the
    // field takes minutes: 10 typed is 600000 here.
    if (field == QLatin1String("checkPasswordMsField"))
        return double(dicLong(secData, QStringLiteral("CheckPasswordMs")));
    // Keys given here by hand; the loop below replaces one if the firm's control table lists the
    // same field.
    static const QHash<QString, QString> keys = {
        {QStringLiteral("autoSaveMinField"), QStringLiteral("AutosaveMinuten")},
        {QStringLiteral("tcpPort"), QStringLiteral("TcpPort")},
        {QStringLiteral("secNextSyncField"), QStringLiteral("SecNextSync")},
    };
    QString key = keys.value(field);
    for (const PrefControl &c : ClOrViPrefs::firmControls())
        if (field == QLatin1String(c.control))
            key = QString::fromLatin1(c.key);
    // The result is in the unit of the store, so a percentage may come back as hundredths.
    return prefObject(key, Value()).toDouble();
}

} // namespace

TEST_F(SettingsNumbersTest, ATypedNumberTheFieldCannotHoldIsRefusedNamingPageAndField)
{
    // The port is asked for a server; the minutes when saving every n minutes.
    setPrefLong(QStringLiteral("ClientServer"), 1);
    setPrefLong(QStringLiteral("AutosaveAktiv"), 1);
    // Each row gives the field, the typed text, and the page title and field label the box must
    // name. The rows cover text that is no number, too many decimals ("20,125") and values just
    // outside a range: 181 seconds is refused here, while the next test stores 180.
    const struct {
        const char *field;
        const char *typed;
        const char *page;
        const char *name;
    } refused[] = {
        {"mwstsatz1Field", "l9", "MwSt/Währung", "MwSt-Satz 1 (%)"},
        {"mwstsatz1Field", "abc", "MwSt/Währung", "MwSt-Satz 1 (%)"},
        {"mwstsatz1Field", "20,125", "MwSt/Währung", "MwSt-Satz 1 (%)"},
        {"mwstsatz2Field", "190", "MwSt/Währung", "MwSt-Satz 2 (%)"},
        {"mwstsatz6Field", "-7", "MwSt/Währung", "MwSt-Satz 6 (%)"},
        {"verzugsZinsField", "101", "MwSt/Währung", "Verzugszinsen (%)"},
        {"autoSaveMinField", "abc", "Programm", "Minuten"},
        {"autoSaveMinField", "0", "Programm", "Minuten"},
        {"checkPasswordMsField", "abc", "Passwort/Ordner", "Passwort erneut fragen nach (Minuten)"},
        {"checkPasswordMsField", "1,5", "Passwort/Ordner", "Passwort erneut fragen nach (Minuten)"},
        {"secNextSyncField", "abc", "Netzwerk", "Abgleich-Intervall (Sekunden)"},
        {"secNextSyncField", "5", "Netzwerk", "Abgleich-Intervall (Sekunden)"},
        {"secNextSyncField", "181", "Netzwerk", "Abgleich-Intervall (Sekunden)"},
        {"tcpPort", "4641l", "Netzwerk", "TCP-Port"},
        {"tcpPort", "65536", "Netzwerk", "TCP-Port"},
        {"picPixelField", "5", "Allgemein", "Bildgröße"},
        {"picPixelField", "513", "Allgemein", "Bildgröße"},
        {"nextFaktNrField", "5000000000", "Nummern", "Nächste Formularnummer"},
        {"nextRechNrField", "12,5", "Nummern", "Nächste Rechnungsnummer"},
        {"rabatt1ProzField", "150", "Formulare", "Rabattstufe 1 (%)"},
        {"rabatt2ProzField", "-5", "Formulare", "Rabattstufe 2 (%)"},
        {"salesReportRabProzField", "100,5", "Aufträge", "Rabatt der Verkaufsberichte (%)"},
        {"borderLeftField", "2,5", "Druck", "Rand links (mm)"},
    };
    ClOrViPrefs *w = open();
    ASSERT_NE(w, nullptr);
    for (const auto &r : refused) {
        const QString what = QStringLiteral("%1 ← „%2“").arg(QLatin1String(r.field), QString::fromUtf8(r.typed));
        auto *field = w->findChild<QLineEdit *>(QString::fromLatin1(r.field));
        ASSERT_NE(field, nullptr) << r.field;
        // The field's page has to be in front, because typeIntoPrefField() only types into a
        // visible field.
        ASSERT_TRUE(choosePrefPage(w, QString::fromUtf8(r.page))) << r.page;
        ASSERT_TRUE(field->isEnabled()) << qPrintable(what);
        // Kept to be typed back at the end of the round; otherwise the next row's OK would meet
        // this refused value again.
        const QString before = field->text();
        const double storedBefore = storedOf(QString::fromLatin1(r.field));
        typeIntoPrefField(w, r.field, QString::fromUtf8(r.typed));
        // Another page in front when OK is clicked: the box names the field's.
        choosePrefPage(w, QStringLiteral("Firma"));
        TestPrompter boxes;
        boxes.expect(QString::fromUtf8(r.typed), QStringLiteral("OK"));
        QTest::mouseClick(w->okButton, Qt::LeftButton);
        // Exactly one box, and an ASSERT because the next line takes the first box from the list.
        ASSERT_EQ(boxes.shown().size(), 1) << qPrintable(what) << " was taken without a word";
        const QString text = boxes.shown().constFirst().text;
        EXPECT_TRUE(text.contains(QString::fromUtf8(r.page))) << qPrintable(what) << ": " << qPrintable(text);
        EXPECT_TRUE(text.contains(QString::fromUtf8(r.name))) << qPrintable(what) << ": " << qPrintable(text);
        EXPECT_TRUE(w->isVisible()) << qPrintable(what);
        // The page "Firma" was in front at the click, so OK must have led back to the field it
        // refuses.
        EXPECT_EQ(w->focusWidget(), field) << qPrintable(what) << ": the refused field has no focus";
        EXPECT_EQ(storedOf(QString::fromLatin1(r.field)), storedBefore) << qPrintable(what) << " was stored";
        // This also relies on the refusal having brought the field's page to the front again, as a
        // hidden field cannot be typed into.
        typeIntoPrefField(w, r.field, before);
    }
    w->cancelButton->click();
    setPrefLong(QStringLiteral("ClientServer"), 0);
}

TEST_F(SettingsNumbersTest, ANumberTheFieldCanHoldIsStored)
{
    setPrefLong(QStringLiteral("ClientServer"), 1);
    setPrefLong(QStringLiteral("AutosaveAktiv"), 1);
    // The third column is the value as stored: percentages in hundredths ("8,12" gives 812),
    // minutes of the password check in milliseconds, the euro factor unscaled. A percent sign,
    // dots between thousands and a zero decimal ("12,0" for a whole number) are accepted.
    const struct {
        const char *field;
        const char *typed;
        double stored;
    } good[] = {
        {"mwstsatz1Field", "20,5", 2050},
        {"mwstsatz6Field", "7 %", 700},
        {"verzugsZinsField", "8,12", 812},
        {"autoSaveMinField", "30", 30},
        {"checkPasswordMsField", "10", 600000},
        {"secNextSyncField", "180", 180},
        {"tcpPort", "65535", 65535},
        {"picPixelField", "64", 64},
        {"nextFaktNrField", "999.999.999", 999999999},
        {"nextRechNrField", "12,0", 12},
        {"rabatt1ProzField", "100", 10000},
        {"EuroFaktorField", "1,95583", 1.95583},
    };
    ClOrViPrefs *w = open();
    ASSERT_NE(w, nullptr);
    for (const auto &v : good) {
        // The field's page: the scroll area it lies in, named after the page.
        QWidget *page = w->findChild<QLineEdit *>(QString::fromLatin1(v.field));
        ASSERT_NE(page, nullptr) << v.field;
        while (page && !qobject_cast<QScrollArea *>(page))
            page = page->parentWidget();
        // The loop above ends with null if the field lies in no scroll area. Otherwise the area's
        // object name is the title shown in the page list.
        ASSERT_TRUE(page && choosePrefPage(w, page->objectName())) << v.field;
        typeIntoPrefField(w, v.field, QString::fromUtf8(v.typed));
    }
    TestPrompter boxes;
    QTest::mouseClick(w->okButton, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    // Read only after OK, since all the fields are stored by that one click.
    for (const auto &v : good)
        EXPECT_DOUBLE_EQ(storedOf(QString::fromLatin1(v.field)), v.stored) << v.field << " ← " << v.typed;
    setPrefLong(QStringLiteral("ClientServer"), 0);
}

// Every number field of the window's tables has its range in the table of
// number fields, so none is stored unchecked.
TEST_F(SettingsNumbersTest, EveryNumberFieldHasItsRange)
{
    QList<PrefControl> all = ClPrefPanel::generalControls();
    all.append(ClOrViPrefs::firmControls());
    QSet<QString> ranged;
    for (const PrefNumber &n : prefNumbers())
        ranged.insert(QString::fromLatin1(n.control));
    for (const PrefControl &c : all) {
        // Only these four kinds hold numbers; a control of another kind passes without a range.
        const bool number = c.kind == PrefKind::Integer || c.kind == PrefKind::Decimal ||
                            c.kind == PrefKind::Hundredths || c.kind == PrefKind::MoneyAmount;
        EXPECT_TRUE(!number || ranged.contains(QString::fromLatin1(c.control))) << c.control << " has no range";
    }
}

// An IBAN typed on the page "Firma" and a BIC on the page "Zahlungscode" in
// the same visit: the payment code's check reads the IBAN as typed.
TEST_F(SettingsNumbersTest, ThePaymentCodeTakesTheIbanTypedOnThePageFirmaInTheSameVisit)
{
    // Removed first, so that no IBAN stored earlier can satisfy the check and only the one typed
    // on "Firma" is left for it.
    for (const char *key : {"XRechKtoIBAN", "QRCodeIBAN", "QRCodeBIC"})
        setPrefValueOrRemove(QString::fromLatin1(key), Value());
    ClOrViPrefs *w = open();
    ASSERT_NE(w, nullptr);
    choosePrefPage(w, QStringLiteral("Firma"));
    typeIntoPrefField(w, "xrechKtoIBANField", QStringLiteral("DE89 3704 0044 0532 0130 00"));
    choosePrefPage(w, QStringLiteral("Zahlungscode"));
    typeIntoPrefField(w, "qrCodeBICField", QStringLiteral("COBADEFFXXX"));
    TestPrompter boxes;
    QTest::mouseClick(w->okButton, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible()) << "OK refused";
    // The IBAN is stored with its spaces, just as typed.
    EXPECT_EQ(prefObject(QStringLiteral("XRechKtoIBAN"), Value()).toString(), QStringLiteral("DE89 3704 0044 0532 0130 00"));
    EXPECT_EQ(prefObject(QStringLiteral("QRCodeBIC"), Value()).toString(), QStringLiteral("COBADEFFXXX"));
}

// A long data path leaves the page "Passwort/Ordner" as wide as the window:
// its "Wählen …" buttons lie in sight.
TEST_F(SettingsNumbersTest, ALongFolderPathLeavesTheChooseButtonsInSight)
{
    // Twelve times 24 characters after a start of 28 make a path of 316 characters, before the
    // last folder is added.
    const QString deep = QStringLiteral("/home/buchhaltung/Dokumente/") +
                         QStringLiteral("Firmenunterlagen-Archiv/").repeated(12);
    firmState.jobsFolder = deep + QStringLiteral("Spezial/");
    firmState.anhangFolder = deep + QStringLiteral("Anhänge/");
    firmState.pdfFolder = deep + QStringLiteral("PDF/");
    ClOrViPrefs *w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(choosePrefPage(w, QStringLiteral("Passwort/Ordner")));
    settle();
    auto *page = w->findChild<QScrollArea *>(QStringLiteral("Passwort/Ordner"));
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->horizontalScrollBar()->isVisible()) << "the page is wider than the window";
    for (const char *name : {"spezialFolderButton", "anhangFolderButton", "pdfFolderButton"}) {
        auto *button = w->findChild<QPushButton *>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        // The button's rectangle in the viewport's coordinates; the check below wants all of it
        // inside, so a button cut off at the edge fails too.
        const QRect inView(button->mapTo(page->viewport(), QPoint(0, 0)), button->size());
        EXPECT_TRUE(page->viewport()->rect().contains(inView)) << name << " lies out of sight";
    }
    EXPECT_EQ(w->spezialFolderPath->toolTip(), w->spezialFolderPath->text()) << "the whole path in its tool tip";
    w->cancelButton->click();
}
