/*
 * Merges a list's stored column settings with the columns its window defines, and answers whether
 * a column is shown. fillColumnArray changes the stored array in place, so entries obtained from
 * it are the settings themselves, not copies to edit freely.
 */
#include "framework/ColumnSettings.h"

#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/text/Format.h"

namespace orv {

using reckey::kDeleted;

namespace {
const QString kIdent = QStringLiteral("Ident");
} // namespace

QString columnArrayKey(const QString &modulName) { return fmt("%@ColumnArray", modulName); }

Array fillColumnArray(const QString &modulName, const QList<ColumnDef> &columns)
{
    const Array settings = prefArray(columnArrayKey(modulName));
    // Flagging everything first means that, after the loop below, the entries still flagged are
    // those no window column claimed.
    for (const Value &v : settings.items())
        setDicBool(v.toDict(), kDeleted, true);
    for (const ColumnDef &c : columns) {
        Dict entry = columnEntry(settings, c.ident);
        // A known entry keeps its name and its "Activ" value; the title and visibility from the
        // window serve new entries only.
        if (entry) {
            entry.remove(kDeleted);
            setDicBool(entry, QStringLiteral("NoDelete"), true);
            continue;
        }
        entry = Dict::make();
        setDicStr(entry, kIdent, c.ident);
        setDicStr(entry, QStringLiteral("Name"), c.title);
        setDicLong(entry, reckey::kActiv, c.visible ? 1 : 0);
        setDicBool(entry, QStringLiteral("NoDelete"), true);
        settings.append(entry);
    }
    return settings;
}

bool columnShown(const Dict &entry)
{
    return dicLong(entry, reckey::kActiv) != 0 && !dicBool(entry, QStringLiteral("Hide"));
}

Dict columnEntry(const Array &settings, const QString &ident)
{
    for (const Value &v : settings.items()) {
        const Dict d = v.toDict();
        if (dicString(d, kIdent) == ident)
            return d;
    }
    return {};
}

} // namespace orv
