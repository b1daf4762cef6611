#pragma once
// The edit dialog of one contact. It edits the live record of the contact
// store (the base keeps the copy taken at opening for the change test and
// for Cancel), one address entry at a time: entry 0 the billing address,
// 1 the delivery address, from 2 the contact persons. OK saves with the
// number, duplicate and size checks and marks the record changed; Cancel,
// "Don't Save" and closing without saving put the copy back; Next and
// Previous walk the contact list's displayed order. Opened through
// openNewEditPerson (EditPersonOpen.h) by the contact list, its reminders
// and the document windows. Every field's objectName is its outlet name.
// The program's optional parts add boxes of their own fields to the page
// "Konditionen" (EditPersonSections.h).

#include "contacts/ui/ClPersonList.h"
#include "contacts/ui/EditPersonSections.h"
#include "framework/ui/ClRecordEditor.h"

#include <QImage>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;

namespace orv {

class ClMyDatePicker;
class ClMyImageView;
class ClMyTextView;

// What the editor asks of the program around it; the start-up wires them,
// a test sets its own, an empty one does nothing (checkPassword lets
// everything pass).
struct EditPersonServices {
    // The data password (asked when not given recently, or with force).
    std::function<bool(bool force)> checkPassword;
    // The dialling dialog (name line 1, name line 2, number): its exit code.
    std::function<int(const QString &name1, const QString &name2, const QString &tel)> dialPhone;
    // The address-book picker for one person; its UID goes to the setter.
    std::function<void(const std::function<void(const QString &uid)> &setId)> pickAddressBookPerson;
};
EditPersonServices &editPersonServices();

class ClEditPerson : public ClRecordEditor {
    Q_OBJECT
public:
    explicit ClEditPerson(QWidget *parent = nullptr);
    ~ClEditPerson() override;

    // The contact list the editor walks and tells to re-sort (may be none).
    QPointer<ClPersonList> personList;

    // ---- record fields ----
    QLineEdit *kundenNr = nullptr;
    QCheckBox *inaktivCheck = nullptr;
    QLineEdit *website = nullptr;
    QLineEdit *bemerk1 = nullptr;
    QLineEdit *bemerk2 = nullptr;
    ClMyTextView *textView = nullptr;
    QLineEdit *ktoInhaber = nullptr;
    QLineEdit *bankname = nullptr;
    QLineEdit *blz = nullptr;
    QLineEdit *ktoNrField = nullptr;
    QLineEdit *mandatIdField = nullptr;
    ClMyDatePicker *mandatDate = nullptr;
    QComboBox *lastschriftPopup = nullptr;
    QComboBox *xrechPopup = nullptr;
    QLineEdit *leitwegIdField = nullptr;
    QLineEdit *umstId = nullptr;
    QLineEdit *eigeneKdNr = nullptr;
    QLineEdit *shopKdNr = nullptr;
    QComboBox *preisPopup = nullptr;
    QLineEdit *rabatt = nullptr;
    QLabel *provisionTxt = nullptr;
    QLineEdit *provisionField = nullptr;
    QCheckBox *noMwstCheck = nullptr;
    QCheckBox *rechPerMailCheck = nullptr;
    QComboBox *zahlartPopup = nullptr;
    QComboBox *formatPopup = nullptr;
    QComboBox *zusatztextPopup = nullptr;
    QComboBox *statusPopup = nullptr;
    ClMyDatePicker *rechnungDate = nullptr;
    QCheckBox *remindCheck = nullptr;
    ClMyDatePicker *remindDate = nullptr;
    QLabel *weekdayTxt = nullptr;
    QPushButton *gruppeButton = nullptr;
    QPushButton *secretTextButton = nullptr;

    // ---- address-entry fields ----
    QComboBox *ansprechpartnerPopup = nullptr;
    QComboBox *titelComboBox = nullptr;
    QCheckBox *firmaCheck = nullptr;
    QCheckBox *syncAbCheck = nullptr;
    QWidget *nameBox1 = nullptr;
    QWidget *vorNachBox1 = nullptr;
    QLineEdit *firmenname = nullptr;
    QLineEdit *vorname1 = nullptr;
    QLineEdit *nachname1 = nullptr;
    QWidget *nameBox2 = nullptr;
    QWidget *vorNachBox2 = nullptr;
    QLineEdit *zusatz2 = nullptr;
    QLineEdit *vorname2 = nullptr;
    QLineEdit *nachname2 = nullptr;
    QLineEdit *positionField = nullptr;
    QLineEdit *abteilungField = nullptr;
    QLineEdit *strasse = nullptr;
    QLineEdit *plz = nullptr;
    QLineEdit *ort = nullptr;
    QLineEdit *land = nullptr;
    QLineEdit *tel = nullptr;
    QLineEdit *fax = nullptr;
    QLineEdit *mobil = nullptr;
    QLineEdit *privat = nullptr;
    QLineEdit *email = nullptr;
    QLineEdit *rechEmail = nullptr;
    QLineEdit *ihrZeichen = nullptr;
    QLineEdit *anrede = nullptr;
    ClMyDatePicker *birthDate = nullptr;
    ClMyImageView *imageView = nullptr;
    QLabel *lieferKdNrTxt = nullptr;
    QLineEdit *lieferKdNrField = nullptr;

    // ---- state ----
    qint64 adrIdx = 0;
    qint64 faktLink2 = -1;
    bool isVorNachname1 = false;
    bool isVorNachname2 = false;
    bool hasDragDropImage = false; // the placeholder is shown: the entry has no picture
    QImage orgImage;

    // Opens the editor on the record; false when it ended with OK or runs
    // without a loop of its own, true when it ended otherwise or was refused.
    bool openPerson(const Dict &record, qint64 dispPos, bool isNew, qint64 ansprech, qint64 faktLink, bool runModal);

    // ---- address entries ----
    void getAdrFields();
    // Fills the entry fields; owner is the contact the entry belongs to.
    void setAdrFields(const Dict &entry, const Dict &owner);
    void setAdrName(const Dict &entry);
    QString getAdrName(int line) const;
    void setAnsperchpartnerMenu();
    void setTitleMenu();
    void changeAdrIdx(qint64 index);
    void newAnsprechpartner();
    void ansprechpartnerAnpassen();
    void changeTitel();
    void createAnrede();
    void setFirma(bool swapNames);
    void switchFields1();
    void switchFields2();
    void changeLieferKdNr();

    // ---- side actions ----
    // The address-book box: the entry follows the address book; without a
    // linked person the user links one or lets the next save make one.
    void syncAb();
    // The picker's choice: the shown entry's address-book id for this station.
    void setABId(const QString &uid);
    void dialTel();
    void dialMobil();
    void dialPrivat();
    void sendEmail();
    void callGoogleMaps();
    void callWebsite();
    void openSecretText();
    void setGroup();
    void openAnhang() override;
    void changeZahlart();
    void zahlartAnpassen();
    void setReminder(bool on);
    void changeRemindDate();

    // ---- saving and navigation ----
    void readFields() override;
    // 0 saved, unchanged or not to be saved; -1 refused, the dialog stays.
    int collectData() override;
    void saveVoreinstellung() override;
    // Called by documents for a contact open in an editor.
    void setPersStatus(qint64 status);
    void setLastBuyDate(qint64 day);

    // The title of the protected-note button for the record.
    void showSecretTextTitle();

protected:
    void resort(bool later) override;
    void removeNewRecord() override;
    ClBase *walkList() const override;
    void openRecordAt(ClBase *list, const Dict &record, qint64 row) override;

private:
    // Opens the dialling dialog on the number of the field.
    void dial(const QLineEdit *number);
    void buildWindow();
    QWidget *buildAddressPage();
    QWidget *buildTermsPage();
    QWidget *buildBankPage();
    QWidget *buildInfoPage();
    void fillRecordFields();
    void fillZusatztextPopup();
    void fillFormatPopup();
    void showGroupTitle();
    void showAnhangTitle();
    void enableEntryFields(bool enabled);
    void updateDocument();
    Dict shownEntry() const;

    QTabWidget *tabs_ = nullptr;
    // What the program's optional parts registered (EditPersonSections.h).
    std::vector<std::unique_ptr<EditPersonSection>> sections_;
};

} // namespace orv
