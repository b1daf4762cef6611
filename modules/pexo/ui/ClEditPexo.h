#pragma once
// The editor of one bicycle-trade booking, a modal dialog over a copy of
// the booking's fixed record and its dictionary: member and supplier, the
// flags, gross amount, cash discount and VAT, the dates (value, print and
// DTAUS date each behind its check box), settlement number, the member's
// number at the supplier, the manufacturer's invoice number, remark, free
// text and association number. OK writes back only what changed and
// re-sorts the store; Cancel of a new booking removes it again.

#include "framework/ui/ClDialog.h"
#include "modules/pexo/PexoStruct.h"

class QCheckBox;
class QLineEdit;
class QTextEdit;

namespace orv {

class ClMyDatePicker;

class ClEditPexo : public ClDialog {
    Q_OBJECT
public:
    explicit ClEditPexo(QWidget *parent = nullptr);
    ~ClEditPexo() override;

    bool prepare(qint64 index, qint64 dispPos, bool isNew);
    // prepare, then the modal run: the exit code.
    int openPexo(qint64 index, qint64 dispPos, bool isNew);

    void changeKdNr();
    void ok() override;
    void cancel() override;
    qint64 editPos() const { return edit_pos; }

    // ---- outlets (objectName = member name) ----
    QLineEdit *nameField = nullptr, *ortField = nullptr, *kdNrField = nullptr, *liefNrField = nullptr,
              *bruttoField = nullptr, *skontoField = nullptr, *mwstField = nullptr, *rechNrField = nullptr,
              *herstKdNrField = nullptr, *herstRechNrField = nullptr, *bemerkField = nullptr, *zelmField = nullptr;
    QCheckBox *kundeBezahltCheck = nullptr, *liefBezahltCheck = nullptr, *gebuchtCheck = nullptr,
              *nichtEinziehenCheck = nullptr, *euroCheck = nullptr, *valutaCheck = nullptr, *druckCheck = nullptr,
              *dtausCheck = nullptr;
    ClMyDatePicker *createDate = nullptr, *rechDate = nullptr, *valutaDate = nullptr, *druckDate = nullptr,
                   *dtausDate = nullptr;
    QTextEdit *textView = nullptr;

private:
    void buildFields();
    // A box that shows its date picker while on, with today in it when the date was 0.
    void changeDateBox(QCheckBox *box, ClMyDatePicker *picker);

    PexoStruct last{};
    qint64 edit_pos = -1;
    Value textAtOpen_; // the free text as shown at opening
};

} // namespace orv
