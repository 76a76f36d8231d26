/*
 * Times the real fax list window through one scenario. It builds and shows the window, waits for
 * the first rows with data and then for the count, drags the scroll bar to the middle and lets go.
 * The figures are the first rows painted, the count arriving and the paint after letting go. A
 * StallWatch restarted after the first screen gives the longest GUI stall from there on. A raw
 * statement for the middle page, run on a separate connection, shows how much of that last figure
 * the database takes.
 */
#include "faxlistwindow.h"

#include "connection.h"
#include "dmdb.h"
#include "faxlistmodel.h"
#include "faxquery.h"
#include "qdutil.h"
#include "scriptedui.h"
#include "sqlexec.h"
#include "testserver.h"
#include "tfmlistfax.h"
#include "tfmlistfax_grid.h"
#include "userconfig.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

using namespace qdbench;

namespace {

double RawMiddle(const TestDatabase &fixture, int offset)
{
    // A connection of its own named bench-raw, separate from the one the window uses.
    qddb::QDDatabase db;
    QString error;
    if (!db.open(fixture.odbcConnectionString(), QStringLiteral("bench-raw"), &error)) {
        std::fprintf(stderr, "raw: %s\n", qPrintable(error));
        return 0;
    }
    qdfaxlist::FaxListView view;
    view.user = {QStringLiteral("admin"), QStringLiteral("AMM"), QStringLiteral("A")};
    const qdfaxlist::FaxListQuery q = qdfaxlist::buildFaxListQuery(view);
    // The statement the window's query builder makes, cut to one page at the offset the grid ended
    // on.
    const QString sql = q.listStatement()
        + QStringLiteral(" limit %1 offset %2").arg(qdfaxlist::FaxListModel::DefaultPageSize).arg(offset);
    double best = 1e30;
    // Best of three; if every run returned nothing the result stays 1e30.
    for (int run = 0; run < 3; ++run)
        best = std::min(best, TimeRawStatement(db.db, sql, q.whereValues));
    return best;
}

} // namespace

WindowFigures MeasureWindow(const TestDatabase &fixture)
{
    WindowFigures f;
    BenchLogin login(fixture, QStringLiteral("admin"));
    if (!login.ok())
        return f;
    TDmDB &dm = login.dm();
    ScriptedUi &ui = login.ui();

    // Only prompts raised after this point are printed and decide whether the figures are ok.
    const qsizetype promptsBefore = ui.prompts().size();
    f.rssBefore = RssKb();
    {
        StallWatch stalls;
        QElapsedTimer clock;
        clock.start();
        TfmListFax window(dm);
        qdfaxlist::FaxListModel *model = window.Model();
        qdfaxlist::FaxGridView *grid = window.Grid();
        PaintWatch paints(grid->viewport(), model, clock,
                          [grid, model] { return !model->isLoading(grid->firstVisibleRow()); });
        window.show();
        if (!RunUntil([&] { return paints.painted() >= 0; }))
            return f;
        f.firstRows = paints.painted();
        stalls.restart();   // from the first screen on, the window must answer at once
        if (!RunUntil([&] { return model->isCountKnown(); }))
            return f;
        f.countArrived = Ms(clock);
        f.rows = model->count();
        RunUntil([] { return false; }, 200);   // settle

        // The drag: the slider taken, moved to the middle in steps, let go there.
        QScrollBar *bar = grid->verticalScrollBar();
        const int middle = bar->maximum() / 2;
        bar->setSliderDown(true);
        for (int step = 1; step <= 30; ++step) {
            // Thirty even steps toward the middle: with maximum 1000, middle is 500 and step 15
            // sets 250. The qlonglong product keeps middle * step from overflowing int.
            bar->setSliderPosition(int(qlonglong(middle) * step / 30));
            RunUntil([] { return false; }, 10);
        }
        // Armed just before letting go, so paints during the drag do not count.
        paints.arm();
        const double letGo = Ms(clock);
        bar->setSliderDown(false);
        if (!RunUntil([&] { return paints.painted() >= 0; }))
            return f;
        // Measured from the moment of letting go, not from building the window.
        f.middleShown = paints.painted() - letGo;
        f.longestStall = stalls.longest();
        f.rssAfter = RssKb();
        for (qsizetype i = promptsBefore; i < ui.prompts().size(); ++i)
            std::fprintf(stderr, "window said: %s\n", qPrintable(ui.prompts().at(i).text));
        window.hide();
        // The grid's first visible row after the drag is the offset the raw statement repeats.
        f.rawMiddle = RawMiddle(fixture, grid->firstVisibleRow());
        f.ok = ui.prompts().size() == promptsBefore;
    }
    return f;
}
