/*
 * Runs the main controller inside the test process, on firm folders below a temporary directory. A
 * test first writes the firm list with setFirms, because start lets the controller pick its firm
 * from those saved settings. Globals, folder lock and protocol file belong to the process and
 * outlive a controller, so TearDown and restart reset them by hand.
 */
#include "tests/controller/ControllerFixture.h"

#include "contacts/ClPerson.h"
#include "core/Globals.h"
#include "core/log/Protocol.h"
#include "core/prefs/ClientSettings.h"
#include "core/prefs/UserDefaults.h"
#include "core/record/Accessors.h"
#include "core/recordfile/DataLock.h"
#include "framework/FirmStores.h"

#include <QDir>
#include <QFile>

namespace orv::test {

void ControllerTest::SetUp()
{
    ASSERT_TRUE(tmp.isValid());
    initGlobals();
    replaceFirmStores();
    ClOrVi::setDemoFolder(QString::fromUtf8(ORV_DEMO_DATA_DIR));
    // Removes user defaults an earlier test may have left behind.
    QFile::remove(userDefaultsPath());
}

void ControllerTest::TearDown()
{
    controller.reset();
    unlockDataFolder();
    resetProtocolFile();
}

QString ControllerTest::firmFolder(const QString &name) const
{
    const QString folder = tmp.path() + u'/' + name + u'/';
    QDir().mkpath(folder);
    return folder;
}

void ControllerTest::setFirms(const QStringList &folders, int current)
{
    g.mandantList = Array::make();
    for (qsizetype i = 0; i < folders.size(); ++i) {
        Dict firm = Dict::make();
        setDicStr(firm, QStringLiteral("Path"), folders[i]);
        setDicStr(firm, QStringLiteral("Name"), QStringLiteral("Firma %1").arg(i + 1));
        setDicLong(firm, QStringLiteral("Link"), i + 1);
        g.mandantList.append(Value(firm));
    }
    // `current` counts from 0 but links from 1: current 0 selects link 1, "Firma 1".
    g.mandantLink = current + 1;
    g.userDefDic = Dict::make();
    ASSERT_EQ(saveClientSettings(), 0);
}

void ControllerTest::start()
{
    controller = std::make_unique<ClOrVi>();
    // Counts terminations instead of ending the test process. It is set before awakeFromNib
    // because the start itself can end the program.
    controller->setTerminateAction([this] { ++terminations; });
    controller->awakeFromNib();
}

void ControllerTest::restart()
{
    controller.reset();
    unlockDataFolder();
    resetProtocolFile();
    resetProcessState();
    initGlobals();
    // The stores stay: the firm start sets each up anew, as a new process
    // would find them.
    start();
}

void ControllerTest::quit()
{
    // Compares with the earlier count, since terminations add up over several runs.
    const int before = terminations;
    controller->requestQuit();
    ASSERT_EQ(terminations, before + 1) << "the quit sequence refused";
}

Dict contactWithNr(const QString &nr)
{
    // The first match wins, and records flagged as deleted are not skipped.
    for (const Value &v : ClPerson::adr4c()->data().items())
        if (dicString(v.toDict(), QStringLiteral("Nr")) == nr)
            return v.toDict();
    return Dict();
}

void addContact(const QString &nr, const QString &name)
{
    Dict c = Dict::make();
    setDicStr(c, QStringLiteral("Nr"), nr);
    setDicStr(c, QStringLiteral("Name"), name);
    ClPerson::adr4c()->data().append(Value(c));
    ClPerson::adr4c()->setListChanged(true);
}

} // namespace orv::test
