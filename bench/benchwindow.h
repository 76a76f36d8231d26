// What the window benchmarks share: milliseconds of a clock, the event loop run until something
// holds, the longest stall of the GUI thread, the process's resident memory, a raw statement timed
// through the same driver, and a user logged in to the reference server on the benchmark's
// database as the start-up logs in.
#pragma once

#include "benchutil.h"
#include "dmdb.h"
#include "scriptedui.h"
#include "testdatabase.h"
#include "testserver.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariantList>

#include <functional>
#include <memory>

namespace qdbench {

double Ms(const QElapsedTimer &t);

// Runs the event loop until `done` holds (false after `limitMs`).
bool RunUntil(const std::function<bool()> &done, int limitMs = 60000);

// The same, with the thread asleep while no event is due, as an application's event loop is: for
// a window whose work runs on another thread, which a polling loop would compete with.
bool WaitUntil(const std::function<bool()> &done, int limitMs = 60000);

// The longest gap between two turns of a 1 ms timer on the GUI thread: how long the window could
// not answer the user.
class StallWatch
{
public:
    StallWatch();
    double longest() const { return m_longest; }
    void restart();

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_last = 0;
    double m_longest = 0;
};


// The time (from `clock`) of the first paint of a grid's viewport while its model has rows (and
// `ready` holds, when given: the rows on screen have their data); arm() waits for the next one.
// Without a model (a view of something else) only `ready` counts.
class PaintWatch : public QObject
{
public:
    PaintWatch(QWidget *viewport, const QAbstractItemModel *model, const QElapsedTimer &clock,
               std::function<bool()> ready = {});
    void arm() { m_painted = -1; }
    double painted() const { return m_painted; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const QAbstractItemModel *m_model;
    const QElapsedTimer &m_clock;
    std::function<bool()> m_ready;
    double m_painted = -1;
};

// Milliseconds to run `sql` with `values` on `db` and read every value of every row; a huge
// number when it returned nothing.
double TimeRawStatement(const QSqlDatabase &db, const QString &sql, const QVariantList &values);

// The reference server on the fixture's database (its simulated line kept still, so the figures
// are the window's and not those of a busy line beside it) and a data module logged in to it.
class BenchLogin
{
public:
    BenchLogin(const TestDatabase &fixture, const QString &user);
    ~BenchLogin();
    bool ok() const { return m_ok; }
    TDmDB &dm() { return *m_dm; }
    ScriptedUi &ui() { return m_ui; }

private:
    QTemporaryDir m_spool, m_work;
    std::unique_ptr<TestServer> m_server;
    ScriptedUi m_ui;
    std::unique_ptr<TDmDB> m_dm;
    bool m_ok = false;
};

} // namespace qdbench
