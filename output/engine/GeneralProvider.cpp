// The general provider: values that need no record.
#include "core/Globals.h"
#include "core/money/Currency.h"
#include "core/prefs/FirmOwner.h"
#include "core/record/PrefAccessors.h"
#include "core/time/Period.h"
#include "output/engine/Providers.h"
#include "output/engine/VarOptions.h"

namespace orv {

namespace {

// Preferences are only read here: an absent key stores nothing.
QString prefText(const char *key) { return prefObject(QString::fromLatin1(key), Value()).toString(); }
qint64 prefNumber(const char *key) { return prefObject(QString::fromLatin1(key), Value()).toLongLong(); }

// Joins the two parts with a blank even when one of them is empty; ownerLine, by contrast, trims
// its parts and drops empty ones.
QString ownerName() { return prefText("OwnerVorname") + QLatin1Char(' ') + prefText("OwnerNachname"); }

// The owner's parts joined by " · ", each with its label, an empty part
// left out with its label and its separator.
QString ownerLine(const QList<std::pair<const char *, QString>> &parts)
{
    // With the parts "Muster", "" and "Berlin" the result is "Muster · Berlin". A part of blanks
    // alone counts as empty, and if all are empty the line is empty too.
    QStringList shown;
    for (const auto &[label, value] : parts)
        if (const QString part = value.trimmed(); !part.isEmpty())
            shown.append(QString::fromUtf8(label) + part);
    return shown.join(QStringLiteral(" · "));
}

// A slot outside the table's 0 to 6 gives the rate 0 instead of reading past its end.
qint64 vatRate(qint64 slot) { return slot >= 0 && slot < 7 ? firmState.vatTable[std::size_t(slot)] : 0; }

// The key is a template argument, so each preference gets a function of its own with the signature
// the name table needs, without a lambda for each. A string literal can't be such an argument;
// that is why the keys below are named arrays.
template <const char *Key> bool prefString(OutputState &o, Placeholder &ph, qsizetype end)
{
    putStringVar(o, ph, end, prefText(Key));
    return true;
}

// The first Monday after the day before the value date (or after the print date).
DayNumber mondayAfter(const StatementValues &s)
{
    // Going back one day lets a value date that is itself a Monday stand: day 3 (4 January 1904, a
    // Monday) gives base 2, weekday 6 and 2 - 6 + 7 = 3. The print date is not moved back, so the
    // same day 3 gives weekday 0 and 3 - 0 + 7 = 10, the Monday after. The subtraction is done in
    // 64 bits.
    const qint64 base = s.valueDate != 0 ? qint64(s.valueDate) - 1 : qint64(s.printDate);
    const qint64 weekday = (base + 4) % 7; // 1 January 1904 was a Friday; Monday is 0
    // Keeps the result within 16 bits before it is narrowed to a day number.
    return DayNumber(std::clamp<qint64>(base - weekday + 7, 0, 65535));
}

// Inline settings: a number up to the ">", nothing written.
bool setting(OutputState &o, Placeholder &ph, qsizetype end, double OutputState::*field, bool pageHeight)
{
    qsizetype length = 0;
    // The field is given as a member pointer, so one function serves all numeric settings. The
    // length reported by the number parser becomes the length of the placeholder, which makes
    // expandRow go on behind the setting.
    o.*field = parseNumberOption(ph.text, end, &length);
    ph.length = length;
    // With this column expandRow neither writes the value nor moves the text column, and
    // placedItem yields no item, so a setting leaves no gap in its row.
    ph.column = kNothingColumn;
    // The top and bottom borders change the room for rows, so the page height is worked out again
    // at once and holds for what follows.
    if (pageHeight)
        o.updatePageHeight();
    return true;
}

// Accepts the straight quote and three typographic ones as the start of a literal. The low quote
// U+201E can only open; the other typographic ones may also close, under the condition in literal.
bool isOpeningQuote(QChar c) { return c == u'"' || c == u'\u201C' || c == u'\u201D' || c == u'\u201E'; }

// Puts out quoted text as it stands. The scan starts at 2, behind the "<" and the opening quote,
// and stops at a closing quote, a line break or the end of the text. For <"Hallo"> it stops at 7,
// so the text is characters 2 to 6 and the value's end passed on is 8.
bool literal(OutputState &o, Placeholder &ph, qsizetype)
{
    const QStringView t = ph.text;
    qsizetype i = 2;
    while (i < t.size()) {
        const QChar c = t[i];
        if (c == u'"' || c == u'\r' || c == u'\n')
            break;
        // A typographic quote closes the literal only right before ">" or ","; anywhere else it is
        // part of the text, so a quoted word can stand inside.
        if ((c == u'\u201C' || c == u'\u201D') && i + 1 < t.size() && (t[i + 1] == u'>' || t[i + 1] == u','))
            break;
        ++i;
    }
    const QString text = t.mid(2, i - 2).toString();
    // Limited to the size of the text, because a literal without a closing quote runs to the end
    // and one more would lie outside.
    putStringVar(o, ph, std::min(i + 1, t.size()), text);
    return true;
}

// These arrays are template arguments of prefString and so need static storage, which they have at
// namespace level.
constexpr char kLStrasse[] = "OwnerStreet", kLOrt[] = "OwnerOrt", kLLand[] = "OwnerCountry", kLEmail[] = "OwnerEmail",
               kLTel[] = "OwnerTel", kLFax[] = "OwnerFax", kLMobil[] = "OwnerMobil", kLSteuer[] = "OwnerSteuer";

} // namespace

// The table of names with the function that writes each value; it is built at the first call and
// shared from then on. A function returns true once it has handled the placeholder, false to
// decline it. A longer name stands ahead of the shorter one it begins with, as <SEITEN before
// <SEITE and <LISTSUMMENEG before <LISTSUMME; keep this order when adding names, since a search by
// prefix in table order depends on it.
const QList<ProviderName> &generalNames()
{
    static const QList<ProviderName> names{
        {QStringLiteral("<LNAME1"),
         [](OutputState &o, Placeholder &ph, qsizetype end) {
             putStringVar(o, ph, end, firmOwnerName());
             return true;
         }},
        {QStringLiteral("<LNAME2"),
         [](OutputState &o, Placeholder &ph, qsizetype end) {
             // Depends on whether a firm name is stored: without one the addition is shown, with
             // one the first and last name of the owner.
             putStringVar(o, ph, end, prefText("OwnerFirma").isEmpty() ? prefText("OwnerZusatz") : ownerName());
             return true;
         }},
        // The sender line above the address and the footer line.
        {QStringLiteral("<LABSENDER"),
         [](OutputState &o, Placeholder &ph, qsizetype end) {
             putStringVar(o, ph, end,
                          ownerLine({{"", firmOwnerName()}, {"", prefText(kLStrasse)}, {"", prefText(kLOrt)}}));
             return true;
         }},
        // The footer: the address with phone and mail; below it the tax
        // numbers and the bank account an invoice must name.
        {QStringLiteral("<LFUSSZEILE"),
         [](OutputState &o, Placeholder &ph, qsizetype end) {
             putStringVar(o, ph, end,
                          ownerLine({{"", firmOwnerName()},
                                     {"", prefText(kLStrasse)},
                                     {"", prefText(kLOrt)},
                                     {"Tel. ", prefText(kLTel)},
                                     {"", prefText(kLEmail)}}));
             return true;
         }},
        {QStringLiteral("<LSTEUERZEILE"),
         [](OutputState &o, Placeholder &ph, qsizetype end) {
             // A number that isn't stored disappears together with its label, so no bare "IBAN" is
             // left in the line.
             putStringVar(o, ph, end,
                          ownerLine({{"Steuernummer ", prefText(kLSteuer)},
                                     {"USt-IdNr. ", prefText("XRechUmstID")},
                                     {"IBAN ", prefText("XRechKtoIBAN")}}));
             return true;
         }},
        {QStringLiteral("<LSTRASSE"), &prefString<kLStrasse>},
        {QStringLiteral("<LORT"), &prefString<kLOrt>},
        {QStringLiteral("<LLAND"), &prefString<kLLand>},
        {QStringLiteral("<LEMAIL"), &prefString<kLEmail>},
        {QStringLiteral("<LTEL"), &prefString<kLTel>},
        {QStringLiteral("<LFAX"), &prefString<kLFax>},
        {QStringLiteral("<LMOBIL"), &prefString<kLMobil>},
        {QStringLiteral("<LSTEUERNR"), &prefString<kLSteuer>},
        {QStringLiteral("<ZEITRAUM"),
         [](OutputState &o, Placeholder &ph, qsizetype end) {
             putStringVar(o, ph, end,
                          periodText(prefNumber("TimeStart"), prefNumber("TimeEnd"), prefNumber("Zeitraum"),
                                     prefNumber("AktJahr")));
             return true;
         }},
        {QStringLiteral("<DATUM"),
         [](OutputState &o, Placeholder &ph, qsizetype end) {
             // The program's current date from the globals, unlike <VDATUM, which takes the print
             // date of the statement.
             putDateVar(o, ph, end, g.date);
             return true;
         }},
        {QStringLiteral("<VORSEITE"),
         [](OutputState &o, Placeholder &ph, qsizetype end) {
             // Pages count from 0 in the output state, so the plain index is already the printed
             // number of the page before. With o.page 2, <VORSEITE gives 2, <SEITE 3 and
             // <FOLGESEITE 4; on the first page <VORSEITE gives 0.
             putLongVar(o, ph, end, o.page);
             return true;
         }},
        {QStringLiteral("<SEITEN"),
         [](OutputState &o, Placeholder &ph, qsizetype end) {
             // A count of 0 is turned into -1 and stays so in the output state, which marks that a
             // text has asked for the total. In that case -1 is also the value written here; any
             // other count is written unchanged.
             if (o.pageCount == 0)
                 o.pageCount = -1;
             putLongVar(o, ph, end, o.pageCount);
             return true;
         }},
        {QStringLiteral("<SEITE"),
         [](OutputState &o, Placeholder &ph, qsizetype end) {
             putLongVar(o, ph, end, o.page + 1);
             return true;
         }},
        {QStringLiteral("<FOLGESEITE"),
         [](OutputState &o, Placeholder &ph, qsizetype end) {
             putLongVar(o, ph, end, o.page + 2);
             return true;
         }},
        {QStringLiteral("<MWSTSATZX"),
         [](OutputState &o, Placeholder &ph, qsizetype end) {
             // Declines without a tax slot in the context, whereas <MWSTSATZ1 falls back to slot 1
             // then.
             if (o.context.vatSlot < 0)
                 return false;
             putDoubleVar(o, ph, end, vatRate(o.context.vatSlot));
             return true;
         }},
        {QStringLiteral("<MWSTSATZ1"),
         [](OutputState &o, Placeholder &ph, qsizetype end) {
             putDoubleVar(o, ph, end, vatRate(o.context.vatSlot >= 0 ? o.context.vatSlot : 1));
             return true;
         }},
        {QStringLiteral("<MWSTSATZ2"),
         [](OutputState &o, Placeholder &ph, qsizetype end) {
             // Slots 2 and 3 are fixed; the slot of the context has no influence on them.
             putDoubleVar(o, ph, end, vatRate(2));
             return true;
         }},
        {QStringLiteral("<MWSTSATZ3"),
         [](OutputState &o, Placeholder &ph, qsizetype end) {
             putDoubleVar(o, ph, end, vatRate(3));
             return true;
         }},
        {QStringLiteral("<SYM"),
         [](OutputState &o, Placeholder &ph, qsizetype end) {
             putStringVar(o, ph, end, currencySymbol(o.euroMode));
             return true;
         }},
        {QStringLiteral("<ISYM"),
         [](OutputState &o, Placeholder &ph, qsizetype end) {
             // The symbol of the other currency: the opposite of what <SYM shows in the same mode.
             putStringVar(o, ph, end, currencySymbol(!o.euroMode));
             return true;
         }},
        {QStringLiteral("<HR"),
         [](OutputState &o, Placeholder &ph, qsizetype end) {
             putStringVar(o, ph, end, QString(81, QLatin1Char('-')));
             // Set after putStringVar, so that the rule column stands whatever that call stored.
             // It makes placedItem create a rule without a position, and writePlainValue fill the
             // plain line with its own row of dashes instead of this text.
             ph.column = kRuleColumn;
             return true;
         }},
        {QStringLiteral("<BORDERLEFT="),
         [](OutputState &o, Placeholder &ph, qsizetype end) {
             return setting(o, ph, end, &OutputState::borderLeft, false);
         }},
        {QStringLiteral("<BORDERRIGHT="),
         [](OutputState &o, Placeholder &ph, qsizetype end) {
             return setting(o, ph, end, &OutputState::borderRight, false);
         }},
        {QStringLiteral("<BORDERTOP="),
         [](OutputState &o, Placeholder &ph, qsizetype end) {
             return setting(o, ph, end, &OutputState::borderTop, true);
         }},
        {QStringLiteral("<BORDERBOTTOM="),
         [](OutputState &o, Placeholder &ph, qsizetype end) {
             return setting(o, ph, end, &OutputState::borderBottom, true);
         }},
        {QStringLiteral("<AINFOWIDTH="),
         [](OutputState &o, Placeholder &ph, qsizetype end) {
             return setting(o, ph, end, &OutputState::ainfoWidth, false);
         }},
        {QStringLiteral("<TEXTLEFT="),
         [](OutputState &o, Placeholder &ph, qsizetype end) {
             return setting(o, ph, end, &OutputState::textLeft, false);
         }},
        {QStringLiteral("<TEXTWIDTH="),
         [](OutputState &o, Placeholder &ph, qsizetype end) {
             return setting(o, ph, end, &OutputState::textWidth, false);
         }},
        {QStringLiteral("<LINESZOLL="),
         [](OutputState &o, Placeholder &ph, qsizetype end) {
             // Takes effect on rows that get the default height: 8 lines per inch make them 9
             // points high at zoom 1. The row holding the setting already counts, as its height is
             // settled after its placeholders.
             return setting(o, ph, end, &OutputState::linesPerInch, false);
         }},
        {QStringLiteral("<\""), &literal},
        {QStringLiteral("<SUMME"),
         [](OutputState &o, Placeholder &ph, qsizetype end) {
             putMoneyVar(o, ph, end, o.runningSum);
             return true;
         }},
        {QStringLiteral("<LISTSUMMENEG"),
         [](OutputState &o, Placeholder &ph, qsizetype end) {
             putMoneyVar(o, ph, end, o.listSumNeg);
             return true;
         }},
        {QStringLiteral("<LISTSUMME"),
         [](OutputState &o, Placeholder &ph, qsizetype end) {
             putMoneyVar(o, ph, end, o.listSum);
             return true;
         }},
        {QStringLiteral("<LISTPOS"),
         [](OutputState &o, Placeholder &ph, qsizetype end) {
             putLongVar(o, ph, end, o.listPos);
             return true;
         }},
        {QStringLiteral("<VVORSKONTOSUM"),
         [](OutputState &o, Placeholder &ph, qsizetype end) {
             putMoneyVar(o, ph, end, o.statement.grossSum);
             return true;
         }},
        {QStringLiteral("<VSKONTOSUM"),
         [](OutputState &o, Placeholder &ph, qsizetype end) {
             // The difference of the two sums around it: with 100 gross and 98 discounted,
             // <VVORSKONTOSUM shows 100, <VSKONTOSUM 2 and <VSUMME 98.
             putMoneyVar(o, ph, end, o.statement.grossSum - o.statement.discountedSum);
             return true;
         }},
        {QStringLiteral("<VSUMME"),
         [](OutputState &o, Placeholder &ph, qsizetype end) {
             putMoneyVar(o, ph, end, o.statement.discountedSum);
             return true;
         }},
        {QStringLiteral("<VDATUM"),
         [](OutputState &o, Placeholder &ph, qsizetype end) {
             putDateVar(o, ph, end, o.statement.printDate);
             return true;
         }},
        {QStringLiteral("<VMONTAGDATUM"),
         [](OutputState &o, Placeholder &ph, qsizetype end) {
             // Worked out from the value date, or from the print date if that is 0; see
             // mondayAfter for how a Monday is treated.
             putDateVar(o, ph, end, mondayAfter(o.statement));
             return true;
         }},
        {QStringLiteral("<VNUMMER"),
         [](OutputState &o, Placeholder &ph, qsizetype end) {
             // The settlement number with month and year of the print date, without leading zeros.
             // Day number 0 means no date and is not converted: settlement 7 then reads 7/0/0.
             const DayNumber d = o.statement.printDate;
             putStringVar(o, ph, end,
                          QStringLiteral("%1/%2/%3")
                              .arg(o.statement.settlementNumber)
                              .arg(d ? monthOfDayNumber(d) : 0)
                              .arg(d ? yearOfDayNumber(d) : 0));
             return true;
         }},
    };
    return names;
}

// Entry point of this provider. Any opening quote behind the "<" goes straight to literal, which
// ignores the end passed to it and finds its own; everything else is looked up in the name table.
// The size test comes first, because a "<" at the end of the text has no second character.
bool putGeneralVar(OutputState &o, Placeholder &ph)
{
    // Typographic opening quotes read like the straight one.
    if (ph.text.size() > 1 && isOpeningQuote(ph.text[1]))
        return literal(o, ph, 2);
    return matchNames(generalNames(), o, ph);
}

} // namespace orv
