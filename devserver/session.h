// One client connection: reads 128-byte command blocks, writes replies, and runs the two kinds of
// file transfer of the protocol (uploads after "store", downloads announced by "OK <size>").
//
//   Command ──"store N"──▶ Upload (N raw bytes) ──▶ Command
//   Command ──download──▶ DownloadAck (client "OK"/"KO") ──OK──▶ DownloadDone (client "OK") ──▶ Command
//
// While a command's work runs on a worker thread (or a failed login's delay runs out) the session
// is busy: it reads nothing more from its client until the reply is out, and the socket's small
// read buffer makes a client that keeps sending wait. A watchdog closes a connection that does not
// log in in time, and a transfer that stands still.
#pragma once

#include "serverdb.h"
#include "submission.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QStringList>

#include <functional>

class QFile;
class QTcpSocket;
class QTimer;

namespace qdserver {

class Server;

class Session : public QObject {
    Q_OBJECT
public:
    Session(QTcpSocket *socket, Server &server, int id);
    ~Session() override;

    Server &server() { return m_server; }
    int id() const { return m_id; }
    QString address() const { return m_address; }
    QDateTime loginTime() const { return m_loginTime; }
    QString lastCommand() const { return m_lastCommand; }

    // Login state.
    bool loggedIn() const { return m_user.has_value(); }
    const UserInfo &user() const { return *m_user; }
    void setPendingUser(const QString &name) { m_pendingUser = name; }
    QString pendingUser() const { return m_pendingUser; }
    void setUser(const UserInfo &u);

    // Replies. A reply with continues set tells the client that a further reply follows without
    // a new command (the steps of a long job).
    void reply(bool ok, const QStringList &lines = {}, bool continues = false);
    void ok(const QString &line = {}) { reply(true, {line}); }
    void ko(const QString &line) { reply(false, {line}); }

    // Transfers. expectUpload answers the "store" command itself; startDownload answers the
    // command with "OK <size>" and sends the file when the client confirms. The file is deleted
    // afterwards when removeAfter is set.
    void expectUpload(qint64 size);
    void startDownload(const QString &path, bool removeAfter);

    // The file uploaded by the last "store", not yet taken by a command (empty when none). The
    // caller of take owns the file from then on.
    QString takeStored();

    // The reference time of the queue listing: the last requested sending time ("datetime" "R")
    // this connection sent; invalid when none.
    QDateTime queueReference() const { return m_queueReference; }
    void setQueueReference(const QDateTime &when) { m_queueReference = when; }

    // Per-connection work in progress.
    Submission &submission() { return m_submission; }
    QStringList &group() { return m_group; }          // converted TIFF files of the document group
    void clearGroup();
    // The faxes chosen for an export ("qdliststart" empties it, "qdlistpush" adds), in order.
    QList<qint64> &exportList() { return m_exportList; }
    // Queues a user message for this client; false when its queue is full (count or bytes).
    bool queueMessage(const QString &line);
    // The oldest waiting messages, at most max of them.
    QStringList takeMessages(int max);

    // Spool bytes this connection holds: its stored upload, its document group, the files of its
    // submission.
    qint64 spoolBytes() const;

    // Work of a command in progress elsewhere: no further command is read until setBusy(false).
    void setBusy(bool busy);
    bool busy() const { return m_busy; }
    // Runs then after ms milliseconds, busy meanwhile (a failed login's delay).
    void pause(int ms, std::function<void()> then);

    void close();
    // Answers KO with the line and ends the connection once the reply is out.
    void closeWith(const QString &line);
    // Ends the connection once what was written to it is out.
    void closeAfterReply();

signals:
    void closed(qdserver::Session *session);

private:
    enum class State { Command, Upload, DownloadAck, DownloadDone };

    void onReadyRead();
    bool consumeUpload();
    void handleBlock(const QByteArray &block);
    void finishUpload();
    void pumpDownload();
    void endDownload();
    void dropStored();
    void armWatchdog();
    void onWatchdog();

    QTcpSocket *m_socket;
    Server &m_server;
    const int m_id;
    QString m_address;
    QDateTime m_loginTime;
    QString m_lastCommand;
    QString m_pendingUser;
    QDateTime m_queueReference;
    std::optional<UserInfo> m_user;

    State m_state = State::Command;
    QByteArray m_in;                  // part of a command block
    QByteArray m_chunk;               // reused buffer of file transfers
    // Upload in progress
    QFile *m_upload = nullptr;
    QString m_uploadPath;
    qint64 m_uploadLeft = 0;
    bool m_uploadFailed = false;
    QString m_stored;
    // Download in progress: sent from the file in chunks as the socket drains, so a large file
    // neither sits whole in memory nor waits behind one huge write.
    QFile *m_outFile = nullptr;
    qint64 m_outLeft = 0;

    Submission m_submission;
    QStringList m_group;
    QList<qint64> m_exportList;
    QStringList m_messages;
    qint64 m_messageBytes = 0;
    QTimer *m_watchdog = nullptr;
    bool m_busy = false;
    bool m_closing = false;
};

} // namespace qdserver
