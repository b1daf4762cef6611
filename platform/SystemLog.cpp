#include "platform/SystemLog.h"

#include <QByteArrayList>
#include <QtGlobal>
#include <cstdio>
#include <sys/stat.h>

namespace orv::platform {

bool stderrIsJournal()
{
    static const bool journal = [] {
        // "device:inode" of the journal's stream; it must be our stderr, not
        // one inherited by a parent whose output was redirected since.
        const QByteArray stream = qgetenv("JOURNAL_STREAM");
        const qsizetype colon = stream.indexOf(':');
        if (colon <= 0)
            return false;
        struct stat st {};
        if (fstat(fileno(stderr), &st) != 0)
            return false;
        return stream.left(colon).toULongLong() == quint64(st.st_dev) &&
               stream.mid(colon + 1).toULongLong() == quint64(st.st_ino);
    }();
    return journal;
}

void writeSystemLog(SystemLogLevel level, const QString &text, const QString &stampedLine)
{
    QByteArray line;
    if (stderrIsJournal()) {
        // The journal reads a leading "<n>" as the priority of the line;
        // each line of a text is one journal entry.
        const QByteArray prefix = '<' + QByteArray::number(int(level)) + '>';
        for (const QByteArray &part : text.toUtf8().split('\n'))
            line += prefix + part + '\n';
    } else {
        line = stampedLine.toUtf8() + '\n';
    }
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

} // namespace orv::platform
