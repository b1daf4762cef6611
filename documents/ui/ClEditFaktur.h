#pragma once
// The header editor of one document, a modal dialog: the date of each kind
// with the PDF made of it, the document, invoice and booking numbers, the
// state flags, the due date set by hand, the reminder with its calendar,
// the discount, the recurring interval, references, remark, note, the shop
// order number, the finish date and the attachments. It edits a copy of
// the fixed record and writes it back on OK once the numbers are unique in
// their year; Cancel puts the dictionary back as it was. Opened from the
// document list (Bearbeiten) and from the document window (its head row,
// "Kopf bearbeiten …") through editFakturHeader.

#include "documents/FaktStruct.h"
#include "documents/StatusMailTitles.h"
#include "framework/ui/ClDialog.h"

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTextEdit;

namespace orv {

class ClBase;
class ClFaktur;
class ClMyDatePicker;

// The document's key that holds its open editor window while it is open
// (never saved).
inline const QString kFakturOpenDialogKey = QStringLiteral("OpenDialog");

class ClEditFaktur : public ClDialog {
    Q_OBJECT
public:
    static constexpr int kKinds = 13; // kinds 0-12 have a date here

    explicit ClEditFaktur(ClFaktur *store, QWidget *parent = nullptr);

    // Takes the record and fills the fields; false outside the store.
    bool prepare(qint64 index, qint64 dispPos, bool isNew, bool hasNext);
    // prepare, then the modal run: the exit code.
    int openEditFakt(qint64 index, qint64 dispPos, bool isNew, bool hasNext);

    // ---- actions ----
    void changeFormArt(int kind);
    void changeRabatt();
    void setValuta();
    void setReminder();
    void openPdf(int kind);
    void openAnhang();
    void readFields();
    // 0 when saved (or nothing to save); otherwise the dialog stays open.
    int collectData();
    void ok() override;
    void cancel() override;
    void next() override;
    void previous() override;
    void closeWin() override;

    // The PDF made of the document as that kind, in the firm's PDF folder.
    QString pdfPath(int kind) const;
    const FaktStruct &edited() const { return last; }
    qint64 editPos() const { return edit_pos; }

    // ---- outlets ----
    std::array<QCheckBox *, kKinds> check_tab{};
    std::array<ClMyDatePicker *, kKinds> date_tab{};
    std::array<QPushButton *, kKinds> pdf_tab{};
    QLineEdit *faktNrField = nullptr, *rechNrField = nullptr, *buchNrField = nullptr, *kundNrField = nullptr;
    QLabel *kundeNameTxt = nullptr;
    QCheckBox *valutaCheck = nullptr, *remindCheck = nullptr;
    ClMyDatePicker *valutaDate = nullptr, *remindDate = nullptr, *fertigDate = nullptr;
    QLabel *valutaWeekdayTxt = nullptr, *remindWeekdayTxt = nullptr, *fertigTxt = nullptr;
    QCheckBox *gebuchtCheck = nullptr, *lagerSubCheck = nullptr, *lagerAddCheck = nullptr, *erledigtCheck = nullptr,
              *gedrucktCheck = nullptr, *faxCheck = nullptr, *emailCheck = nullptr, *autorBezahltCheck = nullptr,
              *vertreterBezahltCheck = nullptr, *rabattCheck = nullptr;
    QLineEdit *rabattField = nullptr;
    QLabel *rabattTxt = nullptr;
    QLabel *intervalTxt = nullptr;
    QLineEdit *intervalField = nullptr;
    QComboBox *intervalPopup = nullptr;
    QLabel *nettoSumTxt = nullptr, *bruttoSumTxt = nullptr, *anzahlungTxt = nullptr;
    QLineEdit *ihrZeichenField = nullptr, *unserZeichenField = nullptr, *bemerkField = nullptr, *shopIdField = nullptr;
    QTextEdit *textView = nullptr;
    QPushButton *anhangButton = nullptr;
    QComboBox *calNamePopup = nullptr;

    // ---- status e-mails ----
    // The template menu (items "wetlinEmail<tag>": 0-7 send, 100-107 edit
    // template tag - 100) and the date each template stamps: those of
    // templates 0 and 2 are the pickers of the quote and the order
    // confirmation, the others are kept in the document dictionary.
    static constexpr int kWetlinTemplates = kStatusMailCount;
    QGroupBox *wetlinBox = nullptr;
    QMenu *wetlinMenu = nullptr;
    std::array<ClMyDatePicker *, kWetlinTemplates> wetlinDates{};
    // Chooses a template's menu item (the hook sends or edits it).
    void wetlinEmail(int tag);
    // Sets the template's date field to today and shows it.
    void stampWetlinDate(int index);
    Dict editedDic() const { return aktDic; }

private:
    void buildFields();
    void buildWetlinBox();
    void setFields();
    void showDates();
    void showAnhangCount();

    ClFaktur *store_;
    FaktStruct last;
    qint64 edit_pos = -1;
    bool filling_ = false;
};

// What the header editor reaches in the trade extras: the status e-mail
// of a template (tags 0-7) and the editor of a template (100-107).
// Installed by the entry point.
struct EditFakturHooks {
    std::function<void(ClEditFaktur &editor, int tag)> wetlinEmail;
};
EditFakturHooks &editFakturHooks();

// The header editor on the document, walking on with Next and Previous
// through the list's rows (marking the row it goes to); the list may be
// null (the document window). The exit code of the first document's
// editor. Next on a new document asks for another new one (newDocument).
int editFakturHeader(ClFaktur *store, ClBase *list, qint64 index, qint64 dispPos, bool isNew,
                     const std::function<void()> &newDocument = {});

} // namespace orv
