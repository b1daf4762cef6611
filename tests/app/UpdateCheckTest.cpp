// The update check of the running program against a version server on
// this computer (127.0.0.1, started by the test): the announcement, a news
// message that quits through the normal quit sequence, one daily check per
// day, and no request at all without an address.
#include "tests/app/AppFixture.h"

#include "contacts/ClPerson.h"
#include "controller/ClOrViPrefs.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/ui/ClApp.h"
#include "core/ui/ClUpdateWindow.h"
#include "desktop/update/VersionText.h"
#include "tests/support/TestPrompter.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace orv;
using namespace orv::test;

namespace {

// A minimal HTTP server that answers every request with the version text.
class VersionServer {
public:
    // With a redirect, every request is sent there instead of answered.
    explicit VersionServer(QByteArray body, QByteArray redirect = {})
        : body_(std::move(body)), redirect_(std::move(redirect))
    {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket *socket = server_.nextPendingConnection()) {
                auto *received = new QByteArray;
                QObject::connect(socket, &QObject::destroyed, socket, [received] { delete received; });
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
                    received->append(socket->readAll());
                    if (!received->contains("\r\n\r\n"))
                        return;
                    requests << received->left(received->indexOf("\r\n"));
                    if (!redirect_.isEmpty())
                        socket->write("HTTP/1.1 302 Found\r\nLocation: " + redirect_ +
                                      "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    else
                        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                                  QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_);
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort()); }
    QList<QByteArray> requests;

private:
    QTcpServer server_;
    QByteArray body_;
    QByteArray redirect_;
};

class UpdateCheckTest : public AppTest {
protected:
    // The address of new versions, typed into the settings window.
    void setUpdateServer(const QString &address)
    {
        chooseMenu(QStringLiteral("Funktionen"), QStringLiteral("preferences"));
        auto *w = visibleWindow<ClOrViPrefs>();
        ASSERT_NE(w, nullptr);
        w->updateServerField->setText(address);
        w->okButton->click();
    }
};

const QByteArray kRelease = "0F050003 2026-12-01\n"; // a bug-fix of 15.5.0.1
const QByteArray kBeta = "0F050002 2026-11-20\n";
const QByteArray kQuitNews = "<Messages><Message><FirstVersion>0F050000</FirstVersion><LastVersion>0F05FFFF"
                             "</LastVersion><RO>2</RO><Text>Bitte sofort aktualisieren</Text></Message></Messages>";

} // namespace

TEST_F(UpdateCheckTest, ManualCheckAnnouncesShowsTheNewsAndQuitsThroughTheNormalSequence)
{
    VersionServer server(kRelease + kBeta + kQuitNews);
    // Today's daily check counts as done, whether or not the timer has
    // ticked yet: only the manual check may ask the server here.
    setDicLong(g.userDefDic, QStringLiteral("LastVersionCheck"), g.date);
    setUpdateServer(server.address());
    // An unsaved change that the quit must save.
    ClPerson *persons = ClPerson::adr4c();
    setDicStr(persons->data().at(0).toDict(), QStringLiteral("Firma"), QStringLiteral("Geändert vor dem Ende"));
    persons->setListChanged(true);

    TestPrompter boxes;
    boxes.expect(QStringLiteral("Bitte sofort aktualisieren"), QStringLiteral("OK"));
    chooseMenu(QStringLiteral("Hilfe"), QStringLiteral("checkUpdate"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return terminations() == 1; }, 15000)) << "the news did not quit";
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_TRUE(server.requests.first().startsWith("GET /Version/Orvidan")) << server.requests.first().constData();

    ClUpdateWindow *panel = theApp->UpdateWin;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->updateText->text(), QStringLiteral("Neue Version 15.5.0.3 verfügbar"));
    EXPECT_TRUE(panel->isfreeText->text().contains(QStringLiteral("Bugfix-Version")));
    EXPECT_TRUE(panel->noRemindThisVersionCheck->isHidden()) << "a bug-fix hides the reminder box";
    EXPECT_EQ(dicLong(g.userDefDic, QStringLiteral("LastAnnouncedVersion")), 0x0F050003);
    EXPECT_FALSE(dicHas(g.userDefDic, QStringLiteral("LastAnnouncedBetaVersion"))) << "the release was announced";
    EXPECT_FALSE(persons->listChanged()) << "the quit saved the data";
    EXPECT_FALSE(g.running);
    EXPECT_TRUE(boxes.unexpected().isEmpty()) << qPrintable(boxes.unexpected().join(u'\n'));
}

TEST_F(UpdateCheckTest, DailyCheckAsksOncePerDayAndNeverWithoutAnAddress)
{
    // The program is up to date: the daily check shows nothing.
    VersionServer server("0F050001 2025-05-13\n");
    setUpdateServer(server.address());
    g.userDefDic.remove(QStringLiteral("LastVersionCheck"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests.size() == 1 && updateCheckState().busy == 0; }, 15000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !updateCheckState().text; }, 5000)) << "the text was consumed";
    EXPECT_FALSE(theApp->UpdateWin->isVisible());
    EXPECT_EQ(dicLong(g.userDefDic, QStringLiteral("LastVersionCheck")), g.date);

    // A second start on the same day asks nobody.
    ASSERT_TRUE(quitFromMenu());
    startAgain();
    QTest::qWait(1500);
    EXPECT_EQ(server.requests.size(), 1);

    // Without an address: the menu says so, and no request is ever made.
    setUpdateServer(QString());
    QAction *item = menuItem(QStringLiteral("Hilfe"), QStringLiteral("checkUpdate"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Nach neuer Version suchen (nicht eingerichtet)"));
    TestPrompter boxes;
    boxes.expect(QStringLiteral("ist nicht eingerichtet"), QStringLiteral("OK"));
    chooseMenu(QStringLiteral("Hilfe"), QStringLiteral("checkUpdate"));
    g.userDefDic.remove(QStringLiteral("LastVersionCheck"));
    QTest::qWait(1000);
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_EQ(boxes.shown().size(), 1);
}

// The version server (plain HTTP on this computer) redirects to plain HTTP
// on another host: the check refuses to follow and says so, and no news of
// that host is shown.
TEST_F(UpdateCheckTest, RedirectToPlainHttpElsewhereIsRefused)
{
    VersionServer server(kRelease + kQuitNews, "http://updates.example.invalid/Version/Orvidan.txt");
    setDicLong(g.userDefDic, QStringLiteral("LastVersionCheck"), g.date);
    setUpdateServer(server.address());
    TestPrompter boxes;
    boxes.expect(QStringLiteral("unsichere Adresse"), QStringLiteral("OK"));
    chooseMenu(QStringLiteral("Hilfe"), QStringLiteral("checkUpdate"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.pendingSteps() == 0; }, 15000)) << "no refusal was shown";
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_EQ(terminations(), 0);
    EXPECT_TRUE(boxes.unexpected().isEmpty()) << qPrintable(boxes.unexpected().join(u'\n'));
}
