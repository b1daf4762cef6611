/*
 * Reads the text table from the program's resources and answers lookups from memory.
 */
#include "core/locale/Localizable.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace orv {

namespace {
QHash<QString, QString> loadTable()
{
    QHash<QString, QString> table;
    QFile f(QStringLiteral(":/orvidan/Localizable.json"));
    if (!f.open(QIODevice::ReadOnly))
        return table;
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    for (auto it = o.begin(); it != o.end(); ++it)
        if (it.value().isString())
            table.insert(it.key(), it.value().toString());
    return table;
}
} // namespace

QString localized(const QString &text)
{
    // Loaded at the first call and kept until the program ends; a missing or malformed resource
    // leaves it empty, so texts come back unchanged.
    static const QHash<QString, QString> table = loadTable();
    return table.value(text, text);
}

} // namespace orv
