/*
 * Appends the starting rows of three small contact lists to arrays the caller passes in. Each fill
 * function walks a fixed table and builds one new Dict per row through the shared helper entry(),
 * with numbers and flags set afterwards. None of them looks at what the array already holds, so a
 * second call would append the same rows again.
 */
#include "contacts/PersonDefaults.h"

#include "contacts/ZahlartView.h"
#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"

namespace orv {

namespace {

Dict entry(std::initializer_list<std::pair<const char *, const char *>> texts)
{
    const Dict d = Dict::make();
    for (const auto &[key, text] : texts)
        setDicStr(d, QString::fromUtf8(key), QString::fromUtf8(text));
    return d;
}

} // namespace

void fillDefaultAnreden(const Array &anreden)
{
    // The last three rows are blank but are appended like the others; an empty name is no reason
    // to skip a row.
    static const std::pair<const char *, const char *> rows[] = {
        {"", "Sehr geehrte Damen und Herren,"},
        {"Herr", "Sehr geehrter Herr <KNACHNAME>,"},
        {"Frau", "Sehr geehrte Frau <KNACHNAME>,"},
        {"Firma", "Sehr geehrte Damen und Herren,"},
        {"Herr und Frau", "Sehr geehrte Frau <KNACHNAME>, sehr geehrter Herr <KNACHNAME>,"},
        {"Familie", "Sehr geehrte Familie <KNACHNAME>,"},
        {"", ""},
        {"", ""},
        {"", ""}};
    for (const auto &[name, text] : rows)
        anreden.append(Value(entry({{"Name", name}, {"Text", text}})));
}

void fillDefaultZahlarten(const Array &zahlarten)
{
    struct Row {
        const char *name;
        qint64 zahlfrist, skontofrist, skontoProz;
        const char *uxZeile;
    };
    static const Row rows[] = {
        {"Unbestimmt", 0, 0, 0, "#U1"}, {"Bar/Scheck", 0, 0, 0, "#U2"},  {"8 Tage", 0, 0, 0, "#U3"},
        {"14 Tage", 14, 8, 200, "#U4"}, {"21 Tage", 21, 8, 200, "#U5"},  {"30 Tage", 30, 8, 200, "#U6"},
        {"Bankeinzug", 0, 0, 0, "#U7"}, {"Kreditkarte", 0, 0, 0, "#U8"}, {"Nachnahme", 0, 0, 0, "#U9"}};
    for (const Row &r : rows) {
        // entry() takes only texts, so the three numbers are set through the view before its dict
        // goes into the list.
        const ZahlartView z(entry({{"Name", r.name}, {"UxZeile", r.uxZeile}}));
        z.setZahlfrist(r.zahlfrist);
        z.setSkontofrist(r.skontofrist);
        z.setSkontoProz(r.skontoProz);
        zahlarten.append(Value(z.dict()));
    }
}

void fillDefaultGroups(const Array &groups)
{
    static const std::pair<const char *, bool> rows[] = {
        {"Kunde", true}, {"Lieferant", true}, {"Interessent", false}, {"Privat", false}, {"Mitarbeiter", false}};
    // Links follow the row order from 1: "Kunde" 1, "Lieferant" 2, "Mitarbeiter" 5.
    // PersonGroupLink in the header names these numbers, so a row inserted or moved ahead of them
    // would make its constants mean other groups.
    qint64 link = 1;
    for (const auto &[name, noDelete] : rows) {
        const Dict d = entry({{"Name", name}});
        setDicLong(d, reckey::kLink, link++);
        setDicBool(d, QStringLiteral("NoDelete"), noDelete);
        groups.append(Value(d));
    }
}

} // namespace orv
