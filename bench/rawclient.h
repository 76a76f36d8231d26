// What the server benchmarks share: a blocking protocol client on a plain socket, as simple as a
// client can be (the baseline), and the reference server started as a process of its own with
// the demo data.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace qdbench {

class RawClient
{
public:
    ~RawClient() { close(); }

    // A reply (or a write) that takes longer than the time-out counts as lost.
    bool connectTo(quint16 port, int replyTimeoutSeconds = 15);
    void close();
    // One command and its whole reply; false when the reply did not come (time-out, closed).
    bool command(const QString &text, bool *ok, QStringList *lines = nullptr);
    // " user" and "pass" with the user's name as password (the demo logins).
    bool login(const QString &user);
    // Raw bytes (a file after "store").
    bool writeAll(const char *p, qsizetype n);
    // The reply that follows raw bytes.
    bool reply(bool *ok, QStringList *lines = nullptr);

private:
    bool readAll(char *p, qsizetype n);

    int m_fd = -1;
};

// The reference server as a process: an SQLite or PostgreSQL database URL, a spool folder, the
// demo data, and the extra arguments given. Stopped when the object goes.
struct ServerProcess {
    QProcess process;
    quint16 port = 0;

    bool start(const QString &program, const QString &db, const QString &spool, const QStringList &extra);
    ~ServerProcess();
};

} // namespace qdbench
