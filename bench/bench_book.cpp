// Phonebook benchmark: the contact list window as the user feels it over a phonebook of 10,000 and
// of 100,000 contacts (250,000 numbers at the larger size): the real window with its grid and
// event loop (offscreen), logged in to the reference server. For each size: the time from
// building the window to its first rows painted, the time from a typed search text to its rows
// painted, the longest stall of the GUI thread, and the list's own reading (counts and first page,
// as the window does it) against a raw select of the same page through the same driver in the same
// run; the resident memory after the window's work, which must not grow with the table.
//   bench_book [sqlite|postgres|both]
// PostgreSQL runs on the server of QDMX_TEST_PGPORT (and QDMX_TEST_PGHOST/USER/PASSWORD), like the
// tests; without it only SQLite runs.
#include "benchutil.h"
#include "benchwindow.h"
#include "phonebookgen.h"
#include "ownedlistmodel.h"
#include "ownerscope.h"
#include "rowgridview.h"
#include "tfmlistbook.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>

#include <cstdio>

using namespace qdbench;

namespace {

constexpr int SmallContacts = 10000;
constexpr int LargeContacts = 100000;
const QString Search = QStringLiteral("Contatto 05");

struct Figures {
    bool ok = false;
    double firstRows = 0;     // ms, building the window to the first rows painted
    double searchRows = 0;    // ms, the search text set to its rows painted
    double longestStall = 0;  // ms
    double listRead = 0;      // ms, the list's counts and first page (best of a few)
    double rawPage = 0;       // ms, the raw statement of that page (best of a few)
    double listSearch = 0;    // ms, the same with the search text
    double rawSearch = 0;
    double count = 0;         // ms, the count that follows the first page (scope and search)
    long rss = 0;             // kB after the window's work
};

Figures Measure(const TestDatabase &fixture)
{
    Figures f;
    BenchLogin login(fixture, QStringLiteral("admin"));
    if (!login.ok())
        return f;
    TDmDB &dm = login.dm();
    const qsizetype promptsBefore = login.ui().prompts().size();
    {
        StallWatch stalls;
        QElapsedTimer clock;
        clock.start();
        qdbook::TfmListBook window(dm);
        PaintWatch paints(window.Grid()->viewport(), window.Model(), clock);
        window.show();
        if (!RunUntil([&] { return paints.painted() >= 0; }))
            return f;
        f.firstRows = paints.painted();
        RunUntil([] { return false; }, 200);   // settle
        paints.arm();
        const double typed = Ms(clock);
        window.SearchBox()->setEditText(Search);
        if (!RunUntil([&] { return paints.painted() >= 0; }))
            return f;
        f.searchRows = paints.painted() - typed;
        f.longestStall = stalls.longest();
        f.rss = RssKb();
        window.hide();
    }
    f.ok = login.ui().prompts().size() == promptsBefore;
    for (qsizetype i = promptsBefore; i < login.ui().prompts().size(); ++i)
        std::fprintf(stderr, "window said: %s\n", qPrintable(login.ui().prompts().at(i).text));

    // The list's own reading against the raw page, on the same connection.
    const qddb::UserScope who = dm.Scope();
    qdbook::OwnedListModel model(dm.ODBCqdmx, who, qdbook::TfmListBook::Table());
    const auto listRead = [&](const QString &search) {
        return Best(5, [&] {
            QElapsedTimer t;
            t.start();
            QString message, detail;
            model.load(QString(), search, 0, &message, &detail);
            model.value(0, 0);   // the first page
            return Ms(t);
        });
    };
    QString condition;
    QVariantList values;
    qddb::OwnerCondition(who, QString(), QString(), &condition, &values);
    const QString columns = QStringLiteral("qdname, qdtyown, qdowner, qdcompany, qdphone, qduser, qdrule");
    const auto raw = [&](bool search) {
        QVariantList v = values;
        QString sql = QStringLiteral("select ") + columns + QStringLiteral(" from qdbookhead where ") + condition;
        if (search) {
            sql += QStringLiteral(" and qdname >= ?");
            v << Search;
        }
        sql += QStringLiteral(" order by qdname, qdtyown, qdowner limit %1 offset 0").arg(qdbook::OwnedListModel::PageSize);
        return Best(5, [&] { return TimeRawStatement(dm.ODBCqdmx.db, sql, v); });
    };
    f.count = Best(5, [&] {
        QString message, detail;
        model.load(QString(), Search, 0, &message, &detail);
        QElapsedTimer t;
        t.start();
        model.countNow();
        return Ms(t);
    });
    f.listRead = listRead(QString());
    f.rawPage = raw(false);
    f.listSearch = listRead(Search);
    f.rawSearch = raw(true);
    return f;
}

void Print(const char *backend, int contacts, const Figures &f)
{
    std::printf("  %s, %d contacts: first rows painted %.1f ms, search painted %.1f ms, longest stall %.1f ms; "
                "list read %.2f ms vs raw page %.2f ms (%.2fx), with the search %.2f ms vs %.2f ms (%.2fx); "
                "the count after it %.1f ms; resident %ld kB\n",
                backend, contacts, f.firstRows, f.searchRows, f.longestStall, f.listRead, f.rawPage,
                f.listRead / f.rawPage, f.listSearch, f.rawSearch, f.listSearch / f.rawSearch, f.count, f.rss);
    std::fflush(stdout);
}

bool Run(const char *backend)
{
    Figures small, large;
    const bool ok = MeasureAtSizes(backend, SmallContacts, LargeContacts, [&](const TestDatabase &fixture, int contacts) {
        Figures &f = contacts == SmallContacts ? small : large;
        f = Measure(fixture);
        Print(backend, contacts, f);
        return f.ok;
    });
    std::printf("  %s: at %d contacts the list reads its first screen in %.2fx the raw page and its search in %.2fx "
                "(aim <= 1.5); first rows %.2fx the time at %d contacts; resident memory %+ld kB\n",
                backend, LargeContacts, large.listRead / large.rawPage, large.listSearch / large.rawSearch,
                large.firstRows / small.firstRows, SmallContacts, large.rss - small.rss);
    std::fflush(stdout);
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    return PhonebookBenchMain(argc, argv, Run);
}
