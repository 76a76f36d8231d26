// Fax list actions benchmark: "Setta a visto" on 1,000 selected rows of the real fax list window
// (offscreen, its event loop running, logged in to the reference server over TCP) against the same
// 1,000 commands sent by the plainest client on a raw socket in the same run; the longest stall of
// the GUI thread while the action runs (the window repaints and shows its progress as it goes).
// The rows go back to "not seen" between runs, so each run does the same work.
//   bench_actions [sqlite|postgres|both]
// PostgreSQL runs on the server of QDMX_TEST_PGPORT (and QDMX_TEST_PGHOST/USER/PASSWORD), like the
// tests; without it only SQLite runs.
#include "benchutil.h"
#include "benchwindow.h"
#include "faxlistmodel.h"
#include "phonebookgen.h"
#include "rawclient.h"
#include "tfmlistfax.h"
#include "tfmlistfax_grid.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QSqlQuery>

#include <cstdio>

using namespace qdbench;

namespace {

constexpr int Faxes = 1000;
constexpr int Runs = 3;

bool Unseen(const TestDatabase &fixture)
{
    return fixture.exec({QStringLiteral("update qdhistory set qdhandled = 'F'")});
}

double RawRun(quint16 port)
{
    RawClient raw;
    if (!raw.connectTo(port) || !raw.login(QStringLiteral("admin")))
        return 1e30;
    QElapsedTimer t;
    t.start();
    for (int id = 1; id <= Faxes; ++id) {
        bool ok = false;
        if (!raw.command(QStringLiteral("qdchghandle \"T\"\"%1\"").arg(id), &ok) || !ok)
            return 1e30;
    }
    return Ms(t);
}

bool Run(const char *backend)
{
    qputenv("QDMX_TEST_BACKEND", backend);
    std::printf("== %s ==\n", backend);
    TestDatabase fixture(TestDatabase::Seed::Standard);
    if (!fixture.isValid() || !fixture.exec({ReceivedFaxesInsert(Faxes, fixture.isPostgres(), QStringLiteral("F"))})) {
        std::fprintf(stderr, "%s: %s\n", backend, qPrintable(fixture.error()));
        return false;
    }
    BenchLogin login(fixture, QStringLiteral("admin"));
    if (!login.ok())
        return false;
    TDmDB &dm = login.dm();
    TfmListFax window(dm);
    window.resize(1000, 700);
    window.show();
    if (!RunUntil([&] { return window.Model()->rowCount() >= Faxes; }))
        return false;

    double raw = 1e30, action = 1e30, stall = 0;
    for (int run = 0; run < Runs; ++run) {
        Unseen(fixture);
        raw = std::min(raw, RawRun(dm.ServerPort));
        Unseen(fixture);
        window.RebuildFaxQuery(1);   // the list reads the rows as they are now
        if (!RunUntil([&] { return window.Model()->isCountKnown() && window.Model()->rowCount() >= Faxes; }))
            return false;
        window.Grid()->selectAll();
        QAction *seen = window.findChild<QAction *>(QStringLiteral("miVisto"));
        StallWatch watch;
        QElapsedTimer t;
        t.start();
        seen->trigger();
        action = std::min(action, Ms(t));
        QSqlQuery q(dm.ODBCqdmx.db);
        if (!q.exec(QStringLiteral("select count(*) from qdhistory where qdhandled = 'T'")) || !q.next()
            || q.value(0).toInt() != Faxes) {
            std::fprintf(stderr, "the action left %d faxes seen\n", q.value(0).toInt());
            return false;
        }
        QCoreApplication::processEvents();
        stall = std::max(stall, watch.longest());
    }
    std::printf("  %s: \"visto\" on %d selected rows in %.0f ms vs the same commands on a raw socket %.0f ms "
                "(%.2fx, aim <= 1.5); longest stall of the GUI thread %.1f ms\n",
                backend, Faxes, action, raw, action / raw, stall);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    return PhonebookBenchMain(argc, argv, Run);
}
