// Protocol benchmark: file transfers and command round trips through TQDMXConn against the
// reference server over loopback, each measured against a raw socket baseline in the same run.
// Prints the figures and the ratios (raw time / protocol time: 1.0 means as fast as raw).
//   bench_protocol [megabytes=20] [round-trips=5000]
#include "benchutil.h"
#include "qdmxconn.h"
#include "rawpeer.h"
#include "tempfiles.h"
#include "testserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {

double Seconds(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

// Throughput is amount divided by time, and the ratio is raw / ours; for example, raw 0.5 s
// against ours 0.625 s gives 0.80.
void Report(const char *what, double raw, double ours, const char *unit, double amount)
{
    std::printf("%-22s raw %9.4f s (%8.1f %s)   qdmx %9.4f s (%8.1f %s)   ratio %.2f\n", what, raw,
                amount / raw, unit, ours, amount / ours, unit, raw / ours);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // A non-numeric argument converts to 0, which gives an empty payload.
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 20;
    const int trips = argc > 2 ? QByteArray(argv[2]).toInt() : 5000;
    // Sizes are binary megabytes, so the default of 20 gives 20971520 bytes.
    const qint64 bytes = megabytes * 1024 * 1024;

    QTemporaryDir dir;
    qdschema::Target target;
    target.sqlitePath = dir.filePath(QStringLiteral("bench.db"));
    {
        QString error;
        QSqlDatabase db = qdschema::openNative(target, QStringLiteral("bench-setup"), &error);
        if (!db.isValid() || !qdschema::createSchema(db, target.dialect, &error)) {
            std::fprintf(stderr, "database: %s\n", qPrintable(error));
            return 1;
        }
        QSqlQuery q(db);
        // This is the account the connection logs in with below.
        q.exec(QStringLiteral("insert into qdusers (qduser, qdpass, qdtype) values ('bench', 'bench', 'U')"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-setup"));

    QDir().mkpath(dir.filePath(QStringLiteral("spool")));
    qdserver::Options options = TestServer::testOptions();
    // The upload limit is set just above the payload size, so the timed store stays within it.
    options.maxUploadBytes = bytes + 1;
    TestServer server(target, dir.filePath(QStringLiteral("spool")), options);
    if (!server.isListening()) {
        std::fprintf(stderr, "server: %s\n", qPrintable(server.errorString()));
        return 1;
    }

    TQDMXConn conn;
    conn.SetServer(QStringLiteral("127.0.0.1"));
    // The test server supplies its listening port, and the client connects to it over loopback.
    conn.SetPort(server.port());
    conn.SetUser(QStringLiteral("bench"));
    conn.SetPassword(QStringLiteral("bench"));
    QString error;
    if (!conn.Connect(&error)) {
        std::fprintf(stderr, "login: %s\n", qPrintable(error));
        return 1;
    }

    const QString file = dir.filePath(QStringLiteral("payload.bin"));
    {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        const QByteArray chunk(1024 * 1024, 'q');
        for (qint64 i = 0; i < megabytes; ++i)
            f.write(chunk);
    }

    // Upload: a plain store. Download: the same bytes stored as the user's configuration file and
    // fetched back, the one download that takes any content.
    const double up = qdbench::Best(7, [&] {
        QElapsedTimer t;
        t.start();
        // A failed store is reported on stderr, but its time still enters the best-of-seven.
        if (!conn.StoreFile(file))
            std::fprintf(stderr, "store failed\n");
        return Seconds(t);
    });
    // The payload is stored once as the user's configuration file, before the timed downloads
    // fetch it back.
    if (!conn.PutUserIni(QStringLiteral("bench"), file)) {
        std::fprintf(stderr, "qdputuserini failed: %s\n", qPrintable(conn.ReplyLines().join(u' ')));
        return 1;
    }
    const double down = qdbench::Best(7, [&] {
        QElapsedTimer t;
        t.start();
        const QString got = conn.GetUserIni(QStringLiteral("bench"));
        // The clock stops before the size check and the temp file removal, so neither is counted.
        const double s = Seconds(t);
        if (QFileInfo(got).size() != bytes)
            std::fprintf(stderr, "download came back with %lld bytes\n", QFileInfo(got).size());
        // Each download leaves a local temp file, and discarding it keeps seven copies from piling
        // up.
        qdutil::DiscardTempFile(got);
        return s;
    });
    const double trip = qdbench::Best(7, [&] {
        QElapsedTimer t;
        t.start();
        // Each GetRevision call is one command round trip, and trips of them make one sample.
        for (int i = 0; i < trips; ++i)
            conn.GetRevision();
        return Seconds(t);
    });
    conn.Disconnect();

    // The baselines move the same byte count and the same number of trips, so each ratio compares
    // equal work.
    const double rawUp = qdbench::Best(7, [&] { return qdbench::RawUpload(bytes); });
    const double rawDown = qdbench::Best(7, [&] { return qdbench::RawDownload(bytes); });
    const double rawTrip = qdbench::Best(7, [&] { return qdbench::RawPingPong(trips); });

    std::printf("Protocol over loopback: %lld MB transfers, %d round trips (best of 7)\n", megabytes, trips);
    Report("upload (store)", rawUp, up, "MB/s", double(megabytes));
    Report("download", rawDown, down, "MB/s", double(megabytes));
    Report("round trip (getrev)", rawTrip, trip, "/s", double(trips));
    // The aims refer to the ratio column, raw / qdmx.
    std::printf("Aims: transfers >= 0.70, round trips >= 0.80\n");
    // Any temp files still held from the connection's transfers are removed before exit.
    qdutil::DeleteTempFiles();
    return 0;
}
