#pragma once
// The demo firm started through the program's own wiring (app/Program.h),
// in a private home and firm folder, for benchmarks of the roads a user
// takes. Call usePrivateHome() first in main (before the application
// object), start the firm from inside a benchmark (the benchmark main
// resets the global state after the application object is made) and stop
// it in the main's `finished`. Boxes are answered ("Nein" where offered)
// and collected, so that a benchmark can refuse a run that asked anything
// unexpected.

#include "app/Program.h"
#include "contacts/ClPerson.h"
#include "controller/ClOrVi.h"
#include "core/Globals.h"
#include "core/boxes/Prompter.h"
#include "core/prefs/ClientSettings.h"
#include "core/prefs/UserDefaults.h"
#include "core/record/Accessors.h"
#include "core/recordfile/DataLock.h"
#include "core/ui/ClApp.h"
#include "documents/ClFaktur.h"
#include "documents/FakturKinds.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace orv::bench {

// Answers every box with "Nein" where it offers that, else with its first
// button, and keeps the texts.
class CollectingPrompter final : public Prompter {
public:
    int show(const BoxRequest &request) override
    {
        texts.append(request.rawText);
        return std::max<qsizetype>(0, request.buttons.indexOf(QStringLiteral("Nein")));
    }
    void beep() override {}
    QStringList texts;
};

class DemoFirm {
public:
    // HOME and the XDG folders in a temporary folder: the machine-wide
    // settings the firm start writes stay out of the user's own.
    static void usePrivateHome()
    {
        static QTemporaryDir home;
        const QByteArray root = home.path().toUtf8();
        setenv("HOME", root.constData(), 1);
        setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
        setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
        setenv("XDG_CACHE_HOME", (root + "/cache").constData(), 1);
        setenv("XDG_STATE_HOME", (root + "/state").constData(), 1);
        QDir().mkpath(home.path() + QStringLiteral("/config"));
    }

    // The demo firm, started on first use; null when its start failed.
    static DemoFirm *get()
    {
        if (!instance()) {
            instance() = std::make_unique<DemoFirm>();
            if (!instance()->started())
                instance().reset();
        }
        return instance().get();
    }
    static void stop() { instance().reset(); }
    // The same for a benchmark, which fails when the firm did not start.
    static DemoFirm *get(benchmark::State &state)
    {
        DemoFirm *firm = get();
        if (!firm)
            state.SkipWithError("the demo firm did not start");
        return firm;
    }
    // The time per line of a benchmark over that many lines.
    static benchmark::Counter perLine(int lines)
    {
        return benchmark::Counter(double(lines),
                                  benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }

    DemoFirm()
    {
        theApp = qobject_cast<ClApp *>(QCoreApplication::instance());
        setPrompter(&boxes);
        QFile::remove(userDefaultsPath());
        ClOrVi::setDemoFolder(QString::fromUtf8(ORV_DEMO_DATA_DIR));
        const QString folder = dir_.path() + QStringLiteral("/Firma/");
        QDir().mkpath(folder);
        initGlobals();
        g.mandantList = Array::make();
        const Dict firm = Dict::make();
        setDicStr(firm, QStringLiteral("Path"), folder);
        setDicStr(firm, QStringLiteral("Name"), QStringLiteral("Demo"));
        setDicLong(firm, QStringLiteral("Link"), 1);
        g.mandantList.append(Value(firm));
        g.mandantLink = 1;
        g.userDefDic = Dict::make();
        if (saveClientSettings() != 0 || !theApp)
            return;
        program_ = std::make_unique<Program>(*theApp);
    }
    ~DemoFirm()
    {
        program_.reset();
        unlockDataFolder();
        setPrompter(nullptr);
    }
    DemoFirm(const DemoFirm &) = delete;
    DemoFirm &operator=(const DemoFirm &) = delete;

    bool started() const { return program_ && program_->controller() && g.running; }

    // A new empty invoice of the demo customer 10001, as the menu makes it;
    // its index, or -1.
    static qint64 newInvoice(ClFaktur &store)
    {
        Dict customer;
        for (const Value &v : ClPerson::adr4c()->data().items())
            if (dicString(v.toDict(), QStringLiteral("Nr")) == QStringLiteral("10001"))
                customer = v.toDict();
        if (!customer)
            return -1;
        const qint64 fPos = store.newFaktur(nullptr, Dict(), true);
        store.fillFakturFromPerson(fPos, customer, kRechnung, false);
        store.fakt(fPos).setFStatus(kRechnung);
        store.markFakturChanged(store.faktDic(fPos));
        return fPos;
    }

    CollectingPrompter boxes;

private:
    static std::unique_ptr<DemoFirm> &instance()
    {
        static std::unique_ptr<DemoFirm> firm;
        return firm;
    }

    QTemporaryDir dir_;
    std::unique_ptr<Program> program_;
};

} // namespace orv::bench
