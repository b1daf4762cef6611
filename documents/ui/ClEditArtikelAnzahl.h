#pragma once
// The line editor: one document line in a modal dialog. Quantity and days,
// the price (net or gross, one of the article's sale prices or a supplier's
// purchase price), VAT rate, discount, commission, the price lock, the
// texts and remark, the period of a time-based line and the interest line
// of a reminder. OK stores the line, Cancel puts it back as it was (a new
// line is taken out again), Next and Previous store it and go on to the
// neighbouring line. Opened by the document window for a line row and by
// the insertion of an article with the editor.

#include "core/money/Money.h"
#include "framework/ui/ClDialog.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace orv {

class ClFaktur;
class ClMyDatePicker;

class ClEditArtikelAnzahl : public ClDialog {
    Q_OBJECT
public:
    explicit ClEditArtikelAnzahl(ClFaktur *store, QWidget *parent = nullptr);

    // Takes the line and fills the fields; false (nothing shown) for a line
    // without an article or outside the document.
    bool prepare(qint64 fPos, qint64 index, qint64 dispPos, bool isNew, bool hasNext);
    // prepare, then the modal run; the exit code, ExitCancel when the line
    // cannot be edited.
    int open(qint64 fPos, qint64 index, qint64 dispPos, bool isNew, bool hasNext);

    // ---- actions ----
    void setVK(int row);
    void setEK(int row);
    void changeNetto();
    void changeBrutto();
    // A purchase order's line: the typed purchase price is its unit price.
    void changeEk();
    // A purchase order's line: its unit price in the purchase price field.
    void showEk();
    void changeMwst();
    void changeRabatt();
    void changeProvision();
    void changeManuell();
    void changeAnzahl();
    void setAnzahl(int n);
    void changeBegin();
    void changeInfotext(int index);
    void calcZinsen();
    void stammdaten();
    // The travel fields of the line in their own small window.
    void editVostek();
    // 0 when the line was stored; otherwise the dialog stays open.
    int collectData();
    void ok() override;
    void cancel() override;
    void next() override;
    void previous() override;

    // The price being edited: gross at the edited rate (purchase orders:
    // the purchase price).
    Amount brutto() const { return brutto_; }
    bool manuell() const { return manuell_; }

    // ---- outlets ----
    QLabel *ArtikelNrTxt = nullptr;
    QLineEdit *bezeichnungField = nullptr;
    QTextEdit *textView = nullptr;
    QComboBox *infotextPopup = nullptr;
    QCheckBox *newPageCheck = nullptr;
    QGroupBox *preisAnzahlBox = nullptr;
    QLabel *bestandTxt = nullptr, *sollTxt = nullptr, *bestelltTxt = nullptr, *auftragTxt = nullptr;
    QGroupBox *vkBox = nullptr;
    QPushButton *vkButtons[5] = {};
    QLabel *anzahlTxts[5] = {}; // 1 to 4 used ("ab ...")
    QComboBox *ekPopup = nullptr;
    QLineEdit *ekField = nullptr;
    QLineEdit *nettoField = nullptr, *bruttoField = nullptr;
    QLineEdit *nettoRabattField = nullptr, *bruttoRabattField = nullptr;
    QLineEdit *rabattField = nullptr;
    QCheckBox *noRabattCheck = nullptr;
    QLineEdit *provisionField = nullptr;
    QCheckBox *manuellCheck = nullptr;
    QComboBox *mwstPopup = nullptr;
    QLineEdit *anzahlField = nullptr;
    QPushButton *zinsenButton = nullptr;
    QLabel *zinsenTxt = nullptr;
    QLineEdit *zinsenField = nullptr;
    QGroupBox *zeitraumBox = nullptr;
    ClMyDatePicker *beginDate = nullptr, *endeDate = nullptr;
    QLineEdit *tageField = nullptr;
    QLabel *preiseinheitField = nullptr;
    QLabel *imageView = nullptr;
    QLineEdit *bemerkField = nullptr;
    QPushButton *editVostekBut = nullptr;

private:
    void buildFields();
    void setFields();
    // What the editor shows of the article (number, info texts, stock,
    // sale prices, supplier rows, interest and period controls).
    void showArticleFields();
    void showArticleFigures();
    void showWerte(bool recalc);
    void showDiscounted();
    void lockPrice();
    qsizetype liefPos() const;

    ClFaktur *store_;
    qint64 f_pos = -1;
    qint64 artklDicIdx = -1;
    Dict artklDic;
    bool euro = true;
    bool isEinkauf = false;
    bool netDocument = false;
    // Whether a purchase order's line keeps its purchase price gross (its
    // supplier row's "EK brutto speichern"); net otherwise, in either view.
    bool ekGross_ = false;
    int kind_ = 0;
    Amount brutto_ = 0;
    // The purchase price typed into a purchase order's line, stored as typed
    // (no round trip through gross); none once a price field changes it.
    std::optional<Amount> typedEk_;
    VatRate mwstproz = 0;
    qint64 rabattproz1 = 0;
    double provisionProz = 0.0;
    Quantity tage100l = 0;
    Quantity anzahl100 = 0;
    // The quantity and days fields as last taken, to tell a changed
    // quantity from a field merely left.
    Quantity shownAnzahl_ = 0;
    Quantity shownTage_ = 0;
    bool manuell_ = false;
    bool filling_ = false;
};

// Opens the editor on the line and walks on with Next and Previous; true
// when the first line was stored (OK, or left by Next or Previous), false
// when it was cancelled or cannot be edited. A new line that is cancelled
// is gone again.
bool editDocumentLine(ClFaktur *store, qint64 fPos, qint64 index, bool isNew, QWidget *parent);

} // namespace orv
