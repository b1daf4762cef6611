// The status e-mail templates are picked by which status they serve, not
// by their place: deleting or moving a template in the template list
// leaves every other status with its own text; templates written without
// that mark take it once, from their name or their place.

#include "modules/extras/StatusMails.h"

#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"
#include "documents/StatusMailTitles.h"
#include "tests/documents/DocumentsFixture.h"

using namespace orv;
using namespace orv::test;

namespace {

class StatusMailsTest : public DocumentsTest {
protected:
    QString subjectOf(int index)
    {
        return dicString(statusMailTemplate(store(), index), QStringLiteral("EmailSubject"));
    }
    void writeAll()
    {
        for (int i = 0; i < kStatusMailTemplates; ++i)
            storeStatusMailTemplate(store(), ensureStatusMailTemplate(store(), i), QStringLiteral("Betreff %1").arg(i),
                                    QStringLiteral("Text %1").arg(i));
    }
    void expectOwnSubjects(std::initializer_list<int> indexes, const char *after)
    {
        for (int i : indexes)
            EXPECT_EQ(subjectOf(i).toStdString(), QStringLiteral("Betreff %1").arg(i).toStdString())
                << after << ", status " << i;
    }
};

} // namespace

TEST_F(StatusMailsTest, ADeleteOrAMoveKeepsEveryStatusWithItsTemplate)
{
    writeAll();
    Array templates = statusMailTemplates(store());
    ASSERT_EQ(templates.count(), kStatusMailTemplates);

    // Deleted as the template list deletes: kept, flagged.
    setDicBool(templates.at(2).toDict(), reckey::kDeleted, true);
    EXPECT_FALSE(statusMailTemplate(store(), 2)) << "the deleted one serves nothing";
    expectOwnSubjects({0, 1, 3, 4, 5, 6, 7}, "after a delete");

    // The last one moved to the top, the first to the end.
    const Value last = templates.at(kStatusMailTemplates - 1);
    templates.removeAt(kStatusMailTemplates - 1);
    templates.insert(0, last);
    const Value first = templates.at(1);
    templates.removeAt(1);
    templates.append(first);
    expectOwnSubjects({0, 1, 3, 4, 5, 6, 7}, "after a move");

    // Made again for the deleted status, it serves that status only.
    const Dict again = ensureStatusMailTemplate(store(), 2);
    ASSERT_TRUE(bool(again));
    EXPECT_EQ(dicString(again, QStringLiteral("Name")), statusMailTitle(2));
    EXPECT_TRUE(subjectOf(2).isEmpty());
    expectOwnSubjects({0, 1, 3, 4, 5, 6, 7}, "after making it again");
}

TEST_F(StatusMailsTest, TemplatesWithoutTheMarkTakeItFromTheirNameOrPlace)
{
    Array templates = statusMailTemplates(store());
    const auto add = [&templates](const QString &name, const QString &subject, bool deleted = false) {
        const Dict entry = Dict::make();
        setDicStr(entry, QStringLiteral("Name"), name);
        setDicStr(entry, QStringLiteral("EmailSubject"), subject);
        if (deleted)
            setDicBool(entry, reckey::kDeleted, true);
        templates.append(Value(entry));
    };
    // As older files hold them: picked by their place among the live ones.
    add(QStringLiteral("Angebot"), QStringLiteral("A"));
    add(QStringLiteral("Alt"), QStringLiteral("weg"), true);
    add(QStringLiteral("Erinnerung an das Angebot"), QStringLiteral("B"));
    add(QStringLiteral("Zahlung"), QStringLiteral("Z")); // its name says status 3
    add(QStringLiteral("Bestätigung"), QStringLiteral("C"));
    store().setListChanged(false);

    EXPECT_EQ(dicString(statusMailTemplate(store(), 0), QStringLiteral("EmailSubject")), QStringLiteral("A"));
    EXPECT_EQ(dicString(statusMailTemplate(store(), 1), QStringLiteral("EmailSubject")), QStringLiteral("B"));
    EXPECT_EQ(dicString(statusMailTemplate(store(), 3), QStringLiteral("EmailSubject")), QStringLiteral("Z"));
    EXPECT_FALSE(statusMailTemplate(store(), 2)) << "place 3 went to the one named for it";
    EXPECT_TRUE(store().listChanged()) << "the marks are saved and sent";

    // From now on a delete moves nothing.
    setDicBool(templates.at(0).toDict(), reckey::kDeleted, true);
    EXPECT_EQ(dicString(statusMailTemplate(store(), 1), QStringLiteral("EmailSubject")), QStringLiteral("B"));
    EXPECT_EQ(dicString(statusMailTemplate(store(), 3), QStringLiteral("EmailSubject")), QStringLiteral("Z"));
    EXPECT_FALSE(statusMailTemplate(store(), 0));
}
