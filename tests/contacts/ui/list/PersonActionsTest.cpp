/*
 * Checks the actions offered on the contact list, from IBAN conversion and deletion to mail, sales
 * figures and serial letters, plus the bank number conversion on its own. The fixture puts two
 * groups and two contacts into the shared contact store, shows a list over it and binds an actions
 * object to that list. A test marks rows, queues the message boxes it expects together with the
 * answer to give, and then calls the action, so the queueing has to come first. Results are read
 * back from the contact dictionaries, the document store, the clipboard or recorders that stand in
 * for the editor, browser and dialler. Stores, preferences and service hooks are shared, so tests
 * that replace a hook put it back.
 */
#include "contacts/ui/PersonActions.h"
#include "articles/ClArtikel.h"
#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/PersonActionTexts.h"
#include "contacts/ui/ClEditPerson.h"
#include "contacts/ui/ClPersonList.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "documents/ClFaktur.h"
#include "documents/FakturArticleStore.h"
#include "documents/FakturKinds.h"
#include "documents/FormArtklDic.h"
#include "framework/ui/ListTableModel.h"
#include "tests/contacts/PersonFixture.h"
#include "tests/support/FixedPeriod.h"
#include "tests/support/UrlRecorder.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QScopeGuard>

using namespace orv;
using namespace orv::test;

namespace {

// A German IBAN is DE, two check digits, the eight-digit bank code and the account padded to ten
// digits. For 37040044 and 0532013000, the number 370400440532013000131400 leaves 9 modulo 97, and
// 98 - 9 gives the check digits 89.
TEST(GermanIban, CheckDigitsAndRefusals)
{
    // A null iban means the pair must be refused. The first two rows must agree: spaces in the
    // bank code are dropped and a nine-digit account gets a leading zero. The last row has the
    // letter O among its eight characters, so a check of the length alone would let it through.
    const struct {
        const char *blz, *konto, *iban;
    } cases[] = {
        {"370 400 44", "532013000", "DE89370400440532013000"},
        {"37040044", "0532013000", "DE89370400440532013000"},
        {"37040044", "12345678901", nullptr}, // 11 digits
        {"3704004", "532013000", nullptr},    // bank code too short
        {"37040044", "", nullptr},
        {"37040044", "5320-13000", nullptr}, // only digits count
        {"3704O044", "532013000", nullptr},
    };
    for (const auto &c : cases) {
        const std::optional<QString> iban = germanIban(QString::fromUtf8(c.blz), QString::fromUtf8(c.konto));
        if (c.iban) {
            // The fallback "-" turns an unexpected refusal into an ordinary mismatch that names
            // the row, instead of reading an empty optional.
            EXPECT_EQ(iban.value_or(QStringLiteral("-")), QString::fromUtf8(c.iban)) << c.blz << " " << c.konto;
        } else {
            EXPECT_FALSE(iban.has_value()) << c.blz << " " << c.konto;
        }
    }
}

Value textValue(const char *s) { return Value(QString::fromUtf8(s)); }

// Gives the tests one contact with complete data and one with gaps, so that a single marked pair
// exercises both the success and the refusal path of an action.
struct PersonActionsTest : PersonFixture {
    void SetUp() override
    {
        PersonFixture::SetUp();
        iniArtikelStore();
        iniFakturStore();
        ClPerson &store = *ClPerson::adr4c();
        // The order matters: the supplier group sits at position 1 but has link 2. The group
        // filter is chosen by position, while a contact's group set holds links.
        for (const auto &[link, name] :
             std::initializer_list<std::pair<qint64, const char *>>{{1, "Kunde"}, {2, "Lieferant"}}) {
            const Dict d = Dict::make();
            setDicLong(d, QStringLiteral("Link"), link);
            setDicStr(d, QStringLiteral("Name"), QString::fromUtf8(name));
            store.groupArray().append(Value(d));
        }
        // Link 1, with a convertible account and a full address. The raw name keeps the surname
        // before "<"; for output it is turned round to "Hans Meier".
        meier = person(1, QStringLiteral("10"), QStringLiteral("Meier<Hans"),
                       {{"BLZ", textValue("370 400 44")}, {"Konto", textValue("532013000")}},
                       {{"E-Mail", textValue("hans@meier.de")},
                        {"Strasse", textValue("Hauptstr. 1")},
                        {"PLZ", textValue("80331")},
                        {"Ort", textValue("München")},
                        {"Telefon", textValue("089 1234")}});
        // Link 2, with an eleven-digit account that cannot become an IBAN and no e-mail address,
        // which the mail test relies on.
        papier = person(2, QStringLiteral("20"), QStringLiteral("Papier Nord GmbH"),
                        {{"BLZ", textValue("37040044")}, {"Konto", textValue("12345678901")}});
        list = std::make_unique<ClPersonList>(&store);
        // Watches the list's model through all later changes; in fatal mode an inconsistent model
        // signal or index aborts the run at once.
        tester = std::make_unique<QAbstractItemModelTester>(list->model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        actions = new PersonActions(list.get());
        // Records what would be edited instead of opening an editor, so tests can inspect the new
        // contact.
        actions->openEditor = [this](const Dict &p, qint64, bool isNew, qint64, qint64, bool) {
            opened << p;
            openedNew << isNew;
        };
        list->show();
        // Builds the displayed rows; mark() looks contacts up there and would not find them
        // otherwise.
        list->calcDisp(0);
    }
    void TearDown() override
    {
        // The tester observes the list's model and the list points at the store, so they go in
        // this order, before the base class tears down.
        tester.reset();
        list.reset();
        PersonFixture::TearDown();
    }
    // The first contact replaces the earlier marking and the others extend it. Rows are found by
    // identity, not by equal content, so a contact must be displayed under the current filter. An
    // empty list leaves the marking as it was.
    void mark(std::initializer_list<Dict> persons)
    {
        bool extend = false;
        for (const Dict &p : persons) {
            list->markRow(list->disp().indexOfIdentical(Value(p)), extend);
            extend = true;
        }
    }
    // A live (or deleted) document of the customer, number 7.
    void documentFor(const Dict &p, bool deleted)
    {
        ClFaktur &docs = *ClFaktur::adr4c();
        const qint64 i = docs.newFaktur(nullptr, Dict(), true);
        // A failed ASSERT leaves only this helper, not the calling test.
        ASSERT_GE(i, 0);
        docs.fakt(i).setFPersLink(qint32(dicLong(p, QStringLiteral("Link"))));
        docs.fakt(i).setFFakt_nr(7);
        if (deleted) {
            ASSERT_TRUE(docs.deleteFaktur(i, true));
        }
    }

    // Handles to the dictionaries held by the store, so changes made by an action show up here
    // without fetching the contact again.
    Dict meier, papier;
    std::unique_ptr<ClPersonList> list;
    std::unique_ptr<QAbstractItemModelTester> tester;
    PersonActions *actions = nullptr;
    // Grows in step with openedNew: the same index in both lists belongs to one call of the
    // editor.
    QList<Dict> opened;
    QList<bool> openedNew;
};

TEST_F(PersonActionsTest, IbanActionConvertsAndMarksOnlyTheConvertedContactChanged)
{
    mark({meier, papier});
    actions->calcIBAN();
    EXPECT_EQ(dicString(meier, QStringLiteral("Konto")), QStringLiteral("DE89370400440532013000"));
    // Only the account field is overwritten; the bank code keeps its spaces.
    EXPECT_EQ(dicString(meier, QStringLiteral("BLZ")), QStringLiteral("370 400 44"));
    EXPECT_TRUE(dicBool(meier, QStringLiteral("Changed")));
    EXPECT_EQ(dicString(papier, QStringLiteral("Konto")), QStringLiteral("12345678901"));
    EXPECT_FALSE(dicBool(papier, QStringLiteral("Changed")));
}

TEST_F(PersonActionsTest, DeleteIsRefusedWhileADocumentOrAnArticleUsesTheContact)
{
    documentFor(meier, false);
    ClFaktur &docs = *ClFaktur::adr4c();
    // Dates the document 2 March 2026, which is where the "/26" after number 7 comes from.
    for (qint64 i = 0; i < docs.count(); ++i)
        docs.fakt(i).setDateOld(0, dayNumberOfDate(dateOfDayMonthYear(2, 3, 2026)));
    mark({meier});
    prompter.expect(QStringLiteral("kann nicht gelöscht werden, weil sie noch im Faktur-Datensatz Nr. 7/26 "),
                    QStringLiteral("OK"));
    actions->deleteEntry();
    EXPECT_FALSE(dicBool(meier, QStringLiteral("Deleted")));
    // Numbers kept as one sequence carry no year.
    setPrefBool(QStringLiteral("FaktNr1NewYear"), false);
    mark({meier});
    // The space after the 7 is part of the check: "Nr. 7/26" would not match.
    prompter.expect(QStringLiteral("kann nicht gelöscht werden, weil sie noch im Faktur-Datensatz Nr. 7 "),
                    QStringLiteral("OK"));
    actions->deleteEntry();
    setPrefBool(QStringLiteral("FaktNr1NewYear"), true);

    // A draft without number or date is named by its title, not as "0/2083".
    for (qint64 i = 0; i < docs.count(); ++i) {
        docs.fakt(i).setFFakt_nr(0);
        // Dates are kept per document kind, so the slots from 0 up to and including kFormArt13 are
        // cleared to leave the draft without a date.
        for (int k = 0; k <= kFormArt13; ++k)
            docs.fakt(i).setDateOld(k, 0);
    }
    mark({meier});
    prompter.expect(QStringLiteral("kann nicht gelöscht werden, weil sie noch im Faktur-Datensatz\n\""),
                    QStringLiteral("OK"));
    actions->deleteEntry();
    // Guards the call of last() below, which must not run on an empty list.
    ASSERT_FALSE(prompter.shown().isEmpty());
    const QString draft = prompter.shown().last().rawText;
    EXPECT_FALSE(draft.contains(QStringLiteral("Nr. 0/"))) << qPrintable(draft);
    EXPECT_FALSE(dicBool(meier, QStringLiteral("Deleted")));

    const Dict article = Dict::make();
    setDicStr(article, QStringLiteral("ArtklBezeich"), QStringLiteral("Kopierpapier A4"));
    const Dict supplier = Dict::make();
    // Points at the second contact by its link 2. No document uses that contact, so the refusal
    // can come only from this article.
    setDicLong(supplier, QStringLiteral("LiefLink"), 2);
    dicArray(article, QStringLiteral("ArtklLiefArray")).append(Value(supplier));
    ClArtikel::adr4c()->data().append(Value(article));
    mark({papier});
    prompter.expect(QStringLiteral("als Lieferant im Artikel\n\"Kopierpapier A4\""), QStringLiteral("OK"));
    actions->deleteEntry();
    EXPECT_FALSE(dicBool(papier, QStringLiteral("Deleted")));
    // Zero pending steps proves that the queued boxes really appeared; a refusal without its
    // message would leave one behind.
    EXPECT_EQ(prompter.pendingSteps(), 0);
}

// A contact whose only document is deleted may go: first marked deleted,
// the second time for good.
TEST_F(PersonActionsTest, DeleteTwiceFirstMarksThenRemoves)
{
    documentFor(meier, true);
    setPrefBool(QStringLiteral("ShowDeleted"), true);
    mark({meier});
    prompter.expect(QStringLiteral("?"), QStringLiteral("Return"));
    actions->deleteEntry();
    EXPECT_TRUE(dicBool(meier, QStringLiteral("Deleted")));
    // The first deletion only sets the flag, so both contacts are still in the store.
    EXPECT_EQ(ClPerson::adr4c()->data().count(), 2);

    // Shows the deleted contacts, so that mark() finds the row again for the second deletion.
    list->setFilter(ClPersonList::Deleted);
    mark({meier});
    prompter.expect(QStringLiteral("?"), QStringLiteral("Return"));
    actions->deleteEntry();
    EXPECT_EQ(ClPerson::adr4c()->data().indexOfIdentical(Value(meier)), -1);
    EXPECT_EQ(prompter.pendingSteps(), 0);
}

TEST_F(PersonActionsTest, DuplicateAndNewOpenTheEditorOnANewContact)
{
    actions->duplizieren(); // nothing marked: nothing happens
    EXPECT_TRUE(opened.isEmpty());

    setDicBool(meier, QStringLiteral("Inaktiv"), true);
    // Keeps the inactive contact displayed so that it can be marked; the copy must nevertheless
    // start out active.
    setPrefBool(QStringLiteral("ShowInaktivePers"), true);
    list->calcDisp(0);
    mark({meier});
    actions->duplizieren();
    ASSERT_EQ(opened.size(), 1);
    const Dict copy = opened.first();
    EXPECT_TRUE(openedNew.first());
    EXPECT_FALSE(copy.same(meier));
    // The copy is a separate dictionary that remembers the link of the contact it came from.
    EXPECT_EQ(dicLong(copy, QStringLiteral("SourceLink")), 1);
    EXPECT_FALSE(dicBool(copy, QStringLiteral("Inaktiv")));
    EXPECT_EQ(getPersName1Raw(copy, 0), QStringLiteral("Meier<Hans"));

    // Under the supplier group filter a new contact is a supplier.
    list->setFilter(ClPersonList::FirstGroup + 1);
    actions->newEntry(false);
    ASSERT_EQ(opened.size(), 2);
    const IndexSet groups = dicObject(opened.last(), QStringLiteral("GroupIdxSet")).toIndexSet();
    EXPECT_TRUE(groups.contains(2));
    EXPECT_FALSE(groups.contains(1));
}

TEST_F(PersonActionsTest, WithoutAnEditorNewSaysSoAndMakesNothing)
{
    actions->openEditor = nullptr;
    // Compared after the call to show that no half-made contact stays in the store when there is
    // no editor to fill it.
    const qsizetype before = ClPerson::adr4c()->data().count();
    prompter.expect(QStringLiteral("Personen-Editor"), QStringLiteral("OK"));
    actions->newEntry(false);
    EXPECT_EQ(ClPerson::adr4c()->data().count(), before);
}

TEST_F(PersonActionsTest, CopyPutsTheAddressOnTheClipboard)
{
    mark({meier});
    actions->copy();
    // The text is compared exactly: empty fax and mobile numbers keep their labels, and the blank
    // lines count too.
    EXPECT_EQ(
        QApplication::clipboard()->text(),
        QStringLiteral("Hans Meier\n\nHauptstr. 1\n80331 München\n\nTel:089 1234\nFax:\nMobil:\nhans@meier.de\n\n\n"));
}

TEST_F(PersonActionsTest, MailNeedsEveryAddressAndEncodesThem)
{
    UrlRecorder ws;
    mark({meier, papier});
    prompter.expect(QStringLiteral("E-Mail-Adresse von|Papier Nord GmbH|fehlt!"), QStringLiteral("OK"));
    actions->sendEmail();
    // One missing address stops the mail for all marked contacts, including the one that has an
    // address.
    EXPECT_TRUE(ws.urls.isEmpty());

    // The leading space and trailing tab must be trimmed, or they would end up in the mailto URL.
    setDicStr(persAdrEntry(papier, 0), QStringLiteral("E-Mail"), QStringLiteral(" info@papier-nord.de\t"));
    actions->sendEmail();
    ASSERT_EQ(ws.urls.size(), 1);
    EXPECT_EQ(ws.urls.first().toString(), QStringLiteral("mailto:hans@meier.de,info@papier-nord.de"));

    // An address cannot add fields to the mail.
    setDicStr(persAdrEntry(papier, 0), QStringLiteral("E-Mail"), QStringLiteral("a@b.de?bcc=c@d.de"));
    prompter.expect(QStringLiteral("unzulässige Zeichen"), QStringLiteral("OK"));
    actions->sendEmail();
    EXPECT_EQ(ws.urls.size(), 1);
    EXPECT_EQ(prompter.pendingSteps(), 0);
}

TEST_F(PersonActionsTest, GuardsOfTheActionsThatNeedAMark)
{
    // Nothing is marked yet, so each action must stop at its own message.
    const QList<std::pair<std::function<void()>, const char *>> cases = {
        {[this] { actions->callHomepage(); }, "Bitte erst Datensatz markieren!"},
        {[this] { actions->callTel(); }, "Bitte erst Empfänger markieren"},
        {[this] { actions->artikelHistory(); }, "Es muss genau ein Kunde markiert sein"}};
    for (const auto &[action, box] : cases) {
        prompter.expect(QString::fromUtf8(box), QStringLiteral("OK"));
        action();
    }
    mark({meier});
    // A contact is marked now, but no document is in front, so the serial letter is refused for
    // lack of a draft.
    prompter.expect(QStringLiteral("Formular (Entwurf)"), QStringLiteral("OK"));
    actions->serienbrief();
    // The telephone items hand the first marked contact's name and number to the dialling dialog.
    setDicStr(persAdrEntry(meier, 0), QStringLiteral("Mobil"), QStringLiteral("0171 2345"));
    QStringList dialled;
    editPersonServices().dialPhone = [&dialled](const QString &n1, const QString &n2, const QString &tel) {
        dialled << n1 << n2 << tel;
        return 1;
    };
    // The hook is shared and its lambda refers to the local list above. The guard is declared
    // after that list and so clears the hook before the list is destroyed, also on an early
    // return.
    const auto unhook = qScopeGuard([] { editPersonServices().dialPhone = nullptr; });
    // Goes through the real menu item, found by its object name, so the wiring of the menu is
    // tested as well.
    list->contextMenu->findChild<QAction *>(QStringLiteral("callMobil"))->trigger();
    EXPECT_EQ(dialled, (QStringList{getPersName1(meier, 0), getPersName2(meier, 0), QStringLiteral("0171 2345")}));
    // Escape declines and must leave the contact unchanged; Return confirms.
    prompter.expect(QStringLiteral("Alle markierten Personen auf Inaktiv setzen?"), QStringLiteral("Escape"));
    actions->setInaktiv();
    EXPECT_FALSE(dicBool(meier, QStringLiteral("Inaktiv")));
    prompter.expect(QStringLiteral("Alle markierten Personen auf Inaktiv setzen?"), QStringLiteral("Return"));
    actions->setInaktiv();
    EXPECT_TRUE(dicBool(meier, QStringLiteral("Inaktiv")));
    EXPECT_TRUE(dicBool(meier, QStringLiteral("Changed")));
    EXPECT_EQ(prompter.pendingSteps(), 0);
}

} // namespace

namespace {

// Turnover, profit and purchases of the contacts come from the documents of
// the period asked; a cancelled period changes nothing. The list output is
// not there yet and says so.
TEST_F(PersonActionsTest, SalesFiguresOfAPeriodAndTheListOutput)
{
    const Dict article = Dict::make();
    setDicLong(article, QStringLiteral("Link"), 5);
    ClArtikel::adr4c()->data().append(Value(article));
    // The article was appended directly to the array, so the index by link is dropped to let link
    // 5 be found.
    ClArtikel::adr4c()->clearLinkIndex();
    ClFaktur &docs = *ClFaktur::adr4c();
    docs.articles = articleStoreServices();
    const DayNumber march = dayNumberOfDate(dateOfDayMonthYear(2, 3, 2026));
    const qint64 invoice = docs.newFaktur(nullptr, Dict(), true);
    docs.fakt(invoice).setFStatus(qint16(kRechnung));
    docs.setDateOld(invoice, kRechnung, march);
    docs.fakt(invoice).setFPersLink(1);
    // The quantity is in hundredths and the tax rate in hundredths of a percent: 200 means 2
    // pieces, 1900 means 19 %. Turnover is 2 x 1190 = 2380 gross. Net price is 1190 / 1.19 = 1000,
    // so profit is 2 x (1000 - 500) = 1000.
    const Dict line = Dict::make();
    setDicLong(line, line::kArtklLink, 5);
    setDicLong(line, line::kAnzahl, 200);
    setDicLong(line, line::kBrutto, 1190);
    setDicLong(line, line::kEkNetto, 500);
    setDicLong(line, line::kMwst, 1900);
    dicArray(docs.faktDic(invoice), line::kLines).append(Value(line));

    {
        // The false makes the period question come back as cancelled. It is asked once, and the
        // turnover key must not even be created.
        FixedPeriod none(march + 1, march + 10, false);
        actions->calcGewinn();
        EXPECT_EQ(none.calls, 1);
        EXPECT_FALSE(dicHas(meier, QStringLiteral("Umsatz")));
    }
    {
        // The invoice is dated on the last day of this period, so the end day has to count. No
        // contact is marked in this test, yet the figures are filled in.
        FixedPeriod period(march - 1, march);
        actions->calcGewinn();
        EXPECT_TRUE(period.revenuePopup);
    }
    EXPECT_EQ(dicLongLong(meier, QStringLiteral("Umsatz")), 2380);
    EXPECT_EQ(dicLongLong(meier, QStringLiteral("Gewinn")), 1000);
    EXPECT_EQ(dicLongLong(meier, QStringLiteral("Käufe")), 1);
    EXPECT_EQ(dicLongLong(papier, QStringLiteral("Käufe")), 0);

    // The list output is not there yet: the menu item and the toolbar say so.
    prompter.expect(QStringLiteral("Listen gibt es noch nicht"), QStringLiteral("OK"));
    prompter.expect(QStringLiteral("Listen gibt es noch nicht"), QStringLiteral("OK"));
    list->contextMenu->findChild<QAction *>(QStringLiteral("print"))->trigger();
    list->toolbarActions.value(QStringLiteral("Print"))->trigger();
    EXPECT_EQ(prompter.pendingSteps(), 0);
    // The document store outlives the test, so the article services are taken out again.
    docs.articles = FakturArticles();
}

} // namespace

namespace {

// A document window in front: the store's front document.
struct FrontView : FakturView {
    explicit FrontView(Dict d) : dic(std::move(d)) {}
    Dict viewedFaktDic() const override { return dic; }
    void setF_pos(qint64) override {}
    void closeView() override {}
    Dict dic;
};

// Serial letters need a draft in front; the draft takes the first marked
// contact and a copy of it (same kind) the next one. A numbered document is
// refused, and one marked contact makes no copy.
TEST_F(PersonActionsTest, SerialLettersFillTheDraftAndItsCopies)
{
    ClFaktur &docs = *ClFaktur::adr4c();
    const qint64 draft = docs.newFaktur(nullptr, Dict(), true);
    docs.fakt(draft).setFStatus(qint16(kBrief));
    FrontView front(docs.faktDic(draft));
    docs.addView(&front);
    // The store keeps a pointer to the local view. The guard is declared after the view and so
    // unregisters it before the view is destroyed.
    const auto unregister = qScopeGuard([&docs, &front] { docs.removeView(&front); });
    docs.raiseView(&front);
    mark({meier, papier});
    prompter.expect(QStringLiteral("2 Serienbriefe/-rechnungen erstellen?"), QStringLiteral("Abbrechen"));
    actions->serienbrief();
    // Cancelling makes no copy, so the draft is still the only document.
    EXPECT_EQ(docs.count(), 1);
    prompter.expect(QStringLiteral("2 Serienbriefe/-rechnungen erstellen?"), QStringLiteral("Erstellen"));
    actions->serienbrief();
    // Two contacts need two documents: the draft itself and one copy.
    ASSERT_EQ(docs.count(), 2);
    QList<qint64> customers;
    for (qint64 i = 0; i < docs.count(); ++i) {
        customers << docs.fakt(i).fPersLink();
        EXPECT_EQ(docs.fakt(i).fStatus(), kBrief);
    }
    // Sorted because the test does not depend on which document got which contact, only on links 1
    // and 2 each being used once.
    std::sort(customers.begin(), customers.end());
    EXPECT_EQ(customers, QList<qint64>({1, 2}));
    // The running flag must be down again after the run.
    EXPECT_FALSE(ClPerson::adr4c()->serienbriefRunning);

    mark({meier});
    docs.raiseView(&front);
    prompter.expect(QStringLiteral("1 Serienbrief/-rechnung erstellen?"), QStringLiteral("Erstellen"));
    actions->serienbrief();
    EXPECT_EQ(docs.count(), 2);

    // The status is still that of a letter, so the number alone makes the document count as no
    // longer a draft.
    docs.fakt(docs.frontFaktur()).setFFakt_nr(5);
    prompter.expect(QStringLiteral("Bitte erst ein Formular (Entwurf) öffnen!"), QStringLiteral("OK"));
    actions->serienbrief();
    EXPECT_EQ(prompter.pendingSteps(), 0);
}

} // namespace
