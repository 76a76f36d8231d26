// Reference server under load: N protocol clients (50 and 200) log in and, for a fixed time, poll
// with "qdgetntrans" and submit faxes with a cover page, while one more client measures how long
// "getrev" takes to come back. The server is the real qdmx-devserver program on a fresh database
// (SQLite, and PostgreSQL when QDMX_TEST_PGPORT names a server) and a fresh spool.
// Prints per run: submissions/s, p50/p99 of the concurrent "getrev", failures (connects that
// failed or timed out, refused submissions, replies that never came) and whether every
// acknowledged submission is a row of the history (nothing lost), and how many of those rows the
// simulated line has not finished 2 s after the load (a line that falls behind).
//   bench_server [--seconds N] [--clients 50,200] [--db sqlite|postgres|both] [--server PATH]
//                [-- extra server options]
// The ratio printed is the "getrev" p99 under load against the same probe on the idle server,
// measured in the same run.
#include "framing.h"
#include "rawclient.h"
#include "testdatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const char *const Users[] = {"mario", "lucia", "anna", "giulia", "capo", "tecnico", "super", "admin"};

struct Counters {
    std::atomic<long> submitted{0};      // acknowledged with OK
    std::atomic<long> refused{0};        // answered KO
    std::atomic<long> polls{0};
    std::atomic<long> connectFailures{0};
    std::atomic<long> lostReplies{0};    // a reply that never came (time-out or closed)
};

// One load client: logs in, then polls and submits until the deadline; a lost reply costs a new
// connection.
void loadClient(int index, quint16 port, Clock::time_point deadline, const QString &tag, Counters &c)
{
    const QString user = QString::fromLatin1(Users[index % std::size(Users)]);
    while (Clock::now() < deadline) {
        qdbench::RawClient client;
        if (!client.connectTo(port) || !client.login(user)) {
            ++c.connectFailures;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        bool alive = true;
        for (int n = 0; alive && Clock::now() < deadline; ++n) {
            bool ok = false;
            alive = client.command(QStringLiteral("qdgetntrans"), &ok);
            if (!alive)
                break;
            ++c.polls;
            const QString number = QStringLiteral("02%1%2").arg(index, 4, 10, QLatin1Char('0')).arg(n % 90 + 10);
            for (const QString &cmd : {qdframing::layoutQ(QStringLiteral("object"), {tag}),
                                       qdframing::layoutQ(QStringLiteral("comment"), {QStringLiteral("carico di prova")}),
                                       qdframing::layoutQ(QStringLiteral("newdest"),
                                                          {number, QStringLiteral("Ufficio acquisti"),
                                                           QStringLiteral("Acquisti"), QString(), QStringLiteral("0"),
                                                           QStringLiteral("Cliente %1").arg(index)}),
                                       qdframing::layoutQ(QStringLiteral("cover"), {QStringLiteral("Standard")})}) {
                if (!(alive = client.command(cmd, &ok)))
                    break;
            }
            if (!alive || !(alive = client.command(QStringLiteral("sfstart"), &ok)))
                break;
            ++(ok ? c.submitted : c.refused);
        }
        if (!alive && Clock::now() < deadline)
            ++c.lostReplies;
    }
}

struct Latencies {
    std::vector<double> ms;
    long lost = 0;
    double percentile(double p)
    {
        if (ms.empty())
            return -1;
        std::sort(ms.begin(), ms.end());
        return ms[std::min(ms.size() - 1, size_t(p * double(ms.size())))];
    }
};

// "getrev" every 10 ms until the deadline, each timed from the command out to the reply in.
Latencies probe(quint16 port, Clock::time_point deadline)
{
    Latencies out;
    qdbench::RawClient client;
    if (!client.connectTo(port) || !client.login(QStringLiteral("admin"))) {
        out.lost = 1;
        return out;
    }
    while (Clock::now() < deadline) {
        const auto t0 = Clock::now();
        bool ok = false;
        if (!client.command(QStringLiteral("getrev"), &ok) || !ok) {
            ++out.lost;
            if (!client.connectTo(port) || !client.login(QStringLiteral("admin")))
                break;
            continue;
        }
        out.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return out;
}

// Rows of the history that this run's submissions made, and how many of them the simulated line
// has not finished yet (queued or in transmission).
struct Rows {
    long all = -1;
    long onTheLine = -1;
};
Rows rowsOf(const qdschema::Target &target, const QString &tag)
{
    Rows n;
    {
        QString error;
        QSqlDatabase db = qdschema::openNative(target, QStringLiteral("bench-count"), &error);
        QSqlQuery q(db);
        q.prepare(QStringLiteral("select (select count(*) from qdhistory where qdcovobj = ?) + "
                                 "(select count(*) from qdhistorysto where qdcovobj = ?), "
                                 "(select count(*) from qdhistory where qdcovobj = ? and qdstat in ('Q', 'T'))"));
        q.addBindValue(tag);
        q.addBindValue(tag);
        q.addBindValue(tag);
        if (q.exec() && q.next()) {
            n.all = q.value(0).toLongLong();
            n.onTheLine = q.value(1).toLongLong();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-count"));
    return n;
}

bool run(const QString &program, const QString &backend, int clients, int seconds, const QStringList &extra)
{
    qputenv("QDMX_TEST_BACKEND", backend.toLatin1());
    TestDatabase database(TestDatabase::Seed::None);
    QTemporaryDir spool;
    if (!database.isValid()) {
        std::printf("%-8s %4d clients: no database (%s)\n", qPrintable(backend), clients,
                    qPrintable(database.error()));
        return false;
    }
    QString url = database.target().toString();
    if (!database.target().password.isEmpty())
        qputenv("PGPASSWORD", database.target().password.toUtf8());
    qdbench::ServerProcess server;
    if (!server.start(program, url, spool.path(), extra)) {
        std::printf("%-8s %4d clients: the server did not start\n", qPrintable(backend), clients);
        return false;
    }
    // The idle server first: the baseline of the "getrev" probe.
    Latencies idle = probe(server.port, Clock::now() + std::chrono::seconds(2));

    const QString tag = QStringLiteral("bench-%1-%2").arg(backend).arg(clients);
    Counters c;
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::seconds(seconds);
    std::vector<std::thread> threads;
    threads.reserve(size_t(clients));
    for (int i = 0; i < clients; ++i)
        threads.emplace_back(loadClient, i, server.port, deadline, tag, std::ref(c));
    Latencies loaded;
    std::thread prober([&] {
        // Once every client had a moment to connect.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        loaded = probe(server.port, deadline);
    });
    for (std::thread &t : threads)
        t.join();
    prober.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

    // The line takes two steps of 500 ms per fax: a line that keeps up has finished them all soon
    // after the load ends.
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    const Rows found = rowsOf(database.target(), tag);
    const long rows = found.all;
    // No answer at all within the run: the figure is the run's length (and more).
    const double p99 = loaded.ms.empty() ? elapsed * 1000 : loaded.percentile(0.99);
    const double p50 = loaded.ms.empty() ? elapsed * 1000 : loaded.percentile(0.5);
    const double idle99 = idle.percentile(0.99);
    std::printf("%-8s %4d clients %3ds: submissions %6ld (%6.1f/s) polls %7ld | getrev p50 %7.2f ms p99 %7.2f ms%s "
                "(idle p99 %.2f ms, ratio %.1f) | failures: connect %ld, refused %ld, lost replies %ld, "
                "probe lost %ld | rows %ld: %s; %ld still on the line 2 s after the load\n",
                qPrintable(backend), clients, seconds, c.submitted.load(), double(c.submitted.load()) / elapsed,
                c.polls.load(), p50, p99, loaded.ms.empty() ? " (no answer during the run)" : "", idle99, idle99 > 0 ? p99 / idle99 : 0.0,
                c.connectFailures.load(), c.refused.load(), c.lostReplies.load(), loaded.lost, rows,
                rows == c.submitted.load()  ? "every acknowledged submission is a row"
                : rows > c.submitted.load() ? "every acknowledged submission is a row (and some whose answer never came)"
                                            : "ACKNOWLEDGED SUBMISSIONS LOST",
                found.onTheLine);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString program = QStringLiteral(QDMX_DEVSERVER_PROGRAM);
    int seconds = 10;
    QList<int> counts{50, 200};
    QString which = QStringLiteral("both");
    QStringList extra;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        const QString next = args.value(i + 1);
        if (a == QLatin1String("--seconds")) {
            seconds = std::max(1, next.toInt());
            ++i;
        } else if (a == QLatin1String("--clients")) {
            counts.clear();
            for (const QString &n : next.split(QLatin1Char(',')))
                counts << std::max(1, n.toInt());
            ++i;
        } else if (a == QLatin1String("--db")) {
            which = next;
            ++i;
        } else if (a == QLatin1String("--server")) {
            program = next;
            ++i;
        } else if (a == QLatin1String("--")) {
            extra = args.mid(i + 1);
            break;
        } else {
            std::fprintf(stderr, "usage: bench_server [--seconds N] [--clients 50,200] [--db sqlite|postgres|both] "
                                 "[--server PATH] [-- server options]\n");
            return 2;
        }
    }
    QStringList backends;
    if (which != QLatin1String("postgres"))
        backends << QStringLiteral("sqlite");
    if (which != QLatin1String("sqlite")) {
        if (qEnvironmentVariableIsEmpty("QDMX_TEST_PGPORT"))
            std::printf("postgres: skipped (QDMX_TEST_PGPORT not set)\n");
        else
            backends << QStringLiteral("postgres");
    }
    bool ok = true;
    for (const QString &backend : backends)
        for (int clients : counts)
            ok = run(program, backend, clients, seconds, extra) && ok;
    return ok ? 0 : 1;
}
