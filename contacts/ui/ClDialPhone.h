#pragma once
// The dialling dialog: shows the contact and the number, takes the router
// password (kept in the keychain, changed there only after a dial got
// through the login) and the telephone that rings first, and has the home
// router dial the number. Opened modally by the contact list and the
// contact editor through the hook the start-up sets.

#include "framework/ui/ClDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace orv {

class ClDialPhone : public ClDialog {
    Q_OBJECT
public:
    explicit ClDialPhone(QWidget *parent = nullptr);

    QLabel *nameField = nullptr;
    QLineEdit *pwField = nullptr;
    QComboBox *portPopup = nullptr;

    // name1 stored ("last<first") or already shown; name2 is not shown.
    // 0 after dialling, 1 after Cancel, -1 when there is no number to dial.
    int openDialPhone(const QString &name1, const QString &name2, const QString &tel);
    void changePort(int index);
    // The dial button: on success the dialog closes with 0; on an error it
    // says why and stays open.
    void ok() override;

    // The number as dialled.
    QString telNr() const { return telNr_; }

private:
    QString telNr_;
    QString pw_;
};

} // namespace orv
