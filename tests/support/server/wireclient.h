// A minimal blocking client of the block protocol, written with the framing helpers only, for
// talking to the reference server over real TCP from a test.
#pragma once

#include <QByteArray>
#include <QStringList>
#include <QTcpSocket>
#include <optional>

struct WireReply {
    bool complete = false;     // a whole reply arrived
    bool ok = false;
    bool continues = false;
    QStringList lines;
    QByteArray firstBlock;
};

class WireClient {
public:
    bool connectTo(quint16 port);
    bool login(const QString &user, const QString &password);

    void sendBlock(const QString &text);
    void sendRaw(const QByteArray &bytes);
    WireReply readReply(int timeoutMs = 15000);
    WireReply command(const QString &text) { sendBlock(text); return readReply(); }

    // "store N", the bytes, and the final reply (the first reply when it refused).
    WireReply store(const QByteArray &data);
    // A download as the client does it: the command, "OK", the bytes, "OK". Empty optional when
    // the command failed; *first gets the first reply.
    std::optional<QByteArray> download(const QString &command, WireReply *first = nullptr);

    bool readExactly(qint64 n, QByteArray &out, int timeoutMs = 15000);
    // True when nothing more arrives within the time (the server sent no extra bytes).
    bool silentFor(int ms);
    bool isOpen() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    QTcpSocket &socket() { return m_socket; }

private:
    QTcpSocket m_socket;
    QByteArray m_buffer;
};
