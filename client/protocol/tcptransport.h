// The real transport: one TCP connection over POSIX sockets.
//
// Every call is bounded: connecting and writing by the time-out given to open() (SO_SNDTIMEO),
// waiting for data by the caller's limit (SO_RCVTIMEO). Nagle's algorithm is off (TCP_NODELAY)
// because the protocol is a ping-pong of small blocks.
//
// The stream above moves data in small pieces; to keep that from costing one system call per piece,
// received data is drained from the kernel in large reads into an inbox, and pieces written with
// "more" are collected in an outbox that goes out in one send when the last piece arrives (or the
// outbox is full). A wait for data is itself the blocking read that fills the inbox, so a command's
// round trip costs one send and one receive.
#pragma once

#include "transport.h"

#include <QByteArray>

class QDTcpTransport final : public QDTransport
{
public:
    QDTcpTransport() = default;
    ~QDTcpTransport() override;
    QDTcpTransport(const QDTcpTransport &) = delete;
    QDTcpTransport &operator=(const QDTcpTransport &) = delete;

    bool open(const QString &host, int port, int timeoutMs, QString *error) override;
    void close() override;
    bool isOpen() const override { return m_fd >= 0; }
    Wait waitReadable(int ms) override;
    qint64 read(char *buffer, qint64 max) override;
    qint64 write(const char *data, qint64 size, bool more) override;

private:
    // Receives into the empty inbox, waiting up to ms. False when nothing came in time; the end of
    // the stream and errors count as something (they are remembered for read()).
    bool fill(int ms);
    // Sends the outbox; false when the peer did not take it all within the time-out.
    bool flush();
    bool setReceiveTimeout(int ms);

    int m_fd = -1;
    int m_timeoutMs = 5000;
    int m_receiveTimeoutMs = -1;   // SO_RCVTIMEO as last set
    bool m_atEnd = false;          // the peer has closed
    bool m_broken = false;         // a socket error occurred
    QByteArray m_inbox;
    qsizetype m_inboxPos = 0;
    QByteArray m_outbox;
};
