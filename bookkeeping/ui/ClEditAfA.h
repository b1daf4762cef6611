#pragma once
// The editor of one fixed asset, a modal dialog over a copy of the asset's
// fixed record and its dictionary: description, purchase day, net and
// gross price kept in step with the VAT rate, currency, years of
// depreciation (at most 20), the paying money account, the names and
// groups of the two accounts to be made. OK refuses a missing description,
// price, day or period; "Konten anlegen" stores the asset and makes its
// accounts, rule and bookings (once). Cancel of a new asset removes it.

#include "bookkeeping/AfaStruct.h"
#include "framework/ui/ClDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orv {

class ClMyDatePicker;

class ClEditAfA : public ClDialog {
    Q_OBJECT
public:
    explicit ClEditAfA(QWidget *parent = nullptr);
    ~ClEditAfA() override;

    bool prepare(qint64 index, qint64 dispPos, bool isNew);
    // prepare, then the modal run: the exit code.
    int openAfA(qint64 index, qint64 dispPos, bool isNew);

    void changeBrutto();
    void changeNetto();
    void changeMwstsatz();
    void createKonten();
    // Non-zero when the dialog must stay open (a missing value).
    int collectData();
    void ok() override;
    void cancel() override;

    const AfaStruct &edited() const { return last; }
    qint64 editPos() const { return edit_pos; }

    // ---- outlets ----
    QLineEdit *bezeichnungField = nullptr, *remarkField = nullptr, *nettoField = nullptr, *bruttoField = nullptr,
              *jahreField = nullptr, *nameGeldkontoField = nullptr, *nameGegenkontoField = nullptr;
    QLabel *mwstTxt = nullptr;
    ClMyDatePicker *kaufDate = nullptr;
    QComboBox *waehrungPopup = nullptr, *mwstPopup = nullptr, *geldkontoPopup = nullptr, *afaGeldkontoPopup = nullptr,
              *afaGegenkontoPopup = nullptr;
    QPushButton *createButton = nullptr;

private:
    void buildFields();
    void showAmounts(bool grossTyped);

    AfaStruct last{};
    qint64 edit_pos = -1;
};

// Opens the editor on the asset; Cancel of a new asset removes it. The
// exit code.
int openAfaEditor(qint64 index, qint64 dispPos, bool isNew, QWidget *parent = nullptr);

} // namespace orv
