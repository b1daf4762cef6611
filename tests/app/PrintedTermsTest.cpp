// What a new document prints of its contact and its terms, read in its
// preview on the demo firm: a contact is greeted by the salutation of her
// title without having been saved once, and only a document that asks for
// payment prints a payment term, always with its date.

#include "core/time/DateText.h"
#include "core/time/TimeBase.h"
#include "documents/ClFaktur.h"
#include "documents/FakturKinds.h"
#include "documents/ui/ClFormular.h"
#include "output/engine/PrintData.h"
#include "output/ui/ClGraphic.h"
#include "controller/ClOrVi.h"
#include "tests/app/AppFixture.h"
#include "tests/support/TestPrompter.h"

#include <QComboBox>
#include <QDate>
#include <QRegularExpression>
#include <QTest>

using namespace orv;
using namespace orv::test;

namespace {

class PrintedTermsTest : public AppTest {
protected:
    // The text of the document's preview, row by row.
    static QString printed(ClFormular *document)
    {
        chooseWindowMenu(document, QStringLiteral("ActionMenu"), QStringLiteral("grafikVorschau"));
        settle();
        ClGraphic *preview = document->previewWindow();
        EXPECT_NE(preview, nullptr) << "no preview";
        if (!preview)
            return QString();
        QString text;
        for (const RowRecord &row : preview->rows()) {
            for (const PrintItem &item : row.items)
                text += item.text.text;
            text += u'\n';
        }
        preview->close();
        return text;
    }
};

} // namespace

TEST_F(PrintedTermsTest, ADemoContactIsGreetedByHerTitle)
{
    TestPrompter boxes;
    ClFormular *invoice = newDocument(QStringLiteral("newFaktur4"), QStringLiteral("Hoffmann"));
    ASSERT_NE(invoice, nullptr);
    const QString text = printed(invoice);
    EXPECT_TRUE(text.contains(QStringLiteral("Sehr geehrte Frau Hoffmann,"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("Damen und Herren"))) << qPrintable(text);
}

TEST_F(PrintedTermsTest, OnlyADocumentAskingForPaymentPrintsATermWithItsDate)
{
    TestPrompter boxes;
    const QRegularExpression termWithDate(QStringLiteral("ahlbar bis \\d{1,2}\\.\\d{1,2}\\.\\d{2,4}"));
    const struct {
        const char *item, *kind;
        bool asksForPayment;
    } cases[] = {{"newFaktur0", "Angebot", false},
                 {"newFaktur2", "Auftragsbestätigung", false},
                 {"newFaktur9", "Gutschrift", false},
                 {"newFaktur4", "Rechnung", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        ClFormular *document = newDocument(QString::fromLatin1(c.item), QStringLiteral("Kr"));
        ASSERT_NE(document, nullptr);
        takeArticle(QStringLiteral("1000"));
        const QString text = printed(document);
        EXPECT_EQ(text.contains(QStringLiteral("ahlbar")), c.asksForPayment) << qPrintable(text);
        EXPECT_EQ(termWithDate.match(text).hasMatch(), c.asksForPayment) << qPrintable(text);
        EXPECT_FALSE(text.contains(QStringLiteral("bis  "))) << "a term without its date: " << qPrintable(text);
    }
}

// A reminder copied from an invoice that is not yet due asks first, naming
// the day the invoice falls due; issued anyway, it names one day to pay
// by, in its text and in its term: its own day plus the dunning term of
// 14 days (not the text's former ten days, nor the invoice's term).
TEST_F(PrintedTermsTest, AReminderBeforeTheDueDayAsksAndNamesOneDate)
{
    ClFaktur &docs = *controller()->Faktur;
    ClFormular *invoice = newDocument(QStringLiteral("newFaktur4"), QStringLiteral("Kr"));
    ASSERT_NE(invoice, nullptr);
    takeArticle(QStringLiteral("1000"));
    docs.fakt(invoice->f_pos()).setFZahlartLink(3); // "8 Tage"
    issueFromActionMenu(invoice, QStringLiteral("nurFaktur"));
    const DayNumber today = todayDayNumber();
    ASSERT_EQ(docs.fakt(invoice->f_pos()).dateOld(kRechnung), today);
    const QString invoiceNumber = docs.rechNrText(invoice->f_pos());

    const qint64 count = docs.count();
    chooseWindowMenu(invoice, QStringLiteral("ActionMenu"), QStringLiteral("duplizieren"));
    ASSERT_EQ(docs.count(), count + 1);
    ClFormular *reminder = controller()->getFormularWindow(count);
    ASSERT_NE(reminder, nullptr);
    auto *kinds = reminder->findChild<QComboBox *>(QStringLiteral("formArtPopup"));
    ASSERT_NE(kinds, nullptr);
    kinds->setFocus();
    QTest::keyClick(kinds, Qt::Key_E);
    settle();
    const qint64 link = docs.fakt(reminder->f_pos()).f_link();
    ASSERT_EQ(docs.fakt(reminder->f_pos()).fStatus(), kErinnerung);

    const QString question =
        QStringLiteral("Die Rechnung Nr. %1 ist erst am %2 fällig.").arg(invoiceNumber, dayNumberText(today + 8, 1));
    {
        TestPrompter boxes;
        boxes.expect(question, QStringLiteral("Abbrechen"));
        chooseWindowMenu(reminder, QStringLiteral("ActionMenu"), QStringLiteral("nurFaktur"));
        settle();
    }
    EXPECT_EQ(docs.fakt(docs.faktIdxForLink(link)).dateOld(kErinnerung), 0) << "cancelled, yet issued";
    {
        TestPrompter boxes;
        boxes.expect(question, QStringLiteral("Ausgeben"));
        chooseWindowMenu(reminder, QStringLiteral("ActionMenu"), QStringLiteral("nurFaktur"));
        settle();
    }
    EXPECT_EQ(docs.fakt(docs.faktIdxForLink(link)).dateOld(kErinnerung), today);

    TestPrompter boxes;
    const QString text = printed(reminder);
    const QString byText = QRegularExpression(QStringLiteral("bis zum (\\d+\\.\\d+\\.\\d+)")).match(text).captured(1);
    const QString byTerm =
        QRegularExpression(QStringLiteral("zahlbar bis (\\d+\\.\\d+\\.\\d+)")).match(text).captured(1);
    const QDate payBy = QDate::currentDate().addDays(14);
    EXPECT_TRUE(byText.startsWith(payBy.toString(QStringLiteral("dd.MM.")))) << qPrintable(text);
    EXPECT_EQ(byTerm, byText) << qPrintable(text);
}
