// A server that misbehaves on purpose: it accepts the connection and answers each command block
// with the next step of its script (a reply at once, a reply one byte at a time, or closing the
// connection); once the script is used up it stays silent for good.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QTimer>

class QTcpSocket;

class ScriptedPeer : public QObject
{
    Q_OBJECT
public:
    struct Answer {
        QByteArray bytes;
        bool trickle = false;   // one byte every 50 ms
        bool close = false;     // close the connection instead
    };
    // A reply of one block per line, as a server frames it; the lines go on the wire as they are.
    static Answer Reply(bool ok, const QList<QByteArray> &lines);
    static Answer Trickle(bool ok, const QList<QByteArray> &lines);
    static Answer Close();

    explicit ScriptedPeer(const QList<Answer> &script);
    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    // The command texts received so far.
    QStringList commands() const { return m_commands; }

private:
    void accept();
    void receive();
    void drip();

    QTcpServer m_server;
    QTcpSocket *m_socket = nullptr;
    QByteArray m_received;
    QList<Answer> m_script;
    QStringList m_commands;
    QByteArray m_dripping;
    QTimer m_dripTimer;
};

Q_DECLARE_METATYPE(ScriptedPeer::Answer)
