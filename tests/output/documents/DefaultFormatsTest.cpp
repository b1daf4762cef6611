// The default formats of a new firm print every document kind of the demo
// documents without a missing row.
#include "contacts/ClPerson.h"
#include "core/record/Accessors.h"
#include "documents/FakturKinds.h"
#include "output/documents/DocumentRows.h"
#include "output/documents/FormularFormats.h"
#include "tests/output/documents/DocumentOutputFixture.h"
#include "tests/support/TestPrompter.h"

using namespace orv;
using orv::test::DocumentOutputTest;

// Runs every document through every kind by changing its status in place and building it again. No
// format is added here, so the single one the stores start with has to serve all kinds.
TEST_F(DocumentOutputTest, DefaultFormatsPrintEveryKindOfTheDemoDocuments)
{
    ClPerson::adr4c()->setFilepath(QStringLiteral(ORV_DEMO_DATA_DIR "/Personen"));
    ASSERT_EQ(ClPerson::adr4c()->load(), 0);
    store().setFilepath(QStringLiteral(ORV_DEMO_DATA_DIR "/Fakturierung"));
    ASSERT_EQ(store().load(), 0);
    ASSERT_GT(store().count(), 0);
    // More than one format would leave open which of them is being tested.
    ASSERT_EQ(formularFormatArray().count(), 1);
    test::TestPrompter prompter; // any box fails the test
    for (qint64 doc = 0; doc < store().count(); ++doc)
        for (int kind = 0; kind < kFormArtCount; ++kind) {
            store().fakt(doc).setFStatus(qint16(kind));
            const QStringList rows = build(doc);
            EXPECT_FALSE(o.rowMissingReported) << doc << " " << kind;
            EXPECT_GT(rows.size(), 10) << doc << " " << kind;
            // Placeholders are written in angle brackets, so a "<" left in the rows means that one
            // was not filled in.
            EXPECT_FALSE(rows.join(u'\n').contains(u'<')) << doc << " " << kind << rows.join(u'\n').toStdString();
        }
}
