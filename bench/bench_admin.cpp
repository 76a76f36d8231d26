// Administration benchmark: the list window of a large table as the administrator feels it — a
// users table of 10,000 rows and a dial-out property table of 50,000 — the real window with its
// grid and event loop (offscreen), logged in to the reference server. For each table: the time
// from building the window to its first rows painted and the list's own reading (count and first
// page) against the raw statements of the same count and page through the same driver; one edit
// saved through the edit window (a stored row changed only while nobody else changed it) against
// the raw update of the same change; how much the process grew while the window showed the table (its
// first and last screens), which must not depend on the table's size.
//   bench_admin [sqlite|postgres|both]
#include "benchutil.h"
#include "benchwindow.h"
#include "phonebookgen.h"
#include "rowgridview.h"
#include "tablepagemodel.h"
#include "tableregistry.h"
#include "tfmtableedit.h"
#include "tfmtablelist.h"
#include "dialtables.h"
#include "usertables.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QSqlQuery>

#include <cstdio>

using namespace qdbench;

namespace {

constexpr int Users = 10000;
constexpr int Properties = 50000;

struct Figures {
    bool ok = false;
    double firstRows = 0;     // ms, building the window to its first rows painted
    double longestStall = 0;  // ms
    double listRead = 0;      // ms, count and first page as the list reads them (best of a few)
    double rawRead = 0;       // ms, the same raw count and page
    double save = 0;          // ms, OK of the edit window on a stored row
    double rawUpdate = 0;     // ms, the raw update of that row
    double rawGuarded = 0;    // ms, the same guarded against someone else's change
    long rssGrowth = 0;       // kB the process grew by while the window was open
};

struct Table {
    const char *name;
    qdadmin::TableDescriptor descriptor;
    QString key;            // the row edited
    QString field;          // the text field changed
    QString column;         // its column
};

Figures Measure(const TestDatabase &fixture, const Table &table)
{
    Figures f;
    BenchLogin login(fixture, QStringLiteral("admin"));
    if (!login.ok())
        return f;
    TDmDB &dm = login.dm();
    const qsizetype promptsBefore = login.ui().prompts().size();
    const long rssBefore = RssKb();
    {
        StallWatch stalls;
        QElapsedTimer clock;
        clock.start();
        qdadmin::TfmTableList window(dm, table.descriptor);
        PaintWatch paints(window.Panel()->Grid()->viewport(), window.Panel()->Model(), clock);
        window.show();
        if (!RunUntil([&] { return paints.painted() >= 0; }))
            return f;
        f.firstRows = paints.painted();
        RunUntil([] { return false; }, 200);   // settle
        f.longestStall = stalls.longest();
        window.Panel()->Grid()->scrollToBottom();   // the last page too
        RunUntil([] { return false; }, 100);
        f.rssGrowth = RssKb() - rssBefore;
        window.hide();
    }

    // One edit saved, by the window and raw, alternately on two values.
    int round = 0;
    f.save = Best(5, [&] {
        qdadmin::TfmTableEdit edit(dm, table.descriptor);
        if (!edit.Open(qdadmin::EditMode::Modify, {table.key}))
            return 1e9;
        edit.show();
        edit.Control<QLineEdit>(table.field)->setText(QStringLiteral("Modificato %1").arg(++round));
        QElapsedTimer t;
        t.start();
        edit.Save();
        return Ms(t);
    });
    // The raw update makes the same change: the edited column of that row; and the same guarded
    // as the window guards it, on every other column of the row holding what was read.
    const qddb::TableDef *def = qddb::findTable(table.descriptor.table);
    const QString update = QStringLiteral("update %1 set %2 = ? where %3 = ?")
                               .arg(def->name, table.column, def->keyColumns.first());
    QString guard;
    QVariantList guardValues;
    {
        QSqlQuery q(dm.ODBCqdmx.db);
        q.prepare(QStringLiteral("select * from %1 where %2 = ?").arg(def->name, def->keyColumns.first()));
        q.addBindValue(table.key);
        if (q.exec() && q.next()) {
            for (const QString &column : def->columns) {
                if (def->keyColumns.contains(column) || column == table.column)
                    continue;
                guard += def->isInteger(column) ? QStringLiteral(" and %1 = ?").arg(column)
                                                : QStringLiteral(" and coalesce(%1, '') = ?").arg(column);
                guardValues << q.value(column);
            }
        }
    }
    const auto timeUpdate = [&](const QString &sql, const QVariantList &tail) {
        return Best(5, [&] {
            QSqlQuery q(dm.ODBCqdmx.db);
            QElapsedTimer t;
            t.start();
            q.prepare(sql);
            q.addBindValue(QStringLiteral("Grezzo %1").arg(++round));
            q.addBindValue(table.key);
            for (const QVariant &v : tail)
                q.addBindValue(v);
            return q.exec() && q.numRowsAffected() == 1 ? Ms(t) : 1e9;
        });
    };
    f.rawUpdate = timeUpdate(update, {});
    f.rawGuarded = timeUpdate(update + guard, guardValues);
    f.ok = login.ui().prompts().size() == promptsBefore;
    for (qsizetype i = promptsBefore; i < login.ui().prompts().size(); ++i)
        std::fprintf(stderr, "window said: %s\n", qPrintable(login.ui().prompts().at(i).text));

    // The list's own reading against the raw count and page, on the same connection.
    qdadmin::TablePageModel model(dm.ODBCqdmx, table.descriptor);
    f.listRead = Best(5, [&] {
        QElapsedTimer t;
        t.start();
        QString detail;
        model.reload(&detail);
        model.keyAt(0);
        return Ms(t);
    });
    const qddb::TableRowsQuery query = table.descriptor.rowsQuery();
    const QString where = query.condition.isEmpty() ? QString() : QStringLiteral(" where ") + query.condition;
    const QString count = QStringLiteral("select count(*) from ") + query.table + where;
    const QString page = QStringLiteral("select ") + query.columns.join(QStringLiteral(", ")) + QStringLiteral(" from ")
        + query.table + where + qddb::TableRowsOrder(query)
        + QStringLiteral(" limit %1 offset 0").arg(qdadmin::TablePageModel::PageSize);
    f.rawRead = Best(5, [&] {
        return TimeRawStatement(dm.ODBCqdmx.db, count, query.conditionValues)
            + TimeRawStatement(dm.ODBCqdmx.db, page, query.conditionValues);
    });
    return f;
}

QStringList FillStatements(bool postgres)
{
    const QString n = PaddedNumber(postgres);
    return {
        QStringLiteral("insert into qdusers (qduser, qdpass, qdtype, qdgroup, qdname, qdemail, qdconf, qdrule, "
                       "qdvacatok, qdvacation, qddeldeny, qdmoddeny, qdtydial) select 'utente' || %1, 'segreta', 'U', "
                       "'COMMERCIALE', 'Utente numero ' || %1, 'utente' || %1 || '@example.invalid', '', '', 'F', '', "
                       "'F', 'F', ''")
                .arg(n)
            + SeriesClause(postgres, 0, Users),
        QStringLiteral("insert into qddialout (qdname, qddescr, qdpattern, qdvalue, qdpri, qdflagrem, qdtydial) select "
                       "'prop' || %1, 'Proprietà ' || %1, case when i % 5 = 0 then 'SMS:3*' else '0' || %1 || '*' end, "
                       "'0' || %1, cast(i % 100 as text), 'F', case i % 3 when 0 then 'ESTERNO' when 1 then 'INTERNO' "
                       "else '' end")
                .arg(n)
            + SeriesClause(postgres, 0, Properties),
    };
}

bool Run(const char *backend)
{
    qputenv("QDMX_TEST_BACKEND", backend);
    std::printf("== %s ==\n", backend);
    TestDatabase fixture(TestDatabase::Seed::Standard);
    QString error;
    if (!fixture.isValid() || !fixture.exec(FillStatements(fixture.isPostgres()), &error)) {
        std::fprintf(stderr, "%s: %s%s\n", backend, qPrintable(fixture.error()), qPrintable(error));
        return false;
    }
    if (fixture.isPostgres())
        fixture.exec({QStringLiteral("analyze")});
    const QList<Table> tables{
        {"users", qdadmin::UsersTable(), QStringLiteral("utente005000"), QStringLiteral("dbeNome"),
         QStringLiteral("qdname")},
        {"dial-out properties", qdadmin::DialoutTable(qdadmin::DialoutKind::Fax), QStringLiteral("prop025001"),
         QStringLiteral("dbeDescr"), QStringLiteral("qddescr")},
    };
    bool ok = true;
    for (const Table &table : tables) {
        const Figures f = Measure(fixture, table);
        ok = ok && f.ok;
        std::printf("  %s, %s (%d rows): first rows painted %.1f ms, longest stall %.1f ms; list read %.2f ms vs raw "
                    "count and page %.2f ms (%.2fx); one edit saved %.2f ms vs raw update %.2f ms (%.2fx), guarded "
                    "%.2f ms (%.2fx); the "
                    "window grew the process by %ld kB (aim <= 1.5x)\n",
                    backend, table.name, table.name[0] == 'u' ? Users : Properties, f.firstRows, f.longestStall,
                    f.listRead, f.rawRead, f.listRead / f.rawRead, f.save, f.rawUpdate, f.save / f.rawUpdate, f.rawGuarded, f.save / f.rawGuarded, f.rssGrowth);
        std::fflush(stdout);
    }
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    return PhonebookBenchMain(argc, argv, Run);
}
