/*
 * Classifies a VAT number by bringing it to one bare upper-case form, splitting off the two-letter
 * prefix and testing the remainder against that prefix's pattern. The patterns are compiled once,
 * on the first call, and shared by later calls. Only the form is tested, so a well-formed number
 * need not have been issued to anyone.
 */
#include "documents/import/VatIdCheck.h"

#include <QHash>
#include <QRegularExpression>

namespace orv {

namespace {

// The number after the prefix, by member state (the formats the EU's VIES
// service checks; "EL" is Greece, "XI" Northern Ireland).
const QHash<QString, QRegularExpression> &vatPatterns()
{
    // The anchors are put around each body here, so a body with alternatives needs its own
    // parentheses: without them "^" would bind only to the first alternative and "$" only to the
    // last.
    static const QHash<QString, QRegularExpression> patterns = [] {
        const QList<std::pair<const char *, const char *>> table{
            {"AT", "U\\d{8}"},
            {"BE", "[01]\\d{9}"},
            {"BG", "\\d{9,10}"},
            {"CY", "\\d{8}[A-Z]"},
            {"CZ", "\\d{8,10}"},
            {"DE", "\\d{9}"},
            {"DK", "\\d{8}"},
            {"EE", "\\d{9}"},
            {"EL", "\\d{9}"},
            {"ES", "[0-9A-Z]\\d{7}[0-9A-Z]"},
            {"FI", "\\d{8}"},
            {"FR", "[0-9A-Z]{2}\\d{9}"},
            {"HR", "\\d{11}"},
            {"HU", "\\d{8}"},
            {"IE", "\\d[0-9A-Z+*]\\d{5}[A-W][A-IW]?"},
            {"IT", "\\d{11}"},
            {"LT", "(\\d{9}|\\d{12})"},
            {"LU", "\\d{8}"},
            {"LV", "\\d{11}"},
            {"MT", "\\d{8}"},
            {"NL", "\\d{9}B\\d{2}"},
            {"PL", "\\d{10}"},
            {"PT", "\\d{9}"},
            {"RO", "\\d{2,10}"},
            {"SE", "\\d{12}"},
            {"SI", "\\d{8}"},
            {"SK", "\\d{10}"},
            {"XI", "(\\d{9}|\\d{12}|GD\\d{3}|HA\\d{3})"},
        };
        QHash<QString, QRegularExpression> out;
        for (const auto &[prefix, body] : table)
            out.insert(QString::fromLatin1(prefix),
                       QRegularExpression(QStringLiteral("^%1$").arg(QString::fromLatin1(body))));
        return out;
    }();
    return patterns;
}

} // namespace

VatIdKind vatIdKind(const QString &vatId)
{
    QString id = vatId.toUpper();
    id.remove(QRegularExpression(QStringLiteral("[\\s.\\-]")));
    // The shortest number the table admits is "RO" with two digits. From here on the two-letter
    // prefix can be cut off without a length check.
    if (id.size() < 4)
        return VatIdKind::Invalid;
    const QString prefix = id.left(2);
    const auto pattern = vatPatterns().constFind(prefix);
    if (pattern == vatPatterns().constEnd() || !pattern->match(id.mid(2)).hasMatch())
        return VatIdKind::Invalid;
    // For example, "de 123.456.789" becomes "DE123456789", its nine digits fit, and the result is
    // Domestic.
    return prefix == QLatin1String("DE") ? VatIdKind::Domestic : VatIdKind::OtherEu;
}

} // namespace orv
