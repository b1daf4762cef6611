#pragma once
// The editor of one account, a modal dialog over a copy of the account's
// fixed record and the account's own dictionary. It shows the fields of a
// money account (opening balance and its currency, private money) or of a
// counter account (private share, VAT rate, income), as the account list's
// tab says; the built-in VAT-only account keeps its name, group and rate.
// OK refuses a missing or repeated account number and writes the copy back
// when the record, the dictionary or the deleted state changed; Cancel
// puts the dictionary back and removes a new account for good.

#include "bookkeeping/KontoStruct.h"
#include "framework/ui/ClDialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace orv {

class ClMyTextView;

class ClEditKonto : public ClDialog {
    Q_OBJECT
public:
    explicit ClEditKonto(QWidget *parent = nullptr);
    ~ClEditKonto() override;

    // Takes the account and fills the fields of the kind; false outside the table.
    bool prepare(qint64 index, qint64 dispPos, bool isNew, bool geldKind);
    // prepare, then the modal run: the exit code.
    int openKonto(qint64 index, qint64 dispPos, bool isNew, bool geldKind);

    // True when the dialog must stay open (a missing or repeated number).
    bool collectData();
    void ok() override;
    void cancel() override;

    const KontoStruct &edited() const { return last; }
    qint64 editPos() const { return edit_pos; }

    // ---- outlets ----
    QLineEdit *bezeichnungField = nullptr, *abkuerzungField = nullptr, *kontoNrField = nullptr,
              *privatanteilField = nullptr, *anfangsstandField = nullptr, *bemerkungField = nullptr,
              *wknField = nullptr, *fondAnteileField = nullptr;
    QCheckBox *hideCheck = nullptr, *inaktivCheck = nullptr, *privatkontoCheck = nullptr, *einnahmekontoCheck = nullptr;
    QComboBox *gruppePopup = nullptr, *waehrungPopup = nullptr, *mwstPopup = nullptr;
    QLabel *privatanteilTxt = nullptr, *anfangsstandTxt = nullptr, *mwstTxt = nullptr;
    QGroupBox *depotBox = nullptr;
    ClMyTextView *textView = nullptr;

private:
    void buildFields();

    KontoStruct last{};
    qint64 edit_pos = -1;
    bool geld_ = true;
};

// Fills the pop-up with the live groups of the kind ("%02ld %@": number,
// name; the data is the group's index) and returns the position of the
// group with the Link, or 0 when none has it.
int kontoGroupPopup(QComboBox *popup, bool geldKind, qint32 groupLink);
// The Link of the group chosen in such a pop-up; 0 without a choice.
qint32 kontoGroupPopupLink(const QComboBox *popup);

// Opens the editor on the account; Cancel of a new account removes it.
// The exit code.
int openKontoEditor(qint64 index, qint64 dispPos, bool isNew, bool geldKind, QWidget *parent = nullptr);

} // namespace orv
