// qdmx-cli: the administrator's protocol console.
//
// Connects to a messaging server, logs in, then sends commands given as arguments (or, without
// any, read one per line from standard input), printing every reply line. "store FILE" uploads a
// file and "retrieve COMMAND OUTFILE" downloads the file that COMMAND announces. The exit status is
// 0 when every command succeeded, 1 at the first refused command (later ones are not sent unless
// --keep-going), 2 for usage errors, 3 when the connection cannot be made, the login is refused or
// the connection breaks off, and 4 when the server does not answer within --timeout (the login as
// a whole, or any one reply).
#include "clicommands.h"
#include "password.h"
#include "qdmxconn.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qdmx-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QDMX_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "QDMX protocol console.\n"
        "Commands are sent as written, e.g. getsrvname, 'qdchghandle \"T\"\"1234\"'.\n"
        "Special forms: 'store FILE' uploads FILE; 'retrieve COMMAND OUTFILE' downloads the file\n"
        "that COMMAND announces (COMMAND may contain blanks: the last word is OUTFILE).\n"
        "The password comes from --password-file, else from $QDMX_PASSWORD, else from a prompt.\n"
        "\n"
        "Exit status: 0 all accepted, 1 a command refused, 2 usage error, 3 cannot connect, login\n"
        "refused or connection broken, 4 no reply within --timeout.\n"
        "\n"
        "Environment:\n"
        "  QDMX_PASSWORD  the password when --password-file is not given"));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("Commands to send, in order."),
                                 QStringLiteral("[command...]"));
    const QCommandLineOption host({QStringLiteral("H"), QStringLiteral("host")},
                                  QStringLiteral("Server address (default 127.0.0.1)."), QStringLiteral("host"),
                                  QStringLiteral("127.0.0.1"));
    const QCommandLineOption port({QStringLiteral("p"), QStringLiteral("port")},
                                  QStringLiteral("Server port (default 7300)."), QStringLiteral("port"),
                                  QStringLiteral("7300"));
    const QCommandLineOption user({QStringLiteral("u"), QStringLiteral("user")}, QStringLiteral("Login name."),
                                  QStringLiteral("user"));
    const QCommandLineOption passwordFile(QStringLiteral("password-file"),
                                          QStringLiteral("Read the password from the first line of FILE."),
                                          QStringLiteral("file"));
    const QCommandLineOption timeout(QStringLiteral("timeout"),
                                     QStringLiteral("Longest wait in milliseconds for the connection, for the login as a "
                                                    "whole and for each reply (default 5000); a long server job needs it "
                                                    "for each of its progress steps."),
                                     QStringLiteral("ms"), QStringLiteral("5000"));
    const QCommandLineOption keepGoing(QStringLiteral("keep-going"),
                                       QStringLiteral("Go on after a refused command."));
    const QCommandLineOption echo(QStringLiteral("echo"), QStringLiteral("Print each command before its reply."));
    parser.addOptions({host, port, user, passwordFile, timeout, keepGoing, echo});
    QTextStream err(stderr);
    // Not QCommandLineParser::process(): its help names the program by the path it was started
    // with, and it ends a bad command line with status 1, the status of a refused command.
    if (!parser.parse(app.arguments())) {
        err << "qdmx-cli: " << parser.errorText() << " (see --help)\n";
        return 2;
    }
    if (parser.isSet(help)) {
        QString text = parser.helpText();
        text.replace(QStringLiteral("Usage: ") + app.arguments().constFirst(), QStringLiteral("Usage: qdmx-cli"));
        QTextStream(stdout) << text;
        return 0;
    }
    if (parser.isSet(version)) {
        QTextStream(stdout) << "qdmx-cli " << QDMX_VERSION << '\n';
        return 0;
    }

    bool portOk = false;
    const int portValue = parser.value(port).toInt(&portOk);
    bool timeoutOk = false;
    const int timeoutValue = parser.value(timeout).toInt(&timeoutOk);
    if (!parser.isSet(user) || !portOk || portValue <= 0 || portValue > 65535 || !timeoutOk || timeoutValue <= 0) {
        err << "qdmx-cli: --user is required; --port and --timeout take positive numbers (see --help)\n";
        return 2;
    }

    QString password;
    QString problem;
    if (!qdcli::ReadPassword(parser.value(passwordFile), password, problem)) {
        err << "qdmx-cli: " << problem << '\n';
        return 2;
    }

    TQDMXConn conn;
    conn.SetServer(parser.value(host));
    conn.SetPort(portValue);
    conn.SetUser(parser.value(user));
    conn.SetPassword(password);
    conn.SetTimeout(timeoutValue);
    conn.SetReplyWaitLimit(timeoutValue);
    QString error;
    if (!conn.Connect(&error)) {
        const bool noReply = conn.ReplyLines() == QStringList{TQDMXConn::NoReplyLine};
        err << "qdmx-cli: cannot log in to " << conn.Server() << ':' << conn.Port() << ": ";
        if (noReply)
            err << "no reply from the server within " << timeoutValue << " ms\n";
        else
            err << qdcli::Printable(error) << '\n';
        return noReply ? 4 : 3;
    }

    QTextStream out(stdout);
    qdcli::Console console(conn, out, err);
    int status = 0;
    // Runs one command; false when the run stops here.
    auto runOne = [&](const QString &command) {
        if (command.trimmed().isEmpty())
            return true;
        if (parser.isSet(echo))
            out << "> " << command << Qt::endl;
        switch (console.Run(command)) {
        case qdcli::Outcome::Done:
            return true;
        case qdcli::Outcome::Refused:
            status = 1;
            return parser.isSet(keepGoing);
        case qdcli::Outcome::Lost:
            status = 3;
            return false;
        case qdcli::Outcome::NoReply:
            status = 4;
            return false;
        }
        return false;
    };

    const QStringList commands = parser.positionalArguments();
    if (!commands.isEmpty()) {
        for (const QString &c : commands)
            if (!runOne(c))
                break;
    } else {
        QTextStream in(stdin);
        QString line;
        while (in.readLineInto(&line))
            if (!runOne(line))
                break;
    }
    conn.Disconnect();
    conn.DeleteTempFiles();
    return status;
}
