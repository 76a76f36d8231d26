// Fax list benchmark. The window as the user feels it (see faxlistwindow.h): the first rows painted
// at 10,000 and at 1,000,000 rows, the count, the longest stall of the GUI thread while the count
// arrives and the scroll bar is dragged to the middle, the middle page shown against the raw
// statement of that page, and memory. Then the model underneath: the time from building the list
// query and opening the paged list model to
// the first screen of rows (40 rows, every column and the row codes the drawing reads), through
// ODBC, against a raw select of the same query's first page through the same connection in the
// same run; on SQLite and on PostgreSQL, with 10,000 and with 1,000,000 history rows. Also the
// deferred count, scrolling, jumps, and the resident memory of the process before and after the
// list's work, to show that memory does not grow with the table.
//   bench_faxlist [rows=1000000] [sqlite|postgres|both]
// PostgreSQL runs on the server of QDMX_TEST_PGPORT (and QDMX_TEST_PGHOST/USER/PASSWORD), like the
// tests; without it only SQLite runs.
#include "benchutil.h"
#include "connection.h"
#include "faxlistwindow.h"
#include "faxlistcolumns.h"
#include "faxlistmodel.h"
#include "faxpagequery.h"
#include "faxquery.h"
#include "sqlexec.h"
#include "testdatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cstdio>
#include <memory>

using namespace qdfaxlist;
using namespace qdbench;

namespace {

constexpr int ScreenRows = 40;
constexpr int SmallRows = 10000;
constexpr int Runs = 9;

// Rows first..last-1 of a history generated in the database itself: 400 faxes a day from
// 2015-01-01, times spread over the day, six owners, a mix of directions, states and kinds.
QString GenerateStatement(bool postgres, int first, int last)
{
    const QString columns = QStringLiteral(
        "insert into qdhistory (qdsto, qddate, qdtime, qduser, qdfuser, qdext, qdtype, qdhandled, qdstat, qdtysend, "
        "qdremote, qdvoicepath, qdqpag, qdcovnp, qdqtpag, qdcovfrm, qdcovobj, qdfaxnum, qdcron, qdline, qddatelast, "
        "qdtimelast) ");
    const QString user = QStringLiteral(
        "case i % 6 when 0 then 'admin' when 1 then 'bianchi' when 2 then 'neri' when 3 then 'rossi' "
        "when 4 then 'verdi' else 'PROPR' end");
    const QString common = QStringLiteral(
        "i + 1, %1, %2, %3, %3, 'Cliente ' || (i % 5000), case when i % 3 = 0 then 'R' else 'S' end, "
        "case i % 10 when 0 then 'C' when 1 then 'F' else 'T' end, "
        "substr('SRQAFPLTSSSS', 1 + i % 12, 1), substr('FFNMSF', 1 + i % 6, 1), "
        "case when i % 17 = 0 then 'ROMA' else '' end, case when i % 23 = 0 then '/voice/' || i || '.wav' else '' end, "
        "1 + i % 9, i % 2, 1 + i % 9, 'Mario Rossi', 'Offerta numero ' || i, '+39 051 ' || (100000 + i % 900000), "
        "i % 256, 'linea1', %1, %2");
    if (postgres) {
        const QString date = QStringLiteral("to_char(date '2015-01-01' + (i / 400), 'YYYY-MM-DD')");
        const QString time = QStringLiteral(
            "lpad(((i % 400) * 216 / 3600)::text, 2, '0') || ':' || lpad(((i % 400) * 216 / 60 % 60)::text, 2, '0') "
            "|| ':' || lpad(((i % 400) * 216 % 60)::text, 2, '0')");
        return columns + QStringLiteral("select ") + common.arg(date, time, user)
            + QStringLiteral(" from generate_series(%1, %2) as g(i)").arg(first).arg(last - 1);
    }
    const QString date = QStringLiteral("date('2015-01-01', '+' || (i / 400) || ' days')");
    const QString time = QStringLiteral(
        "printf('%02d:%02d:%02d', (i % 400) * 216 / 3600, (i % 400) * 216 / 60 % 60, (i % 400) * 216 % 60)");
    return QStringLiteral("with recursive n(i) as (select %1 union all select i + 1 from n where i < %2) ")
               .arg(first).arg(last - 1)
        + columns + QStringLiteral("select ") + common.arg(date, time, user) + QStringLiteral(" from n");
}

bool Generate(const TestDatabase &db, int first, int last)
{
    QString error;
    QStringList statements{GenerateStatement(db.isPostgres(), first, last)};
    statements << (db.isPostgres() ? QStringLiteral("vacuum analyze qdhistory") : QStringLiteral("analyze"));
    if (!db.exec(statements, &error)) {
        std::fprintf(stderr, "generating rows: %s\n", qPrintable(error));
        return false;
    }
    return true;
}

// The first screen: every column and the drawing's row codes of the first 40 rows.
int ReadScreen(FaxListModel &model, int firstRow)
{
    int read = 0;
    const int columns = model.columnCount();
    for (int row = firstRow; row < firstRow + ScreenRows && row < model.rowCount(); ++row) {
        for (int column = 0; column < columns; ++column)
            read += model.data(model.index(row, column)).isValid() ? 1 : 0;
        const QModelIndex index = model.index(row, KindPictureColumn);
        for (int role : {TypeRole, KindRole, RemoteRole, HandledRole, VoiceRole, StateRole})
            read += model.data(index, role).isValid() ? 1 : 0;
    }
    return read;
}

struct Figures {
    double raw = 0, rawExact = 0, screen = 0, count = 0, rawScreen = 0, scroll = 0, end = 0, middle = 0;
    int rows = 0, scrolled = 0;
    long rssBefore = 0, rssAfter = 0;
};

Figures Measure(const TestDatabase &fixture, int pageSize)
{
    Figures f;
    qddb::QDDatabase db;
    QString error;
    if (!db.open(fixture.odbcConnectionString(), QString::fromLatin1(qddb::ListConnectionName), &error)) {
        std::fprintf(stderr, "ODBC: %s\n", qPrintable(error));
        return f;
    }
    FaxListView view;
    view.user = {QStringLiteral("admin"), QStringLiteral("AMMINISTRAZIONE"), QStringLiteral("A")};

    // Raw: the list's own statement with a limit of one page, every value of every row read;
    // `exact` runs the model's own first-page statement instead (the same with the id as the last
    // sort key).
    auto raw = [&](int limit, bool exact = false) {
        const FaxListQuery q = buildFaxListQuery(view);
        const QString sql = exact ? pageAtOffset(q, 0, limit).sql
                                  : q.listStatement() + QStringLiteral(" limit %1").arg(limit);
        return TimeRawStatement(db.db, sql, q.whereValues);
    };

    raw(pageSize);   // load the driver and warm the database's caches once for both
    f.rssBefore = RssKb();
    {
        FaxListModel model(db);
        model.setPageSize(pageSize);
        model.setExtraColumns({8, 1, 2, 0, 3});   // the columns a new user starts with
        for (int run = 0; run < Runs; ++run) {
            f.raw = std::min(f.raw == 0 ? 1e30 : f.raw, raw(pageSize));
            f.rawScreen = std::min(f.rawScreen == 0 ? 1e30 : f.rawScreen, raw(ScreenRows));
            f.rawExact = std::min(f.rawExact == 0 ? 1e30 : f.rawExact, raw(pageSize, true));
            QElapsedTimer t;
            t.start();
            model.setQuery(buildFaxListQuery(view));
            ReadScreen(model, 0);
            const double screen = Ms(t);
            f.screen = run == 0 ? screen : std::min(f.screen, screen);
            QElapsedTimer c;
            c.start();
            f.rows = model.count();
            const double count = Ms(c);
            f.count = run == 0 ? count : std::min(f.count, count);
        }
        // Scrolling down a screen at a time, page after page.
        QElapsedTimer s;
        s.start();
        const int limit = qMin(f.rows, 20000);
        for (int row = 0; row + ScreenRows <= limit; row += ScreenRows)
            ReadScreen(model, row);
        f.scroll = Ms(s);
        f.scrolled = limit;
        // The last screen (the scroll bar dragged to the end), then the middle one.
        f.end = qdbench::Best(Runs, [&] {
            model.refresh(0);
            model.count();
            QElapsedTimer t;
            t.start();
            ReadScreen(model, f.rows - ScreenRows);
            return Ms(t);
        });
        f.middle = qdbench::Best(1, [&] {
            QElapsedTimer t;
            t.start();
            ReadScreen(model, f.rows / 2);
            return Ms(t);
        });
        f.rssAfter = RssKb();
    }
    db.close();
    return f;
}

void Print(const char *backend, int rows, int pageSize, const Figures &f)
{
    std::printf("%s, %d rows (count %d), page %d rows:\n", backend, rows, f.rows, pageSize);
    std::printf("  first screen  raw first page %8.2f ms   model %8.2f ms   ratio %.2fx   (raw %d rows: %.2f ms)\n",
                f.raw, f.screen, f.screen / f.raw, ScreenRows, f.rawScreen);
    std::printf("                with the model's own page statement run raw %8.2f ms   ratio %.2fx\n", f.rawExact,
                f.screen / f.rawExact);
    std::printf("  count (after the first screen)       %8.2f ms\n", f.count);
    std::printf("  scrolling %d rows a screen at a time  %8.2f ms   (%.3f ms a screen)\n", f.scrolled, f.scroll,
                f.scroll / qMax(1, f.scrolled / ScreenRows));
    std::printf("  jump to the last screen              %8.2f ms\n", f.end);
    std::printf("  jump to the middle screen            %8.2f ms\n", f.middle);
    std::printf("  resident memory  before the list %ld kB   after all of the above %ld kB   grew %ld kB\n",
                f.rssBefore, f.rssAfter,
                f.rssAfter - f.rssBefore);
}

void PrintWindow(const char *backend, const WindowFigures &w)
{
    if (!w.ok) {
        std::printf("  window: the measurement failed\n");
        return;
    }
    std::printf("  window, %d rows: first rows painted %8.2f ms   count shown %8.2f ms\n", w.rows, w.firstRows,
                w.countArrived);
    std::printf("                  longest GUI stall (count, drag to the middle) %8.2f ms\n", w.longestStall);
    std::printf("                  middle page shown after the drag %8.2f ms   raw statement %8.2f ms   ratio %.2fx\n",
                w.middleShown, w.rawMiddle, w.middleShown / w.rawMiddle);
    std::printf("                  resident memory before the window %ld kB   after %ld kB\n", w.rssBefore, w.rssAfter);
    std::fflush(stdout);
    Q_UNUSED(backend)
}

bool Run(const char *backend, int rows)
{
    qputenv("QDMX_TEST_BACKEND", backend);
    const int pageSize = FaxListModel::DefaultPageSize;
    std::printf("== %s ==\n", backend);
    std::fflush(stdout);
    TestDatabase fixture(TestDatabase::Seed::Standard);
    if (!fixture.isValid()) {
        std::fprintf(stderr, "%s: %s\n", backend, qPrintable(fixture.error()));
        return false;
    }
    QElapsedTimer t;
    t.start();
    if (!Generate(fixture, 0, qMin(rows, SmallRows)))
        return false;
    const WindowFigures smallWindow = MeasureWindow(fixture);
    PrintWindow(backend, smallWindow);
    const Figures small = Measure(fixture, pageSize);
    Print(backend, qMin(rows, SmallRows), pageSize, small);
    if (rows <= SmallRows)
        return true;

    t.restart();
    if (!Generate(fixture, SmallRows, rows))
        return false;
    std::printf("  (generated %d more rows in %.1f s)\n", rows - SmallRows, Ms(t) / 1000);
    const WindowFigures largeWindow = MeasureWindow(fixture);
    PrintWindow(backend, largeWindow);
    const Figures large = Measure(fixture, pageSize);
    Print(backend, rows, pageSize, large);
    std::printf("  %s: first screen %.2fx the raw first page at %d rows, %.2fx at %d rows; resident memory after "
                "the list's work %ld kB at %d rows, %ld kB at %d rows (%+.1f%%)\n",
                backend, small.screen / small.raw, SmallRows, large.screen / large.raw, rows, small.rssAfter,
                SmallRows, large.rssAfter, rows, 100.0 * double(large.rssAfter - small.rssAfter) / double(small.rssAfter));
    std::printf("  %s window: first rows %.2fx at %d rows against %d rows (aim <= 1.3); longest stall %.1f ms "
                "(aim <= 100); middle page %.2fx the raw statement (aim <= 1.2); the window's work grew resident memory "
                "%+ld kB at %d rows, %+ld kB at %d rows\n",
                backend, largeWindow.firstRows / smallWindow.firstRows, rows, SmallRows,
                std::max(smallWindow.longestStall, largeWindow.longestStall), largeWindow.middleShown / largeWindow.rawMiddle,
                smallWindow.rssAfter - smallWindow.rssBefore, SmallRows, largeWindow.rssAfter - largeWindow.rssBefore, rows);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 1000000;
    const QByteArray which = argc > 2 ? QByteArray(argv[2]) : QByteArray("both");
    bool ok = true;
    if (which == "sqlite" || which == "both")
        ok = Run("sqlite", rows) && ok;
    if (which == "postgres" || which == "both") {
        if (qEnvironmentVariable("QDMX_TEST_PGPORT").isEmpty())
            std::printf("== postgres == skipped: QDMX_TEST_PGPORT is not set\n");
        else
            ok = Run("postgres", rows) && ok;
    }
    return ok ? 0 : 1;
}
