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

namespace {

double Ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// The longest gap between two turns of a 1 ms timer on the GUI thread: how long the window could
// not answer the user.
class StallWatch
{
public:
    StallWatch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const double now = Ms(m_clock);
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
        m_clock.start();
        m_timer.start();
    }
    double longest() const { return m_longest; }
    void restart()
    {
        m_last = Ms(m_clock);
        m_longest = 0;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_last = 0;
    double m_longest = 0;
};

// Runs the event loop until `done` holds (false after `limitMs`).
bool RunUntil(const std::function<bool()> &done, int limitMs = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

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

long RssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

double TimeRawStatement(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery query(db);
    QString error;
    if (!qddb::execBound(query, sql, values, &error))
        std::fprintf(stderr, "raw: %s\n", qPrintable(error));
    const int columns = query.record().count();
    int n = 0;
    while (query.next()) {
        for (int c = 0; c < columns; ++c)
            n += query.value(c).isValid() ? 1 : 0;
    }
    return n > 0 ? Ms(t) : 1e30;
}

WindowFigures MeasureWindow(const TestDatabase &fixture)
{
    WindowFigures f;
    QTemporaryDir spool, work;
    // The server takes up the generated history's queued faxes when it starts; its simulated line
    // is kept still, so the figures are the window's and not those of a busy line beside it.
    qdserver::Options options = TestServer::testOptions();
    options.lineDelayMs = 3600 * 1000;
    TestServer server(fixture.target(), spool.path(), options);
    if (!server.isListening()) {
        std::fprintf(stderr, "server: %s\n", qPrintable(server.errorString()));
        return f;
    }
    ScriptedUi ui;
    ui.recordOnly();
    TDmDB dm(ui);
    dm.DataSource = fixture.odbcConnectionString();
    dm.WorkDir = work.path();
    dm.GroupFile = work.filePath(QStringLiteral("qdmxgrp.txt"));
    dm.LocalIniFile = work.filePath(QStringLiteral("qdmx.ini"));
    dm.User = dm.Password = QStringLiteral("admin");
    dm.ServerHost = QStringLiteral("127.0.0.1");
    dm.ServerPort = server.port();
    QString error;
    if (!dm.OpenDatabases(&error) || dm.VerifyUser(dm.User, dm.Password, &error) != TDmDB::UserCheck::Verified
        || !dm.ConnectServer(&error)) {
        std::fprintf(stderr, "login: %s\n", qPrintable(error));
        return f;
    }
    dm.LoadModules();
    // A user the server keeps no configuration for gets the default one, stored with a message.
    QStringList stored;
    const QString file = dm.Conn.GetUserIni(dm.User);
    if (file.isEmpty() || !qdutil::LoadListFromFile(file, stored) || stored.isEmpty())
        ui.expectMessage(qdcore::UserConfig::SavedMessage);
    dm.LoadUserConfig();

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
    dm.Conn.Disconnect();
    qdutil::DeleteTempFiles();
    return f;
}
