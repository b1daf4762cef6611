/*
 * Writes text into RTF files named after a cleaned title and the current time, and reads the
 * reason back from them. writeInputRecoveryCopy puts a fixed lead before the reason and leaves the
 * writing to writeRecoveryCopy; recoveryReason knows such a copy by the same lead.
 */
#include "output/RecoveryCopies.h"

#include "core/Globals.h"
#include "core/text/Format.h"
#include "output/TextFiles.h"
#include "output/rtf/Rtf.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace orv {

namespace {

// Also the mark recoveryReason looks for: with another wording, copies already written would no
// longer give their reason.
const QString kReasonLead = QStringLiteral("Nicht übernommen: ");

} // namespace

QString recoveryFolder() { return g.dataFolder + QString::fromLatin1(kRecoveryFolder); }

std::optional<QString> writeRecoveryCopy(const QString &title, const AttrString &text,
                                         const std::optional<QString> &password)
{
    if (g.dataFolder.isEmpty())
        return std::nullopt;
    const QString folder = recoveryFolder();
    if (!QDir().mkpath(folder))
        return std::nullopt;
    // A "/" would name a subfolder and a leading dot would hide the file on Unix systems. The
    // title "a/b.rtf" ends up as "a-b", since the extension is added again below.
    QString name = title;
    name.replace(u'/', u'-');
    name.removeIf([](QChar c) { return c.unicode() < 0x20; });
    if (name.startsWith(u'.'))
        name.prepend(u'_');
    if (name.endsWith(QStringLiteral(".rtf"), Qt::CaseInsensitive))
        name.chop(4);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    QString target = fmt("%@/%@ %@.rtf", folder, name.left(80), stamp);
    // Two windows kept within the same second each get their own file.
    for (int n = 2; QFile::exists(target); ++n)
        target = fmt("%@/%@ %@ (%ld).rtf", folder, name.left(80), stamp, qint64(n));
    // writeTextFile returns an error text, so a filled result means failure.
    if (writeTextFile(target, text, password))
        return std::nullopt;
    return target;
}

std::optional<QString> writeInputRecoveryCopy(const QString &title, const QString &reason, const QStringList &fields)
{
    AttrString text;
    // Line breaks in the reason become blanks because recoveryReason reads just the first line.
    text.text = kReasonLead + QString(reason).replace(u'\n', u' ').trimmed() + QStringLiteral("\n\n") +
                fields.join(u'\n') + u'\n';
    return writeRecoveryCopy(title, text);
}

QString recoveryReason(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The reason stands at the start, so the first 64 KiB are enough even for a long copy.
    const QByteArray data = file.read(64 * 1024);
    if (!isRtfData(data))
        return {};
    const QString text = readRtf(data).text;
    if (!text.startsWith(kReasonLead))
        return {};
    return text.mid(kReasonLead.size()).section(u'\n', 0, 0).trimmed();
}

} // namespace orv
