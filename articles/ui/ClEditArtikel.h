#pragma once
// The edit dialog of one article. It edits the live record of the article
// store (the base keeps the copy taken at opening for the change test and
// for Cancel): number, name, kind (which decides the boxes shown), info
// texts, units, stock, publisher and print-production fields, the five sale
// prices net and gross with the margin against the purchase price, the
// supplier rows, groups, websites, attachments, picture and reminder. OK
// saves with the number, price and size checks and marks the record
// changed; Cancel and closing without saving put the copy back (a new
// article goes again); Next and Previous walk the article list's displayed
// order. Opened through openEditArtikel (EditArtikelOpen.h). Every field's
// objectName is its outlet name.

#include "articles/ui/ClArtikelWindow.h"
#include "articles/ui/EditArtikelSections.h"
#include "core/money/Money.h"
#include "framework/ui/ClRecordEditor.h"

#include <QImage>
#include <QPointer>
#include <array>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTableView;
class QWidget;

namespace orv {

class ClMyDatePicker;
class EkPriceTableModel;
class ClMyImageView;
class ClMyTextView;

class ClEditArtikel : public ClRecordEditor {
    Q_OBJECT
public:
    explicit ClEditArtikel(QWidget *parent = nullptr);
    ~ClEditArtikel() override;

    // The article list the editor walks and tells to re-sort (may be none).
    QPointer<ClArtikelWindow> artikelList;

    // ---- fields ----
    QLineEdit *posField = nullptr;
    QLineEdit *artklNrField = nullptr;
    QLineEdit *bezeichnungField = nullptr;
    QComboBox *typePopup = nullptr;
    QCheckBox *inaktivCheck = nullptr;
    QComboBox *infotextPopup = nullptr;
    ClMyTextView *textView = nullptr;
    QComboBox *einheitComboBox = nullptr;
    QComboBox *liefEinheitComboBox = nullptr;
    QLabel *einheitTxt = nullptr;
    QLineEdit *istField = nullptr;
    QLineEdit *sollField = nullptr;
    QLineEdit *auftragField = nullptr;
    QLineEdit *bestelltField = nullptr;
    QLineEdit *verkauftField = nullptr;
    QLineEdit *gewichtField = nullptr;
    QLineEdit *EANField = nullptr;
    QLabel *lagerortGebindeTxt = nullptr;
    QLineEdit *lagerortGebindeField = nullptr;
    QLineEdit *autorField = nullptr;
    QLineEdit *auflageField = nullptr;
    QLineEdit *VGBildField = nullptr;
    QLabel *VGWortTxt = nullptr;
    QLineEdit *VGWortField = nullptr;
    QLineEdit *hoeheField = nullptr;
    QLineEdit *breiteField = nullptr;
    QLineEdit *tiefeField = nullptr;
    QLineEdit *remarkField = nullptr;
    ClMyTextView *bigTxtView = nullptr;
    QCheckBox *remindCheck = nullptr;
    ClMyDatePicker *remindDate = nullptr;
    ClMyImageView *imageView = nullptr;
    QPushButton *gruppeButton = nullptr;
    QPushButton *bundleButton = nullptr;
    QPushButton *kundenPreiseButton = nullptr;
    QComboBox *websitePopup = nullptr;

    // ---- boxes shown by kind ----
    QWidget *mwstBox = nullptr;
    QWidget *preisBox = nullptr;
    QWidget *lieferantBox = nullptr;
    QWidget *massBox = nullptr;
    QWidget *quandeltBox = nullptr;
    // The boxes the modules plug in (EditArtikelSections.h).
    std::vector<std::unique_ptr<EditArtikelSection>> sections_;
    QWidget *lagerBox = nullptr;
    QSplitter *splitView = nullptr;

    // ---- prices ----
    std::array<QLineEdit *, 5> nettotab{};
    std::array<QLineEdit *, 5> bruttotab{};
    std::array<QLineEdit *, 5> anz_but{}; // index 0 unused
    QComboBox *mwstPopup = nullptr;
    QComboBox *waehrungPopup = nullptr;
    QCheckBox *saveVKNettoCheck = nullptr;
    QCheckBox *noRabattCheck = nullptr;
    QLineEdit *preiseinheitField = nullptr;
    QLabel *vk5Txt = nullptr;
    QLabel *spanneTxt = nullptr;
    QLineEdit *spanneEuroField = nullptr;
    QLineEdit *spanneProzField = nullptr;

    // ---- suppliers ----
    QComboBox *aktLieferantPopup = nullptr;
    QComboBox *lieferant1Popup = nullptr;
    QLabel *bestellNrTxt = nullptr;
    QLineEdit *bestellNrField = nullptr;
    QCheckBox *ekSaveBruttoCheck = nullptr;
    QTableView *liefPreisTV = nullptr;
    EkPriceTableModel *liefPreisModel = nullptr;
    QPushButton *addPreisButton = nullptr;
    QPushButton *removePreisButton = nullptr;
    QPushButton *helmbrachWebsiteButton = nullptr;
    QLineEdit *liefPEField = nullptr;
    QLineEdit *searchwordField = nullptr;
    QLineEdit *liefMBMField = nullptr;
    QLineEdit *liefFaktorField = nullptr;

    // ---- state ----
    qint64 aktInfotextLink = 0;
    QImage orgImage;
    qint64 akt_vk = 0;
    std::array<Amount, 5> brutto{};
    std::array<Amount, 5> last_netto{};
    qint64 aktLiefPos = 0;

    // Opens the editor on the record; false for OK, a non-modal opening and
    // a refusal, true when a modal run ended otherwise.
    bool openArtikelStd(const Dict &record, qint64 dispPos, bool isNew, bool runModal);

    void setHidden();
    void changeType();
    void updateInfotextMenu();
    void changeInfotext(qint64 link);
    void newInfotext();
    void setEinheitMenu();
    void changeEinheit(QComboBox *sender);
    void changeArtikelgruppe();
    void setWebsiteMenu();
    void callWebsite(qsizetype index);
    void openAnhang() override;
    void setReminder(bool on);

    // ---- prices and margin ----
    void setPreisBox();
    void set_spanne();
    void changeBrutto(int row);
    void changeNetto(int row);
    void changeMwstsatz();
    void changeSpanneEuro();
    void changeSpanneProz();
    // The member editor on the article's bundle; with "BundleCalcPrice" the
    // members' sums become VK1, the purchase price and the weight.
    void changeBundle();
    // The purchase price the margin of row akt_vk is measured against.
    Amount marginEk() const;

    // ---- suppliers ----
    void setLieferantenBox();
    void getLieferantenBox();
    void takeAuthorCommission();
    void changeAktLieferant(qint64 row);
    void newLieferant();
    void deleteLieferant();
    // The supplier contacts, narrowed by the search field's word.
    void redrawLiefPopup();
    void changeLiefPE();
    void changeLiefFaktor();
    // The supplier row's popup titles (purchase price / supplier).
    void setLieferantenPreisMenu();
    void addPreis();
    void removePreis();
    // The article's page on the current supplier's website.
    void callHelmbrachWebsite();

    // ---- saving and navigation ----
    void readFields() override;
    // 0 go on; -1 stay in the editor.
    int collectData() override;
    void saveVoreinstellung() override;

protected:
    void resort(bool later) override;
    void removeNewRecord() override;
    void restoreCopy() override;
    ClBase *walkList() const override;
    void openRecordAt(ClBase *list, const Dict &record, qint64 row) override;

private:
    void buildWindow();
    void fillTypePopup(qint64 current);
    QWidget *buildMainPage();
    QWidget *buildPricePage();
    QWidget *buildMorePage();
    void fillFields();
    void showGroupTitle(qint64 width);
    void showCountTitles();
    void takeBundleSums();
    Amount netOf(Amount gross) const;
    Amount grossOf(Amount net) const;
};

} // namespace orv
