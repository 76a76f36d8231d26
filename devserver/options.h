// Settings of one reference server: what the command line gives and what the in-process test
// fixture sets directly.
#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <optional>

#include "serverlimits.h"
#include "target.h"

namespace qdserver {

struct Options {
    QHostAddress listen = QHostAddress(QHostAddress::LocalHost);
    quint16 port = 0;                 // 0: any free port
    QString db;                       // sqlite:/path/file.db or postgres://user@host:port/dbname
    std::optional<qdschema::Target> target;   // in-process use: the database itself (wins over db)
    QString spool;                    // spool directory
    QString name = QStringLiteral("QDMX-DEV");
    int revision = 2016;
    QStringList modules = defaultModules();
    bool initSchema = false;          // create the schema when absent
    bool demoData = false;            // fill the demo data when the database has no users
    QString adminPasswordFile;        // not empty: a database without users gets the administrator "admin"
    int lineDelayMs = 3000;           // simulated line: each step (Q->T, T->S/F) takes this long
    int inboundEverySeconds = 0;      // > 0: a received fax arrives this often
    QString inboundUser;              // owner of periodic received faxes (empty: rotate over users)
    QString injectInboundUser;        // not empty: insert one received fax for this user and exit
    int rebootPauseMs = 1500;         // "reboot": how long nobody can connect before listening again
    qint64 maxUploadBytes = 256LL * 1024 * 1024;   // larger "store" sizes are refused

    // What one client can make the server hold; each has a refusal of its own (see limits.h).
    Limits limits;

    static QStringList defaultModules();
};

// Parses the program's arguments (args[0] is the program). Returns false with *error set on a bad
// option; *help is set when --help or --version was asked and then the text is in *error.
bool parseOptions(const QStringList &args, Options &out, QString *error, bool *help);

} // namespace qdserver
