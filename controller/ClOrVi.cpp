#include "controller/ClOrVi.h"
#include "controller/ClOrViPrefs.h"

#include "articles/ClArtikel.h"
#include "bookkeeping/ClAfa.h"
#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/ClProfit.h"
#include "bookkeeping/ClRegel.h"
#include "contacts/ClPerson.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/log/Protocol.h"
#include "core/system/ImportSave.h"
#include "core/system/QuitRequest.h"
#include "core/ui/ClApp.h"
#include "documents/ClFaktur.h"
#include "modules/pexo/ClPexo.h"
#include "output/ui/ClAusgabe.h"

#include <QCoreApplication>
#include <QSessionManager>
#include <QTimer>
#include <utility>

namespace orv {

namespace {
ClOrVi *mainController = nullptr;
}

ClOrVi::ClOrVi(QObject *parent)
    : ClAppBase(parent), Buchung(ClBuchung::adr4c()), Person(ClPerson::adr4c()), Artikel(ClArtikel::adr4c()),
      Faktur(ClFaktur::adr4c()), Konto(ClKonto::adr4c()), Profit(ClProfit::adr4c()), Afa(ClAfa::adr4c()),
      Regel(ClRegel::adr4c()), Pexo(ClPexo::adr4c())
{
    // The event loop ends after the current event, also when the quit came
    // before the loop ran (a refused start).
    terminateAction_ = [this] {
        const int code = exitCode_;
        QTimer::singleShot(0, QCoreApplication::instance(), [code] { QCoreApplication::exit(code); });
    };
    quitRetry_.setSingleShot(true);
    connect(&quitRetry_, &QTimer::timeout, this, &ClOrVi::requestQuit);
}

ClOrVi::~ClOrVi()
{
    delete OrViPrefs.data();
    if (mainController != this)
        return;
    mainController = nullptr;
    delete Ausgabe.data();
    setQuitHandler({});
    setImportSaver({});
    if (theApp)
        theApp->setControllerTimer({});
}

ClOrVi *ClOrVi::adr4c() { return mainController; }

void ClOrVi::awakeFromNib()
{
    if (awoken_)
        return;
    awoken_ = true;
    mainController = this;
    // A new run: boxes show again after an earlier run's stop.
    resetBoxDismissal();
    setQuitHandler([this] { requestQuit(); });
    setImportSaver([this] { return saveAfterImport(); });
    if (theApp) {
        theApp->setControllerTimer([this] { timer(); });
        // Closing the last window asks the one quit sequence instead of ending the loop.
        theApp->setQuitOnLastWindowClosed(false);
        connect(theApp, &QGuiApplication::lastWindowClosed, this, &ClOrVi::lastWindowClosed);
        connect(theApp, &QGuiApplication::commitDataRequest, this, &ClOrVi::commitData);
        // The firm menu shows read-only mode when a news message switches it on.
        connect(theApp, &ClApp::readOnlyChanged, this, [this] { fillMandantMenu(false); });
    }
    iniOrViForMandant(-1);
}

void ClOrVi::lastWindowClosed()
{
    if (!switching_ && !inQuit_ && !starting_ && g.running)
        requestQuit();
}

void ClOrVi::commitData(QSessionManager &manager)
{
    if (!endSession())
        manager.cancel();
}

bool ClOrVi::endSession()
{
    // A quit already under way (its box may be up) decides itself; the
    // session must not take its silence for consent.
    if (inQuit_)
        return false;
    // Unlike a signal, a logout may be refused: a failed save keeps the
    // program and its changes.
    const bool terminating = std::exchange(terminating_, false);
    if (applicationShouldTerminate() != TerminateReply::Now) {
        terminating_ = terminating;
        return false;
    }
    finishQuit();
    return true;
}

} // namespace orv
