// The listening socket of the server, kept in our own hands rather than QTcpServer's:
// - it is bound first and only listens once the server is ready (the database open, the demo data
//   in), so nobody connects to a half-made server, yet the port is known before;
// - the backlog is ours to choose;
// - at the descriptor limit a pending connection is accepted on a descriptor kept in reserve,
//   told why in one reply block and closed, so the server refuses instead of spinning on a
//   connection it cannot take.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>

class QSocketNotifier;
class QTimer;

namespace qdserver {

class Listener : public QObject {
    Q_OBJECT
public:
    explicit Listener(QObject *parent = nullptr);
    ~Listener() override;

    bool bind(const QHostAddress &address, quint16 port, QString *error);
    bool listen(int backlog, QString *error);
    void close();

    quint16 port() const { return m_port; }
    QHostAddress address() const { return m_address; }

    // The reply block sent to a connection refused at the descriptor limit.
    void setRefusal(const QByteArray &block) { m_refusal = block; }

signals:
    // A new connection: the caller owns the descriptor (non-blocking, close-on-exec).
    void accepted(int descriptor);

private:
    void onReadable();
    void refuseOne();

    int m_fd = -1;
    int m_spare = -1;
    quint16 m_port = 0;
    QHostAddress m_address;
    QByteArray m_refusal;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_retry = nullptr;
};

// Sends a reply block on a descriptor and closes it; for connections turned away at once.
void refuseConnection(int descriptor, const QByteArray &block);

} // namespace qdserver
