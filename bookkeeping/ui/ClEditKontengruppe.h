#pragma once
// The editor of one account group, a modal dialog over a copy of the
// group's fixed record and its dictionary: name, remark, inactive, number
// and kind (money or counter accounts). OK refuses a missing or repeated
// number and writes the copy back when the record or the dictionary
// changed; a deleted group stays deleted when nothing changed. Cancel
// puts the dictionary back and removes a new group for good.

#include "bookkeeping/KontengruppeStruct.h"
#include "framework/ui/ClDialog.h"

class QCheckBox;
class QLineEdit;

namespace orv {

class ClEditKontengruppe : public ClDialog {
    Q_OBJECT
public:
    explicit ClEditKontengruppe(QWidget *parent = nullptr);
    ~ClEditKontengruppe() override;

    bool prepare(qint64 index, qint64 dispPos, bool isNew);
    int openKontengruppe(qint64 index, qint64 dispPos, bool isNew);

    // True when the dialog must stay open.
    bool collectData();
    void ok() override;
    void cancel() override;

    qint64 editPos() const { return edit_pos; }

    QLineEdit *bezeichnungField = nullptr, *bemerkungField = nullptr, *gruppenNrField = nullptr;
    QCheckBox *inaktivCheck = nullptr, *geldkontengruppeCheck = nullptr;

private:
    void buildFields();

    KontengruppeStruct last{};
    qint64 edit_pos = -1;
};

// Opens the editor on the group; Cancel of a new group removes it. The
// exit code.
int openKontengruppeEditor(qint64 index, qint64 dispPos, bool isNew, QWidget *parent = nullptr);

} // namespace orv
