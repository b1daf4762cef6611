#include "core/files/AtomicFile.h"

#include <QSaveFile>

namespace orv {

int replaceFileAtomically(const QString &path, const QByteArray &data, QString *error)
{
    // QSaveFile writes a temporary file beside the target, syncs it to disk
    // on commit and renames it over the target.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return -1;
    }
    if (file.write(data) != data.size()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return -1;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return -1;
    }
    return 0;
}

} // namespace orv
