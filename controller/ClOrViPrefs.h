#pragma once
// The program's settings window: the firm's own settings (its name,
// address, tax numbers and bank, VAT table,
// currencies, general, pictures, bookkeeping, contacts, articles,
// documents, print layout, e-invoice seller, numbering, e-mail, the data
// password with the staff member behind its unlock, and three folders)
// on top of the general and network part of its base. One instance per
// run, made by the interface file "OrViPrefs" at the first firm start and
// opened by the main controller's "Einstellungen …".

#include "controller/ClPrefPanel.h"

#include <functional>

namespace orv {

class ClOrVi;

class ClOrViPrefs : public ClPrefPanel {
    Q_OBJECT
public:
    explicit ClOrViPrefs(ClOrVi *controller, QWidget *parent = nullptr);

    // The settings filled and written through the generic table, in the
    // order of writing.
    static const QList<PrefControl> &firmControls();

    ClOrVi *OrVi = nullptr;
    bool pwChangeOk = false;
    QPushButton *changePasswortButton = nullptr;
    QPushButton *spezialFolderButton = nullptr;
    PathLabel *spezialFolderPath = nullptr;
    PathLabel *anhangFolderPath = nullptr;
    PathLabel *pdfFolderPath = nullptr;
    QLabel *rabatt1Txt = nullptr;
    QLabel *rabatt2Txt = nullptr;
    QLabel *linesZollTxt = nullptr;
    QLineEdit *mwstsatzField[7] = {};
    QLineEdit *symEuroField = nullptr;
    QLineEdit *symDMField = nullptr;
    QComboBox *curHauptPopup = nullptr;
    QComboBox *buchenPopup = nullptr;
    QCheckBox *debitorBuchungCheck = nullptr;
    QCheckBox *syncWithAABCheck = nullptr;
    QCheckBox *recognizeOtherAABIdCheck = nullptr;
    QCheckBox *importNewAABPersCheck = nullptr;
    QCheckBox *fixLineDistanceCheck = nullptr;
    QLineEdit *picPixelField = nullptr;
    QLineEdit *zoomFaktorField = nullptr;
    QLineEdit *passwordField = nullptr;
    QLineEdit *checkPasswordMsField = nullptr;
    QCheckBox *buchOnlyWithPWCheck = nullptr;
    QCheckBox *formEditOnlyWithPWCheck = nullptr;
    QCheckBox *startOnlyWithPWCheck = nullptr;
    QComboBox *mitarbeiterPopup = nullptr;
    QCheckBox *showOnlyMARecordsCheck = nullptr;
    QComboBox *emailClientPopup = nullptr;
    QComboBox *haushaltKonto1Popup = nullptr;
    QComboBox *haushaltKonto2Popup = nullptr;

    // Opens the print formats of invoices (set by the program's wiring).
    std::function<void()> openInvoiceFormats;

    void openPreferences() override;
    void ok() override;

    // Live actions.
    void changeCurSym();
    void changeCurHaupt();
    void changeSofortBuchen();
    void changeSyncAAB();
    void changeLineDistance();
    void formatAnpassen();
    void changeSpezialFolder();
    void changeAnhangFolder();
    void changePdfFolder();
    void changePasswort();
    void enablePasswortBox();

protected:
    QString typedSettingText(const QString &key) const override;

private:
    void buildFirmPage();
    void buildMoneyPage();
    void buildGeneralPages();
    void buildDocumentPages();
    void buildPasswordPage();
    void buildModulePage();
    void setDiscountLabels();
    // A button that opens the small list of the table setting.
    void addTableButton(QFormLayout *form, const QString &label, const char *key);
    // The money accounts offered for the household bookings.
    void fillHouseholdAccounts();
    // The first entry that cannot be stored, its page in front and the
    // reason in a box; true when there was one (then nothing is written).
    bool firmControlRefuses();
    void fillStaffPopup();
    // A new data password (empty: none) into the protected settings and
    // the data files; the protected notes follow it.
    void changeDataPassword(const QString &password);
    bool passwordEdited_ = false;
};

} // namespace orv
