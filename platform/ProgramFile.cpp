#include "platform/ProgramFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cerrno>
#include <sys/auxv.h>

namespace orv::platform {

QString programFolder()
{
    static const QString folder = [] {
        // Started by the kernel, the program had the loader mapped for it
        // (AT_BASE); started through the loader, the loader is what the
        // kernel ran, and the program's path is the first argument as the
        // loader passes it on (relative to the working folder).
        if (getauxval(AT_BASE) == 0 && program_invocation_name && *program_invocation_name)
            return QFileInfo(QString::fromLocal8Bit(program_invocation_name)).absolutePath();
        return QCoreApplication::applicationDirPath();
    }();
    return folder;
}

} // namespace orv::platform
