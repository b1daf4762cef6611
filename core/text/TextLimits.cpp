/*
 * Measures texts against a limit and words the refusal in German. A line is taken apart with the
 * import's own field reader, so a quoted separator does not split a field here either.
 */
#include "core/text/TextLimits.h"

#include "core/record/Accessors.h"
#include "core/text/Format.h"
#include "core/text/ImportFields.h"

#include <QLocale>

namespace orv {

QString overlongText(const QString &what, const QString &value, qsizetype limit)
{
    if (value.size() <= limit)
        return {};
    const QLocale german(QLocale::German, QLocale::Germany);
    return fmt("%@ „%@…“ hat %@ Zeichen, höchstens %@", what, value.left(20).simplified(),
               german.toString(qint64(value.size())), german.toString(qint64(limit)));
}

QString overlongFieldIn(const QString &text, TextRange line, qsizetype limit)
{
    // No field is longer than its line.
    if (line.length <= limit)
        return {};
    const Dict scratch = Dict::make();
    const QString key = QStringLiteral("Feld");
    for (qint64 n = 1; line.length > 0; ++n) {
        nextField(text, line, scratch, key);
        if (const QString why = overlongText(fmt("Feld %ld", n), dicString(scratch, key), limit); !why.isEmpty())
            return why;
        // An empty quoted field leaves the key as it was, so without this the value of the field
        // before would be measured in its place.
        scratch.remove(key);
    }
    return {};
}

} // namespace orv
