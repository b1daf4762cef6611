#include "controller/PrefNumbers.h"

#include "core/money/InputLimits.h"
#include "core/text/TypedDecimal.h"

#include <QLineEdit>
#include <QLocale>
#include <QWidget>

namespace orv {

namespace {

constexpr double kPercent = double(kMaxInputPercent) / 100.0;
constexpr double kVatRate = double(kMaxInputVatRate) / 100.0;
constexpr double kAmount = double(kMaxInputAmount) / 100.0;
constexpr double kNumber = double(kMaxInputBookingNumber);
constexpr double kMinutesOfADay = 24 * 60;

QString numberText(double value, int decimals)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    QString text = german.toString(value, 'f', decimals);
    if (decimals > 0) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(german.decimalPoint()))
            text.chop(german.decimalPoint().size());
    }
    return text;
}

QString wanted(const PrefNumber &n)
{
    const QString range = QStringLiteral("von %1 bis %2").arg(numberText(n.min, n.decimals), numberText(n.max, n.decimals));
    if (n.decimals == 0)
        return QStringLiteral("Bitte eine ganze Zahl %1 eingeben.").arg(range);
    return QStringLiteral("Bitte eine Zahl %1 mit höchstens %2 Nachkommastellen eingeben.").arg(range).arg(n.decimals);
}

} // namespace

const QList<PrefNumber> &prefNumbers()
{
    static const QList<PrefNumber> table = {
        {"autoSaveMinField", "Programm", "Automatisch sichern alle … Minuten", 1, kMinutesOfADay, 0},
        {"tcpPort", "Netzwerk", "TCP-Port", 1, 65535, 0},
        // The interval the sync waits between its tries.
        {"secNextSyncField", "Netzwerk", "Abgleich-Intervall (Sekunden)", 10, 180, 0},
        {"mwstsatz1Field", "MwSt/Währung", "MwSt-Satz 1 (%)", 0, kVatRate, 2},
        {"mwstsatz2Field", "MwSt/Währung", "MwSt-Satz 2 (%)", 0, kVatRate, 2},
        {"mwstsatz3Field", "MwSt/Währung", "MwSt-Satz 3 (%)", 0, kVatRate, 2},
        {"mwstsatz4Field", "MwSt/Währung", "MwSt-Satz 4 (%)", 0, kVatRate, 2},
        {"mwstsatz5Field", "MwSt/Währung", "MwSt-Satz 5 (%)", 0, kVatRate, 2},
        {"mwstsatz6Field", "MwSt/Währung", "MwSt-Satz 6 (%)", 0, kVatRate, 2},
        // Exchange rates are quoted with up to six decimals (1,95583).
        {"EuroFaktorField", "MwSt/Währung", "Zweite Währung je Euro", 0, 1'000'000, 6},
        {"verzugsZinsField", "MwSt/Währung", "Verzugszinsen (%)", 0, kPercent, 2},
        {"picPixelField", "Allgemein", "Bildgröße (Pixel)", 64, 512, 0},
        {"haushaltNrField", "Buchhaltung", "Nummer für <BHAUSHALT", 0, kNumber, 0},
        {"fristAngebotField", "Formulare", "Frist für Angebote (Tage)", 0, 3650, 0},
        {"rabatt1ProzField", "Formulare", "Rabattstufe 1 (%)", 0, kPercent, 2},
        {"rabatt1SumField", "Formulare", "Rabattstufe 1 ab Betrag", 0, kAmount, 2},
        {"rabatt2ProzField", "Formulare", "Rabattstufe 2 (%)", 0, kPercent, 2},
        {"rabatt2SumField", "Formulare", "Rabattstufe 2 ab Betrag", 0, kAmount, 2},
        {"zoomFaktorField", "Formulare", "Zoom der Formularfenster", 1, 4, 2, true},
        {"borderLeftField", "Druck", "Rand links (mm)", 0, 200, 0},
        {"borderTopField", "Druck", "Rand oben (mm)", 0, 200, 0},
        {"borderRightField", "Druck", "Rand rechts (mm)", 0, 200, 0},
        {"borderBottomField", "Druck", "Rand unten (mm)", 0, 200, 2},
        {"linesZollField", "Druck", "Zeilen pro Zoll", 0, 100, 2},
        {"spaltenZollField", "Druck", "Spalten pro Zoll", 0, 100, 2},
        {"salesReportRabProzField", "Aufträge", "Rabatt der Verkaufsberichte (%)", 0, kPercent, 2},
        // 0: after the highest number given so far. Documents keep their
        // numbers in 32 bits, bookings up to 999.999.999.
        {"nextBuchNrField", "Nummern", "Nächste Buchungsnummer", 0, kNumber, 0},
        {"nextPersNrField", "Nummern", "Kleinste Kundennummer", 0, kNumber, 0},
        {"nextArtklNrField", "Nummern", "Kleinste Artikelnummer", 0, kNumber, 0},
        {"nextFaktNrField", "Nummern", "Nächste Formularnummer", 0, kNumber, 0},
        {"nextRechNrField", "Nummern", "Nächste Rechnungsnummer", 0, kNumber, 0},
        // 0: at every protected step.
        {"checkPasswordMsField", "Passwort/Ordner", "Passwort erneut fragen nach (Minuten)", 0, kMinutesOfADay, 0},
    };
    return table;
}

QString prefNumberProblem(const PrefNumber &n, const QString &typed)
{
    const QString text = typed.trimmed();
    const QString where = QStringLiteral("Seite „%1“, Feld „%2“:|").arg(QString::fromUtf8(n.page), QString::fromUtf8(n.name));
    if (text.isEmpty()) {
        if (n.emptyIsDefault || (n.min <= 0 && n.max >= 0))
            return {};
        return where + QStringLiteral("Das Feld ist leer.|") + wanted(n);
    }
    const std::optional<TypedDecimalParts> parts = typedDecimalParts(text);
    const std::optional<double> value = typedDecimal(text);
    if (!parts || !value)
        return where + QStringLiteral("„%1“ ist keine Zahl.|").arg(text) + wanted(n);
    QString decimals = parts->decimals;
    while (decimals.endsWith(u'0'))
        decimals.chop(1);
    if (decimals.size() > n.decimals)
        return where +
               (n.decimals == 0 ? QStringLiteral("„%1“ ist keine ganze Zahl.|").arg(text)
                                : QStringLiteral("„%1“ hat mehr als %2 Nachkommastellen.|").arg(text).arg(n.decimals)) +
               wanted(n);
    if (*value < n.min || *value > n.max)
        return where + QStringLiteral("„%1“ liegt außerhalb des Bereichs.|").arg(text) + wanted(n);
    return {};
}

const PrefNumber *refusedPrefNumber(const QWidget *window, QString *problem)
{
    for (const PrefNumber &n : prefNumbers()) {
        const auto *field = window->findChild<QLineEdit *>(QString::fromLatin1(n.control));
        if (!field || !field->isEnabled() || field->isHidden())
            continue;
        QString why = prefNumberProblem(n, field->text());
        if (!why.isEmpty()) {
            if (problem)
                *problem = why;
            return &n;
        }
    }
    return nullptr;
}

} // namespace orv
