/*
 * Lets the user edit the protected note of one contact in a dialog. The note is read before the
 * dialog opens and written back by ok, which closes the dialog only if writing succeeded; the
 * record is held only while the dialog runs.
 */
#include "contacts/ui/ClSecretTextBox.h"

#include "contacts/PersonSecretText.h"
#include "core/boxes/Boxes.h"
#include "core/log/Protocol.h"
#include "framework/ui/ClMyTextView.h"
#include "output/RichTextDocument.h"

#include <QTextDocument>
#include <QVBoxLayout>

namespace orv {

ClSecretTextBox::ClSecretTextBox(QWidget *parent) : ClDialog(QStringLiteral("SecretText"), parent)
{
    setWindowTitle(QStringLiteral("Geschützter Text"));
    textView = new ClMyTextView(this);
    textView->setObjectName(QStringLiteral("textView"));
    fields()->addWidget(textView);
    resize(520, 380);
}

bool ClSecretTextBox::openSecretTextBox(const Dict &person)
{
    accepted = false;
    const std::optional<AttrString> note = readSecretText(person);
    if (!note) {
        errorBox(QStringLiteral("Der geschützte Text kann mit dem eingegebenen Datenpasswort nicht gelesen werden."));
        return false;
    }
    person_ = person;
    fillTextDocument(*textView->document(), *note);
    openDialog(true);
    // Lets go of the record once the dialog has ended.
    person_ = Dict();
    return accepted;
}

void ClSecretTextBox::ok()
{
    // After a failure the dialog stays open with the typed text, and accepted remains false.
    if (!writeSecretText(person_, attrStringOfDocument(*textView->document()))) {
        errorBox(QStringLiteral("Der geschützte Text kann ohne Datenpasswort nicht verschlüsselt werden."));
        return;
    }
    accepted = true;
    ClDialog::ok();
}

void ClSecretTextBox::keepAsItStands()
{
    if (!dialogIsOpen)
        return;
    if (inputChanged())
        ok();
    // ok closes the dialog only on success. Still open with changed input therefore means the note
    // was not written; this is logged without its text before the dialog is cancelled.
    if (!dialogIsOpen)
        return;
    if (inputChanged())
        protocolError("Beenden auf Anforderung des Systems: der geänderte geschützte Text konnte nicht verschlüsselt "
                      "werden und wird nicht aufbewahrt");
    cancel();
}

} // namespace orv
