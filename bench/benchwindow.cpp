/*
 * Helpers for the window benchmarks. One reads a clock in milliseconds, and two run the event loop
 * until a condition holds. A 1 ms timer records the longest gap in the GUI thread, and an event
 * filter stamps the first qualifying paint. There is also a timer for a raw statement and a data
 * module logged in to a test server. StallWatch and PaintWatch only record anything while the
 * event loop turns, so their readings come after RunUntil or WaitUntil.
 */
#include "benchwindow.h"

#include "qdutil.h"
#include "sqlexec.h"
#include "userconfig.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QWidget>

#include <algorithm>
#include <cstdio>

namespace qdbench {

double Ms(const QElapsedTimer &t)
{
    // nsecsElapsed keeps sub-millisecond resolution: 1 500 000 ns reads as 1.5 ms, where elapsed()
    // would give 1.
    return double(t.nsecsElapsed()) / 1e6;
}

bool RunUntil(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        // The limit is checked between turns, so one turn that blocks for long is noticed only
        // after it ends and the wait can overshoot limitMs.
        if (t.elapsed() > limitMs)
            return false;
        // Each turn processes events for at most 5 ms, then tests done again; the thread keeps
        // spinning the whole time.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

bool WaitUntil(const std::function<bool()> &done, int limitMs)
{
    // A condition that already holds returns without building a loop.
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    check.setInterval(1);
    // The condition is tested from a 1 ms timer inside exec, so between timer events the thread
    // sleeps instead of spinning as RunUntil does.
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    // The time-out quits the same loop, and the last call of done decides the result, so a
    // condition reached right at the limit still counts.
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    check.start();
    loop.exec();
    return done();
}

StallWatch::StallWatch()
{
    // A precise timer keeps the interval at 1 ms, so a gap well above that means the thread was
    // busy elsewhere.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(1);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        const double now = Ms(m_clock);
        // The gap since the previous tick: ticks at 10.0 and 47.5 ms record 37.5 ms unless a
        // longer gap was seen.
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    });
    m_clock.start();
    m_timer.start();
}

void StallWatch::restart()
{
    // Moving the reference to now keeps time spent before restart from counting as one long gap.
    m_last = Ms(m_clock);
    m_longest = 0;
}

PaintWatch::PaintWatch(QWidget *viewport, const QAbstractItemModel *model, const QElapsedTimer &clock,
                       std::function<bool()> ready)
    : m_model(model), m_clock(clock), m_ready(std::move(ready))
{
    // Returning false from the filter lets every paint still reach the viewport.
    viewport->installEventFilter(this);
}

bool PaintWatch::eventFilter(QObject *, QEvent *event)
{
    // Taken once the paint is done, on the next turn of the event loop.
    if (event->type() == QEvent::Paint && m_painted < 0 && (!m_model || m_model->rowCount() > 0) && (!m_ready || m_ready()))
        QTimer::singleShot(0, this, [this] {
            // Several paints can queue this lambda before the first one runs; the check keeps the
            // earliest time.
            if (m_painted < 0)
                m_painted = Ms(m_clock);
        });
    return false;
}

double TimeRawStatement(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery query(db);
    QString error;
    if (!qddb::execBound(query, sql, values, &error))
        std::fprintf(stderr, "raw: %s\n", qPrintable(error));
    // Every column of every row is read, so the figure includes fetching and converting values,
    // not just running the statement.
    const int columns = query.record().count();
    int n = 0;
    while (query.next()) {
        for (int c = 0; c < columns; ++c)
            n += query.value(c).isValid() ? 1 : 0;
    }
    // A statement that failed or returned no values scores 1e30, so it never wins a best-of-runs
    // minimum.
    return n > 0 ? Ms(t) : 1e30;
}

BenchLogin::BenchLogin(const TestDatabase &fixture, const QString &user)
{
    qdserver::Options options = TestServer::testOptions();
    // 3 600 000 ms, an hour of line delay.
    options.lineDelayMs = 3600 * 1000;
    m_server = std::make_unique<TestServer>(fixture.target(), m_spool.path(), options);
    if (!m_server->isListening()) {
        std::fprintf(stderr, "server: %s\n", qPrintable(m_server->errorString()));
        return;
    }
    m_ui.recordOnly();
    m_dm = std::make_unique<TDmDB>(m_ui);
    TDmDB &dm = *m_dm;
    dm.DataSource = fixture.odbcConnectionString();
    dm.WorkDir = m_work.path();
    dm.GroupFile = m_work.filePath(QStringLiteral("qdmxgrp.txt"));
    dm.LocalIniFile = m_work.filePath(QStringLiteral("qdmx.ini"));
    dm.User = dm.Password = user;
    dm.ServerHost = QStringLiteral("127.0.0.1");
    dm.ServerPort = m_server->port();
    QString error;
    // Each step runs only if the one before succeeded; on any failure m_ok stays false.
    if (!dm.OpenDatabases(&error) || dm.VerifyUser(dm.User, dm.Password, &error) != TDmDB::UserCheck::Verified
        || !dm.ConnectServer(&error)) {
        std::fprintf(stderr, "login: %s\n", qPrintable(error));
        return;
    }
    dm.LoadModules();
    // A user the server keeps no configuration for gets the default one, stored with a message.
    QStringList stored;
    const QString file = dm.Conn.GetUserIni(dm.User);
    // An empty path, an unreadable file or an empty list all count as no stored configuration, so
    // the message LoadUserConfig shows is expected beforehand.
    if (file.isEmpty() || !qdutil::LoadListFromFile(file, stored) || stored.isEmpty())
        m_ui.expectMessage(qdcore::UserConfig::SavedMessage);
    dm.LoadUserConfig();
    m_ok = true;
}

BenchLogin::~BenchLogin()
{
    // m_dm is null when the server did not listen, since the constructor returned before making
    // it.
    if (m_dm)
        m_dm->Conn.Disconnect();
    qdutil::DeleteTempFiles();
}

} // namespace qdbench
