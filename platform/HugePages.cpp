#include "platform/HugePages.h"

#include <QFile>
#include <QList>
#include <cstdlib>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define ORV_FOREIGN_MALLOC 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORV_FOREIGN_MALLOC 1
#endif

namespace orv::platform {

namespace {

constexpr char kTunable[] = "glibc.malloc.hugetlb";
constexpr char kTunablesVar[] = "GLIBC_TUNABLES";
// Set for the restarted program: the value GLIBC_TUNABLES had before, after
// a marker that tells an unset variable from an empty one.
constexpr char kBeforeVar[] = "ORV_TUNABLES_BEFORE";

QByteArray kernelHugePageSetting()
{
    QFile f(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void restoreTunables(const QByteArray &before)
{
    if (before.startsWith('='))
        setenv(kTunablesVar, before.constData() + 1, 1);
    else
        unsetenv(kTunablesVar);
    unsetenv(kBeforeVar);
}

} // namespace

QByteArray hugePageTunables(const QByteArray &current, const QByteArray &kernelSetting)
{
    if (!kernelSetting.contains("[madvise]") || current.contains(kTunable))
        return {};
    const QByteArray ours = QByteArray(kTunable) + "=1";
    return current.isEmpty() ? ours : current + ':' + ours;
}

void restartWithHugePages(char **argv)
{
    if (const char *before = std::getenv(kBeforeVar)) {
        restoreTunables(QByteArray(before));
        return;
    }
#if defined(__GLIBC__) && !defined(ORV_FOREIGN_MALLOC)
    const char *current = std::getenv(kTunablesVar);
    const QByteArray tunables = hugePageTunables(QByteArray(current), kernelHugePageSetting());
    if (tunables.isEmpty())
        return;
    const QByteArray before = current ? QByteArray("=") + current : QByteArray("-");
    setenv(kBeforeVar, before.constData(), 1);
    setenv(kTunablesVar, tunables.constData(), 1);
    execv("/proc/self/exe", argv);
    restoreTunables(before); // the restart failed: go on as started
#else
    (void)argv;
#endif
}

} // namespace orv::platform
