/*
 * Checks the numbers typed into the settings window against one table of ranges and decimals.
 * refusedPrefNumber goes through the table, looks up each field by its object name and hands its
 * text to prefNumberProblem, which returns the reason for a refusal or an empty text. Nothing is
 * changed in the fields or stored, so the check can be repeated after each correction.
 */
#include "controller/PrefNumbers.h"

#include "core/money/InputLimits.h"
#include "core/text/TypedDecimal.h"

#include <QLineEdit>
#include <QLocale>
#include <QWidget>

namespace orv {

namespace {

// The shared limits for percentages, VAT rates and amounts are kept in hundredths and are divided
// here, because the table compares them with the number as typed. The booking number is a plain
// count and is not divided.
constexpr double kPercent = double(kMaxInputPercent) / 100.0;
constexpr double kVatRate = double(kMaxInputVatRate) / 100.0;
constexpr double kAmount = double(kMaxInputAmount) / 100.0;
constexpr double kNumber = double(kMaxInputBookingNumber);
constexpr double kMinutesOfADay = 24 * 60;

// Writes a limit the German way, without needless zeros: 1.5 with two decimals becomes "1,50" and
// then "1,5", and 10 becomes "10,00" and then "10".
QString numberText(double value, int decimals)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    QString text = german.toString(value, 'f', decimals);
    // Whole numbers must not lose their zeros, or 200 would end up as "2".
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
    using E = PrefNumber::Empty;
    // The order of the rows decides which field is reported first when several are wrong. The
    // first entry must match the field's object name exactly, since a name that is not found is
    // passed over silently.
    static const QList<PrefNumber> table = {
        // The minutes stand behind the autosave pop-up, the discounts two
        // to a row: their rows have no label of their own.
        {"autoSaveMinField", "Automatisch sichern alle … Minuten", 1, kMinutesOfADay, 0},
        {"tcpPort", nullptr, 1, 65535, 0},
        // The interval the sync waits between its tries.
        {"secNextSyncField", nullptr, 10, 180, 0},
        // A VAT rate left empty would tax at 0 % without a word.
        {"mwstsatz1Field", nullptr, 0, kVatRate, 2, E::Refused},
        {"mwstsatz2Field", nullptr, 0, kVatRate, 2, E::Refused},
        {"mwstsatz3Field", nullptr, 0, kVatRate, 2, E::Refused},
        {"mwstsatz4Field", nullptr, 0, kVatRate, 2, E::Refused},
        {"mwstsatz5Field", nullptr, 0, kVatRate, 2, E::Refused},
        {"mwstsatz6Field", nullptr, 0, kVatRate, 2, E::Refused},
        // Exchange rates are quoted with up to six decimals (1,95583).
        {"EuroFaktorField", nullptr, 0, 1'000'000, 6},
        {"verzugsZinsField", nullptr, 0, kPercent, 2},
        {"picPixelField", nullptr, 64, 512, 0},
        {"haushaltNrField", nullptr, 0, kNumber, 0},
        {"fristAngebotField", nullptr, 0, 3650, 0},
        {"rabatt1ProzField", "Rabattstufe 1 (%)", 0, kPercent, 2},
        {"rabatt1SumField", "Rabattstufe 1 ab Betrag", 0, kAmount, 2},
        {"rabatt2ProzField", "Rabattstufe 2 (%)", 0, kPercent, 2},
        {"rabatt2SumField", "Rabattstufe 2 ab Betrag", 0, kAmount, 2},
        {"zoomFaktorField", nullptr, 1, 4, 2, E::Default},
        {"borderLeftField", nullptr, 0, 200, 0},
        {"borderTopField", nullptr, 0, 200, 0},
        {"borderRightField", nullptr, 0, 200, 0},
        {"borderBottomField", nullptr, 0, 200, 2},
        {"linesZollField", nullptr, 0, 100, 2},
        {"spaltenZollField", nullptr, 0, 100, 2},
        {"salesReportRabProzField", nullptr, 0, kPercent, 2},
        // 0: after the highest number given so far. Documents keep their
        // numbers in 32 bits, bookings up to 999.999.999.
        {"nextBuchNrField", nullptr, 0, kNumber, 0},
        {"nextPersNrField", nullptr, 0, kNumber, 0},
        {"nextArtklNrField", nullptr, 0, kNumber, 0},
        {"nextFaktNrField", nullptr, 0, kNumber, 0},
        {"nextRechNrField", nullptr, 0, kNumber, 0},
        // 0: at every protected step.
        {"checkPasswordMsField", nullptr, 0, kMinutesOfADay, 0},
    };
    return table;
}

// The checks go from empty to not a number, too many decimals and out of range, and the first that
// fails gives the message. Each message ends with what the field wants, from wanted().
QString prefNumberProblem(const PrefNumber &n, const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty()) {
        // An empty field passes as Default even if 0 is out of range, as for the zoom factor from
        // 1 to 4. As Zero it passes only where 0 is allowed: an empty "tcpPort", from 1 up, is
        // refused.
        if (n.empty == PrefNumber::Empty::Default || (n.empty == PrefNumber::Empty::Zero && n.min <= 0 && n.max >= 0))
            return {};
        return QStringLiteral("Das Feld ist leer.|") + wanted(n);
    }
    // The parts give the decimals as they were typed, which a double no longer shows; the value
    // serves for the range. Both must succeed.
    const std::optional<TypedDecimalParts> parts = typedDecimalParts(text);
    const std::optional<double> value = typedDecimal(text);
    if (!parts || !value)
        return QStringLiteral("„%1“ ist keine Zahl.|").arg(text) + wanted(n);
    // Zeros at the end do not count as decimals: "5,00" is accepted in a whole number field and
    // "1,50" counts one decimal. "2,345" keeps three and is refused where two are allowed.
    QString decimals = parts->decimals;
    while (decimals.endsWith(u'0'))
        decimals.chop(1);
    if (decimals.size() > n.decimals)
        return (n.decimals == 0 ? QStringLiteral("„%1“ ist keine ganze Zahl.|").arg(text)
                                : QStringLiteral("„%1“ hat mehr als %2 Nachkommastellen.|").arg(text).arg(n.decimals)) +
               wanted(n);
    // Both limits belong to the range, so 65535 is a valid "tcpPort" and 65536 is not.
    if (*value < n.min || *value > n.max)
        return QStringLiteral("„%1“ liegt außerhalb des Bereichs.|").arg(text) + wanted(n);
    return {};
}

// The result points into the static table and stays valid; the caller does not own it. The problem
// text is written only on a refusal, and the pointer for it may be null.
const PrefNumber *refusedPrefNumber(const QWidget *window, QString *problem)
{
    for (const PrefNumber &n : prefNumbers()) {
        const auto *field = window->findChild<QLineEdit *>(QString::fromLatin1(n.control));
        // isHidden() is true only for a field hidden itself, not for one on a page that is just
        // not showing, so wrong numbers on other pages are found too. isEnabled() is also false
        // when a parent is disabled.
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
