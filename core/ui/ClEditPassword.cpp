#include "core/ui/ClEditPassword.h"

#include "core/log/SecretMask.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace orv {

ClEditPassword::ClEditPassword() : ClSmallDialog(QStringLiteral("EditPassword"))
{
    window()->setWindowTitle(QStringLiteral("Passwort"));
    // A password opens or changes something only at the user's word.
    dropInputAtStop(QStringLiteral("ein Kennwort gilt nur auf das Wort des Benutzers"));
    passwordField = new QLineEdit(window());
    passwordField->setObjectName(QStringLiteral("passwordField"));
    passwordField->setEchoMode(QLineEdit::Password);
    fields()->addWidget(new QLabel(QStringLiteral("Passwort:"), window()));
    fields()->addWidget(passwordField);
}

std::optional<QString> ClEditPassword::open()
{
    passwordField->clear();
    passwordField->setFocus();
    const bool ok = runModal();
    const QString text = passwordField->text();
    passwordField->clear();
    if (!ok)
        return std::nullopt;
    registerSecret(text); // should it ever reach a log line, it is masked there
    return text;
}

} // namespace orv
