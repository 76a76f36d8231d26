#include "clicommands.h"

#include "qdmxconn.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace qdcli {

bool Console::Run(const QString &command)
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
            return false;
        }
        // The command is taken as written up to the last blank, so a literal that ends in a blank
        // ("qdgroupcat ") is written with two blanks before the file name.
        return Retrieve(rest.left(cut), rest.mid(cut + 1));
    }

    bool ok = m_conn.SendCommand(text);
    PrintReply(text);
    // A progress stream: further replies follow without a new command.
    while (m_conn.ReplyContinues()) {
        ok = m_conn.ReadReply();
        PrintReply(text);
    }
    return ok;
}

bool Console::Store(const QString &file)
{
    if (!QFileInfo(file).isFile()) {
        m_err << "qdmx-cli: no such file: " << file << '\n';
        return false;
    }
    const bool ok = m_conn.StoreFile(file);
    PrintReply(QStringLiteral("store ") + file);
    return ok;
}

bool Console::Retrieve(const QString &command, const QString &outFile)
{
    QString path;
    const QString extension = QFileInfo(outFile).suffix().isEmpty() ? QStringLiteral("bin") : QFileInfo(outFile).suffix();
    if (!m_conn.RetrieveFile(command, extension, path) || path.isEmpty()) {
        PrintReply(command);
        return false;
    }
    QFile::remove(outFile);
    if (!QFile::copy(path, outFile)) {
        m_err << "qdmx-cli: cannot write " << outFile << '\n';
        return false;
    }
    m_out << "retrieved " << QFileInfo(outFile).size() << " bytes into " << outFile << '\n';
    m_out.flush();
    return true;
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
            to << "  " << line << '\n';
    to.flush();
}

} // namespace qdcli
