/*
 * Builds the settings window as a list of pages beside a stack, loads the stored settings into it
 * and writes them back on OK. A page's row in the list equals its index in the stack, and pages
 * are looked up by title. openPreferences() fills the fields; ok() first lets the module pages and
 * the number check refuse, and only then writes. Several protocol, network and calendar controls
 * bypass OK: their change methods store the new value at the click. The station's role (0 alone, 1
 * server, 2 and up a client) decides which network fields can be used.
 */
#include "controller/ClPrefPanel.h"
#include "framework/ui/EditorFields.h"

#include "controller/ClOrVi.h"
#include "controller/NetworkPairing.h"
#include "controller/PrefNumbers.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "desktop/calendar/CalendarEvents.h"
#include "core/locale/Localizable.h"
#include "core/net/SyncInterfaces.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/system/AppNap.h"
#include "core/text/DisplayPath.h"
#include "core/text/Format.h"
#include "core/ui/CalendarMenu.h"
#include "core/ui/ClApp.h"
#include "core/ui/Fields.h"
#include "core/ui/Panels.h"
#include "core/ui/PathLabel.h"
#include "desktop/update/UpdateAddress.h"
#include "framework/ListFunctions.h"
#include "sync/SyncPass.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace orv {

namespace {

// The slider works in thousandths of the transparency (1 − alpha).
constexpr int kSliderSteps = 1000;
// Station numbers offered for a client.
constexpr qint64 kHighestOfferedClient = 99;
// Milliseconds between stopping the discovery and publishing it again after a choice of role.
constexpr qint64 kDiscoveryRestartMs = 2000;

// ClientServer holds the role and, for a client, its number in the same value: 0 single station, 1
// server, 2 and up the client number. A client number 1 therefore cannot exist.
const QString kClientServer = QStringLiteral("ClientServer");
// 0 finds the server automatically, 1 uses the address typed by the user.
const QString kConnectionTyp = QStringLiteral("ConnectionTyp");

// Attaches no validator, so the field accepts free text while typing; what was typed is judged or
// converted only on OK.
QLineEdit *numberField(const QString &name)
{
    auto *field = new QLineEdit;
    field->setObjectName(name);
    field->setMaximumWidth(120);
    return field;
}

// For display only. newDataPath keeps the full path, which is what ok() compares and stores.
QString withoutVolumes(const QString &path) { return displayPath(path); }

// A reason written to stand alone starts its text with a line break; after
// the page and the field it continues on the next line.
QString boxReason(const QString &reason) { return reason.startsWith(u'|') ? reason.mid(1) : reason; }

} // namespace

// The rows are addressed by position, t.at(0) to t.at(7), when the pages are built, filled and
// stored. A new row belongs at the end; one inserted in between would tie the later controls to
// the wrong settings. The first text is the control's object name, the second the key of the
// setting, and the number at the end its default.
const QList<PrefControl> &ClPrefPanel::generalControls()
{
    static const QList<PrefControl> table = {
        {"autosavePopup", "AutosaveAktiv", PrefKind::TagPopup, 0},
        {"autoSaveMinField", "AutosaveMinuten", PrefKind::Integer, 15},
        {"askDeleteCheck", "AskDelete", PrefKind::Check, 1},
        {"protocolButton", "Protocol", PrefKind::Check, 0},
        {"disableAppNapCheck", "DisableAppNap", PrefKind::Check, 0},
        {"warnNotConnectedCheck", "WarnNotConnected", PrefKind::Check, 1},
        {"quitWarningButton", "QuitWarning", PrefKind::Check, 1},
        {"editClosePopup", "EditCloseMode", PrefKind::TagPopup, 0},
    };
    return table;
}

ClPrefPanel::ClPrefPanel(QWidget *parent) : ClDialog(QStringLiteral("Preferences"), parent)
{
    // The pages as a list on the left: all of them in sight at once, also
    // on a small screen, however many the modules add.
    auto *pagesRow = new QHBoxLayout;
    pageList_ = new QListWidget(this);
    pageList_->setObjectName(QStringLiteral("prefPages"));
    pageList_->setSelectionMode(QAbstractItemView::SingleSelection);
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("prefPageStack"));
    pagesRow->addWidget(pageList_);
    pagesRow->addWidget(pages_, 1);
    fields()->addLayout(pagesRow);
    // The list alone steers the stack. Changing the current row is enough to switch pages, and it
    // works only as long as both hold the pages in the same order.
    connect(pageList_, &QListWidget::currentRowChanged, pages_, &QStackedWidget::setCurrentIndex);
    // The timer fires once, and starting a running QTimer begins its wait anew. Several role
    // choices in quick succession thus lead to one restart of the discovery, two seconds after the
    // last of them.
    discoveryRestart_ = new QTimer(this);
    discoveryRestart_->setSingleShot(true);
    discoveryRestart_->setInterval(int(kDiscoveryRestartMs));
    connect(discoveryRestart_, &QTimer::timeout, this, [] {
        if (theApp && theApp->bonjour)
            theApp->bonjour->startBonjourServer();
    });
    // The builders run after the list and the stack exist, because addPage() puts pages into both.
    // "Programm" is built first and so gets row 0, the page showModulePages() falls back to.
    buildGeneralPage();
    buildNetworkPage();
}

// Returns the form for the caller to fill with rows. The stack receives the scroll area around the
// page, not the page itself, so pageOf() has to climb from a field up to that scroll area.
QFormLayout *ClPrefPanel::addPage(const QString &title)
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    // A long page scrolls inside the window instead of making it taller
    // than the screen.
    QScrollArea *scroll = editorfields::scrolledPage(page);
    scroll->setObjectName(title);
    addPageWidget(scroll, title);
    return form;
}

// The page enters the stack before its title enters the list, so that selecting the row finds a
// page at that index. Adding a page anywhere else would break the match of row and index.
void ClPrefPanel::addPageWidget(QWidget *page, const QString &title)
{
    pages_->addWidget(page);
    pageList_->addItem(title);
    // The list is fitted to its longest title so far, with room for frame and margin, but is at
    // least 140 pixels wide. It is measured again for each page because a later title may be
    // longer.
    pageList_->setFixedWidth(std::max(pageList_->sizeHintForColumn(0) + 4 * pageList_->frameWidth() + 16, 140));
    // Only the first page finds no current row; later ones leave the selection where it is.
    if (pageList_->currentRow() < 0)
        pageList_->setCurrentRow(0);
}

// The order of these calls is also the order in which module pages are checked, filled and stored.
// The title given by the page becomes its key in the list, so it should differ from the other
// titles.
void ClPrefPanel::addModulePage(PrefPage *page)
{
    addPageWidget(page, page->title());
    modulePages_.append(page);
    // A module page's check reads what this visit typed on the other pages.
    page->setSettingText([this](const QString &key) { return typedSettingText(key); });
}

// The base knows only the stored value. It is virtual so that a derived panel can answer with text
// typed in its own fields but not yet stored; the callback given to the module pages goes through
// this method and reaches the override.
QString ClPrefPanel::typedSettingText(const QString &key) const { return prefObject(key, Value()).toString(); }

// Stops at the first page that reports a reason, so the user sees one message per OK. An empty
// reason means that the page accepts its entries.
bool ClPrefPanel::modulePageRefuses()
{
    for (PrefPage *page : std::as_const(modulePages_)) {
        const PrefPage::Problem problem = page->problem();
        if (problem.reason.isEmpty())
            continue;
        // A problem without a field can only name its page; with a field, refuseField() also names
        // the label and sets the focus.
        if (problem.field) {
            refuseField(problem.field, problem.reason);
        } else {
            showPage(page->title());
            errorBox(QStringLiteral("Seite „%1“:|%2").arg(page->title(), boxReason(problem.reason)));
        }
        return true;
    }
    return false;
}

// The check itself lies in refusedPrefNumber(), which looks at the controls below this window. Its
// result gives the object name of the control, which is used here to find the field again, so
// renaming a field means changing its entry there too.
bool ClPrefPanel::numberRefuses()
{
    QString problem;
    const PrefNumber *refused = refusedPrefNumber(this, &problem);
    if (!refused)
        return false;
    refuseField(findChild<QLineEdit *>(QString::fromLatin1(refused->control)), problem,
                refused->name ? QString::fromUtf8(refused->name) : QString());
    return true;
}

// Climbs from the widget through its parents until one of them is a page of the stack, and returns
// the title in the same row of the list. A null widget, or one outside the stack, gives an empty
// title.
QString ClPrefPanel::pageOf(const QWidget *widget) const
{
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (const int index = pages_->indexOf(const_cast<QWidget *>(w)); index >= 0)
            return pageList_->item(index)->text();
    return {};
}

// The page comes to the front before the message appears, and the field gets the focus after it,
// so the user can correct the entry directly. An explicit name takes precedence over the label
// found beside the field.
void ClPrefPanel::refuseField(QWidget *field, const QString &reason, const QString &name)
{
    const QString page = pageOf(field);
    showPage(page);
    const QString label = name.isEmpty() ? editorfields::shownLabel(field) : name;
    errorBox(QStringLiteral("Seite „%1“, Feld „%2“:|%3").arg(page, label, boxReason(reason)));
    if (field)
        field->setFocus();
}

// Hidden rows are included, so a position in the result can be used directly as a row of the list.
QStringList ClPrefPanel::pageTitles() const
{
    QStringList titles;
    for (int i = 0; i < pageList_->count(); ++i)
        titles << pageList_->item(i)->text();
    return titles;
}

// Only records the tie; nothing is hidden until showModulePages() runs. The switch is given by its
// object name, so neither it nor the page has to exist yet.
void ClPrefPanel::tiePageToModule(const QString &title, const QString &switchName)
{
    moduleTies_.append({title, switchName});
}

// Shows or hides each tied page according to its switch. A tie whose page or switch cannot be
// found is passed over. The method may run any number of times, as it does after each click on a
// switch.
void ClPrefPanel::showModulePages()
{
    const QStringList titles = pageTitles();
    for (const auto &[title, switchName] : moduleTies_) {
        const int row = int(titles.indexOf(title));
        auto *box = findChild<QCheckBox *>(switchName);
        if (row < 0 || !box)
            continue;
        // The page comes and goes with a click on the switch, before OK.
        if (!box->property("listsModulePages").toBool()) {
            // Marks the switch as connected. This method is also the handler of the signal, so
            // without the mark each toggle would add one more connection. The mark also covers a
            // switch that several pages are tied to.
            box->setProperty("listsModulePages", true);
            connect(box, &QCheckBox::toggled, this, [this] { showModulePages(); });
        }
        // The row is hidden, not removed, because removing it would shift the rows behind it
        // against the stack. If the hidden page was the one in front, the first page takes its
        // place.
        pageList_->setRowHidden(row, !box->isChecked());
        if (!box->isChecked() && pageList_->currentRow() == row)
            pageList_->setCurrentRow(0);
    }
}

// False both for a title that does not exist and for a page whose module is switched off.
bool ClPrefPanel::pageListed(const QString &title) const
{
    const int row = int(pageTitles().indexOf(title));
    return row >= 0 && !pageList_->isRowHidden(row);
}

// Takes the first page with this title and returns false if there is none. It does not ask whether
// the row is hidden; a caller that cares has to ask pageListed() first.
bool ClPrefPanel::showPage(const QString &title)
{
    const int row = int(pageTitles().indexOf(title));
    if (row < 0)
        return false;
    pageList_->setCurrentRow(row);
    return true;
}

// Creates the widget that fits the kind of setting and returns it as a plain QWidget. Callers cast
// it statically, so the kind in the table must match the cast: Check gives a QCheckBox, the two
// popup kinds a QComboBox, the rest a QLineEdit. The items matter only for popups, where each
// number is kept as the entry's data.
QWidget *ClPrefPanel::addControl(QFormLayout *form, const QString &label, const PrefControl &s,
                                 const QList<std::pair<QString, qint64>> &items)
{
    const QString name = QString::fromLatin1(s.control);
    QWidget *w = nullptr;
    switch (s.kind) {
    case PrefKind::Check: {
        auto *box = new QCheckBox(label);
        form->addRow(box);
        w = box;
        break;
    }
    case PrefKind::TagPopup:
    case PrefKind::IndexPopup: {
        auto *popup = new QComboBox;
        for (const auto &[title, tag] : items)
            popup->addItem(title, tag);
        form->addRow(label, popup);
        w = popup;
        break;
    }
    case PrefKind::Text: {
        auto *field = new QLineEdit;
        form->addRow(label, field);
        w = field;
        break;
    }
    default: {
        QLineEdit *field = numberField(name);
        if (s.kind == PrefKind::Date)
            field->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
        form->addRow(label, field);
        w = field;
        break;
    }
    }
    // The object name is the control name from the table; findChild() lookups by that name depend
    // on it.
    w->setObjectName(name);
    if (s.tip)
        w->setToolTip(QString::fromUtf8(s.tip));
    return w;
}

void ClPrefPanel::buildGeneralPage()
{
    QFormLayout *form = addPage(QStringLiteral("Programm"));
    const auto &t = generalControls();
    autosavePopup = static_cast<QComboBox *>(addControl(
        form, QStringLiteral("Automatisch sichern:"), t.at(0),
        {{QStringLiteral("Aus"), 0}, {QStringLiteral("Alle n Minuten"), 1}, {QStringLiteral("Täglich um"), 2}}));
    autoSaveMinField = numberField(QStringLiteral("autoSaveMinField"));
    autoSaveClockField = new QDateTimeEdit;
    autoSaveClockField->setObjectName(QStringLiteral("autoSaveClockField"));
    autoSaveClockField->setDisplayFormat(QStringLiteral("HH:mm"));
    autoSaveTxt = new QLabel;
    autoSaveTxt->setObjectName(QStringLiteral("autoSaveTxt"));
    auto *autosaveRow = new QHBoxLayout;
    autosaveRow->addWidget(autoSaveMinField);
    autosaveRow->addWidget(autoSaveClockField);
    autosaveRow->addWidget(autoSaveTxt);
    autosaveRow->addStretch();
    form->addRow(QString(), autosaveRow);
    // activated is sent for a choice by the user, not when the program selects an entry. That is
    // why openPreferences() calls changeAutoSave() itself.
    connect(autosavePopup, &QComboBox::activated, this, [this] { changeAutoSave(); });

    transparenzSlider = new QSlider(Qt::Horizontal);
    transparenzSlider->setObjectName(QStringLiteral("transparenzSlider"));
    transparenzSlider->setRange(0, kSliderSteps);
    form->addRow(QStringLiteral("Transparenz der Fenster:"), transparenzSlider);
    // valueChanged also fires when the program sets the slider, so openPreferences() has to block
    // the signal while filling it.
    connect(transparenzSlider, &QSlider::valueChanged, this, [this] { changeTransparenz(); });

    askDeleteCheck =
        static_cast<QCheckBox *>(addControl(form, QStringLiteral("Vor dem Löschen von Einträgen fragen"), t.at(2)));

    dataFolderBox = new QGroupBox(QStringLiteral("Speicherort des Daten-Ordners"));
    dataFolderBox->setObjectName(QStringLiteral("dataFolderBox"));
    auto *folderRow = new QHBoxLayout(dataFolderBox);
    dataFolderPath = new PathLabel;
    dataFolderPath->setObjectName(QStringLiteral("dataFolderPath"));
    auto *choose = new QPushButton(QStringLiteral("Ändern …"));
    choose->setObjectName(QStringLiteral("changeDataFolder"));
    folderRow->addWidget(dataFolderPath, 1);
    folderRow->addWidget(choose);
    form->addRow(dataFolderBox);
    connect(choose, &QPushButton::clicked, this, [this] { changeDataFolder(); });

    protocolButton =
        static_cast<QCheckBox *>(addControl(form, QStringLiteral("Ausführliches Protokoll schreiben"), t.at(3)));
    debugTxt = new QLabel(QStringLiteral("Debug-Protokoll ist eingeschaltet"));
    debugTxt->setObjectName(QStringLiteral("debugTxt"));
    form->addRow(debugTxt);
    // The click toggles the stored value itself (Protocol, or Debug with the Option key).
    connect(protocolButton, &QCheckBox::clicked, this, [this] { changeProtocol(); });
    debugCheck = new QCheckBox(QStringLiteral("Debug-Protokoll (mit Link- und Debug-Spalten)"));
    debugCheck->setObjectName(QStringLiteral("debugCheck"));
    debugCheck->setToolTip(QStringLiteral("Schreibt ins ausführliche Protokoll auch die Einzelheiten für die "
                                          "Fehlersuche und zeigt in den Listen die Spalten „Link“ und „Debug“. "
                                          "Auch: Alt-Klick auf „Ausführliches Protokoll schreiben“."));
    form->addRow(debugCheck);
    // clicked stays silent on setChecked(), so changeProtocol() and openPreferences() can update
    // this box without storing anything again.
    connect(debugCheck, &QCheckBox::clicked, this, [this](bool on) { changeDebug(on); });

    saveToIcalCheck = new QCheckBox(QStringLiteral("Erinnerungen in den Kalender eintragen"));
    saveToIcalCheck->setObjectName(QStringLiteral("saveToIcalCheck"));
    iCalPopup = new QComboBox;
    iCalPopup->setObjectName(QStringLiteral("iCalPopup"));
    auto *calendarFolder = new QPushButton(QStringLiteral("Kalender-Ordner …"));
    calendarFolder->setObjectName(QStringLiteral("chooseCalendarFolder"));
    auto *calendarRow = new QHBoxLayout;
    calendarRow->addWidget(iCalPopup, 1);
    calendarRow->addWidget(calendarFolder);
    form->addRow(saveToIcalCheck);
    form->addRow(QStringLiteral("Kalender:"), calendarRow);
    connect(saveToIcalCheck, &QCheckBox::clicked, this, [this] { changeSaveIcal(); });
    // A newly chosen folder may offer other calendars, so the menu is filled again, but only while
    // reminders are switched on.
    connect(calendarFolder, &QPushButton::clicked, this, [this] {
        if (chooseCalendarFolder() && saveToIcalCheck->isChecked())
            changeSaveIcal();
    });

    quitWarningButton = static_cast<QCheckBox *>(addControl(form, QStringLiteral("Vor dem Beenden warnen"), t.at(6)));
    editClosePopup =
        static_cast<QComboBox *>(addControl(form, QStringLiteral("Schließen eines Kontakts oder Artikels:"), t.at(7),
                                            {{QStringLiteral("Änderungen nach Rückfrage übernehmen"), 0},
                                             {QStringLiteral("Änderungen ohne Rückfrage übernehmen"), 1},
                                             {QStringLiteral("Ohne Übernehmen schließen"), 2}}));

    updateServerField = new QLineEdit;
    updateServerField->setObjectName(QStringLiteral("updateServerField"));
    updateServerField->setPlaceholderText(QStringLiteral("https://…  (leer: keine Prüfung)"));
    form->addRow(QStringLiteral("Adresse für neue Versionen:"), updateServerField);
}

void ClPrefPanel::buildNetworkPage()
{
    QFormLayout *form = addPage(QStringLiteral("Netzwerk"));
    clientServerPopup = new QComboBox;
    clientServerPopup->setObjectName(QStringLiteral("clientServerPopup"));
    clientServerPopup->addItem(QStringLiteral("Einzelplatz"), qint64(0));
    clientServerPopup->addItem(QStringLiteral("Server"), qint64(1));
    // Numbers start at 2 because 1 is the server, which makes 98 clients up to number 99. A higher
    // number already stored is added by openPreferences().
    for (qint64 n = 2; n <= kHighestOfferedClient; ++n)
        clientServerPopup->addItem(QStringLiteral("Client Nr. %1").arg(n), n);
    form->addRow(QStringLiteral("Dieser Rechner ist:"), clientServerPopup);
    // activated also arrives when the entry already selected is chosen again; changeClientServer()
    // relies on this to publish the station once more.
    connect(clientServerPopup, &QComboBox::activated, this, [this] { changeClientServer(); });
    pauseNach100Txt = new QLabel(QStringLiteral("Höchstens 100 Blöcke je Abgleich"));
    pauseNach100Txt->setObjectName(QStringLiteral("pauseNach100Txt"));
    form->addRow(pauseNach100Txt);
    pauseNach100Check = new QCheckBox(QStringLiteral("Abgleich in kleinen Schritten (Pause nach 100 Blöcken)"));
    pauseNach100Check->setObjectName(QStringLiteral("pauseNach100Check"));
    pauseNach100Check->setToolTip(QStringLiteral("Für langsame Verbindungen: ein Abgleich schickt höchstens 100 "
                                                 "Blöcke auf einmal statt 1000. Auch: Alt-Auswahl der Rolle."));
    form->addRow(pauseNach100Check);
    connect(pauseNach100Check, &QCheckBox::clicked, this, [this](bool on) { changePauseNach100(on); });

    tcpPort = numberField(QStringLiteral("tcpPort"));
    form->addRow(QStringLiteral("TCP-Port:"), tcpPort);
    connectionPopup = new QComboBox;
    connectionPopup->setObjectName(QStringLiteral("connectionPopup"));
    connectionPopup->addItem(QStringLiteral("Server automatisch finden"), qint64(0));
    connectionPopup->addItem(QStringLiteral("Feste Server-Adresse"), qint64(1));
    form->addRow(QStringLiteral("Verbindung zum Server:"), connectionPopup);
    connect(connectionPopup, &QComboBox::activated, this, [this] { changeConnectionTyp(); });
    serverIP = new QLineEdit;
    serverIP->setObjectName(QStringLiteral("serverIP"));
    form->addRow(QStringLiteral("Server-Adresse:"), serverIP);
    secNextSyncField = numberField(QStringLiteral("secNextSyncField"));
    form->addRow(QStringLiteral("Abgleich-Intervall (Sekunden):"), secNextSyncField);

    const auto &t = generalControls();
    disableAppNapCheck =
        static_cast<QCheckBox *>(addControl(form, QStringLiteral("Ruhezustand des Programms verhindern"), t.at(4)));
    warnNotConnectedCheck = static_cast<QCheckBox *>(
        addControl(form, QStringLiteral("Warnen, wenn keine Verbindung zum Server besteht"), t.at(5)));

    showPairingButton = new QPushButton(QStringLiteral("Kopplungscode anzeigen …"));
    showPairingButton->setObjectName(QStringLiteral("showPairingCode"));
    enterPairingButton = new QPushButton(QStringLiteral("Kopplungscode eingeben …"));
    enterPairingButton->setObjectName(QStringLiteral("enterPairingCode"));
    auto *pairing = new QHBoxLayout;
    pairing->addWidget(showPairingButton);
    pairing->addWidget(enterPairingButton);
    pairing->addStretch();
    form->addRow(QStringLiteral("Kopplungscode:"), pairing);
    connect(showPairingButton, &QPushButton::clicked, this, [] { showPairingCode(); });
    connect(enterPairingButton, &QPushButton::clicked, this, [] { enterPairingCode(); });
}

// Loads the stored values into the fields on each opening, so entries left over from a cancelled
// visit are replaced. The module pages are filled after the panel's own fields, and the window
// opens last.
void ClPrefPanel::openPreferences()
{
    const auto &t = generalControls();
    // 1: autosave.
    fillPrefControl(autosavePopup, t.at(0));
    // Shows the minutes or the clock field to match the entry just filled in, since filling does
    // not trigger the popup's signal.
    changeAutoSave();
    fillPrefControl(autoSaveMinField, t.at(1));
    const qint64 clock = prefLong(QStringLiteral("AutosaveClock"), 15300);
    // The time is stored as seconds since midnight. The default 15300 gives h = 4 and m = 255 -
    // 240 = 15, so 04:15. The remainders in the next step keep a stored value beyond one day
    // within a valid QTime. The date is arbitrary, as only the time is shown and read.
    const qint64 h = clock / 3600;
    const qint64 m = clock / 60 - 60 * h;
    autoSaveClockField->setDateTime(QDateTime(QDate(2000, 1, 1), QTime(int(h) % 24, int(m) % 60)));

    // 2: transparency.
    const double alpha = prefDouble(QStringLiteral("Transparenz"), 1.0);
    {
        const QSignalBlocker quiet(transparenzSlider);
        // The slider shows transparency, the setting holds opacity: 0.8 becomes (1 - 0.8) * 1000 =
        // 200. Rounding keeps a floating-point result just below 200 from ending at 199.
        transparenzSlider->setValue(int(std::lround((1.0 - alpha) * kSliderSteps)));
    }
    setWindowOpacity(alpha);

    // 3: the delete question, protocol, debug, the sync chunk.
    fillPrefControl(askDeleteCheck, t.at(2));
    fillPrefControl(protocolButton, t.at(3));
    debugTxt->setVisible(prefBool(QStringLiteral("Protocol"), false) && prefBool(QStringLiteral("Debug"), false));
    debugCheck->setChecked(prefBool(QStringLiteral("Debug"), false));
    pauseNach100Txt->setVisible(prefBool(QStringLiteral("PauseNach100"), false));
    pauseNach100Check->setChecked(prefBool(QStringLiteral("PauseNach100"), false));

    // 4: the data folder of the current firm.
    Dict entry = dic4Link(g.mandantList, g.mandantLink);
    // If no firm matches the current link, the first in the list becomes the current one, and
    // g.mandantLink changes with it for the whole program, not just for this window.
    if (!entry && g.mandantList.count() > 0) {
        entry = g.mandantList.at(0).toDict();
        g.mandantLink = dicLong(entry, QStringLiteral("Link"));
    }
    newDataPath = dicString(entry, QStringLiteral("Path"));
    dataFolderPath->setPath(withoutVolumes(newDataPath));

    // 5-7: the network.
    const qint64 role = prefLong(kClientServer, 0);
    selectTag(clientServerPopup, role);
    // A stored number outside the menu, say 120, cannot be selected. It gets an entry of its own,
    // so the window shows the real role instead of some other one.
    if (clientServerPopup->currentData().toLongLong() != role) {
        clientServerPopup->addItem(QStringLiteral("Client Nr. %1").arg(role), role);
        selectTag(clientServerPopup, role);
    }
    clientServerPopup->setEnabled(true);
    setFieldLong(tcpPort, prefLong(QStringLiteral("TcpPort"), kDefaultSyncPort));
    selectTag(connectionPopup, prefLong(kConnectionTyp, 0));
    // Limits only what is shown: a stored 5 appears as 10, a stored 300 as 180. The stored value
    // changes on OK.
    secNextSyncField->setText(
        QString::number(std::clamp<qint64>(prefLong(QStringLiteral("SecNextSync"), 15), 10, 180)));
    fillPrefControl(disableAppNapCheck, t.at(4));
    fillPrefControl(warnNotConnectedCheck, t.at(5));
    enableForRole(role);

    // 8: the calendar.
    saveToIcalCheck->setEnabled(role < 2);
    const QString calendar = prefObject(QString::fromLatin1(kReminderCalendarPref), Value()).toString();
    iCalPopup->clear();
    // Both an empty name and the entry "Kein Eintrag" mean that no reminders go into a calendar.
    if (calendar.isEmpty() || calendar == QLatin1String("Kein Eintrag")) {
        saveToIcalCheck->setChecked(false);
        iCalPopup->setEnabled(false);
    } else {
        saveToIcalCheck->setChecked(true);
        iCalPopup->setEnabled(true);
        // A true result from fillCalendarMenu() takes the tick back, here and in changeSaveIcal().
        if (fillCalendarMenu(iCalPopup, calendar, false))
            saveToIcalCheck->setChecked(false);
    }

    // 9: quit warning and closing of edit dialogs.
    fillPrefControl(quitWarningButton, t.at(6));
    fillPrefControl(editClosePopup, t.at(7));

    updateServerField->setText(dicString(g.userDefDic, QString::fromLatin1(kUpdateServerKey)));
    for (PrefPage *page : std::as_const(modulePages_))
        page->fill();

    // 10.
    openDialog(false);
}

// With role 0 all of these controls are off. The server gets the port, the sleep setting and the
// button that shows the pairing code. A client gets the port, the sleep setting, the kind of
// connection, the warning and the button for entering the code.
void ClPrefPanel::enableForRole(qint64 r)
{
    tcpPort->setEnabled(r >= 1);
    connectionPopup->setEnabled(r >= 2);
    showServerAddress(r);
    disableAppNapCheck->setEnabled(r > 0);
    warnNotConnectedCheck->setEnabled(r >= 2);
    showPairingButton->setEnabled(r == 1);
    enterPairingButton->setEnabled(r >= 2);
}

// The one field displays three different settings: a client sees its fixed address, which can be
// edited, or the one found by discovery; the other roles see AktServerIP. The kind of connection
// is read from the stored setting, not from the popup, so it must be stored before this call.
void ClPrefPanel::showServerAddress(qint64 r)
{
    if (r >= 2) {
        const bool fixed = prefLong(kConnectionTyp, 0) == 1;
        serverIP->setEnabled(fixed);
        serverIP->setText(
            prefObject(fixed ? QStringLiteral("ServerIP") : QStringLiteral("BonjourServerIP"), Value()).toString());
    } else {
        serverIP->setEnabled(false);
        serverIP->setText(prefObject(QStringLiteral("AktServerIP"), Value()).toString());
    }
}

void ClPrefPanel::changeAutoSave()
{
    const qint64 tag = selectedTag(autosavePopup);
    autoSaveMinField->setVisible(tag == 1);
    autoSaveClockField->setVisible(tag == 2);
    autoSaveTxt->setVisible(tag != 0);
    autoSaveTxt->setText(tag == 1 ? localized(QStringLiteral("Minuten")) : localized(QStringLiteral("Uhr")));
}

// A live preview on this window: slider 250 gives an opacity of 0.75. The setting itself is
// written in ok().
void ClPrefPanel::changeTransparenz() { setWindowOpacity(1.0 - double(transparenzSlider->value()) / kSliderSteps); }

// Toggles the stored setting instead of reading the box. With the Option key the click means
// Debug, yet Qt has already flipped the protocol box; setting both boxes from the stored values
// puts that right. setChecked() sends no clicked signal, so this does not call itself.
void ClPrefPanel::changeProtocol()
{
    togglePrefBool(g.optionKey ? QStringLiteral("Debug") : QStringLiteral("Protocol"), false);
    g.protocol = prefBool(QStringLiteral("Protocol"), false);
    protocolButton->setChecked(g.protocol);
    debugCheck->setChecked(prefBool(QStringLiteral("Debug"), false));
    debugTxt->setVisible(g.protocol && prefBool(QStringLiteral("Debug"), false));
}

void ClPrefPanel::changeDebug(bool on)
{
    setPrefBool(QStringLiteral("Debug"), on);
    debugTxt->setVisible(g.protocol && on);
}

// Takes effect at once: g.syncChunk, the most blocks per exchange, changes together with the
// setting. It does not touch the check box, so a caller other than the box's own click has to set
// it.
void ClPrefPanel::changePauseNach100(bool on)
{
    setPrefBool(QStringLiteral("PauseNach100"), on);
    g.syncChunk = on ? 100 : 1000;
    pauseNach100Txt->setVisible(on);
}

void ClPrefPanel::selectStoredRole() { selectTag(clientServerPopup, prefLong(kClientServer, 0)); }

// Tells whether this station may take role r and shows the reason if not. Role 0 is always
// allowed. The others need the first firm, unless g.masterOptionKey is set, and a number that no
// other station holds.
bool ClPrefPanel::refuseRole(qint64 r)
{
    if (r >= 1 && !isFirstFirm() && !g.masterOptionKey) {
        errorBox(QStringLiteral("Es kann nur der erste Mandant synchronisiert werden."));
        return true;
    }
    if (r >= 1) {
        for (const Value &v : prefArray(QStringLiteral("ClientsArray")).items()) {
            const Dict client = v.toDict();
            const qint64 id = dicLong(client, QStringLiteral("Id"));
            // An entry counts only if it has the same number, a real id and belongs to another
            // station. With r = 3 and own id 42, an entry with number 3 and id 77 refuses the
            // role; with id 42 or 0 it does not.
            if (dicLong(client, QStringLiteral("ClientNo")) != r || id == 0 || id == g.instanceId)
                continue;
            const QString name = dicString(client, QStringLiteral("ClientName"));
            errorBox(r == 1 ? fmt("%@|ist bereits als Server eingestellt", name)
                            : fmt("%@|ist bereits als Client-Nr. %ld eingestellt", name, r));
            return true;
        }
    }
    return false;
}

void ClPrefPanel::changeClientServer()
{
    const qint64 r = selectedTag(clientServerPopup);
    // Choosing a role with the Option key held also flips the small-steps setting. This happens
    // before the role is checked, so it stays flipped even if the role is refused.
    if (g.optionKey) {
        changePauseNach100(!prefBool(QStringLiteral("PauseNach100"), false));
        pauseNach100Check->setChecked(prefBool(QStringLiteral("PauseNach100"), false));
    }
    iCalPopup->setEnabled(r < 2 && saveToIcalCheck->isChecked());
    saveToIcalCheck->setEnabled(r < 2);
    if (refuseRole(r)) {
        // The popup already shows the refused role, so it is set back to the stored one.
        selectStoredRole();
        return;
    }
    // Choosing the role already set still publishes the station again and
    // recomputes who receives changes (a client list may have changed).
    const bool changed = r != prefLong(kClientServer, 0);
    // The comparison above has to come before this write; afterwards the old role is gone and a
    // change could no longer be noticed.
    setPrefLong(kClientServer, r);
    enableForRole(r);
    // The station takes a new role at once; the discovery stops now and
    // is published again after a pause, from the timer, without blocking.
    if (ClOrVi *controller = ClOrVi::adr4c(); controller && changed)
        controller->startNetworkRoles();
    if (theApp && theApp->bonjour) {
        theApp->bonjour->stopBonjourServer();
        discoveryRestart_->start();
    }
    updateActiveClients();
}

// Stores the choice first, because showServerAddress() reads the stored kind to decide which
// address to show and whether it can be edited.
void ClPrefPanel::changeConnectionTyp()
{
    setPrefLong(kConnectionTyp, selectedTag(connectionPopup));
    showServerAddress(prefLong(kClientServer, 0));
}

// Only remembers the new folder; the firm's entry changes in ok(), so cancelling the window keeps
// the old one. An empty result from the panel leaves everything as it was.
void ClPrefPanel::changeDataFolder()
{
    const std::optional<QString> chosen =
        folderPanel(QStringLiteral("LastFolderDirectory"), localized(QStringLiteral("Daten-Ordner wählen")));
    if (!chosen)
        return;
    // The path gets a closing slash if it has none, "/Daten/Firma" becoming "/Daten/Firma/". ok()
    // compares it as text with the stored path, so a different ending would look like a move.
    newDataPath = chosen->endsWith(u'/') ? *chosen : *chosen + u'/';
    dataFolderPath->setPath(withoutVolumes(newDataPath));
    errorBox(QStringLiteral("||Die Änderung wirkt nach dem Neu-Start des Programms"));
}

// The two directions differ: removing the tick clears the stored calendar at once, while setting
// it only fills the menu. The calendar chosen there is stored on OK.
void ClPrefPanel::changeSaveIcal()
{
    if (!saveToIcalCheck->isChecked()) {
        iCalPopup->setEnabled(false);
        setPrefValue(QString::fromLatin1(kReminderCalendarPref), Value(QString()));
        return;
    }
    iCalPopup->setEnabled(true);
    const QString stored = prefObject(QString::fromLatin1(kReminderCalendarPref), Value()).toString();
    if (fillCalendarMenu(iCalPopup, stored, false))
        saveToIcalCheck->setChecked(false);
}

// Both checks come before the first write, so a refused entry leaves the settings handled here as
// they were and the window open. The steps below can then store without having to undo anything.
void ClPrefPanel::ok()
{
    if (modulePageRefuses() || numberRefuses())
        return;
    const auto &t = generalControls();
    // 1: autosave.
    takePrefControl(autosavePopup, t.at(0));
    // Cuts fractions off and allows no interval below one minute: 7.9 is stored as 7, and 0 as 1.
    setPrefLong(QStringLiteral("AutosaveMinuten"), std::max<qint64>(qint64(fieldDouble(autoSaveMinField)), 1));
    const QTime clock = autoSaveClockField->time();
    // The reverse of the split in openPreferences(): 04:15 gives 4 * 3600 + 15 * 60 = 15300.
    setPrefLong(QStringLiteral("AutosaveClock"), clock.hour() * 3600 + clock.minute() * 60);

    // 2: transparency and the delete question.
    setPrefDouble(QStringLiteral("Transparenz"), 1.0 - double(transparenzSlider->value()) / kSliderSteps);
    takePrefControl(askDeleteCheck, t.at(2));

    // 3: the firm's folder, used from the next start; a firm moved to
    // another folder takes that folder's name. An OK that leaves the folder
    // as it was keeps the name given in the firm list.
    Dict entry = dic4Link(g.mandantList, g.mandantLink);
    if (entry && !newDataPath.isEmpty() && newDataPath != dicString(entry, QStringLiteral("Path"))) {
        setDicStr(entry, QStringLiteral("Path"), newDataPath);
        // QDir drops the closing slash, so "/Daten/Firma B/" gives the name "Firma B".
        setDicStr(entry, QStringLiteral("Name"), QDir(newDataPath).dirName());
    }

    // 4-9: protocol and network.
    takePrefControl(protocolButton, t.at(3));
    g.protocol = prefBool(QStringLiteral("Protocol"), false);
    const qint64 port = qint64(fieldDouble(tcpPort));
    // A number outside the TCP range, such as 0 or 70000, is replaced by the default port.
    setPrefLong(QStringLiteral("TcpPort"), port >= 1 && port <= 65535 ? port : kDefaultSyncPort);
    if (prefLong(kConnectionTyp, 0) == 1)
        setPrefValue(QStringLiteral("ServerIP"), Value(serverIP->text().trimmed()));
    takePrefControl(disableAppNapCheck, t.at(4));
    // Passes the stored setting on to the running program, so that it applies without a restart.
    setAppNapDisabled(prefBool(QStringLiteral("DisableAppNap"), false));
    setPrefLong(QStringLiteral("SecNextSync"), qint64(fieldDouble(secNextSyncField)));
    takePrefControl(warnNotConnectedCheck, t.at(5));

    // 10: the calendar.
    if (saveToIcalCheck->isChecked() && iCalPopup->currentIndex() >= 0)
        setPrefValue(QString::fromLatin1(kReminderCalendarPref), Value(iCalPopup->currentText()));

    // 11.
    takePrefControl(quitWarningButton, t.at(6));
    takePrefControl(editClosePopup, t.at(7));

    if (g.userDefDic) {
        // The update address is kept in g.userDefDic, apart from the settings written above. The
        // application menu is filled after this write, so it is built with the new address already
        // in place.
        setDicStr(g.userDefDic, QString::fromLatin1(kUpdateServerKey), updateServerField->text().trimmed());
        if (theApp)
            theApp->fillAppMenu();
    }

    // Module pages store after the panel's own settings, so what they read while storing is
    // already the new state. The base class's ok() follows last.
    for (PrefPage *page : std::as_const(modulePages_))
        page->take();

    // 12.
    ClDialog::ok();
}

} // namespace orv
