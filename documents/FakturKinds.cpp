/*
 * Turns a kind number into its names, codes and colour, and builds the default tables of kinds,
 * sub-states and delivery times. The texts of a kind come from one constant table indexed by the
 * kind itself, behind a range check that gives an empty text for unknown kinds. A firm's own name
 * for a kind goes before the one in the table.
 */
#include "documents/FakturKinds.h"

#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"

namespace orv {

namespace {
// Rows are found by position alone, so row n must describe the FormArt value n; a new kind needs
// its enum value and its row at the same place.
struct KindRow {
    const char *name;
    const char *titleCode;
    const char *calendarCode;
};

// Kinds 11 to 13 have no calendar code of their own: their entries begin
// with the title code, and kind 13 is titled by its position.
constexpr KindRow kKinds[kFormArtCount] = {
    {"Angebot", "AG", "AN"},      {"Auftrag", "AU", "AU"},        {"Auftragsbestätigung", "AB", "AB"},
    {"Lieferschein", "LS", "LS"}, {"Rechnung", "RG", "RE"},       {"Erinnerung", "ER", "ZE"},
    {"Mahnung", "MA", "ZE"},      {"Letzte Mahnung", "LM", "ZE"}, {"Bestellung", "PO", "BE"},
    {"Gutschrift", "GU", "RE"},   {"Brief", "BR", "BR"},          {"Vorabrechnung", "12", "12"},
    {"Freie Art 1", "13", "13"},  {"Freie Art 2", "14", "14"},
};

Dict nameLink(const QString &name, qint64 link)
{
    const Dict d = Dict::make();
    setDicStr(d, QStringLiteral("Name"), name);
    setDicLong(d, reckey::kLink, link);
    return d;
}
} // namespace

// Names hold umlauts and are read as UTF-8; the codes below are plain ASCII, for which Latin-1 is
// enough.
QString defaultKindName(int kind) { return isValidFormArt(kind) ? QString::fromUtf8(kKinds[kind].name) : QString(); }

QString kindTitleCode(int kind)
{
    return isValidFormArt(kind) ? QString::fromLatin1(kKinds[kind].titleCode) : QString();
}

QString kindCalendarCode(int kind)
{
    return isValidFormArt(kind) ? QString::fromLatin1(kKinds[kind].calendarCode) : QString();
}

QString kindName(const Array &formArtArray, int kind)
{
    const QString name = dicString(formArtArray.at(kind).toDict(), QStringLiteral("Name"));
    return name.isEmpty() ? defaultKindName(kind) : name;
}

Array defaultFormArtArray()
{
    const Array a = Array::make();
    // Link is one above the kind: kRechnung, kind 4, gets Link 5, so code that reads a Link as a
    // kind must subtract one.
    for (int k = 0; k < kFormArtCount; ++k)
        a.append(Value(nameLink(defaultKindName(k), k + 1)));
    return a;
}

Array defaultSubStatusArray()
{
    const Array a = Array::make();
    const char *const names[] = {"Mahnverfahren", "Vollstreckungsv.", "GVZ Pfändung", "Zahlungsunfähig"};
    // The bound is written out and must follow the length of `names`.
    for (int i = 0; i < 4; ++i)
        a.append(Value(nameLink(QString::fromUtf8(names[i]), i + 1)));
    return a;
}

Array defaultLieferzeitArray()
{
    const Array a = Array::make();
    for (const char *name : {"3 Tage", "1 Woche"}) {
        const Dict d = Dict::make();
        setDicStr(d, QStringLiteral("Name"), QString::fromUtf8(name));
        a.append(Value(d));
    }
    return a;
}

Value kindColor(int kind)
{
    if (!isValidFormArt(kind) || !prefHas(QStringLiteral("FaktColorArray")))
        return {};
    return prefArray(QStringLiteral("FaktColorArray")).at(kind);
}

} // namespace orv
