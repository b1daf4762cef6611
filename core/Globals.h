#pragma once
// The process-wide state of the program: the global record `g`, the
// current firm's preferences `prefs` and protected settings `secData`, and
// the sync endpoint. They live here and nowhere else; resetProcessState()
// gives tests a fresh start. Fields only one upper layer reads live in that
// layer (core/LayerState.h).

#include "core/record/Value.h"
#include "core/time/TimeBase.h"

#include <QCalendar>
#include <QLocale>
#include <QObject>
#include <QString>
#include <array>

namespace orv {

class SyncEndpoint;

// Packed versions: major << 24 | minor << 16 | sub << 8 | build.
inline constexpr qint64 kProgVersion = 0x0F050001;
inline constexpr qint64 kDataVersion = 0x0F050000;
inline constexpr auto kBuildDate = "2025-05-13";
inline constexpr auto kDisplayName = "Orvidan X";

struct Globals {
    QString dataFolder; // current firm's data folder, ending in "/"
    QString prefsPath;  // dataFolder + "Preferences"
    bool germanTexts = false;
    bool running = false; // a firm is started; the main timer waits while false
    qint64 progVersion = 0;
    qint64 dataVersion = 0;
    QString displayName;
    qint64 osVersion = 0;
    bool isIntel = false;
    QString bonjourType;
    QString progName;
    QString versionLine;
    bool optionKey = false, commandKey = false, controlKey = false, functionKey = false, shiftKey = false;
    bool masterOptionKey = false;
    qint8 lastExitButton = 0;
    bool master = false;
    bool debug = false;
    bool showDeleted = false;
    bool protocol = false;
    bool newVersionStart = false;
    bool betaBuild = false;
    qint64 lastTick_ms = 0;
    qint64 nextSync_ms = 0;
    bool syncNow = false;
    qint64 syncChunk = 0;
    qint64 instanceId = 0;
    qint64 lastSyncActivity = 0; // Seconds1904
    bool noSaveAtQuit = false;
    qint64 lastSaveTime = 0; // Seconds1904
    Dict userDefDic;
    QString fieldSeparator;
    DayNumber date = 0;
    quint32 timebaseNumer = 0, timebaseDenom = 0;
    bool dataReadOnly = false;
    // Read-only mode for the rest of the run (a news message of the update
    // check switches it on): nothing is saved into the data folder.
    bool readOnly = false;
    Array mandantList;
    qint64 mandantLink = 0;
    bool quietRead = false;
    Array mailAttachments;
    bool errorBoxOpen = false;
    bool sleeping = false;
    QCalendar calendar{QCalendar::System::Gregorian};
    bool busy = false;
    double formZoom = 0.0;
    QString decimalSeparator;
    QLocale numberFormatter{QLocale::c()};
    bool darkMode = false;
    QObject *eventStore = nullptr;
    bool osBefore13 = false, os13OrLater = false;
    bool keyedArchiver = false;
    double paperHeight = 0.0, paperWidth = 0.0;
    bool paperChosen = false;
};

// The state of the firm that is open, beside `g`: filled by the firm start,
// the VAT table and the two money switches written back by the
// preferences save.
struct FirmState {
    std::array<qint64, 7> vatTable{}; // VatRate of each slot (1900 = 19 %)
    qint16 euroIsMain = 1;            // preference "Euro"
    bool showGeldkonten = true;       // preference "ShowGeldkonten"
    bool rappenRundenActive = false;  // VAT in multiples of 5 while document totals compute
    QString pdfFolder, anhangFolder, jobsFolder;
    bool passwordGiven = false; // the data password was entered (or there is none)
    qint64 passwordTime_ms = 0; // msTimer when it was entered
    // "Preferences" was there but could not be read at the start: the next
    // save does not keep it as ".old" (the good ".old" stays).
    bool prefsUnreadable = false;
    // "SecData" could not be deciphered: the data password is unknown.
    bool secDataUnreadable = false;
};

extern Globals g;
extern FirmState firmState;
extern Dict prefs;
extern Dict secData;
extern SyncEndpoint *syncServer;

// Fills `g` with its start values, in the order the program relies on.
int initGlobals();
// Zero-fills `g` and drops prefs, secData and the sync endpoint (tests).
void resetProcessState();

QString versionString(qint64 packedVersion, bool beta);

} // namespace orv
