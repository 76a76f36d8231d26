#include "options.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <memory>
#include <vector>

namespace qdserver {

QStringList Options::defaultModules()
{
    return {QStringLiteral("SMS"), QStringLiteral("STO"), QStringLiteral("REM"), QStringLiteral("DIA"),
            QStringLiteral("COV"), QStringLiteral("COO"), QStringLiteral("TIF")};
}

namespace {

const char *const Description =
    "Reference messaging server for the QDMX client: speaks the 128-byte block protocol over TCP,\n"
    "keeps its data in the QDMX database and its documents in a spool directory, and simulates\n"
    "the transmission of every submitted fax or SMS.\n"
    "\n"
    "Simulated line: a submitted fax or SMS waits in state Q, is 'being transmitted' (T) after\n"
    "--line-delay milliseconds and is sent (S) after as many again; a recipient number whose\n"
    "digits end in \"99\" fails instead (F, with a reason in qdqstat). A requested sending time in\n"
    "the future is waited for first.\n"
    "\n"
    "Inbound faxes: --inbound-every N makes a received fax arrive every N seconds;\n"
    "--inject-inbound USER inserts one received fax for USER into the database and the spool\n"
    "directory and exits (no listening), so a demo can make one arrive at will.\n"
    "\n"
    "Rights: a user acts on its own faxes, a department head (R) also on those of the\n"
    "department's users, administrators (A) and supervisors (S) on all; users marked \"may not\n"
    "delete\" or \"may only send and consult\" are refused those changes. A user's configuration\n"
    "file is read and written by that user and by administrators.\n"
    "\n"
    "Demo logins (--demo-data; the password is the user name): admin (administrator), super\n"
    "(supervisor), capo and tecnico (department heads), mario, lucia, anna, giulia (users),\n"
    "ospite (may only send and consult).\n"
    "\n"
    "Database: sqlite:/path/file.db or postgres://user[:password]@host[:port]/dbname\n"
    "(a password is better given in the PGPASSWORD environment variable).\n"
    "\n"
    "Signals: SIGINT and SIGTERM end the server; it closes its connections and the database.\n"
    "\n"
    "Exit status: 0 ended by a signal (--inject-inbound: the fax was inserted), 1 the server\n"
    "could not start (database, spool directory, address in use), 2 bad options.\n"
    "\n"
    "Environment:\n"
    "  PGPASSWORD  the PostgreSQL password when the --db URL has none";

struct LimitOption {
    const char *name;
    const char *help;
    qint64 min, max;
    int *intTarget;
    qint64 *longTarget;
};

bool toInt(const QString &text, qint64 min, qint64 max, qint64 &out)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok || v < min || v > max)
        return false;
    out = v;
    return true;
}

} // namespace

bool parseOptions(const QStringList &args, Options &out, QString *error, bool *help)
{
    *help = false;
    QCommandLineParser p;
    p.setApplicationDescription(QString::fromLatin1(Description));
    const QCommandLineOption oHelp({QStringLiteral("h"), QStringLiteral("help")},
                                   QStringLiteral("Show this help."));
    const QCommandLineOption oVersion(QStringLiteral("version"), QStringLiteral("Show the version."));
    const QCommandLineOption oListen(QStringLiteral("listen"),
                                     QStringLiteral("Address to listen on (default 127.0.0.1)."),
                                     QStringLiteral("ADDR"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption oPort(QStringLiteral("port"),
                                   QStringLiteral("TCP port; 0 = any free port (default). The server prints "
                                                  "\"listening on ADDR:PORT\" once it listens."),
                                   QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption oDb(QStringLiteral("db"), QStringLiteral("The database (required)."),
                                 QStringLiteral("URL"));
    const QCommandLineOption oSpool(QStringLiteral("spool"),
                                    QStringLiteral("Spool directory for documents, covers and user "
                                                   "configurations (required; created when missing)."),
                                    QStringLiteral("DIR"));
    const QCommandLineOption oName(QStringLiteral("name"),
                                   QStringLiteral("Server name answered to \"getsrvname\" (default QDMX-DEV)."),
                                   QStringLiteral("NAME"), QStringLiteral("QDMX-DEV"));
    const QCommandLineOption oRev(QStringLiteral("revision"),
                                  QStringLiteral("Server revision answered to \"getrev\" (default 2016)."),
                                  QStringLiteral("N"), QStringLiteral("2016"));
    const QCommandLineOption oMod(QStringLiteral("modules"),
                                  QStringLiteral("Installed modules, comma separated (default "
                                                 "SMS,STO,REM,DIA,COV,COO,TIF; empty = none)."),
                                  QStringLiteral("CODES"));
    const QCommandLineOption oInit(QStringLiteral("init-schema"),
                                   QStringLiteral("Create the database schema when it is absent."));
    const QCommandLineOption oDemo(QStringLiteral("demo-data"),
                                   QStringLiteral("Fill the demo data when the database has no users."));
    const QCommandLineOption oAdmin(QStringLiteral("admin-password-file"),
                                    QStringLiteral("When the database has no users, create the administrator "
                                                   "\"admin\" (department AMM) with the password on the first "
                                                   "line of FILE; the rest of the installation is then made "
                                                   "from the client's administration windows."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption oDelay(QStringLiteral("line-delay"),
                                    QStringLiteral("Milliseconds per step of the simulated line (default 3000)."),
                                    QStringLiteral("MS"), QStringLiteral("3000"));
    const QCommandLineOption oEvery(QStringLiteral("inbound-every"),
                                    QStringLiteral("A received fax arrives every N seconds (default 0 = never)."),
                                    QStringLiteral("SECONDS"), QStringLiteral("0"));
    const QCommandLineOption oInUser(QStringLiteral("inbound-user"),
                                     QStringLiteral("Owner of the faxes of --inbound-every (default: the "
                                                    "users in turn)."),
                                     QStringLiteral("USER"));
    const QCommandLineOption oInject(QStringLiteral("inject-inbound"),
                                     QStringLiteral("Insert one received fax for USER and exit."),
                                     QStringLiteral("USER"));
    const QCommandLineOption oMax(QStringLiteral("max-upload"),
                                  QStringLiteral("Largest accepted \"store\" in bytes (default 268435456)."),
                                  QStringLiteral("BYTES"), QStringLiteral("268435456"));
    p.addOptions({oHelp, oVersion, oListen, oPort, oDb, oSpool, oName, oRev, oMod, oInit, oDemo, oAdmin, oDelay, oEvery,
                  oInUser, oInject, oMax});
    // The limits: one option each, name, range and help side by side.
    Limits l = out.limits;
    const LimitOption limitOptions[] = {
        {"max-connections", "Connections in total", 1, 100000, &l.maxConnections, nullptr},
        {"max-per-address", "Connections from one address", 1, 100000, &l.maxConnectionsPerAddress, nullptr},
        {"listen-backlog", "Connections waiting to be accepted", 1, 65535, &l.listenBacklog, nullptr},
        {"login-timeout", "Milliseconds a connection has to log in", 100, 3600000, &l.loginTimeoutMs, nullptr},
        {"transfer-timeout", "Milliseconds a file transfer may stand still", 100, 3600000, &l.transferTimeoutMs,
         nullptr},
        {"max-messages", "User messages waiting for one client", 1, 10000, &l.maxQueuedMessages, nullptr},
        {"max-message-bytes", "Bytes of the user messages waiting for one client", 128, 10000000,
         &l.maxQueuedMessageBytes, nullptr},
        {"max-session-spool", "Spool bytes one connection may hold (uploads, document group)", 1024,
         64LL * 1024 * 1024 * 1024, nullptr, &l.maxSessionSpoolBytes},
        {"login-delay", "Milliseconds of delay after a failed login, doubled at each further failure", 0,
         600000, &l.loginDelayMs, nullptr},
        {"max-login-delay", "Longest delay after failed logins, milliseconds", 0, 3600000, &l.maxLoginDelayMs,
         nullptr},
        {"job-cpu", "CPU seconds of one PostScript conversion", 1, 3600, &l.jobCpuSeconds, nullptr},
        {"job-timeout", "Milliseconds of one PostScript conversion", 100, 3600000, &l.jobTimeoutMs, nullptr},
        {"workers", "Threads for renderings and conversions (0 = one per core)", 0, 256, &l.workerThreads,
         nullptr},
        {"db-workers", "Threads, each with a database connection of its own, for the database work", 1, 64,
         &l.databaseThreads, nullptr},
    };
    std::vector<std::unique_ptr<QCommandLineOption>> limitSwitches;
    for (const LimitOption &lo : limitOptions) {
        const qint64 current = lo.intTarget ? *lo.intTarget : *lo.longTarget;
        limitSwitches.push_back(std::make_unique<QCommandLineOption>(
            QString::fromLatin1(lo.name),
            QStringLiteral("%1 (default %2).").arg(QString::fromLatin1(lo.help)).arg(current), QStringLiteral("N"),
            QString::number(current)));
        p.addOption(*limitSwitches.back());
    }

    if (!p.parse(args)) {
        *error = p.errorText();
        return false;
    }
    if (p.isSet(oHelp)) {
        *help = true;
        // The program by its name, not by the path it was started with.
        *error = p.helpText().replace(QStringLiteral("Usage: ") + args.value(0), QStringLiteral("Usage: qdmx-devserver"));
        return false;
    }
    if (p.isSet(oVersion)) {
        *help = true;
        *error = QStringLiteral("qdmx-devserver %1").arg(QCoreApplication::applicationVersion());
        return false;
    }
    if (!p.positionalArguments().isEmpty()) {
        *error = QStringLiteral("unexpected argument: ") + p.positionalArguments().first();
        return false;
    }
    Options o;
    for (size_t i = 0; i < limitSwitches.size(); ++i) {
        const LimitOption &lo = limitOptions[i];
        qint64 v = 0;
        if (!toInt(p.value(*limitSwitches[i]), lo.min, lo.max, v)) {
            *error = QStringLiteral("bad --%1: %2").arg(QString::fromLatin1(lo.name), p.value(*limitSwitches[i]));
            return false;
        }
        if (lo.intTarget)
            *lo.intTarget = int(v);
        else
            *lo.longTarget = v;
    }
    o.limits = l;
    if (!o.listen.setAddress(p.value(oListen))) {
        *error = QStringLiteral("bad --listen address: ") + p.value(oListen);
        return false;
    }
    qint64 n = 0;
    if (!toInt(p.value(oPort), 0, 65535, n)) {
        *error = QStringLiteral("bad --port: ") + p.value(oPort);
        return false;
    }
    o.port = quint16(n);
    o.db = p.value(oDb);
    o.spool = p.value(oSpool);
    if (o.db.isEmpty() || o.spool.isEmpty()) {
        *error = QStringLiteral("--db and --spool are required (see --help)");
        return false;
    }
    o.name = p.value(oName);
    if (!toInt(p.value(oRev), 0, 99999, n)) {
        *error = QStringLiteral("bad --revision: ") + p.value(oRev);
        return false;
    }
    o.revision = int(n);
    if (p.isSet(oMod)) {
        o.modules.clear();
        for (const QString &m : p.value(oMod).split(QLatin1Char(','), Qt::SkipEmptyParts))
            o.modules << m.trimmed().toUpper();
    }
    o.initSchema = p.isSet(oInit);
    o.demoData = p.isSet(oDemo);
    o.adminPasswordFile = p.value(oAdmin);
    if (!toInt(p.value(oDelay), 0, 3600000, n)) {
        *error = QStringLiteral("bad --line-delay: ") + p.value(oDelay);
        return false;
    }
    o.lineDelayMs = int(n);
    if (!toInt(p.value(oEvery), 0, 86400, n)) {
        *error = QStringLiteral("bad --inbound-every: ") + p.value(oEvery);
        return false;
    }
    o.inboundEverySeconds = int(n);
    o.inboundUser = p.value(oInUser);
    o.injectInboundUser = p.value(oInject);
    if (p.isSet(oInject) && o.injectInboundUser.isEmpty()) {
        *error = QStringLiteral("--inject-inbound needs a user");
        return false;
    }
    if (!toInt(p.value(oMax), 0, 4LL * 1024 * 1024 * 1024, n)) {
        *error = QStringLiteral("bad --max-upload: ") + p.value(oMax);
        return false;
    }
    o.maxUploadBytes = n;
    out = o;
    return true;
}

} // namespace qdserver
