// Every check of the settings window refuses in one form: the box begins
// with the page and the field as the page labels them, the page comes to
// the front, the field takes the focus and nothing is stored. Typed and
// clicked as a user does, in the window opened from the menu.

#include "tests/app/AppFixture.h"
#include "tests/app/SettingsPages.h"

#include "controller/ClOrViPrefs.h"
#include "core/Globals.h"
#include "core/record/PrefAccessors.h"
#include "tests/support/TestPrompter.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace orv;
using namespace orv::test;

namespace {

class SettingsRefusalsTest : public AppTest {
protected:
    ClOrViPrefs *open()
    {
        chooseMenu(QStringLiteral("Funktionen"), QStringLiteral("preferences"));
        auto *w = visibleWindow<ClOrViPrefs>();
        EXPECT_NE(w, nullptr) << "the settings window did not open";
        return w;
    }
    static QString pageInFront(ClOrViPrefs *w)
    {
        auto *pages = w->findChild<QListWidget *>(QStringLiteral("prefPages"));
        return pages && pages->currentItem() ? pages->currentItem()->text() : QString();
    }
    static QString pref(const char *key) { return prefObject(QString::fromLatin1(key), Value()).toString(); }
    // Clicks OK and answers the one box expected; its text, empty when none came.
    static QString refusalAtOk(ClOrViPrefs *w, const QString &fragment)
    {
        TestPrompter boxes;
        boxes.expect(fragment, QStringLiteral("OK"));
        QTest::mouseClick(w->okButton, Qt::LeftButton);
        return boxes.shown().size() == 1 ? boxes.shown().constFirst().text : QString();
    }
};

} // namespace

TEST_F(SettingsRefusalsTest, EveryKindOfCheckNamesThePageAndTheFieldAsThePageLabelsThem)
{
    setPrefBool(QStringLiteral("sameLinedistance"), false);
    for (const char *key : {"XRechKtoIBAN", "QRCodeIBAN", "QRCodeBIC", "QRCodeEmpfaenger"})
        setPrefValueOrRemove(QString::fromLatin1(key), Value());
    const struct {
        const char *field;
        const char *typed;
        const char *page;
        const char *label;
        const char *key; // the setting that must stay as it was
    } refused[] = {
        {"haushaltWechselTagField", "31.02.2026", "Buchhaltung", "Wechseltag", "HaushaltWechselTag"},
        {"haushaltWechselTagField", "abc", "Buchhaltung", "Wechseltag", "HaushaltWechselTag"},
        {"startArtklNrField", "abc", "Formulare", "Artikelnummer der ersten Zeile", "StartArtklNr"},
        {"xrechKtoIBANField", "hallo", "Firma", "IBAN", "XRechKtoIBAN"},
        // One digit off: the check digits do not fit.
        {"xrechKtoIBANField", "DE89 3704 0044 0532 0130 01", "Firma", "IBAN", "XRechKtoIBAN"},
        // A VAT rate is required: emptied it would tax at 0 % without a word.
        {"mwstsatz1Field", "", "MwSt/Währung", "MwSt-Satz 1 (%)", nullptr},
        {"linesZollField", "abc", "Druck", "Leerzeilen pro Zoll", "LinesZoll"},
        {"qrCodeIBANField", "DE00 3704 0044 0532 0130 00", "Zahlungscode", "IBAN", "QRCodeIBAN"},
    };
    const auto vatBefore = firmState.vatTable[1];
    ClOrViPrefs *w = open();
    ASSERT_NE(w, nullptr);
    for (const auto &r : refused) {
        const QString what = QStringLiteral("%1 ← „%2“").arg(QLatin1String(r.field), QString::fromUtf8(r.typed));
        auto *field = w->findChild<QLineEdit *>(QString::fromLatin1(r.field));
        ASSERT_NE(field, nullptr) << r.field;
        ASSERT_TRUE(choosePrefPage(w, QString::fromUtf8(r.page))) << r.page;
        const QString before = field->text();
        const QString storedBefore = r.key ? pref(r.key) : QString();
        typeIntoPrefField(w, r.field, QString::fromUtf8(r.typed));
        // Another page in front when OK is clicked: the box brings back the field's.
        choosePrefPage(w, QString::fromUtf8(r.page) == QLatin1String("Firma") ? QStringLiteral("Druck")
                                                                              : QStringLiteral("Firma"));
        const QString text = refusalAtOk(w, QStringLiteral("Seite"));
        ASSERT_FALSE(text.isEmpty()) << qPrintable(what) << " was taken without a word";
        EXPECT_EQ(text.section(u'\n', 0, 0).toStdString(),
                  QStringLiteral("Seite „%1“, Feld „%2“:")
                      .arg(QString::fromUtf8(r.page), QString::fromUtf8(r.label))
                      .toStdString())
            << qPrintable(what) << ": " << qPrintable(text);
        EXPECT_TRUE(w->isVisible()) << qPrintable(what);
        EXPECT_EQ(pageInFront(w).toStdString(), r.page) << qPrintable(what);
        EXPECT_EQ(w->focusWidget(), field) << qPrintable(what) << ": the refused field has no focus";
        if (r.key) {
            EXPECT_EQ(pref(r.key), storedBefore) << qPrintable(what) << " was stored";
        }
        EXPECT_EQ(firmState.vatTable[1], vatBefore) << qPrintable(what);
        typeIntoPrefField(w, r.field, before);
    }
    w->cancelButton->click();
}

// A wrong IBAN on the page "Firma" is refused there also while the page
// "Zahlungscode", which falls back on it, has a BIC typed in the same visit.
TEST_F(SettingsRefusalsTest, TheFirmsWrongIbanIsRefusedOnItsOwnPageBeforeThePaymentCodes)
{
    for (const char *key : {"XRechKtoIBAN", "QRCodeIBAN", "QRCodeBIC", "QRCodeEmpfaenger"})
        setPrefValueOrRemove(QString::fromLatin1(key), Value());
    ClOrViPrefs *w = open();
    ASSERT_NE(w, nullptr);
    choosePrefPage(w, QStringLiteral("Firma"));
    typeIntoPrefField(w, "xrechKtoIBANField", QStringLiteral("hallo"));
    choosePrefPage(w, QStringLiteral("Zahlungscode"));
    typeIntoPrefField(w, "qrCodeBICField", QStringLiteral("COBADEFFXXX"));
    const QString text = refusalAtOk(w, QStringLiteral("hallo"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Seite „Firma“, Feld „IBAN“:"))) << qPrintable(text);
    EXPECT_EQ(pageInFront(w).toStdString(), "Firma");
    EXPECT_TRUE(pref("XRechKtoIBAN").isEmpty());
    EXPECT_TRUE(pref("QRCodeBIC").isEmpty()) << "nothing is written while a page refuses";

    // Corrected, both are taken.
    typeIntoPrefField(w, "xrechKtoIBANField", QStringLiteral("DE89 3704 0044 0532 0130 00"));
    TestPrompter boxes;
    QTest::mouseClick(w->okButton, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(pref("XRechKtoIBAN"), QStringLiteral("DE89 3704 0044 0532 0130 00"));
    EXPECT_EQ(pref("QRCodeBIC"), QStringLiteral("COBADEFFXXX"));
}

// A VAT rate of 0 shows as 0 and is taken as typed; the window opens and
// closes with OK on a firm that has a slot at 0 %.
TEST_F(SettingsRefusalsTest, AVatRateOfZeroIsShownAndTypedAsZero)
{
    firmState.vatTable[4] = 0;
    ClOrViPrefs *w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(choosePrefPage(w, QStringLiteral("MwSt/Währung")));
    EXPECT_EQ(w->mwstsatzField[4]->text(), QStringLiteral("0"));
    typeIntoPrefField(w, "mwstsatz5Field", QStringLiteral("0"));
    TestPrompter boxes;
    QTest::mouseClick(w->okButton, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible()) << "a rate of 0 was refused";
    EXPECT_EQ(firmState.vatTable[4], 0);
    EXPECT_EQ(firmState.vatTable[5], 0);
}

// The page "Zahlungscode" shows greyed what its empty fields stand for as
// typed on the page "Firma" in the same visit: the firm's new name.
TEST_F(SettingsRefusalsTest, ThePaymentCodePageShowsTheFirmNameTypedInTheSameVisit)
{
    for (const char *key : {"QRCodeEmpfaenger", "XRechKtoInhaber"})
        setPrefValueOrRemove(QString::fromLatin1(key), Value());
    ClOrViPrefs *w = open();
    ASSERT_NE(w, nullptr);
    choosePrefPage(w, QStringLiteral("Zahlungscode"));
    auto *name = w->findChild<QLineEdit *>(QStringLiteral("qrCodeEmpfaengerField"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->placeholderText(), pref("OwnerFirma"));
    choosePrefPage(w, QStringLiteral("Firma"));
    typeIntoPrefField(w, "ownerFirmaField", QStringLiteral("Papierhaus Lindner KG"));
    choosePrefPage(w, QStringLiteral("Zahlungscode"));
    EXPECT_EQ(name->placeholderText(), QStringLiteral("Papierhaus Lindner KG"));
    w->cancelButton->click();
}
