/*
 * Tries a real write in the data folder with an empty file, which is deleted again.
 */
#include "core/files/WriteTest.h"

#include "core/Globals.h"
#include "core/files/AtomicFile.h"

#include <QFile>

namespace orv {

bool writeTest(QString *why)
{
    // Cleared first, so that an earlier failure does not outlast its cause.
    g.dataReadOnly = false;
    const QString path = g.dataFolder + QStringLiteral("SchreibTest");
    QString error;
    if (replaceFileAtomically(path, QByteArray(), &error) != 0) {
        g.dataReadOnly = true;
        if (why)
            *why = error;
        return false;
    }
    QFile::remove(path);
    return true;
}

} // namespace orv
