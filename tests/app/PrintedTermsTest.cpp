// What a new document prints of its contact and its terms, read in its
// preview on the demo firm: a contact is greeted by the salutation of her
// title without having been saved once, and only a document that asks for
// payment prints a payment term, always with its date.

#include "documents/ui/ClFormular.h"
#include "output/engine/PrintData.h"
#include "output/ui/ClGraphic.h"
#include "tests/app/AppFixture.h"
#include "tests/support/TestPrompter.h"

#include <QRegularExpression>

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
