/*
 * Has the home router dial a number: openDialPhone normalises and checks it, fills the fields and
 * runs the dialog, and ok() sends it and closes only on success. telNr_ carries the number between
 * the two, and pw_ keeps the password as it was loaded, so that ok() can tell whether another was
 * typed. The telephone that rings first travels through the preference, not through a member.
 */
#include "contacts/ui/ClDialPhone.h"

#include "contacts/DialNumber.h"
#include "contacts/PersonAccessors.h"
#include "contacts/ui/FritzBoxClient.h"
#include "core/boxes/Boxes.h"
#include "core/crypto/Keychain.h"
#include "core/log/SecretMask.h"
#include "core/record/PrefAccessors.h"
#include "core/text/Format.h"
#include "core/ui/Fields.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace orv {

namespace {
const QString kPortPref = QStringLiteral("FritzboxPort");
const QString kHostPref = QStringLiteral("FritzboxAdresse");
const QString kKeychainService = QStringLiteral("Orvidan");
const QString kKeychainAccount = QStringLiteral("FRITZ!Box");
} // namespace

ClDialPhone::ClDialPhone(QWidget *parent) : ClDialog(QStringLiteral("DialPhone"), parent)
{
    setObjectName(QStringLiteral("dialPhone"));
    setWindowTitle(QStringLiteral("Telefonnummer wählen"));
    dropInputAtStop(QStringLiteral("wählt nur, wie angerufen wird; ein Stopp ruft nicht an"));
    auto *form = new QFormLayout;
    nameField = new QLabel(this);
    nameField->setObjectName(QStringLiteral("nameField"));
    form->addRow(QStringLiteral("Anrufen:"), nameField);
    pwField = new QLineEdit(this);
    pwField->setObjectName(QStringLiteral("pwField"));
    pwField->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Passwort der FRITZ!Box:"), pwField);
    portPopup = new QComboBox(this);
    portPopup->setObjectName(QStringLiteral("portPopup"));
    // The number of each pair is what the preference stores and dial receives, while the title is
    // only shown. The preselection goes by number, so the order of the entries is free.
    const std::pair<const char *, qint64> ports[] = {
        {"FON 1", 1},    {"FON 2", 2},    {"FON 3", 3},    {"ISDN/DECT (alle)", 50}, {"DECT 1", 610},
        {"DECT 2", 611}, {"DECT 3", 612}, {"DECT 4", 613}, {"DECT 5", 614},          {"DECT 6", 615},
    };
    for (const auto &[title, tag] : ports)
        portPopup->addItem(QString::fromUtf8(title), tag);
    connect(portPopup, &QComboBox::activated, this, &ClDialPhone::changePort);
    form->addRow(QStringLiteral("Zuerst klingelt:"), portPopup);
    fields()->addLayout(form);
    okButton->setText(QStringLiteral("Wählen"));
}

int ClDialPhone::openDialPhone(const QString &name1, const QString &name2, const QString &tel)
{
    Q_UNUSED(name2)
    if (tel.trimmed().isEmpty()) {
        errorBox(QStringLiteral("Telefonnummer fehlt!"));
        return -1;
    }
    // Normalised before the check, because the check and the later dialling must see the same
    // text. The messages and the label keep the number as it was passed in.
    telNr_ = normalizeDialNumber(tel);
    // Numbers come from imports, the address book and other stations: only
    // what a telephone dials goes to the router.
    if (!dialNumberAllowed(telNr_)) {
        errorBox(fmt("|Die Telefonnummer „%@“ kann nicht gewählt werden.||Erlaubt sind nur Ziffern, * und #.", tel));
        return -1;
    }
    nameField->setText(fmt("%@ (%@)", nameFirstLast(name1), tel));
    pw_ = getKeychainPassword(kKeychainService, kKeychainAccount);
    registerSecret(pw_);
    pwField->setText(pw_);
    selectTag(portPopup, prefLong(kPortPref, 1));
    aktDic = Dict();
    return openDialog(true);
}

// Stored at once, so the choice remains even when the dialog is cancelled. ok() reads the
// preference again instead of asking the popup.
void ClDialPhone::changePort(int index) { setPrefLong(kPortPref, portPopup->itemData(index).toLongLong()); }

void ClDialPhone::ok()
{
    // A missing or blank address falls back to fritz.box, the name the router usually has in its
    // own network.
    const QString host = prefObject(kHostPref, Value()).toString().trimmed();
    FritzBoxClient router(host.isEmpty() ? QStringLiteral("fritz.box") : host);
    if (!router.valid()) {
        errorBox(QStringLiteral("|Die Adresse der FRITZ!Box in den Einstellungen ist ungültig."));
        return;
    }
    const QString password = pwField->text();
    const QString failure = router.dial(password, telNr_, prefLong(kPortPref, 1));
    if (!failure.isEmpty()) {
        errorBox(failure);
        return;
    }
    // Comparing with the loaded password saves a keychain write when nothing was typed. The error
    // exits above leave pw_ as it is, so the comparison still holds at the next attempt.
    if (password != pw_)
        setKeychainPassword(password, kKeychainService, kKeychainAccount);
    pw_.clear();
    ClDialog::ok();
}

} // namespace orv
