// qdmx-devserver: the reference messaging server (see --help).
#include "inbound.h"
#include "options.h"
#include "server.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char c = 1;
    (void)!::write(signalPipe[1], &c, 1);
}

// SIGINT/SIGTERM end the event loop, so the server closes its connections and the database.
void quitOnSignals(QGuiApplication &app)
{
    if (::pipe(signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
}

int injectOnly(const qdserver::Options &o)
{
    qdschema::Target target;
    if (!qdschema::Target::parse(o.db, target)) {
        std::fprintf(stderr, "qdmx-devserver: bad --db (expected sqlite:/path/file.db or postgres://...)\n");
        return 2;
    }
    qdserver::Spool spool(o.spool);
    qdserver::Database db;
    QString error;
    qint64 sto = 0;
    if (!spool.prepare(&error) || !db.open(target, o.initSchema, &error)
        || !qdserver::injectInbound(db, spool, o.injectInboundUser, &sto, &error)) {
        std::fprintf(stderr, "qdmx-devserver: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("received fax %lld for %s\n", sto, qPrintable(o.injectInboundUser));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Fax images, the database and the users' files are the server's only.
    ::umask(077);
    // The cover pages and letters are painted with the fonts of QtGui; the server never shows a
    // window, so it needs no display whatever the environment says.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qdmx-devserver"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QDMX_VERSION));

    qdserver::Options options;
    QString error;
    bool help = false;
    if (!qdserver::parseOptions(app.arguments(), options, &error, &help)) {
        std::fprintf(help ? stdout : stderr, "%s\n", qPrintable(help ? error : QStringLiteral("qdmx-devserver: ") + error));
        return help ? 0 : 2;
    }
    if (!options.injectInboundUser.isEmpty())
        return injectOnly(options);

    qdserver::Server server(options);
    if (!server.start(&error)) {
        std::fprintf(stderr, "qdmx-devserver: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("listening on %s:%u\n", qPrintable(server.address().toString()), unsigned(server.port()));
    std::fflush(stdout);
    quitOnSignals(app);
    const int rc = app.exec();
    server.stop();
    return rc;
}
