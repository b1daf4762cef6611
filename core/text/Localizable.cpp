/*
 * Looks a message up by its whole English text in a hash that is built on the first call and kept
 * from then on.
 */
#include "core/text/Localizable.h"

#include <QHash>

namespace orv
{

QString localized(const QString &text)
{
    // A key has to match the program's text character for character, bars and placeholders
    // included, or the English text comes through. Each translation has the placeholders of its
    // key in the same order, so both take the same arguments.
    static const QHash<QString, QString> table = {
        {QStringLiteral("Folder %@ can't be created"), QStringLiteral("Der Ordner %@ kann nicht angelegt werden")},
        {QStringLiteral("\"%@\"||can't be opened (%@)"), QStringLiteral("\"%@\"||kann nicht geöffnet werden (%@)")},
        {QStringLiteral("\"%@\"||can't be created (%ld)"), QStringLiteral("\"%@\"||kann nicht angelegt werden (%ld)")},
        {QStringLiteral("\"%@\"||can't be opened"), QStringLiteral("\"%@\"||kann nicht geöffnet werden")},
        {QStringLiteral("\"%@\"||can't be read"), QStringLiteral("\"%@\"||kann nicht gelesen werden")},
        {QStringLiteral("\"%@\"||can't be written (%@)"), QStringLiteral("\"%@\"||kann nicht geschrieben werden (%@)")},
        {QStringLiteral("|You have no write-permission for the data-folder|\"%@\"||Data can´t be saved!"),
         QStringLiteral(
             "|Sie haben keine Schreibrechte für den Datenordner|\"%@\"||Die Daten können nicht gesichert werden!")},
    };
    return table.value(text, text);
}

} // namespace orv
