#pragma once
// The general and network part of the settings window: autosave, window
// transparency, the question before deleting, the data folder of the
// current firm, protocol logging, the network role of this installation
// with its port, connection and pairing code, the calendar of reminders,
// the quit warning and how edit dialogs close. The firm's own settings
// (ClOrViPrefs) derive from it; the window is not modal: it is filled and
// shown, and stays until OK or Cancel. Some changes take effect at once
// in the actions (the role, the connection type, protocol and debug, the
// calendar switched off) and stay when the window is cancelled.

#include "core/ui/PrefControls.h"
#include "core/ui/PrefPage.h"
#include "framework/ui/ClDialog.h"

#include <QList>
#include <QString>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QListWidget;
class QStackedWidget;
class QTimer;

namespace orv {

class PathLabel;

class ClPrefPanel : public ClDialog {
    Q_OBJECT
public:
    explicit ClPrefPanel(QWidget *parent = nullptr);

    // The settings this part fills and writes through the generic table
    // (the others have their own steps).
    static const QList<PrefControl> &generalControls();

    QComboBox *autosavePopup = nullptr;
    QLineEdit *autoSaveMinField = nullptr;
    QDateTimeEdit *autoSaveClockField = nullptr;
    QLabel *autoSaveTxt = nullptr;
    QSlider *transparenzSlider = nullptr;
    QCheckBox *askDeleteCheck = nullptr;
    QGroupBox *dataFolderBox = nullptr;
    PathLabel *dataFolderPath = nullptr;
    QString newDataPath;
    QCheckBox *protocolButton = nullptr;
    QLabel *debugTxt = nullptr;
    QComboBox *clientServerPopup = nullptr;
    QLineEdit *tcpPort = nullptr;
    QComboBox *connectionPopup = nullptr;
    QLineEdit *serverIP = nullptr;
    QLineEdit *secNextSyncField = nullptr;
    QLabel *pauseNach100Txt = nullptr;
    // "PauseNach100" and "Debug", also toggled with the Option key on the
    // role pop-up and the protocol box.
    QCheckBox *pauseNach100Check = nullptr;
    QCheckBox *debugCheck = nullptr;
    QCheckBox *disableAppNapCheck = nullptr;
    QCheckBox *warnNotConnectedCheck = nullptr;
    QPushButton *showPairingButton = nullptr;
    QPushButton *enterPairingButton = nullptr;
    QCheckBox *saveToIcalCheck = nullptr;
    QComboBox *iCalPopup = nullptr;
    QCheckBox *quitWarningButton = nullptr;
    QComboBox *editClosePopup = nullptr;
    // The update server (machine-wide; empty: no update check).
    QLineEdit *updateServerField = nullptr;

    // Fills every control from the stored settings and shows the window.
    virtual void openPreferences();
    // Writes the settings and closes the window.
    void ok() override;

    // The actions, each taking effect at once.
    void changeAutoSave();
    void changeTransparenz();
    void changeProtocol();
    void changeDebug(bool on);
    void changePauseNach100(bool on);
    void changeClientServer();
    void changeConnectionTyp();
    void changeDataFolder();
    void changeSaveIcal();

    // The discovery restart after a role change runs from this timer
    // (the discovery is stopped at once and published again 2 s later).
    QTimer *discoveryRestart() const { return discoveryRestart_; }

    // A module's page of its own in the page list (the window takes it over).
    void addModulePage(PrefPage *page);
    const QList<PrefPage *> &modulePages() const { return modulePages_; }
    // The page titles in their order, and the page shown by its title.
    QStringList pageTitles() const;
    bool showPage(const QString &title);
    // A trade module's page is listed only while the module's switch (the
    // check box of that name on the page "Module") is ticked.
    void tiePageToModule(const QString &title, const QString &switchName);
    void showModulePages();
    bool pageListed(const QString &title) const;

protected:
    // The first module page with a problem shown in a box, its page in front;
    // true when there was one (then nothing may be written).
    bool modulePageRefuses();
    // A text setting as it stands in this visit: the typed text of its
    // field where the window shows one, else the stored text.
    virtual QString typedSettingText(const QString &key) const;
    // The first typed number the window's fields cannot hold (PrefNumbers.h)
    // shown in a box, its page in front; true when there was one.
    bool numberRefuses();
    // Every refusal of the window in one form: the field's page in front,
    // a box naming page and field before the reason, the focus in the
    // field. The field is named as the page labels it; `name` only for a
    // field that shares its row with others.
    void refuseField(QWidget *field, const QString &reason, const QString &name = {});
    // The title of the page the widget lies on; empty when on none.
    QString pageOf(const QWidget *widget) const;
    // A page of the window with a form for its rows, listed on the left
    // under its title in the order the pages are added.
    QFormLayout *addPage(const QString &title);
    // A row of the generic table: the control named as the setting, on the form.
    QWidget *addControl(QFormLayout *form, const QString &label, const PrefControl &setting,
                        const QList<std::pair<QString, qint64>> &items = {});

private:
    void buildGeneralPage();
    void buildNetworkPage();
    // The role's controls enabled as the role r says.
    void enableForRole(qint64 r);
    void showServerAddress(qint64 r);
    // The role popup back on the stored role (a refused change).
    void selectStoredRole();
    bool refuseRole(qint64 r);
    void addPageWidget(QWidget *page, const QString &title);

    QListWidget *pageList_ = nullptr;
    QStackedWidget *pages_ = nullptr;
    QTimer *discoveryRestart_ = nullptr;
    QList<PrefPage *> modulePages_;
    QList<std::pair<QString, QString>> moduleTies_; // page title, switch name
};

} // namespace orv
