/*
 * Times byte transfers on loopback between two plain sockets in one process, to serve as
 * baselines. Timed opens a listener on a port the system picks and runs the peer on the accepted
 * socket in a thread. The client runs on the dialled socket in the calling thread. RawUpload,
 * RawDownload and RawPingPong each supply the two sides, and only the client's part is timed.
 */
#include "rawpeer.h"

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <thread>
#include <vector>

namespace qdbench {

namespace {

// 64 KiB for each send or receive request.
constexpr int Chunk = 64 * 1024;

int Listener(int &port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    // The port is left at 0 so the system assigns one; getsockname reads it back.
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    ::listen(fd, 1);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    port = ntohs(a.sin_port);
    return fd;
}

int Dial(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(quint16(port));
    ::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

bool ReadAll(int fd, char *buf, qint64 n)
{
    while (n > 0) {
        const ssize_t got = ::recv(fd, buf, size_t(n), 0);
        // 0 is the peer closing; the caller is left with part of the buffer filled.
        if (got <= 0)
            return false;
        buf += got;
        n -= got;
    }
    return true;
}

bool WriteAll(int fd, const char *buf, qint64 n)
{
    while (n > 0) {
        const ssize_t put = ::send(fd, buf, size_t(n), MSG_NOSIGNAL);
        if (put <= 0)
            return false;
        buf += put;
        n -= put;
    }
    return true;
}

// Reads and drops `bytes` bytes.
bool Drain(int fd, qint64 bytes)
{
    std::vector<char> in(Chunk);
    while (bytes > 0) {
        // Never asks for more than remains, so reading stops exactly at bytes: 150 KiB is
        // requested as 64, 64 and then 22 KiB.
        const ssize_t got = ::recv(fd, in.data(), size_t(std::min<qint64>(bytes, Chunk)), 0);
        if (got <= 0)
            return false;
        bytes -= got;
    }
    return true;
}

// Runs `peer` on the accepted socket in a thread and `client` on the dialled one; returns the
// seconds `client` took.
template <typename Peer, typename Client>
double Timed(Peer peer, Client client)
{
    int port = 0;
    const int listener = Listener(port);
    // The thread captures listener by reference; it stays open until after the join.
    std::thread t([&] {
        const int fd = ::accept(listener, nullptr, nullptr);
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        peer(fd);
        ::close(fd);
    });
    // Dialling can finish before the thread accepts, because listen already queues the connection.
    const int fd = Dial(port);
    QElapsedTimer timer;
    timer.start();
    client(fd);
    // The clock stops before the join, so the peer's closing work is not counted.
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    t.join();
    ::close(fd);
    ::close(listener);
    return seconds;
}

} // namespace

double RawUpload(qint64 bytes)
{
    std::vector<char> data(Chunk, 'x');
    return Timed(
        [&](int fd) {
            // The acknowledgement is sent only once every byte has arrived, so the client's wait
            // for it covers delivery and not just handing data to the kernel.
            if (Drain(fd, bytes))
                WriteAll(fd, "K", 1);
        },
        [&](int fd) {
            // The last chunk is shortened: 100 KiB goes as 64 and then 36 KiB.
            for (qint64 left = bytes; left > 0; left -= Chunk)
                WriteAll(fd, data.data(), std::min<qint64>(left, Chunk));
            char ack;
            ReadAll(fd, &ack, 1);
        });
}

double RawDownload(qint64 bytes)
{
    std::vector<char> data(Chunk, 'x');
    return Timed(
        [&](int fd) {
            for (qint64 left = bytes; left > 0; left -= Chunk)
                WriteAll(fd, data.data(), std::min<qint64>(left, Chunk));
        },
        [&](int fd) { Drain(fd, bytes); });
}

double RawPingPong(int count)
{
    return Timed(
        [&](int fd) {
            char block[128];
            for (int i = 0; i < count; ++i)
                if (!ReadAll(fd, block, 128) || !WriteAll(fd, block, 128))
                    return;
        },
        [&](int fd) {
            char block[128];
            std::memset(block, 0, sizeof block);
            // Each send waits for its full echo before the next one, so the time covers count
            // round trips.
            for (int i = 0; i < count; ++i)
                if (!WriteAll(fd, block, 128) || !ReadAll(fd, block, 128))
                    return;
        });
}

} // namespace qdbench
