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

// Watches the grid's paint events: the time (from `clock`) of the first paint whose top row had
// its data, since `armed` was set.
class PaintWatch : public QObject
{
public:
    PaintWatch(qdfaxlist::FaxGridView *grid, qdfaxlist::FaxListModel *model, const QElapsedTimer &clock)
        : m_grid(grid), m_model(model), m_clock(clock)
    {
        grid->viewport()->installEventFilter(this);
    }
    void arm() { m_painted = -1; }
    double painted() const { return m_painted; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_painted < 0 && m_model->rowCount() > 0
            && !m_model->isLoading(m_grid->firstVisibleRow())) {
            // Taken once the paint is done.
            QTimer::singleShot(0, this, [this] {
                if (m_painted < 0)
                    m_painted = Ms(m_clock);
            });
        }
        return false;
    }

private:
    qdfaxlist::FaxGridView *m_grid;
    qdfaxlist::FaxListModel *m_model;
    const QElapsedTimer &m_clock;
    double m_painted = -1;
};

double RawMiddle(const TestDatabase &fixture, int offset)
{
    qddb::QDDatabase db;
    QString error;
    if (!db.open(fixture.odbcConnectionString(), QStringLiteral("bench-raw"), &error)) {
        std::fprintf(stderr, "raw: %s\n", qPrintable(error));
        return 0;
    }
    qdfaxlist::FaxListView view;
    view.user = {QStringLiteral("admin"), QStringLiteral("AMM"), QStringLiteral("A")};
    const qdfaxlist::FaxListQuery q = qdfaxlist::buildFaxListQuery(view);
    const QString sql = q.listStatement()
        + QStringLiteral(" limit %1 offset %2").arg(qdfaxlist::FaxListModel::DefaultPageSize).arg(offset);
    double best = 1e30;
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

    const qsizetype promptsBefore = ui.prompts().size();
    f.rssBefore = RssKb();
    {
        StallWatch stalls;
        QElapsedTimer clock;
        clock.start();
        TfmListFax window(dm);
        qdfaxlist::FaxListModel *model = window.Model();
        qdfaxlist::FaxGridView *grid = window.Grid();
        PaintWatch paints(grid, model, clock);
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
            bar->setSliderPosition(int(qlonglong(middle) * step / 30));
            RunUntil([] { return false; }, 10);
        }
        paints.arm();
        const double letGo = Ms(clock);
        bar->setSliderDown(false);
        if (!RunUntil([&] { return paints.painted() >= 0; }))
            return f;
        f.middleShown = paints.painted() - letGo;
        f.longestStall = stalls.longest();
        f.rssAfter = RssKb();
        for (qsizetype i = promptsBefore; i < ui.prompts().size(); ++i)
            std::fprintf(stderr, "window said: %s\n", qPrintable(ui.prompts().at(i).text));
        window.hide();
        f.rawMiddle = RawMiddle(fixture, grid->firstVisibleRow());
        f.ok = ui.prompts().size() == promptsBefore;
    }
    return f;
}
