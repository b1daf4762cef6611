#include "platform/CrashHandler.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace orv::platform {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr size_t kPathBytes = 4096;
constexpr size_t kHeaderBytes = 2048;
constexpr int kMaxFrames = 64;
constexpr size_t kAltStackBytes = 64 * 1024;

// Prepared at installation; the handler only reads them.
char reportStem[kPathBytes]; // folder + prefix + "_"
char reportHeader[kHeaderBytes];
struct sigaction previous[NSIG];
alignas(16) char altStack[kAltStackBytes];
bool installed = false;

// A text writer on a fixed buffer: nothing allocates.
struct Line {
    char buf[kPathBytes];
    size_t len = 0;
    void add(const char *s)
    {
        while (*s && len + 1 < sizeof buf)
            buf[len++] = *s++;
        buf[len] = '\0';
    }
    void addNumber(unsigned long long v, unsigned base, int width)
    {
        char digits[32];
        int n = 0;
        do {
            const unsigned d = unsigned(v % base);
            digits[n++] = char(d < 10 ? '0' + d : 'a' + d - 10);
            v /= base;
        } while (v != 0 && n < 31);
        while (n < width && n < 31)
            digits[n++] = '0';
        while (n > 0 && len + 1 < sizeof buf)
            buf[len++] = digits[--n];
        buf[len] = '\0';
    }
};

void writeAll(int fd, const char *s, size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, s, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return;
        s += w;
        n -= size_t(w);
    }
}

const char *signalName(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    default: return "?";
    }
}

// UTC date and time of the seconds since 1970, "yyyy-MM-dd-HHmmss".
void addUtcStamp(Line &line, long long t)
{
    long long days = t / 86400;
    long long rest = t % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Civil date from a day count (Howard Hinnant's algorithm).
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = unsigned(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned day = doy - (153 * mp + 2) / 5 + 1;
    const unsigned month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = (long long)yoe + era * 400 + (month <= 2 ? 1 : 0);
    line.addNumber((unsigned long long)year, 10, 4);
    line.add("-");
    line.addNumber(month, 10, 2);
    line.add("-");
    line.addNumber(day, 10, 2);
    line.add("-");
    line.addNumber((unsigned long long)(rest / 3600), 10, 2);
    line.addNumber((unsigned long long)(rest / 60 % 60), 10, 2);
    line.addNumber((unsigned long long)(rest % 60), 10, 2);
}

extern "C" void onCrashSignal(int sig, siginfo_t *info, void *)
{
    const int savedErrno = errno;
    Line path;
    path.add(reportStem);
    addUtcStamp(path, (long long)::time(nullptr));
    path.add("_");
    path.addNumber((unsigned long long)::getpid(), 10, 1);
    path.add(".crash");
    const int fd = ::open(path.buf, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        writeAll(fd, reportHeader, std::strlen(reportHeader));
        Line what;
        what.add("Signal: ");
        what.addNumber((unsigned long long)sig, 10, 1);
        what.add(" (");
        what.add(signalName(sig));
        what.add(")\n");
        // A fault names the address it touched; a signal sent by a process
        // (kill, raise) has none: its sender's process id is told instead.
        if (info && info->si_code > 0) {
            what.add("Adresse: 0x");
            what.addNumber((unsigned long long)(uintptr_t)info->si_addr, 16, 1);
        } else if (info) {
            what.add("Gesendet von Prozess ");
            what.addNumber((unsigned long long)info->si_pid, 10, 1);
        }
        what.add("\n\nBacktrace:\n");
        writeAll(fd, what.buf, what.len);
        void *frames[kMaxFrames];
        const int n = ::backtrace(frames, kMaxFrames);
        ::backtrace_symbols_fd(frames, n, fd);
        ::close(fd);
    }
    // The signal takes its course as before: the previous handler (or the
    // default) is put back. A fault returns and happens again under it; a
    // signal sent by the program itself (abort, raise) is sent again.
    ::sigaction(sig, &previous[sig], nullptr);
    errno = savedErrno;
    if (!info || info->si_code <= 0)
        ::raise(sig);
}

void copyInto(char *target, size_t size, const QByteArray &bytes)
{
    const size_t n = std::min(size - 1, size_t(bytes.size()));
    std::memcpy(target, bytes.constData(), n);
    target[n] = '\0';
}

} // namespace

QString crashReportFolder()
{
    QString state = QProcessEnvironment::systemEnvironment().value(QStringLiteral("XDG_STATE_HOME"));
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/orvidan/Absturzberichte/");
}

bool installCrashHandler(const QString &folder, const QString &prefix, const QString &header)
{
    if (!QDir().mkpath(folder))
        return false;
    QString stem = folder.endsWith(u'/') ? folder : folder + u'/';
    stem += QString(prefix).replace(u'/', u'-') + u'_';
    copyInto(reportStem, sizeof reportStem, QFile::encodeName(stem));
    copyInto(reportHeader, sizeof reportHeader, header.toUtf8());
    if (installed)
        return true; // a second call only renames the reports
    installed = true;
    // The first backtrace loads what it needs; the handler must not.
    void *warm[2];
    ::backtrace(warm, 2);
    stack_t stack{};
    stack.ss_sp = altStack;
    stack.ss_size = sizeof altStack;
    ::sigaltstack(&stack, nullptr);
    for (int sig : kSignals) {
        struct sigaction action {};
        action.sa_sigaction = onCrashSignal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        ::sigaction(sig, &action, &previous[sig]);
    }
    return true;
}

} // namespace orv::platform
