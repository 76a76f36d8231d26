// One console command: a plain protocol command, or the transfer forms "store FILE" and
// "retrieve COMMAND OUTFILE".
#pragma once

#include <QString>

class QTextStream;
class TQDMXConn;

namespace qdcli {

// How a command ended, as far as the rest of the run is concerned.
enum class Outcome {
    Done,      // the server accepted it
    Refused,   // the server (or a local file) refused it; the connection is still in step
    NoReply,   // the server did not answer in time; the connection is given up
    Lost,      // the connection broke; nothing more can be sent on it
};

// The text with every control character (C0, DEL, C1) written as \xHH, so that nothing the server
// sends can drive the terminal.
QString Printable(const QString &text);

class Console
{
public:
    Console(TQDMXConn &conn, QTextStream &out, QTextStream &err) : m_conn(conn), m_out(out), m_err(err) {}
    // Runs one command and prints its reply lines, or says why there is none.
    Outcome Run(const QString &command);

private:
    Outcome Store(const QString &file);
    Outcome Retrieve(const QString &command, const QString &outFile);
    // Prints the end of an exchange whose result was ok: the reply, or why there is none.
    Outcome Report(const QString &command, bool ok);
    Outcome Classify(bool ok) const;
    void PrintReply(const QString &command);

    TQDMXConn &m_conn;
    QTextStream &m_out;
    QTextStream &m_err;
};

} // namespace qdcli
