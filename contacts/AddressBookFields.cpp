/*
 * Reads single values out of a parsed card's property list and puts them back, without touching
 * the card's file. The getters take the first property that fits and answer with an empty result
 * when there is none. The phone, address and home page setters overwrite the first fitting
 * property in place, so its place in the card and its types survive, and append a new one only
 * when nothing fits. The e-mails work differently: a parameter marks the program's own ones, and
 * these are removed and added anew on each call.
 */
#include "contacts/AddressBookFields.h"

#include <QDate>
#include <QDateTime>
#include <QSet>

namespace orv {

namespace {

// The parameter on the e-mails the program wrote: only those are replaced.
const QString kAbOwnEmailParam = QStringLiteral("X-ORVIDAN");

// Types can be combined, so each label also rules out others: "work,cell" is Mobile and not Work,
// "fax" alone is Fax, while "home,fax" and "work,pager" fit no label and are left alone by
// setABPhone.
bool abPhoneHasLabel(const VCardProperty &p, PhoneLabel label)
{
    const bool fax = p.hasType(u"fax"), cell = p.hasType(u"cell");
    switch (label) {
    case PhoneLabel::Work: return p.hasType(u"work") && !fax && !cell && !p.hasType(u"pager");
    case PhoneLabel::Fax: return fax && !p.hasType(u"home");
    case PhoneLabel::Home: return p.hasType(u"home") && !fax && !cell;
    case PhoneLabel::Mobile: return cell;
    }
    return false;
}

// The types given to an added number must satisfy abPhoneHasLabel for the same label, otherwise
// the next setABPhone would not find it and would add another.
QString abPhoneTypes(PhoneLabel label)
{
    switch (label) {
    case PhoneLabel::Work: return QStringLiteral("work,voice");
    case PhoneLabel::Fax: return QStringLiteral("work,fax");
    case PhoneLabel::Home: return QStringLiteral("home,voice");
    case PhoneLabel::Mobile: return QStringLiteral("cell");
    }
    return {};
}

} // namespace

QString getABPhone(const VCard &card, PhoneLabel label)
{
    for (const VCardProperty &p : card.props)
        if (p.name == QLatin1String("TEL") && abPhoneHasLabel(p, label)) {
            QString v = p.text();
            if (v.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
                v = v.mid(4);
            return v;
        }
    return {};
}

// The first number with the label takes the value (an empty one removes
// it); without one a value is added.
void setABPhone(VCard &card, PhoneLabel label, const QString &value)
{
    for (qsizetype i = 0; i < card.props.size(); ++i) {
        VCardProperty &p = card.props[i];
        if (p.name != QLatin1String("TEL") || !abPhoneHasLabel(p, label))
            continue;
        // Only the first match goes; a second number with the label stays and is what getABPhone
        // returns next. The return below ends the loop, so the shifted indexes and the reference p
        // are not used after the removal.
        if (value.isEmpty())
            card.props.removeAt(i);
        else {
            p.value = VCard::escapeText(value);
            // The new value is plain text, so a VALUE parameter that declared the old one a URI
            // would no longer be true.
            p.removeParam(QStringLiteral("VALUE"));
        }
        return;
    }
    if (value.isEmpty())
        return;
    VCardProperty p;
    p.name = QStringLiteral("TEL");
    p.params.append({QStringLiteral("TYPE"), abPhoneTypes(label)});
    p.value = VCard::escapeText(value);
    card.props.append(p);
}

// The e-mails the entry holds ("a@b.de, c@d.de"): the ones the program
// wrote before go, the others stay; each address the card lacks is added.
void setABEmails(VCard &card, const QString &text)
{
    QStringList wanted;
    for (const QString &part : text.split(u','))
        if (const QString a = part.trimmed(); !a.isEmpty())
            wanted << a;
    // This runs before the present addresses are collected: an own address still wanted is added
    // again below, and one dropped from the text disappears.
    card.props.removeIf([](const VCardProperty &p) {
        return p.name == QLatin1String("EMAIL") && !p.param(kAbOwnEmailParam).isEmpty();
    });
    QSet<QString> present;
    for (const VCardProperty &p : card.props)
        if (p.name == QLatin1String("EMAIL"))
            present.insert(p.text().trimmed().toLower());
    for (const QString &a : wanted) {
        if (present.contains(a.toLower()))
            continue;
        VCardProperty p;
        p.name = QStringLiteral("EMAIL");
        p.params.append({QStringLiteral("TYPE"), QStringLiteral("work")});
        p.params.append({kAbOwnEmailParam, QStringLiteral("1")});
        p.value = VCard::escapeText(a);
        card.props.append(p);
        present.insert(a.toLower());
    }
}

QString getABEmails(const VCard &card)
{
    QStringList all;
    for (const VCardProperty &p : card.props)
        if (p.name == QLatin1String("EMAIL") && !p.text().trimmed().isEmpty())
            all << p.text().trimmed();
    return all.join(QStringLiteral(", "));
}

// The result points into card.props and is valid only until that list changes. Preference is
// either PREF=1 or the type "pref"; other PREF values are not ranked.
const VCardProperty *abPrimaryAddress(const VCard &card)
{
    const VCardProperty *first = nullptr;
    for (const VCardProperty &p : card.props) {
        if (p.name != QLatin1String("ADR"))
            continue;
        if (p.param(QStringLiteral("PREF")) == QLatin1String("1") || p.hasType(u"pref"))
            return &p;
        if (!first)
            first = &p;
    }
    return first;
}

// Components of a structured property, padded to n.
QStringList abComponents(const VCard &card, const QString &name, qsizetype n)
{
    const VCardProperty *p = card.first(name);
    QStringList c = p ? p->components() : QStringList();
    c.reserve(n);
    // Callers can index 0 to n - 1 even when the property is missing; extra components are not cut
    // off.
    while (c.size() < n)
        c << QString();
    return c;
}

QByteArray abPhotoData(const VCard &card)
{
    const VCardProperty *p = card.first(QStringLiteral("PHOTO"));
    if (!p)
        return {};
    const QString v = p->value.trimmed();
    if (v.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
        const qsizetype comma = v.indexOf(u',');
        // Only base64 data is decoded, as in "data:image/png;base64,...", where the bytes start
        // after the first comma.
        if (comma < 0 || !v.left(comma).contains(QLatin1String(";base64"), Qt::CaseInsensitive))
            return {};
        return QByteArray::fromBase64(v.mid(comma + 1).toLatin1());
    }
    const QString encoding = p->param(QStringLiteral("ENCODING")).toLower();
    if (encoding == QLatin1String("b") || encoding == QLatin1String("base64"))
        return QByteArray::fromBase64(v.toLatin1());
    // A photo given as a link ends here and counts as none.
    return {};
}

std::optional<Date> abParseBday(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) // most cards have none: spare the date reader
        return std::nullopt;
    for (const char *format : {"yyyyMMdd", "yyyy-MM-dd"}) {
        // Cutting to the format's length drops a time behind the date: "19800517T120000" is read
        // from its first 8 characters, "1980-05-17T12:00" from its first 10. A date without a year
        // fits neither format.
        const QDate d = QDate::fromString(t.left(format[4] == '-' ? 10 : 8), QString::fromLatin1(format));
        if (d.isValid())
            return Date::fromDateTime(QDateTime(d, QTime(12, 0)));
    }
    return std::nullopt;
}

void setABWorkAddress(VCard &card, const QStringList &components)
{
    // The match is by type "work", not by the preference abPrimaryAddress follows, so the two may
    // concern different addresses. The whole value is replaced, so the components must be
    // complete; empty ones do not remove the property.
    for (VCardProperty &p : card.props)
        if (p.name == QLatin1String("ADR") && p.hasType(u"work")) {
            p.value = VCard::joinComponents(components);
            return;
        }
    VCardProperty p;
    p.name = QStringLiteral("ADR");
    p.params.append({QStringLiteral("TYPE"), QStringLiteral("work")});
    p.value = VCard::joinComponents(components);
    card.props.append(p);
}

void setABHomePage(VCard &card, const QString &url)
{
    // A URL without the type "home" is neither changed nor removed.
    for (qsizetype i = 0; i < card.props.size(); ++i)
        if (card.props[i].name == QLatin1String("URL") && card.props[i].hasType(u"home")) {
            if (url.isEmpty())
                card.props.removeAt(i);
            else
                card.props[i].value = VCard::escapeText(url);
            return;
        }
    if (url.isEmpty())
        return;
    VCardProperty p;
    p.name = QStringLiteral("URL");
    p.params.append({QStringLiteral("TYPE"), QStringLiteral("home")});
    p.value = VCard::escapeText(url);
    card.props.append(p);
}

} // namespace orv
