// The address book taken at the start of a firm that has hardly any
// contacts is an import like every other: it is saved, but only once the
// start has read and checked every file, never in the middle of it.

#include "tests/controller/ControllerFixture.h"

#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/PersonStore.h"
#include "contacts/ui/AddressBookActions.h"
#include "contacts/ui/ClPersonList.h"
#include "core/Globals.h"
#include "core/log/Protocol.h"
#include "core/record/PrefAccessors.h"
#include "core/recordfile/DataLock.h"
#include "tests/support/ProtocolCapture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestPrompter.h"

#include <QTemporaryDir>

using namespace orv;
using namespace orv::test;

namespace {

bool hasContactNamed(const QString &name1)
{
    for (const Value &v : ClPerson::adr4c()->data().items())
        if (getPersName1Raw(v.toDict(), 0) == name1)
            return true;
    return false;
}

} // namespace

TEST_F(ControllerTest, TheAddressBookTakenAtTheStartIsSavedOnceTheStartHasCheckedEveryFile)
{
    const QString folder = firmFolder(QStringLiteral("Neu"));
    setFirms({folder}, 0);
    start();
    ASSERT_TRUE(g.running);
    // A firm without contacts, with its address book's folder and the
    // detailed protocol on.
    QTemporaryDir book;
    QList<Dict> contacts;
    for (const Value &v : ClPerson::adr4c()->data().items())
        contacts << v.toDict();
    for (const Dict &c : contacts)
        removePerson(c, false);
    ClPerson::adr4c()->setListChanged(true);
    setPrefObject(QStringLiteral("AdressbuchOrdner"), Value(book.path()));
    setPrefBool(QStringLiteral("Protocol"), true);
    ASSERT_EQ(controller->saveAllFiles(false), SaveOutcome::Saved);
    put(book.filePath(QStringLiteral("karte.vcf")),
        "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:start\r\nFN:Sina Start\r\nN:Start;Sina;;;\r\nEND:VCARD\r\n");

    // The next start, with the contact list and its address book as the
    // program builds them before the firm starts.
    controller.reset();
    unlockDataFolder();
    resetProtocolFile();
    resetProcessState();
    initGlobals();
    ClPersonList list(ClPerson::adr4c());
    auto *actions = new AddressBookActions(&list);
    controller = std::make_unique<ClOrVi>();
    controller->setTerminateAction([this] { ++terminations; });
    controller->addressBookActions = actions;
    ProtocolCapture log;
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Kontakte aus dem Adressbuch übernehmen?"), QStringLiteral("Übernehmen"));
        controller->awakeFromNib();
        EXPECT_EQ(boxes.pendingSteps(), 0);
    }
    ASSERT_TRUE(g.running);
    ASSERT_TRUE(hasContactNamed(QStringLiteral("Start<Sina")));
    const QStringList lines = log.all();
    const auto at = [&lines](const char *fragment) {
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].contains(QString::fromUtf8(fragment)))
                return i;
        return qsizetype(-1);
    };
    ASSERT_GE(at("Adressbuch geladen"), 0);
    EXPECT_GT(at("Sichern nach dem Import"), at("Adressbuch geladen")) << "saved in the middle of the start";
    EXPECT_EQ(log.all().filter(QStringLiteral("Sichern nach dem Import")).size(), 1);

    controller->addressBookActions = nullptr;
    restart(); // as after a crash
    EXPECT_TRUE(hasContactNamed(QStringLiteral("Start<Sina"))) << "lost with a crash after the start";
}
