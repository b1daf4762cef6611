#include "contacts/VCard.h"

#include <QVarLengthArray>
#include <algorithm>
#include <vector>

namespace orv {

namespace {

// Whether text[i] is a backslash that escapes a quote inside a quoted
// parameter, as some writers put it there. A quote followed by the next
// parameter, by the value or by nothing closes the quotes instead: that is
// how a value ending in a backslash is written.
bool vcardEscapedQuote(QStringView text, qsizetype i)
{
    if (text.at(i) != u'\\' || i + 2 >= text.size() || text.at(i + 1) != u'"')
        return false;
    const QChar after = text.at(i + 2);
    return after != u';' && after != u':';
}

// Splits at the separator outside backslash escapes and double quotes.
// Every character but a splitting separator stays, so each part is a piece
// of the text; the parts are views into it.
QVarLengthArray<QStringView, 16> vcardSplit(QStringView text, QChar separator, bool quotes)
{
    QVarLengthArray<QStringView, 16> parts;
    bool quoted = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Outside quotes a backslash escapes the next character; inside a
        // quoted parameter only a quote (some writers put \" there).
        if (quoted ? vcardEscapedQuote(text, i) : c == u'\\' && i + 1 < text.size()) {
            ++i;
        } else if (quotes && c == u'"') {
            quoted = !quoted;
        } else if (c == separator && !quoted) {
            parts.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    parts.append(text.mid(start));
    return parts;
}

// A parameter value without its quotes, with a quote written \" or ^'
// (RFC 6868, also ^n for a line break and ^^ for ^) as itself.
QString vcardUnquoted(QStringView value)
{
    // The parts come from vcardSplit, whose quotes close at the part's end.
    const bool quoted = value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"');
    const QStringView inner = quoted ? value.mid(1, value.size() - 2) : value;
    if (!inner.contains(u'\\') && !inner.contains(u'^'))
        return inner.toString();
    QString out;
    out.reserve(inner.size());
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const QChar c = inner.at(i);
        const QChar next = i + 1 < inner.size() ? inner.at(i + 1) : QChar();
        if (c == u'\\' && next == u'"') {
            out += next;
            ++i;
        } else if (c == u'^' && (next == u'\'' || next == u'n' || next == u'^')) {
            out += next == u'\'' ? QChar(u'"') : next == u'n' ? QChar(u'\n') : QChar(u'^');
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// A parameter value as written: ^, " and line breaks as RFC 6868 says.
QString vcardParamText(const QString &value)
{
    QString out = value;
    out.replace(u'^', QStringLiteral("^^"));
    out.replace(u'"', QStringLiteral("^'"));
    out.replace(u'\n', QStringLiteral("^n"));
    return out;
}

bool vcardNameChar(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-';
}

// A group, property or parameter name: letters, digits and "-" only (what
// else a writer put there would change how the line reads back).
QString vcardName(QStringView text)
{
    if (std::all_of(text.begin(), text.end(), vcardNameChar))
        return text.toString();
    QString out;
    for (const QChar c : text)
        if (vcardNameChar(c))
            out += c;
    return out;
}

// A property or parameter name as vcardName keeps it, in upper case. The
// names every card carries share one text each instead of one made per line.
QString vcardUpperName(QStringView text)
{
    static const QString common[] = {
        QStringLiteral("BEGIN"), QStringLiteral("END"),   QStringLiteral("VERSION"), QStringLiteral("UID"),
        QStringLiteral("FN"),    QStringLiteral("N"),     QStringLiteral("ORG"),     QStringLiteral("EMAIL"),
        QStringLiteral("TEL"),   QStringLiteral("ADR"),   QStringLiteral("TYPE"),    QStringLiteral("KIND"),
        QStringLiteral("REV"),   QStringLiteral("NOTE"),  QStringLiteral("TITLE"),   QStringLiteral("URL"),
        QStringLiteral("BDAY"),  QStringLiteral("PHOTO"), QStringLiteral("PREF"),    QStringLiteral("VALUE"),
        QStringLiteral("MEMBER"), QStringLiteral("PRODID"), QStringLiteral("CHARSET"), QStringLiteral("ENCODING")};
    const auto sameName = [text](const QString &name) {
        if (name.size() != text.size())
            return false;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if ((c >= u'a' && c <= u'z' ? c - (u'a' - u'A') : c) != name[i].unicode())
                return false;
        }
        return true;
    };
    for (const QString &name : common)
        if (sameName(name))
            return name;
    return vcardName(text).toUpper();
}

// Folds a content line at 75 octets without cutting a UTF-8 sequence.
QString vcardFoldLine(const QString &line)
{
    QString out;
    int octets = 0;
    for (const QChar c : line) {
        const int size = c.unicode() < 0x80 ? 1 : (c.unicode() < 0x800 || c.isSurrogate() ? 2 : 3);
        if (octets + size > 75 && !c.isLowSurrogate()) {
            out += QStringLiteral("\r\n ");
            octets = 1;
        }
        out += c;
        octets += size;
    }
    return out;
}

std::optional<VCardProperty> vcardParseLine(QStringView line)
{
    // The name and parameters end at the first ":" outside quotes.
    qsizetype colon = -1;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (quoted && vcardEscapedQuote(line, i))
            ++i; // an escaped quote inside quotes
        else if (line.at(i) == u'"')
            quoted = !quoted;
        else if (line.at(i) == u':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon <= 0)
        return std::nullopt;
    VCardProperty p;
    const auto head = vcardSplit(line.left(colon), u';', true);
    QStringView name = head.first();
    if (const qsizetype dot = name.indexOf(u'.'); dot >= 0) {
        p.group = vcardName(name.left(dot));
        name = name.mid(dot + 1);
    }
    p.name = vcardUpperName(name);
    if (p.name.isEmpty())
        return std::nullopt;
    p.value = line.mid(colon + 1).toString();
    if (head.size() > 1)
        p.params.reserve(head.size() - 1);
    for (qsizetype i = 1; i < head.size(); ++i) {
        const qsizetype eq = head.at(i).indexOf(u'=');
        if (eq < 0) // vCard 3.0 shorthand: "TEL;WORK:" is TYPE=WORK
            p.params.append({vcardUpperName(u"TYPE"), vcardUnquoted(head.at(i))});
        else if (QString key = vcardUpperName(head.at(i).left(eq)); !key.isEmpty())
            p.params.append({std::move(key), vcardUnquoted(head.at(i).mid(eq + 1))});
    }
    return p;
}

// Removes every occurrence of the two characters first, second (taken left
// to right, not overlapping), putting replacement in their place unless it
// is null: the unfolding steps without a new text per step.
void vcardReplacePair(QString &text, QChar first, QChar second, QChar replacement)
{
    qsizetype at = text.indexOf(first);
    while (at >= 0 && (at + 1 == text.size() || text.at(at + 1) != second))
        at = text.indexOf(first, at + 1);
    if (at < 0)
        return;
    QChar *d = text.data();
    const qsizetype n = text.size();
    qsizetype out = at;
    for (qsizetype i = at; i < n; ++i) {
        if (d[i] == first && i + 1 < n && d[i + 1] == second) {
            if (!replacement.isNull())
                d[out++] = replacement;
            ++i;
        } else {
            d[out++] = d[i];
        }
    }
    text.truncate(out);
}

} // namespace

bool VCardProperty::hasType(QStringView type) const
{
    // Asked several times per property while importing: read in place.
    for (const auto &[n, v] : params) {
        if (n != QLatin1String("TYPE"))
            continue;
        for (qsizetype from = 0; from <= v.size();) {
            qsizetype comma = v.indexOf(u',', from);
            if (comma < 0)
                comma = v.size();
            // Most types differ in length from the one asked: no compare of their letters.
            if (const QStringView t = QStringView(v).mid(from, comma - from).trimmed();
                comma > from && t.size() == type.size() && t.compare(type, Qt::CaseInsensitive) == 0)
                return true;
            from = comma + 1;
        }
    }
    return false;
}

QString VCardProperty::param(const QString &n) const
{
    for (const auto &[key, v] : params)
        if (key == n)
            return v;
    return {};
}

void VCardProperty::setParam(const QString &n, const QString &v)
{
    removeParam(n);
    params.append({n, v});
}

void VCardProperty::removeParam(const QString &n)
{
    params.removeIf([&n](const std::pair<QString, QString> &p) { return p.first == n; });
}

QString VCardProperty::text() const { return VCard::unescapeText(value); }

QStringList VCardProperty::components() const
{
    const auto parts = vcardSplit(value, u';', false);
    QStringList out;
    out.reserve(parts.size());
    for (const QStringView part : parts)
        out << (part.contains(u'\\') ? VCard::unescapeText(part.toString()) : part.toString());
    return out;
}

std::optional<QList<VCard>> VCard::parseAll(const QString &text, QString *error)
{
    // Unfold: a line break followed by a blank or a tab continues the line.
    QString unfolded = text;
    // Control characters have no place in a card (a NUL or BEL would end
    // up in a name); line ends and tabs stay.
    unfolded.removeIf(
        [](QChar c) { return (c.unicode() < 0x20 && c != u'\n' && c != u'\r' && c != u'\t') || c.unicode() == 0x7F; });
    // Each step on what the one before left, as separate replacements would.
    vcardReplacePair(unfolded, u'\r', u'\n', u'\n');
    vcardReplacePair(unfolded, u'\n', u' ', QChar());
    vcardReplacePair(unfolded, u'\n', u'\t', QChar());
    QList<VCard> cards;
    // A card's properties are gathered here and then moved into a list of
    // just their number: a large folder's cards take no more room than they
    // need, and the buffer serves every card of the text.
    std::vector<VCardProperty> pending;
    bool inCard = false;
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    for (qsizetype from = 0; from <= unfolded.size();) {
        qsizetype end = unfolded.indexOf(u'\n', from);
        if (end < 0)
            end = unfolded.size();
        const QStringView line = QStringView(unfolded).mid(from, end - from);
        from = end + 1;
        if (line.trimmed().isEmpty())
            continue;
        std::optional<VCardProperty> p = vcardParseLine(line);
        if (!p)
            return fail(QStringLiteral("Zeile ohne Doppelpunkt: %1").arg(line.left(40)));
        if (p->name == QLatin1String("BEGIN") &&
            QStringView(p->value).trimmed().compare(QLatin1String("VCARD"), Qt::CaseInsensitive) == 0) {
            if (inCard)
                return fail(QStringLiteral("BEGIN:VCARD ohne vorheriges END"));
            inCard = true;
            pending.clear();
        } else if (p->name == QLatin1String("END")) {
            if (!inCard)
                return fail(QStringLiteral("END ohne BEGIN:VCARD"));
            if (std::none_of(pending.cbegin(), pending.cend(), [](const VCardProperty &q) {
                    return q.name == QLatin1String("FN") || q.name == QLatin1String("N");
                }))
                return fail(QStringLiteral("vCard ohne Namen"));
            VCard card;
            card.props.reserve(qsizetype(pending.size()));
            for (VCardProperty &q : pending)
                card.props.append(std::move(q));
            cards.append(std::move(card));
            inCard = false;
        } else if (!inCard) {
            return fail(QStringLiteral("Eigenschaft außerhalb von BEGIN:VCARD"));
        } else {
            pending.push_back(std::move(*p));
        }
    }
    if (inCard)
        return fail(QStringLiteral("END:VCARD fehlt"));
    if (cards.isEmpty())
        return fail(QStringLiteral("keine vCard"));
    return cards;
}

QString VCard::serialize() const
{
    QString out = QStringLiteral("BEGIN:VCARD\r\n");
    bool hasVersion = false;
    for (const VCardProperty &p : props)
        hasVersion = hasVersion || p.name == QLatin1String("VERSION");
    if (!hasVersion)
        out += QStringLiteral("VERSION:4.0\r\n");
    for (const VCardProperty &p : props) {
        QString line = p.group.isEmpty() ? p.name : p.group + u'.' + p.name;
        for (const auto &[n, v] : p.params) {
            // A backslash outside quotes would escape the separator after it.
            const bool quote = v.contains(u':') || v.contains(u';') || v.contains(u',') || v.contains(u'\\');
            line += u';' + n + u'=' + (quote ? u'"' + vcardParamText(v) + u'"' : vcardParamText(v));
        }
        line += u':' + p.value;
        out += vcardFoldLine(line) + QStringLiteral("\r\n");
    }
    out += QStringLiteral("END:VCARD\r\n");
    return out;
}

VCardProperty *VCard::first(const QString &name)
{
    for (VCardProperty &p : props)
        if (p.name == name)
            return &p;
    return nullptr;
}

const VCardProperty *VCard::first(const QString &name) const
{
    for (const VCardProperty &p : props)
        if (p.name == name)
            return &p;
    return nullptr;
}

QString VCard::firstText(const QString &name) const
{
    const VCardProperty *p = first(name);
    return p ? p->text() : QString();
}

void VCard::setRaw(const QString &name, const QString &value)
{
    if (value.isEmpty()) {
        removeAll(name);
        return;
    }
    if (VCardProperty *p = first(name)) {
        p->value = value;
        return;
    }
    VCardProperty p;
    p.name = name;
    p.value = value;
    props.append(p);
}

void VCard::removeAll(const QString &name)
{
    props.removeIf([&name](const VCardProperty &p) { return p.name == name; });
}

QString VCard::escapeText(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c == u'\\' || c == u',' || c == u';')
            out += u'\\';
        if (c == u'\n') {
            out += QStringLiteral("\\n");
            continue;
        }
        if (c == u'\r')
            continue;
        out += c;
    }
    return out;
}

QString VCard::unescapeText(const QString &text)
{
    if (!text.contains(u'\\'))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\' && i + 1 < text.size()) {
            const QChar n = text.at(++i);
            out += (n == u'n' || n == u'N') ? QChar(u'\n') : n;
        } else {
            out += c;
        }
    }
    return out;
}

QString VCard::joinComponents(const QStringList &components)
{
    QStringList escaped;
    for (const QString &c : components)
        escaped << escapeText(c);
    return escaped.join(u';');
}

} // namespace orv
