/*
 * Edits one line of text in a modal dialog and hands back the result.
 */
#include "core/ui/ClEditName.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace orv {

ClEditName::ClEditName(bool secret) : ClSmallDialog(QStringLiteral("EditNameBox"))
{
    if (secret)
        dropInputAtStop(QStringLiteral("ein Geheimnis gilt nur auf das Wort des Benutzers"));
    window()->setWindowTitle(QStringLiteral("Name"));
    nameField = new QLineEdit(window());
    nameField->setObjectName(QStringLiteral("nameField"));
    fields()->addWidget(nameField);
}

QString ClEditName::open(const QString &text)
{
    nameField->setText(text);
    // With all text selected, typing replaces the old name at once.
    nameField->selectAll();
    nameField->setFocus();
    // The caller cannot tell Cancel from OK on an unchanged text.
    return runModal() ? nameField->text() : text;
}

} // namespace orv
