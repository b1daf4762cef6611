/*
 * Turns a table's autosave name into two preference keys and reads or writes the values under
 * them. A missing key stands for the default, so the setters remove the key for no font or 0 lines
 * rather than store it.
 */
#include "framework/ListFontPrefs.h"

#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"

namespace orv {

namespace {
QString fontKey(const QString &name) { return name + QStringLiteral("Font"); }
QString linesKey(const QString &name) { return name + QStringLiteral("RowLines"); }
} // namespace

std::optional<ListFont> listFont(const QString &autosaveName)
{
    if (!prefHas(fontKey(autosaveName)))
        return std::nullopt;
    const Dict d = prefObject(fontKey(autosaveName), Value()).toDict();
    const double size = dicDouble(d, QStringLiteral("Size"));
    // A stored value that gives no dictionary, or a size of 0 or below, counts as no font, just
    // like a missing key.
    if (!d || size <= 0)
        return std::nullopt;
    return ListFont{dicString(d, QStringLiteral("Name")), size};
}

void setListFont(const QString &autosaveName, const std::optional<ListFont> &font)
{
    if (!font) {
        prefs.remove(fontKey(autosaveName));
        return;
    }
    const Dict d = Dict::make();
    setDicStr(d, QStringLiteral("Name"), font->family);
    setDicDouble(d, QStringLiteral("Size"), font->pointSize);
    setPrefObject(fontKey(autosaveName), Value(d));
}

qint64 listRowLines(const QString &autosaveName)
{
    return prefHas(linesKey(autosaveName)) ? prefLong(linesKey(autosaveName), 0) : 0;
}

void setListRowLines(const QString &autosaveName, qint64 lines)
{
    if (lines == 0)
        prefs.remove(linesKey(autosaveName));
    else
        setPrefLong(linesKey(autosaveName), lines);
}

} // namespace orv
