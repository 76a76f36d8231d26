/*
 * Plays a fixed script against one client. accept keeps the first connection, receive cuts
 * incoming bytes into command blocks of qdframing::BlockSize and answers each block with the next
 * step taken from the front of m_script, and drip sends a trickled answer one byte per timer tick.
 * Step n therefore answers block n.
 */
#include "scriptedpeer.h"

#include "framing.h"

#include <QHostAddress>
#include <QTcpSocket>

ScriptedPeer::Answer ScriptedPeer::Reply(bool ok, const QList<QByteArray> &lines)
{
    Answer a;
    // Every line but the last is marked NextBlock and the last is marked Last, so lines {"1", "2"}
    // give a NextBlock block and then a Last block; an empty list gives an Answer with no bytes.
    for (qsizetype i = 0; i < lines.size(); ++i)
        a.bytes += qdframing::replyBlock(ok, i + 1 < lines.size() ? qdframing::More::NextBlock : qdframing::More::Last,
                                         lines[i]);
    return a;
}

ScriptedPeer::Answer ScriptedPeer::Trickle(bool ok, const QList<QByteArray> &lines)
{
    Answer a = Reply(ok, lines);
    a.trickle = true;
    return a;
}

ScriptedPeer::Answer ScriptedPeer::Close()
{
    Answer a;
    a.close = true;
    return a;
}

ScriptedPeer::ScriptedPeer(const QList<Answer> &script) : m_script(script)
{
    connect(&m_server, &QTcpServer::newConnection, this, &ScriptedPeer::accept);
    m_dripTimer.setInterval(50);
    connect(&m_dripTimer, &QTimer::timeout, this, &ScriptedPeer::drip);
    m_server.listen(QHostAddress::LocalHost, 0);
}

void ScriptedPeer::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // Only the first connection is served; any later one is dropped at once.
        if (m_socket) {
            socket->deleteLater();
            continue;
        }
        m_socket = socket;
        connect(m_socket, &QTcpSocket::readyRead, this, &ScriptedPeer::receive);
    }
}

void ScriptedPeer::receive()
{
    m_received += m_socket->readAll();
    // A partial block stays in m_received until its remaining bytes arrive, and one read holding
    // several blocks gets each of them answered in turn.
    while (m_received.size() >= qdframing::BlockSize) {
        m_commands << qdframing::commandText(m_received.left(qdframing::BlockSize));
        m_received.remove(0, qdframing::BlockSize);
        if (m_script.isEmpty())
            continue;   // silent from here on
        const Answer a = m_script.takeFirst();
        if (a.close) {
            m_socket->disconnectFromHost();
        } else if (a.trickle) {
            // A trickle queued while an earlier one is still dripping is appended, so both come
            // out in order.
            m_dripping += a.bytes;
            m_dripTimer.start();
        } else {
            m_socket->write(a.bytes);
        }
    }
}

void ScriptedPeer::drip()
{
    if (m_dripping.isEmpty() || !m_socket) {
        m_dripTimer.stop();
        return;
    }
    m_socket->write(m_dripping.left(1));
    m_dripping.remove(0, 1);
}
