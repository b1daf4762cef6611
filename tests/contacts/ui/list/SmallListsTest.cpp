/*
 * Drives two list boxes, the payment methods and a contact's address entries, through their table
 * models and compares the result with the records behind them. The fixture seeds three payment
 * methods, then opens the box on them, so rows and records stand in the same order. Tests mark
 * rows, call the delete or edit, and announce each expected message to the prompter beforehand.
 * Model testers watch both boxes for broken model rules along the way.
 */
#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/ui/ClAnsprechpartnerBox.h"
#include "contacts/ui/ClZahlart.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "framework/ui/ListTableModel.h"
#include "tests/contacts/PersonFixture.h"

#include <QAbstractItemModelTester>

using namespace orv;
using namespace orv::test;

namespace {

struct SmallListTest : PersonFixture {
    void SetUp() override
    {
        PersonFixture::SetUp();
        // With this preference off, a permitted deletion runs without a question, so tests
        // announce just the refusals.
        setPrefBool(QStringLiteral("AskDelete"), false);
        // The number cases depend on this: "2,5" is a number here and "2.5" is not.
        g.decimalSeparator = QStringLiteral(",");
        // Row and link differ: rows 0, 1 and 2 carry links 3, 4 and 5. Contacts refer to the link,
        // markRow takes the row.
        for (const auto &[link, name] :
             std::initializer_list<std::pair<qint64, const char *>>{{3, "Bar"}, {4, "Bankeinzug"}, {5, "30 Tage"}}) {
            const Dict z = Dict::make();
            setDicLong(z, QStringLiteral("Link"), link);
            setDicStr(z, QStringLiteral("Name"), QString::fromUtf8(name));
            ClPerson::adr4c()->zahlartArray().append(Value(z));
        }
        box = std::make_unique<ClZahlart>();
        // Attached before the box opens, so the filling of the model is checked too; Fatal aborts
        // the run at the first violation.
        tester = std::make_unique<QAbstractItemModelTester>(box->model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        box->noModal = true; // the test drives the open box itself
        box->openZahlartBox();
    }
    void TearDown() override
    {
        // The box closes while the tester still watches; the tester then goes before the box whose
        // model it observes.
        box->close();
        tester.reset();
        box.reset();
        PersonFixture::TearDown();
    }
    // Reads the records, not the model, and skips those flagged as deleted, since a deleted
    // payment method stays in the array.
    QStringList names() const
    {
        QStringList out;
        for (const Value &v : ClPerson::adr4c()->zahlartArray().items())
            if (!dicBool(v.toDict(), QStringLiteral("Deleted")))
                out << dicString(v.toDict(), QStringLiteral("Name"));
        return out;
    }
    // Returns what setData returns: false means the model refused the text. Finding the column by
    // its identifier keeps tests independent of column order.
    bool edit(int row, const char *ident, const char *text)
    {
        const QModelIndex i = box->model()->index(row, box->model()->columnOf(QString::fromLatin1(ident)));
        return box->model()->setData(i, QString::fromUtf8(text), Qt::EditRole);
    }
    QString shown(int row, const char *ident) const
    {
        return box->model()
            ->data(box->model()->index(row, box->model()->columnOf(QString::fromLatin1(ident))))
            .toString();
    }

    std::unique_ptr<ClZahlart> box;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

} // namespace

TEST_F(SmallListTest, PaymentMethodInUseIsNotDeleted)
{
    // Link 4 is "Bankeinzug" in row 1. Its one user is a deleted contact, which must not block the
    // deletion.
    person(1, QStringLiteral("1"), QStringLiteral("Weg"),
           {{"ZahlartLink", Value(qint64(4))}, {"Deleted", Value(true)}});
    person(2, QStringLiteral("2"), QStringLiteral("Meier<Hans"), {{"ZahlartLink", Value(qint64(5))}});
    bool documentsAsked = false;
    // The empty optional answers that no document uses the payment method; the flag proves that
    // the deletion asked.
    ClPerson::adr4c()->hooks.documentUsingZahlart = [&documentsAsked](qint64) {
        documentsAsked = true;
        return std::optional<ZahlartDocumentUse>();
    };
    // Two marked, the second in use: nothing goes, the message names it.
    box->markRow(0, false);
    // True adds the row to the marking, while false starts a new one: the later markRow(1, false)
    // leaves row 1 as the sole marked row.
    box->markRow(2, true);
    prompter.expect(QStringLiteral("Zahlart \"30 Tage\" kann nicht gelöscht werden, weil sie von \"Hans Meier\""),
                    QStringLiteral("OK"));
    box->deleteEntry(nullptr);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Bar"), QStringLiteral("Bankeinzug"), QStringLiteral("30 Tage")}));
    // Used only by a deleted contact and by no document: it goes (softly).
    box->markRow(1, false);
    box->deleteEntry(nullptr);
    EXPECT_TRUE(documentsAsked);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Bar"), QStringLiteral("30 Tage")}));
    // Still three records: the deletion set the flag and removed nothing from the array.
    EXPECT_EQ(ClPerson::adr4c()->zahlartArray().count(), 3);
}

TEST_F(SmallListTest, NumericColumnsStoreNumbers)
{
    // This handle shares the stored record, so edits made through the model can be read from it
    // directly.
    const Dict bar = ClPerson::adr4c()->zahlartArray().at(0).toDict();
    // The order of the cases matters, as a refused entry must leave the value of the case before
    // it. Percentages are stored in hundredths: "2,5" becomes 250, "2.5" leaves 250, and "3 %"
    // becomes 300.
    const struct {
        const char *ident, *typed, *key;
        qint64 stored;
        const char *shown;
    } cases[] = {{"SkontoProz", "2,5", "SkontoProz", 250, "2,5"},
                 {"SkontoProz", "2.5", "SkontoProz", 250, "2,5"}, // refused: the value stays
                 {"SkontoProz", "3 %", "SkontoProz", 300, "3"},
                 {"Zahlfrist", "14", "Zahlfrist", 14, "14"},
                 {"Zahlfrist", "14 Tage", "Zahlfrist", 14, "14"}, // refused
                 {"Zahlfrist", "", "Zahlfrist", 0, ""},
                 {"Mahnfrist", "21", "Mahnfrist", 21, "21"}};
    for (const auto &c : cases) {
        const bool refused = QString::fromUtf8(c.typed) == QLatin1String("2.5") ||
                             QString::fromUtf8(c.typed) == QLatin1String("14 Tage");
        if (refused)
            prompter.expect(QStringLiteral("ist keine Zahl"), QStringLiteral("OK"));
        ASSERT_EQ(edit(0, c.ident, c.typed), !refused) << c.ident;
        EXPECT_EQ(dicLong(bar, QString::fromLatin1(c.key)), c.stored) << c.typed;
        // Zero is stored as a missing key: clearing Zahlfrist removes the 14 together with its
        // key, and the cell shows empty.
        EXPECT_EQ(dicHas(bar, QString::fromLatin1(c.key)), c.stored != 0) << c.typed;
        EXPECT_EQ(shown(0, c.ident), QString::fromUtf8(c.shown)) << c.typed;
    }
    const QModelIndex netto = box->model()->index(0, box->model()->columnOf(QStringLiteral("Netto")));
    ASSERT_TRUE(box->model()->setData(netto, Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(dicBool(bar, QStringLiteral("Netto")));
    EXPECT_TRUE(box->listChanged());
}

TEST_F(SmallListTest, AtLeastTwoAddressEntriesStay)
{
    const Dict p = person(1, QStringLiteral("1"), QStringLiteral("Firma Nord"), {},
                          {{"IsFirma", Value(true)}, {"Name2", Value(QStringLiteral("Zentrale"))}});
    const Dict contact = Dict::make();
    setDicStr(contact, QStringLiteral("Name1"), QStringLiteral("Krüger<Jens"));
    // The fixture's contact already has two entries, so this one becomes the third, in row 2.
    persAdrArray(p).append(Value(contact));
    ClAnsprechpartnerBox entries;
    QAbstractItemModelTester entriesTester(entries.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    entries.noModal = true;
    entries.openAnsprechpartnerBox(persAdrArray(p));
    // The company's entry is listed by its Name2, the person's "Krüger<Jens" with the first name
    // in front.
    EXPECT_EQ(entries.model()->data(entries.model()->index(0, entries.model()->columnOf(QStringLiteral("Name")))),
              QStringLiteral("Zentrale"));
    EXPECT_EQ(entries.model()->data(entries.model()->index(2, entries.model()->columnOf(QStringLiteral("Name")))),
              QStringLiteral("Jens Krüger"));
    entries.markRow(0, false); // with three, even the billing entry may go
    entries.deleteEntry(nullptr);
    // Unlike a payment method, a deleted address entry really leaves the array.
    ASSERT_EQ(persAdrArray(p).count(), 2);
    EXPECT_EQ(dicLong(persAdrEntry(p, 0), QStringLiteral("Link")), 1);
    entries.markRow(0, false);
    // Two entries are left, so deleting one more would fall below the minimum and is refused.
    prompter.expect(QStringLiteral("Es müssen 2 Datensätze in der Liste bleiben"), QStringLiteral("OK"));
    entries.deleteEntry(nullptr);
    EXPECT_EQ(persAdrArray(p).count(), 2);
    entries.close();
}
