#pragma once
// One vCard (RFC 6350, version 4.0, also reading 3.0) as a list of its
// properties, kept as read: a card written back holds every property and
// parameter it came with, only the ones changed through the setters differ.
// Text values are kept escaped as in the file; the helpers escape and
// unescape. Used by the address-book folder and its field mapping.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace orv {

struct VCardProperty {
    QString group;                             // "item1" of "item1.EMAIL", empty without
    QString name;                              // upper case
    QList<std::pair<QString, QString>> params; // name in upper case, value unquoted
    QString value;                             // as in the file (escaped)

    // Whether a TYPE value (of any TYPE parameter, comma lists split) is
    // the given lower-case type, in any case.
    bool hasType(QStringView type) const;
    QString param(const QString &name) const;
    void setParam(const QString &name, const QString &value);
    void removeParam(const QString &name);
    // The value unescaped as one text (\n, \, \; \\).
    QString text() const;
    // The components of a structured value (N, ADR, ORG), each unescaped.
    QStringList components() const;
};

class VCard {
public:
    QList<VCardProperty> props;

    // The cards of a file's text; nullopt with the reason when the text is
    // no vCard (no BEGIN/END, a line without ":", a card without a name).
    static std::optional<QList<VCard>> parseAll(const QString &text, QString *error);
    // The card as text: CRLF line ends, lines folded at 75 octets.
    QString serialize() const;

    VCardProperty *first(const QString &name);
    const VCardProperty *first(const QString &name) const;
    // The unescaped text of the first property with that name, empty when none.
    QString firstText(const QString &name) const;
    // Sets the first property with that name (adding one at the end), or
    // removes every one when value is empty. value is raw (already escaped).
    void setRaw(const QString &name, const QString &value);
    void setText(const QString &name, const QString &text) { setRaw(name, escapeText(text)); }
    void removeAll(const QString &name);

    static QString escapeText(const QString &text);
    static QString unescapeText(const QString &text);
    // Structured values: each component escaped, joined with ";".
    static QString joinComponents(const QStringList &components);
};

} // namespace orv
