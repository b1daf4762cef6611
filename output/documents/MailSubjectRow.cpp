/*
 * Takes the mail subject from the layout text already held by the output state: it finds the "#H"
 * row, cuts its comment and expands the rest.
 */
#include "output/documents/MailSubjectRow.h"

#include "output/engine/LayoutFormat.h"
#include "output/engine/OutputEngine.h"

namespace orv {

std::optional<QString> mailSubjectRow(OutputState &o, qint64 documentIndex)
{
    // A state filled for another document would yield that document's subject.
    if (!o.formatLoaded || o.context.documentIndex != documentIndex)
        return std::nullopt;
    const QString code = QStringLiteral("#H");
    const QString &format = o.attriLayout.text;
    const qsizetype found = findRowCode(format, code, 0);
    if (found < 0)
        return std::nullopt;
    const qsizetype start = found + code.size();
    const std::optional<RowRange> extent = rowExtent(o.attriLayout, start, format.size() - start, 0.0);
    if (!extent)
        return std::nullopt;
    QString subject;
    expandRow(o, o.attriLayout, start, cutComment(format, start, extent->length), subject, -1);
    // A row that expands to nothing gives an empty subject, which differs from no row at all.
    return subject.trimmed();
}

} // namespace orv
