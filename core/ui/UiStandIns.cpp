/*
 * Supplies German interface texts and formats numbers, dates and times for display. Texts come
 * from a fixed table, while numbers and dates are built with fixed patterns, so the system's
 * language does not change their form. The functions keep no state apart from the table, which is
 * built on first use.
 */
#include "core/ui/UiStandIns.h"

#include <QHash>
#include <QLocale>

namespace orv
{

QString localizedStandIn(const QString &text)
{
    // Keys must match character for character, including the runs of spaces and the dots. The %ld
    // places stay in the result for the caller to fill, so a translation must keep their number
    // and order.
    static const QHash<QString, QString> table = {
        {QStringLiteral("Choose"), QStringLiteral("Auswählen")},
        {QStringLiteral("Really delete this entry?"), QStringLiteral("Diesen Eintrag wirklich löschen?")},
        {QStringLiteral("Really delete %ld entrys?"), QStringLiteral("%ld Einträge wirklich löschen?")},
        {QStringLiteral("Yes"), QStringLiteral("Ja")},
        {QStringLiteral("No"), QStringLiteral("Nein")},
        {QStringLiteral("New"), QStringLiteral("Neu")},
        {QStringLiteral("Edit"), QStringLiteral("Bearbeiten")},
        {QStringLiteral("Duplicate"), QStringLiteral("Duplizieren")},
        {QStringLiteral("Delete"), QStringLiteral("Löschen")},
        {QStringLiteral("Filter"), QStringLiteral("Filter")},
        {QStringLiteral("Action"), QStringLiteral("Aktion")},
        {QStringLiteral("Search"), QStringLiteral("Suchen")},
        {QStringLiteral("New Entry (also with Help/Insert key or Ctrl + N"),
         QStringLiteral("Neuer Eintrag (auch mit Einfg-Taste oder Strg + N")},
        {QStringLiteral("Edit marked Entry (also with Return key)"),
         QStringLiteral("Markierten Eintrag bearbeiten (auch mit Zeilenschalter)")},
        {QStringLiteral("Duplicate marked Entry"), QStringLiteral("Markierten Eintrag duplizieren")},
        {QStringLiteral("Delete marked Entry (also with Delete key or ⌘⌫)"),
         QStringLiteral("Markierten Eintrag löschen (auch mit Entf-Taste oder Strg + Rückschritt)")},
        {QStringLiteral("Filter the list"), QStringLiteral("Liste filtern")},
        {QStringLiteral("More Functions"), QStringLiteral("Weitere Funktionen")},
        {QStringLiteral("Marked: %ld    Displayed: %ld    All: %ld"),
         QStringLiteral("Markiert: %ld    Angezeigt: %ld    Alle: %ld")},
        {QStringLiteral("Marked: %ld    Displayed: %ld    All: %ld    Del: %ld"),
         QStringLiteral("Markiert: %ld    Angezeigt: %ld    Alle: %ld    Gel.: %ld")},
        {QStringLiteral("Save"), QStringLiteral("Sichern")},
        {QStringLiteral("Save As..."), QStringLiteral("Sichern unter ...")},
    };
    return table.value(text, text);
}

QString decimalTextStandIn(double value)
{
    // Six decimals are the limit, and smaller parts are rounded away: 0.0000001 becomes "0".
    QString s = QString::number(value, 'f', 6);
    // Zeros are cut only while there is a decimal point: 12.5 goes from "12.500000" to "12.5", and
    // 100 stops at "100." with its own zeros kept.
    while (s.contains(u'.') && (s.endsWith(u'0')))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    // The comma comes last because the steps above look for the point.
    s.replace(u'.', u',');
    return s;
}

QString dateTextStandIn(const Date &date)
{
    // Converted to local time before formatting, so near midnight the day can differ from the one
    // in UTC.
    return date.toDateTime().toLocalTime().toString(QStringLiteral("dd.MM.yy"));
}

QString timeTextStandIn(const Date &date)
{
    // Hours run from 00 to 23, with a leading zero, and seconds are cut off, not rounded.
    return date.toDateTime().toLocalTime().toString(QStringLiteral("HH:mm"));
}

} // namespace orv
