// What the fax list window's suites share: a database with a small, known fax history, the
// reference server on it, and data modules logged in over TCP as the start-up logs in.
//
// The history (qdhistory, then qdhistorysto); owners' departments from the standard seed:
// AMMINISTRAZIONE admin (A), neri (U, may not delete); COMMERCIALE bianchi (S), rossi (R),
// verdi (U, may not modify); "d'amico" has no user row.
//
//   id  owner    type handled         id   owner  type handled
//    1  admin    S    T              101  rossi  S    T
//    2  admin    R    F              102  verdi  R    F
//    3  neri     R    T              103  admin  R    C (trash)
//    4  neri     S    C (trash)
//    5  bianchi  S    F
//    6  rossi    S    T  queued
//    7  rossi    R    F
//    8  rossi    R    C (trash)
//    9  verdi    S    T  SMS
//   10  verdi    R    F  remote, voice
//   11  verdi    R    T
//   12  d'amico  R    T
#pragma once

#include "dmdb.h"
#include "scriptedui.h"
#include "serveddatabase.h"

#include <QTemporaryDir>

#include <memory>

class TfmListFax;
class QAction;

class ListWinFixture
{
public:
    // Creates the database with the history above and starts the server on it. By default the
    // history stays as written: the server takes up a fax left queued when it starts, and its
    // simulated line would move that fax (and the change number) under the tests; a suite that
    // sends faxes gives the line a short step instead.
    static constexpr int StillLine = 3600 * 1000;
    bool start(QString *error, int lineDelayMs = StillLine);
    void stop();

    TestDatabase &database() { return m_served.database(); }
    quint16 port() const { return m_served.port(); }
    // The server's spool folder (its files, logs and uploads).
    QString spool() const { return m_served.spool(); }

    // A data module logged in as `user` (password as in the seed), with its modules and its
    // configuration loaded from the server, answering through `ui`. A user the server keeps no
    // configuration for gets the default one stored at once, with its message expected here.
    // `modules`, when given, replaces the server's module list. A login that fails fails the test.
    std::unique_ptr<TDmDB> login(ScriptedUi &ui, const QString &user,
                                 const std::optional<QStringList> &modules = std::nullopt);

    // A second session on the server, as another workstation.
    std::unique_ptr<TQDMXConn> connect(const QString &user);

    // The server's change number, as a second session reads it.
    int changeNumber();

    static QString passwordOf(const QString &user);

private:
    ServedDatabase m_served;
    std::unique_ptr<QTemporaryDir> m_work;
};

// Helpers on a window.
namespace listwin {

// The item with that object name among the window's menus.
QAction *action(TfmListFax &window, const QString &name);
// Text of the label with that object name.
QString labelText(TfmListFax &window, const QString &name);
// Clicks the child button (radio, check box, tool button) with that object name.
void click(TfmListFax &window, const QString &name);
// Selects exactly the rows of these fax ids, in the list's order.
void selectIds(TfmListFax &window, const QList<qlonglong> &ids);

} // namespace listwin
