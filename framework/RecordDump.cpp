/*
 * Writes a value tree as indented text. Dumper walks it recursively from node, opening a block for
 * each dictionary or array and asking scalarText for the text of other values, while result
 * gathers the lines and the kinds that have no text. recordDumpText runs one Dumper and masks the
 * finished text at the end.
 */
#include "framework/RecordDump.h"

#include "core/log/SecretMask.h"
#include "core/time/DateText.h"

#include <QRegularExpression>

namespace orv {

namespace {

class Dumper {
public:
    explicit Dumper(const DumpNumberNamer &namer) : namer_(namer) {}

    void node(const Value &value, const QString &tag)
    {
        switch (value.kind()) {
        case Value::Kind::Dict: {
            line(QStringLiteral("\n"));
            line(QStringLiteral("<Dic %1>\n").arg(tag));
            ++indent_;
            const Dict d = value.toDict();
            // An entry under a secret key is left out whole, nested blocks included, and is not
            // noted in missingKinds.
            for (auto it = d.entries().cbegin(); it != d.entries().cend(); ++it)
                if (!isSecretKey(it.key()))
                    node(it.value(), it.key());
            --indent_;
            line(QStringLiteral("</Dic %1>\n\n").arg(tag));
            return;
        }
        case Value::Kind::Array: {
            line(QStringLiteral("\n"));
            line(QStringLiteral("<Array %1>\n").arg(tag));
            ++indent_;
            // Items have no key of their own and take the array's tag: two strings under Tel
            // become two lines tagged Tel.
            for (const Value &v : value.toArray().items())
                node(v, tag);
            --indent_;
            line(QStringLiteral("</Array %1>\n\n").arg(tag));
            return;
        }
        default: break;
        }
        const std::optional<QString> text = scalarText(value, tag);
        if (!text) {
            result.missingKinds << kindName(value);
            return;
        }
        // One arg call fills in both texts, so a %1 or %2 inside the value is not taken for a
        // place marker.
        line(QStringLiteral("<%1>%2</%1>\n").arg(tag, *text));
    }

    RecordDumpResult result;

private:
    void line(const QString &text) { result.text += QString(indent_ * 4, u' ') + text; }

    std::optional<QString> scalarText(const Value &value, const QString &tag) const
    {
        switch (value.kind()) {
        case Value::Kind::String: return value.toString();
        case Value::Kind::AttrString: return value.toAttrString().text;
        case Value::Kind::Bool:
        case Value::Kind::Int32:
        case Value::Kind::Int64:
            // The namer is asked for booleans too; where it gives nothing, they are written as 1
            // or 0.
            if (namer_)
                if (const std::optional<QString> name = namer_(tag, value.toLongLong()))
                    return name;
            return QString::number(value.toLongLong());
        // 15 digits hide binary rounding: 0.1 + 0.2 comes out as 0.3.
        case Value::Kind::Double: return QString::number(value.toDouble(), 'g', 15);
        case Value::Kind::Date: return dateText(value.toDate(), 1) + u' ' + timeText(value.toDate(), 1);
        case Value::Kind::IndexSet: {
            QStringList ranges;
            // First 3 with length 3 ends at 3 + 3 - 1 = 5 and gives 3-5; a length of 1 gives the
            // number alone.
            for (const IndexSet::Range &r : value.toIndexSet().ranges())
                ranges << (r.length == 1 ? QString::number(r.first)
                                         : QStringLiteral("%1-%2").arg(r.first).arg(r.first + r.length - 1));
            return QStringLiteral("{%1}").arg(ranges.join(u','));
        }
        case Value::Kind::Color: {
            const Color c = value.toColor();
            if (c.isSymbolic())
                return c.name;
            return QStringLiteral("RGBA %1 %2 %3 %4").arg(c.r).arg(c.g).arg(c.b).arg(c.a);
        }
        case Value::Kind::Data: return QStringLiteral("<%1 Bytes>").arg(value.toData().size());
        default: return std::nullopt;
        }
    }

    static QString kindName(const Value &value)
    {
        switch (value.kind()) {
        case Value::Kind::Object: return QStringLiteral("Object");
        case Value::Kind::Null: return QStringLiteral("Null");
        default: return QStringLiteral("Value");
        }
    }

    // Held by reference, so the namer must outlive the Dumper.
    const DumpNumberNamer &namer_;
    int indent_ = 0;
};

} // namespace

bool isSecretKey(const QString &key)
{
    // Matches anywhere in the key and in either case, so a longer key such as OldPassword counts
    // too.
    static const QRegularExpression secret(QStringLiteral("passw|kennw|pwd|secret|geheim"),
                                           QRegularExpression::CaseInsensitiveOption);
    return secret.match(key).hasMatch();
}

RecordDumpResult recordDumpText(const Value &value, const QString &tag, const DumpNumberNamer &namer)
{
    Dumper dumper(namer);
    dumper.node(value, tag);
    dumper.result.text = maskSecrets(dumper.result.text);
    return dumper.result;
}

} // namespace orv
