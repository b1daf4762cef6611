// The settings window as the user reaches it: "Funktionen → Einstellungen …"
// on the demo firm, through the program's own wiring.
#include "tests/app/AppFixture.h"

#include "contacts/ClPerson.h"
#include "contacts/PersonSecretText.h"
#include "controller/ClOrVi.h"
#include "controller/ClOrViPrefs.h"
#include "controller/DataFiles.h"
#include "core/Globals.h"
#include "core/crypto/NoteCipher.h"
#include "core/crypto/PasswordHash.h"
#include "core/locale/Localizable.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/time/TimeBase.h"
#include "core/ui/ClApp.h"
#include "desktop/calendar/CalendarEvents.h"
#include "framework/ListFunctions.h"
#include "sync/ClSyncServer.h"
#include "sync/SyncCrypto.h"
#include "sync/SyncSecretStore.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QSlider>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace orv;
using namespace orv::test;

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class PreferencesTest : public AppTest {
protected:
    ClOrViPrefs *open()
    {
        chooseMenu(QStringLiteral("Funktionen"), QStringLiteral("preferences"));
        auto *w = visibleWindow<ClOrViPrefs>();
        EXPECT_NE(w, nullptr) << "the settings window did not open";
        return w;
    }
    template <typename T> static T *control(QWidget *w, const char *name)
    {
        T *c = w->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static void type(QLineEdit *field, const QString &text)
    {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }
    static void choose(QComboBox *popup, qint64 tag)
    {
        const int i = popup->findData(tag);
        ASSERT_GE(i, 0) << qPrintable(popup->objectName()) << " has no item " << tag;
        popup->setCurrentIndex(i);
        Q_EMIT popup->activated(i);
    }
};

// A value the test types or chooses for a control of the generic tables,
// and what the preferences then hold.
struct Written {
    QString typed;
    double stored;
};

Written sampleFor(const PrefControl &c, QWidget *w)
{
    switch (c.kind) {
    case PrefKind::Check: return {QString(), c.def != 0.0 ? 0.0 : 1.0};
    case PrefKind::Integer: return {QStringLiteral("137"), 137};
    case PrefKind::Decimal: return {QStringLiteral("2,5"), 2.5};
    case PrefKind::Hundredths: return {QStringLiteral("12,5"), 1250};
    case PrefKind::MoneyAmount: return {QStringLiteral("99,95"), 9995};
    case PrefKind::TagPopup: {
        auto *p = static_cast<QComboBox *>(w);
        return {QString(), p->itemData(p->count() - 1).toDouble()};
    }
    case PrefKind::IndexPopup: return {QString(), double(static_cast<QComboBox *>(w)->count() - 1)};
    case PrefKind::Date:
        return {QStringLiteral("15.10.2026"), double(dayNumberOfDate(dateOfDayMonthYear(15, 10, 2026)))};
    case PrefKind::Text:
        // The start article must exist; the window refuses another number.
        if (qstrcmp(c.key, "StartArtklNr") == 0)
            return {QStringLiteral("4000"), 0};
        // The firm's IBAN must be one.
        if (qstrcmp(c.key, "XRechKtoIBAN") == 0)
            return {QStringLiteral("DE89 3704 0044 0532 0130 00"), 0};
        return {QStringLiteral("Wert ") + QString::fromLatin1(c.key), 0};
    }
    return {};
}

double storedNumber(const PrefControl &c)
{
    const QString key = QString::fromLatin1(c.key);
    const Dict &from = c.store == PrefStore::Secure ? secData : prefs;
    if (c.kind == PrefKind::Decimal)
        return dicDouble(from, key);
    return double(dicLong(from, key));
}

} // namespace

// Every control of the generic tables: the default written at opening, a
// value entered and what OK stores, and the reopened window showing it.
TEST_F(PreferencesTest, EveryTableControlStoresItsDefaultAndWritesBackWhatWasEntered)
{
    QList<PrefControl> all = ClPrefPanel::generalControls();
    all.append(ClOrViPrefs::firmControls());
    for (const PrefControl &c : all)
        (c.store == PrefStore::Secure ? secData : prefs).remove(QString::fromLatin1(c.key));
    ASSERT_TRUE(dicString(secData, QStringLiteral("MasterPW")).isEmpty()) << "the demo firm has no data password";

    ClOrViPrefs *w = open();
    ASSERT_NE(w, nullptr);
    for (const PrefControl &c : all) {
        const QString key = QString::fromLatin1(c.key);
        if (c.store == PrefStore::Prefs) {
            EXPECT_TRUE(prefHas(key)) << c.key << " not stored at opening";
        } else {
            EXPECT_FALSE((c.store == PrefStore::Secure ? secData : prefs).contains(key)) << c.key;
        }
        if (c.store == PrefStore::Prefs && c.kind != PrefKind::Text) {
            EXPECT_DOUBLE_EQ(storedNumber(c), c.def) << c.key;
        }
    }

    // Picture sizes and zoom are normalised at OK: values inside their range.
    QHash<QString, Written> written;
    for (const PrefControl &c : all) {
        QWidget *control = prefControlIn(w, c);
        ASSERT_NE(control, nullptr) << c.control;
        ASSERT_TRUE(control->isEnabled() || c.kind == PrefKind::Check) << c.control << " is disabled";
        Written v = sampleFor(c, control);
        if (qstrcmp(c.key, "PicPixel") == 0)
            v = {QStringLiteral("200"), 200};
        if (auto *box = qobject_cast<QCheckBox *>(control))
            box->setChecked(v.stored != 0.0);
        else if (auto *popup = qobject_cast<QComboBox *>(control))
            popup->setCurrentIndex(c.kind == PrefKind::IndexPopup ? int(v.stored) : popup->findData(qint64(v.stored)));
        else
            type(static_cast<QLineEdit *>(control), v.typed);
        written.insert(QString::fromLatin1(c.control), v);
    }
    w->okButton->click();
    EXPECT_FALSE(w->isVisible());
    for (const PrefControl &c : all) {
        const Written v = written.value(QString::fromLatin1(c.control));
        if (c.kind == PrefKind::Text) {
            EXPECT_EQ(dicString(c.store == PrefStore::Secure ? secData : prefs, QString::fromLatin1(c.key)), v.typed)
                << c.key;
        } else {
            EXPECT_DOUBLE_EQ(storedNumber(c), v.stored) << c.key;
        }
    }

    // Reopened, each control shows what was stored.
    w = open();
    for (const PrefControl &c : all) {
        QWidget *control = prefControlIn(w, c);
        const Written v = written.value(QString::fromLatin1(c.control));
        if (auto *field = qobject_cast<QLineEdit *>(control); field && c.kind == PrefKind::Text) {
            EXPECT_EQ(field->text(), v.typed) << c.control;
        } else if (auto *box = qobject_cast<QCheckBox *>(control)) {
            EXPECT_EQ(box->isChecked(), storedNumber(c) != 0.0) << c.control;
        }
    }
    w->cancelButton->click();
}

// The controls with steps of their own: defaults, what is shown, what OK
// stores with its normalisations, and the live actions.
TEST_F(PreferencesTest, SpecialControlsNormaliseWhatTheyStore)
{
    for (const char *key : {"AutosaveClock", "Transparenz", "TcpPort", "SecNextSync", "AutosaveMinuten"})
        prefs.remove(QString::fromLatin1(key));
    setPrefLong(QStringLiteral("SecNextSync"), 5);
    ClOrViPrefs *w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(dicLong(prefs, QStringLiteral("AutosaveClock")), 15300);
    EXPECT_EQ(w->autoSaveClockField->time(), QTime(4, 15));
    EXPECT_DOUBLE_EQ(dicDouble(prefs, QStringLiteral("Transparenz")), 1.0);
    EXPECT_EQ(dicLong(prefs, QStringLiteral("TcpPort")), 46411);
    EXPECT_EQ(w->secNextSyncField->text(), QStringLiteral("10")) << "5 is shown as 10";
    EXPECT_EQ(w->mwstsatzField[2]->text(), QStringLiteral("19"));

    // The VAT table, the clock, transparency, port, interval, sizes, zoom.
    type(w->mwstsatzField[2], QStringLiteral("16"));
    w->autoSaveClockField->setTime(QTime(23, 59));
    w->transparenzSlider->setValue(250);
    EXPECT_NEAR(w->windowOpacity(), 0.75, 0.01) << "the slider previews at once";
    type(w->autoSaveMinField, QStringLiteral("1"));
    type(w->picPixelField, QStringLiteral("512"));
    type(w->zoomFaktorField, QStringLiteral("1"));
    type(w->checkPasswordMsField, QStringLiteral("5"));
    prefs.remove(QStringLiteral("NoPixelBox"));
    TestPrompter boxes;
    boxes.expect(QStringLiteral("512 Pixel sind 1048 kBytes pro Bild!"),
                 localized(QStringLiteral("Don´t show anymore")));
    w->okButton->click();
    EXPECT_EQ(firmState.vatTable[2], 1600);
    EXPECT_EQ(dicLong(prefs, QStringLiteral("AutosaveClock")), 23 * 3600 + 59 * 60);
    EXPECT_DOUBLE_EQ(dicDouble(prefs, QStringLiteral("Transparenz")), 0.75);
    EXPECT_EQ(dicLong(prefs, QStringLiteral("SecNextSync")), 10) << "OK stores what the field holds";
    EXPECT_EQ(dicLong(prefs, QStringLiteral("AutosaveMinuten")), 1);
    EXPECT_EQ(dicLong(prefs, QStringLiteral("PicPixel")), 512);
    EXPECT_TRUE(dicBool(prefs, QStringLiteral("NoPixelBox")));
    EXPECT_DOUBLE_EQ(dicDouble(prefs, QStringLiteral("FormZoomFaktor")), 1.0);
    EXPECT_DOUBLE_EQ(g.formZoom, 1.0);
    EXPECT_EQ(dicLong(secData, QStringLiteral("CheckPasswordMs")), 300000);

    // Reopened: the minutes shown again; the smallest picture size.
    w = open();
    EXPECT_EQ(w->checkPasswordMsField->text(), QStringLiteral("5"));
    type(w->picPixelField, QStringLiteral("64"));
    type(w->zoomFaktorField, QStringLiteral("1,5"));
    w->okButton->click();
    EXPECT_EQ(dicLong(prefs, QStringLiteral("PicPixel")), 64);
    EXPECT_DOUBLE_EQ(dicDouble(prefs, QStringLiteral("FormZoomFaktor")), 1.5);

    // Option-click on the protocol box toggles Debug; the label shows both.
    w = open();
    setPrefBool(QStringLiteral("Protocol"), true);
    setPrefBool(QStringLiteral("Debug"), false);
    g.optionKey = true;
    w->changeProtocol();
    g.optionKey = false;
    EXPECT_TRUE(dicBool(prefs, QStringLiteral("Debug")));
    EXPECT_TRUE(dicBool(prefs, QStringLiteral("Protocol")));
    EXPECT_FALSE(w->debugTxt->isHidden());
    w->cancelButton->click();

    // The second currency relabels the discount steps at once.
    w = open();
    setPrefValue(QStringLiteral("SymbolCHF"), Value(QStringLiteral("CHF")));
    w->curHauptPopup->setCurrentIndex(1);
    Q_EMIT w->curHauptPopup->activated(1);
    EXPECT_EQ(firmState.euroIsMain, 0);
    EXPECT_EQ(w->rabatt1Txt->text(), QStringLiteral("% Rabatt ab CHF:"));
    w->curHauptPopup->setCurrentIndex(0);
    Q_EMIT w->curHauptPopup->activated(0);
    EXPECT_EQ(firmState.euroIsMain, 1);
    w->cancelButton->click();
    EXPECT_TRUE(boxes.unexpected().isEmpty());
}

// The network role is chosen here: a role another station holds and a
// network for another firm than the first are refused; the server starts
// at once, with its pairing code, and the discovery is published again
// from a timer; a client takes its fixed server address.
TEST_F(PreferencesTest, NetworkRoleIsCheckedAndTakesEffectAtOnce)
{
    MemorySyncSecretStore keychain;
    setDefaultSyncSecretStore(&keychain);
    quint16 port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    setPrefLong(QStringLiteral("TcpPort"), port);
    setPrefValue(QStringLiteral("ServerListenIP"), Value(QStringLiteral("127.0.0.1")));
    Array clients = prefArray(QStringLiteral("ClientsArray"));
    for (const auto &[no, id] : {std::pair<qint64, qint64>{2, 4711}, {3, g.instanceId}}) {
        Dict entry = Dict::make();
        setDicLong(entry, QStringLiteral("ClientNo"), no);
        setDicLong(entry, QStringLiteral("Id"), id);
        setDicStr(entry, QStringLiteral("ClientName"), QStringLiteral("kasse@laden"));
        clients.append(Value(entry));
    }

    ClOrViPrefs *w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->tcpPort->isEnabled());
    EXPECT_FALSE(w->connectionPopup->isEnabled());
    EXPECT_FALSE(w->showPairingButton->isEnabled());
    TestPrompter boxes;
    boxes.expect(QStringLiteral("ist bereits als Client-Nr. 2 eingestellt"), QStringLiteral("OK"));
    choose(w->clientServerPopup, 2);
    EXPECT_EQ(dicLong(prefs, QStringLiteral("ClientServer")), 0);
    EXPECT_EQ(w->clientServerPopup->currentData().toLongLong(), 0);

    // Not the first firm of the list: no network at all.
    Dict other = Dict::make();
    setDicLong(other, QStringLiteral("Link"), 9);
    setDicStr(other, QStringLiteral("Name"), QStringLiteral("Andere"));
    g.mandantList.insert(0, Value(other));
    boxes.expect(QStringLiteral("Es kann nur der erste Mandant synchronisiert werden."), QStringLiteral("OK"));
    choose(w->clientServerPopup, 1);
    EXPECT_EQ(dicLong(prefs, QStringLiteral("ClientServer")), 0);
    g.mandantList.removeAt(0);

    // The server: it listens at once and shows its new pairing code.
    boxes.expect(QStringLiteral("wurde der Kopplungscode dieser Firma erzeugt"), QStringLiteral("OK"));
    choose(w->clientServerPopup, 1);
    EXPECT_EQ(dicLong(prefs, QStringLiteral("ClientServer")), 1);
    auto *station = dynamic_cast<ClSyncServer *>(syncServer);
    ASSERT_NE(station, nullptr);
    EXPECT_TRUE(station->isListening());
    EXPECT_EQ(station->listeningPort(), port);
    EXPECT_TRUE(w->tcpPort->isEnabled());
    EXPECT_TRUE(w->showPairingButton->isEnabled());
    EXPECT_TRUE(w->discoveryRestart()->isActive()) << "the discovery is published again by the timer";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->discoveryRestart()->isActive(); }, 5000));
    // The role already set, chosen again: published again, and a client
    // entered meanwhile receives changes from now on.
    {
        Dict late = Dict::make();
        setDicLong(late, QStringLiteral("ClientNo"), 5);
        clients.append(Value(late));
    }
    choose(w->clientServerPopup, 1);
    EXPECT_TRUE(w->discoveryRestart()->isActive()) << "the same role publishes the station again";
    EXPECT_TRUE(dicIndexSet(prefs, QStringLiteral("ActiveClientsSet")).contains(5));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->discoveryRestart()->isActive(); }, 5000));
    boxes.expect(QStringLiteral("Kopplungscode für den Netzwerkabgleich"), QStringLiteral("OK"));
    w->showPairingButton->click();
    ASSERT_FALSE(boxes.shown().isEmpty());
    EXPECT_TRUE(boxes.shown().last().rawText.contains(pairingCode(keychain.secret)));

    // The port: outside 1 .. 65535 refused and the stored one kept, else as typed.
    const qint64 storedPort = dicLong(prefs, QStringLiteral("TcpPort"));
    boxes.expect(QStringLiteral("TCP-Port"), QStringLiteral("OK"));
    type(w->tcpPort, QStringLiteral("70000"));
    w->okButton->click();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(dicLong(prefs, QStringLiteral("TcpPort")), storedPort);
    type(w->tcpPort, QStringLiteral("8080"));
    w->okButton->click();
    EXPECT_EQ(dicLong(prefs, QStringLiteral("TcpPort")), 8080);

    // A client (its own earlier entry does not block) with a fixed server address.
    w = open();
    choose(w->clientServerPopup, 3);
    EXPECT_EQ(dicLong(prefs, QStringLiteral("ClientServer")), 3);
    EXPECT_TRUE(w->connectionPopup->isEnabled());
    EXPECT_TRUE(w->enterPairingButton->isEnabled());
    EXPECT_FALSE(w->saveToIcalCheck->isEnabled()) << "a client writes no calendar events";
    EXPECT_FALSE(w->serverIP->isEnabled());
    choose(w->connectionPopup, 1);
    EXPECT_EQ(dicLong(prefs, QStringLiteral("ConnectionTyp")), 1);
    ASSERT_TRUE(w->serverIP->isEnabled());
    type(w->serverIP, QStringLiteral("192.168.1.20"));
    w->okButton->click();
    EXPECT_EQ(dicString(prefs, QStringLiteral("ServerIP")), QStringLiteral("192.168.1.20"));

    // Back to a single computer: no station is left.
    w = open();
    choose(w->clientServerPopup, 0);
    w->cancelButton->click();
    EXPECT_EQ(syncServer, nullptr);
    EXPECT_TRUE(boxes.unexpected().isEmpty()) << qPrintable(boxes.unexpected().join(u'\n'));
    setDefaultSyncSecretStore(nullptr);
}

// What OK takes is on the disk at once: a crash right after it loses
// neither the network role nor the server's address.
TEST_F(PreferencesTest, OkWritesTheNetworkRoleToDiskAtOnce)
{
    MemorySyncSecretStore keychain;
    setDefaultSyncSecretStore(&keychain);
    ClOrViPrefs *w = open();
    ASSERT_NE(w, nullptr);
    choose(w->clientServerPopup, 3);
    choose(w->connectionPopup, 1);
    ASSERT_TRUE(w->serverIP->isEnabled());
    type(w->serverIP, QStringLiteral("192.168.1.20"));
    w->okButton->click();
    startAgain(); // as after a crash: no quit, no save of its own
    EXPECT_EQ(dicLong(prefs, QStringLiteral("ClientServer")), 3);
    EXPECT_EQ(dicLong(prefs, QStringLiteral("ConnectionTyp")), 1);
    EXPECT_EQ(dicString(prefs, QStringLiteral("ServerIP")), QStringLiteral("192.168.1.20"));
    setDefaultSyncSecretStore(nullptr);
}

// The name given in the firm list stays through an OK that leaves the
// folder as it was; a firm moved to another folder is named after it.
TEST_F(PreferencesTest, OkNamesTheFirmAfterItsFolderOnlyWhenTheFolderChanges)
{
    const Dict entry = dic4Link(g.mandantList, g.mandantLink);
    ASSERT_TRUE(bool(entry));
    const QString path = dicString(entry, QStringLiteral("Path"));
    setDicStr(entry, QStringLiteral("Name"), QStringLiteral("Anderer Name"));
    ClOrViPrefs *w = open();
    ASSERT_NE(w, nullptr);
    w->okButton->click();
    EXPECT_EQ(dicString(entry, QStringLiteral("Name")), QStringLiteral("Anderer Name"));
    EXPECT_EQ(dicString(entry, QStringLiteral("Path")), path);

    w = open();
    ASSERT_NE(w, nullptr);
    // The folder panel offers only folders that are there.
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("Umzug")));
    w->newDataPath = path + QStringLiteral("Umzug/");
    w->okButton->click();
    EXPECT_EQ(dicString(entry, QStringLiteral("Name")), QStringLiteral("Umzug"));
    setDicStr(entry, QStringLiteral("Path"), path);
}

// The calendar of reminders: switched on it offers the calendars of the
// calendar folder and OK stores the choice; switched off it clears the
// choice at once, also when the window is then cancelled.
TEST_F(PreferencesTest, CalendarOfRemindersIsChosenHere)
{
    QTemporaryDir calendars;
    setPrefValue(QString::fromLatin1(kCalendarFolderPref), Value(calendars.path()));
    for (const char *name : {"Arbeit.ics", "Privat.ics"}) {
        QFile f(QDir(calendars.path()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString key = QString::fromLatin1(kReminderCalendarPref);
    prefs.remove(key);
    ClOrViPrefs *w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->saveToIcalCheck->isChecked());
    EXPECT_FALSE(w->iCalPopup->isEnabled());
    w->saveToIcalCheck->click();
    ASSERT_EQ(w->iCalPopup->count(), 2);
    w->iCalPopup->setCurrentIndex(1);
    w->okButton->click();
    EXPECT_EQ(dicString(prefs, key), QStringLiteral("Privat"));

    w = open();
    EXPECT_TRUE(w->saveToIcalCheck->isChecked());
    EXPECT_EQ(w->iCalPopup->currentText(), QStringLiteral("Privat"));
    w->saveToIcalCheck->click();
    w->cancelButton->click();
    EXPECT_EQ(dicString(prefs, key), QString());
    delete g.eventStore;
    g.eventStore = nullptr;
}

// A new data password goes into the protected settings and every data
// file, and the protected notes follow it: written again under the new
// key, so they stay readable after the change (before, they stayed under
// the old key that no one could derive any more).
TEST_F(PreferencesTest, DataPasswordChangeReenciphersTheProtectedNotes)
{
    ClPerson *persons = ClPerson::adr4c();
    ASSERT_GT(persons->data().count(), 0);
    const Dict person = persons->data().at(0).toDict();
    ASSERT_TRUE(writeSecretText(person, AttrString{QStringLiteral("Tresor 12-34")}));
    for (const DataFile &f : dataFiles())
        f.store()->setListChanged(false);
    QMap<QString, QByteArray> before;
    for (const DataFile &f : dataFiles())
        before[f.fileName()] = readAll(g.dataFolder + f.fileName());

    ClOrViPrefs *w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->passwordField->isEnabled()) << "no data password yet: the controls are open";
    EXPECT_FALSE(w->changePasswortButton->isEnabled());
    type(w->passwordField, QStringLiteral("erstes-pw"));
    w->okButton->click();
    const QString firstHash = dicString(secData, QStringLiteral("MasterPW"));
    ASSERT_TRUE(passwordMatches(QStringLiteral("erstes-pw"), firstHash));
    // Each data file takes the new password, saved with the preferences by OK.
    for (const DataFile &f : dataFiles()) {
        if (!f.firmKeys)
            continue;
        EXPECT_EQ(dicString(f.store()->baseDic(), QStringLiteral("MasterPW")), firstHash) << qPrintable(f.fileName());
        EXPECT_FALSE(f.store()->fileChanged()) << qPrintable(f.fileName());
        EXPECT_NE(readAll(g.dataFolder + f.fileName()), before[f.fileName()]) << qPrintable(f.fileName());
    }
    EXPECT_EQ(dicObject(person, QStringLiteral("SecretText")).kind(), Value::Kind::Data) << "enciphered now";

    // Locked at the next opening; the current password unlocks it.
    w = open();
    EXPECT_FALSE(w->passwordField->isEnabled());
    {
        ModalDriver driver([](QWidget *modal) {
            auto *field = modal->findChild<QLineEdit *>(QStringLiteral("passwordField"));
            ASSERT_NE(field, nullptr);
            field->setText(QStringLiteral("erstes-pw"));
            ModalDriver::clickButton(modal, QStringLiteral("okButton"));
        });
        w->changePasswortButton->click();
    }
    ASSERT_TRUE(w->pwChangeOk);
    ASSERT_TRUE(w->passwordField->isEnabled());
    type(w->passwordField, QStringLiteral("zweites-pw"));
    w->okButton->click();
    const QString secondHash = dicString(secData, QStringLiteral("MasterPW"));
    ASSERT_TRUE(passwordMatches(QStringLiteral("zweites-pw"), secondHash));

    // A later run derives the key from the new password: the note reads.
    clearNoteKey();
    setNoteKeyFromPassword(QStringLiteral("zweites-pw"), secondHash);
    const std::optional<AttrString> note = readSecretText(person);
    ASSERT_TRUE(note.has_value()) << "the note stayed under the old key";
    EXPECT_EQ(note->text, QStringLiteral("Tresor 12-34"));

    // Removing the password writes the note in the clear again.
    w = open();
    {
        ModalDriver driver([](QWidget *modal) {
            modal->findChild<QLineEdit *>(QStringLiteral("passwordField"))->setText(QStringLiteral("zweites-pw"));
            ModalDriver::clickButton(modal, QStringLiteral("okButton"));
        });
        w->changePasswortButton->click();
    }
    type(w->passwordField, QString());
    w->okButton->click();
    EXPECT_TRUE(dicString(secData, QStringLiteral("MasterPW")).isEmpty());
    EXPECT_EQ(dicObject(person, QStringLiteral("SecretText")).kind(), Value::Kind::AttrString);
    EXPECT_EQ(readSecretText(person)->text, QStringLiteral("Tresor 12-34"));
}
