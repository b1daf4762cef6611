#pragma once
// Connections to a server on this machine that send random bytes as fast
// as the server's side takes them (or, idle, send nothing and read what
// comes), and connect again whenever the server closes them. They are plain non-blocking sockets sending from one fixed
// buffer, so the flood itself holds no heap: what the process's heap grows
// by under it is the server's.

#include <QRandomGenerator>
#include <QtGlobal>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <vector>

namespace orv::test {

class JunkFlood {
public:
    enum class Mode { Junk, Idle };
    JunkFlood(quint16 port, int connections, Mode mode = Mode::Junk)
        : port_(port), mode_(mode), fds_(size_t(connections), -1)
    {
        QRandomGenerator random(0x5EED);
        for (char &c : junk_)
            c = char(random.generate());
    }
    ~JunkFlood()
    {
        for (const int fd : fds_)
            if (fd >= 0)
                ::close(fd);
    }
    JunkFlood(const JunkFlood &) = delete;
    JunkFlood &operator=(const JunkFlood &) = delete;

    // Every connection sends what its socket takes now; a closed one
    // connects again.
    void round()
    {
        for (int &fd : fds_) {
            if (fd < 0)
                fd = connectAgain();
            if (fd >= 0 && mode_ == Mode::Idle) {
                const ssize_t n = ::recv(fd, input_.data(), input_.size(), MSG_DONTWAIT);
                if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOTCONN)) {
                    ::close(fd);
                    fd = -1;
                    ++reconnects_;
                }
                continue;
            }
            for (int i = 0; fd >= 0 && i < 16; ++i) {
                const ssize_t n = ::send(fd, junk_.data(), junk_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n > 0) {
                    sent_ += n;
                    continue;
                }
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOTCONN))
                    break; // full, or still connecting
                ::close(fd);
                fd = -1;
                ++reconnects_;
            }
        }
    }
    qint64 sent() const { return sent_; }
    qint64 reconnects() const { return reconnects_; }

private:
    int connectAgain() const
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (fd < 0)
            return -1;
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port_);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&to), sizeof to) < 0 && errno != EINPROGRESS) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    quint16 port_;
    Mode mode_;
    std::vector<int> fds_;
    std::array<char, 4096> input_{};
    std::array<char, 64 * 1024> junk_{};
    qint64 sent_ = 0;
    qint64 reconnects_ = 0;
};

} // namespace orv::test
