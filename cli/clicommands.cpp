#include "clicommands.h"

#include "qdmxconn.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace qdcli {

QString Printable(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

Outcome Console::Run(const QString &command)
{
    const QString &text = command;
    // A bare "store N" would leave the server waiting for raw bytes: "store" always names a file.
    if (text.startsWith(QLatin1String("store ")))
        return Store(text.mid(6).trimmed());
    if (text.startsWith(QLatin1String("retrieve "))) {
        const QString rest = text.mid(9);
        const int cut = int(rest.lastIndexOf(QLatin1Char(' ')));
        if (cut <= 0) {
            m_err << "qdmx-cli: retrieve takes COMMAND OUTFILE\n";
            m_err.flush();
            return Outcome::Refused;
        }
        // The command is taken as written up to the last blank, so a literal that ends in a blank
        // ("qdgroupcat ") is written with two blanks before the file name.
        return Retrieve(rest.left(cut), rest.mid(cut + 1));
    }

    bool ok = m_conn.SendCommand(text);
    // A progress stream: further replies follow without a new command.
    while (m_conn.ReplyContinues()) {
        PrintReply(text);
        ok = m_conn.ReadReply();
    }
    return Report(text, ok);
}

Outcome Console::Store(const QString &file)
{
    if (!QFileInfo(file).isFile()) {
        m_err << "qdmx-cli: no such file: " << file << '\n';
        m_err.flush();
        return Outcome::Refused;
    }
    return Report(QStringLiteral("store ") + file, m_conn.StoreFile(file));
}

Outcome Console::Retrieve(const QString &command, const QString &outFile)
{
    QString path;
    const QString extension = QFileInfo(outFile).suffix().isEmpty() ? QStringLiteral("bin") : QFileInfo(outFile).suffix();
    const bool received = m_conn.RetrieveFile(command, extension, path);
    // No file while the exchange stays OK is a download of 0 bytes: an empty file, not a failure.
    if (!received && !m_conn.ReplyOk())
        return Report(command, false);
    QFile::remove(outFile);
    bool written = false;
    if (received) {
        written = QFile::copy(path, outFile);
    } else {
        QFile empty(outFile);
        written = empty.open(QIODevice::WriteOnly);
    }
    if (!written) {
        m_err << "qdmx-cli: cannot write " << outFile << '\n';
        m_err.flush();
        return Outcome::Refused;
    }
    m_out << "retrieved " << QFileInfo(outFile).size() << " bytes into " << outFile << '\n';
    m_out.flush();
    return Outcome::Done;
}

Outcome Console::Report(const QString &command, bool ok)
{
    const Outcome outcome = Classify(ok);
    if (outcome == Outcome::NoReply)
        m_err << "qdmx-cli: " << command << ": no reply from the server within " << m_conn.ReplyWaitLimit()
              << " ms; the connection is given up\n";
    else if (outcome == Outcome::Lost)
        m_err << "qdmx-cli: " << command << ": the connection to the server broke off\n";
    else
        PrintReply(command);
    m_err.flush();
    return outcome;
}

Outcome Console::Classify(bool ok) const
{
    if (ok)
        return Outcome::Done;
    if (m_conn.ReplyFromServer())
        return Outcome::Refused;
    // The client's own failure lines: a local file or a refused download size leave the
    // connection in step; anything else leaves it out of step with the server.
    const QString line = m_conn.ReplyLines().value(m_conn.ReplyCount() - 1);
    if (line == TQDMXConn::NoReplyLine)
        return Outcome::NoReply;
    if (line == TQDMXConn::BadSizeLine || line == TQDMXConn::TempFileLine || line.startsWith(TQDMXConn::ReadFileLine))
        return Outcome::Refused;
    return Outcome::Lost;
}

void Console::PrintReply(const QString &command)
{
    QTextStream &to = m_conn.ReplyOk() ? m_out : m_err;
    if (!m_conn.ReplyOk())
        to << command << ": ";
    const QStringList lines = m_conn.ReplyLines();
    to << (m_conn.ReplyOk() ? "OK" : "KO") << '\n';
    // A reply always has at least one line; a lone empty one carries nothing worth printing.
    if (!(lines.size() == 1 && lines.first().isEmpty()))
        for (const QString &line : lines)
            to << "  " << Printable(line) << '\n';
    to.flush();
}

} // namespace qdcli
