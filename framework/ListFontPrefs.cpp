#include "framework/ListFontPrefs.h"

#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"

namespace orv {

namespace {
QString fontKey(const QString &name) { return name + QStringLiteral("Font"); }
QString linesKey(const QString &name) { return name + QStringLiteral("RowLines"); }
} // namespace

std::optional<QFont> listFont(const QString &autosaveName)
{
    if (!prefHas(fontKey(autosaveName)))
        return std::nullopt;
    const Dict d = prefObject(fontKey(autosaveName), Value()).toDict();
    const double size = dicDouble(d, QStringLiteral("Size"));
    if (!d || size <= 0)
        return std::nullopt;
    QFont f(dicString(d, QStringLiteral("Name")));
    f.setPointSizeF(size);
    return f;
}

void setListFont(const QString &autosaveName, const std::optional<QFont> &font)
{
    if (!font) {
        prefs.remove(fontKey(autosaveName));
        return;
    }
    const Dict d = Dict::make();
    setDicStr(d, QStringLiteral("Name"), font->family());
    setDicDouble(d, QStringLiteral("Size"), font->pointSizeF());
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
