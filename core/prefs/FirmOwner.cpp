/*
 * Derives the firm's name and address, and the seller's entries for e-invoices, from the
 * preferences, which are read anew on each call. The seller lookup takes its own entry first and
 * then falls back to the owner functions, so a change to the owner's data shows up at once
 * wherever no seller entry is set.
 */
#include "core/prefs/FirmOwner.h"

#include "core/record/PrefAccessors.h"

#include <QRegularExpressionMatch>
#include <QRegularExpression>

namespace orv {

namespace {

QRegularExpressionMatch townLine()
{
    // "1010 Wien" splits into "1010" and "Wien". "28195" alone doesn't match, since a blank must
    // follow the digits, and so counts as town.
    static const QRegularExpression split(QStringLiteral("^(\\d{4,5})\\s+(.*)$"));
    return split.match(firmSetting("OwnerOrt"));
}

} // namespace

QString firmSetting(const char *key) { return prefObject(QString::fromLatin1(key), Value()).toString().trimmed(); }

QString firmOwnerName()
{
    const QString firm = firmSetting("OwnerFirma");
    if (!firm.isEmpty())
        return firm;
    // The outer trim removes the joining blank when one of the two names is empty.
    return (firmSetting("OwnerVorname") + QLatin1Char(' ') + firmSetting("OwnerNachname")).trimmed();
}

QString firmPostcode()
{
    const QRegularExpressionMatch m = townLine();
    return m.hasMatch() ? m.captured(1) : QString();
}

QString firmTown()
{
    const QRegularExpressionMatch m = townLine();
    return m.hasMatch() ? m.captured(2).trimmed() : firmSetting("OwnerOrt");
}

QString sellerSetting(const char *key)
{
    const QString own = firmSetting(key);
    if (!own.isEmpty())
        return own;
    const QLatin1String k(key);
    if (k == "XRechName" || k == "XRechKtoInhaber")
        return firmOwnerName();
    if (k == "XRechStreet")
        return firmSetting("OwnerStreet");
    if (k == "XRechPLZ")
        return firmPostcode();
    if (k == "XRechOrt")
        return firmTown();
    if (k == "XRechLand") {
        const QString country = firmSetting("OwnerCountry");
        return country.isEmpty() ? QStringLiteral("Deutschland") : country;
    }
    if (k == "XRechEmail")
        return firmSetting("OwnerEmail");
    if (k == "XRechTel")
        return firmSetting("OwnerTel");
    return own;
}

} // namespace orv
