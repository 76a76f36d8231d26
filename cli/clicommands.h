// One console command: a plain protocol command, or the transfer forms "store FILE" and
// "retrieve COMMAND OUTFILE".
#pragma once

#include <QString>

class QTextStream;
class TQDMXConn;

namespace qdcli {

class Console
{
public:
    Console(TQDMXConn &conn, QTextStream &out, QTextStream &err) : m_conn(conn), m_out(out), m_err(err) {}
    // Runs one command and prints its reply lines. Returns the reply's success.
    bool Run(const QString &command);

private:
    bool Store(const QString &file);
    bool Retrieve(const QString &command, const QString &outFile);
    void PrintReply(const QString &command);

    TQDMXConn &m_conn;
    QTextStream &m_out;
    QTextStream &m_err;
};

} // namespace qdcli
