// Address tree benchmark: the send dialogs' tree over a phonebook of 10,000 and of 100,000
// contacts (250,000 numbers at the larger size), a real widget (offscreen) logged in to the
// reference server. For each size: the send-fax dialog from its creation to its first paint
// against the raw selects of its combos (the tree is built only when asked for); the time from
// building the tree to its roots painted (the tree usable); the time to open the phonebook root
// to its first contacts painted and to its last contact read (its names come in pages), and to
// open one contact, each against the raw select of the same rows through the same connection in
// the same run; the longest stall of the GUI thread and the resident memory.
//   bench_sendtree [sqlite|postgres|both]
// PostgreSQL runs on the server of QDMX_TEST_PGPORT (and QDMX_TEST_PGHOST/USER/PASSWORD), like the
// tests; without it only SQLite runs.
#include "addresstree.h"
#include "benchutil.h"
#include "benchwindow.h"
#include "ownerscope.h"
#include "phonebookgen.h"
#include "tfmsendfax.h"

#include <QApplication>
#include <QEvent>

#include <cstdio>

using namespace qdbench;

namespace {

constexpr int SmallContacts = 10000;
constexpr int LargeContacts = 100000;

struct Figures {
    bool ok = false;
    double dialog = 0;        // ms, the send-fax dialog from its creation to its first paint
    double rawDialog = 0;     // ms, the raw selects that fill its combos
    double usable = 0;        // ms, building the tree to its roots painted
    double openBook = 0;      // ms, opening the phonebook root to its first contacts painted
    double allNames = 0;      // ms, opening it to its last contact read
    double readBook = 0;      // ms, the root's reading alone, every page (best of a few)
    double rawNames = 0;      // ms, the raw select of the contact names
    double openContact = 0;   // ms, opening one contact (its numbers read)
    double rawNumbers = 0;    // ms, the raw select of that contact's numbers
    double longestStall = 0;  // ms
    int contacts = 0;         // contacts under the root
    long rss = 0;             // kB with the phonebook root open
};

// Paints of the tree's viewport, counted.
class PaintCount : public QObject
{
public:
    explicit PaintCount(QWidget *viewport) { viewport->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

Figures Measure(const TestDatabase &fixture)
{
    Figures f;
    BenchLogin login(fixture, QStringLiteral("admin"));
    if (!login.ok())
        return f;
    TDmDB &dm = login.dm();
    const qsizetype promptsBefore = login.ui().prompts().size();
    const QString numbersSql =
        QStringLiteral("select B.qdindex, B.qdnumfax, B.qddest, B.qdbranch from qdbookhead A, qdbookrow B"
                       " where A.qdname = B.qdname and A.qdtyown = B.qdtyown and A.qdowner = B.qdowner"
                       "  and B.qdout = 'T' and A.qdname = ? and ");
    QString condition;
    QVariantList visible;
    qddb::OwnerCondition(dm.Scope(), QString(), QStringLiteral("A."), &condition, &visible);
    {
        // The send-fax dialog (a cover-only fax: no document to join): created, filled and
        // painted, against the raw selects of its combos through the same connection.
        QElapsedTimer clock;
        clock.start();
        qdsend::TfmSendFax dialog(dm, QStringLiteral("E"));
        PaintCount paints(&dialog);
        dialog.show();
        if (!RunUntil([&] { return paints.paints > 0; }))
            return f;
        f.dialog = Ms(clock);
        dialog.hide();
        const QVariantList cover{QStringLiteral("T")}, background{QStringLiteral("F")}, out{QStringLiteral("S")};
        f.rawDialog = Best(3, [&] {
            const QSqlDatabase &db = dm.ODBCqdmx.db;
            const QString covers = QStringLiteral("select qdname from qdcover where qdfirst = ? order by qdname");
            return TimeRawStatement(db, covers, cover) + TimeRawStatement(db, covers, background)
                   + TimeRawStatement(db, QStringLiteral("select qdname from qdlines where qdout = ? order by qdname"), out)
                   + TimeRawStatement(db, QStringLiteral("select qdtype from qdtydocu order by qdtype"), {})
                   + TimeRawStatement(db, QStringLiteral("select qdtytime from qdtytime order by qdtytime"), {});
        });
    }
    {
        StallWatch stalls;
        QElapsedTimer clock;
        clock.start();
        qdsend::AddressTree tree(dm, qdsend::AddressTree::Flavour::Fax);
        PaintCount paints(tree.viewport());
        tree.Build();
        tree.resize(400, 600);
        tree.show();
        if (!RunUntil([&] { return paints.paints > 0; }))
            return f;
        f.usable = Ms(clock);
        RunUntil([] { return false; }, 200);   // settle

        QTreeWidgetItem *book = tree.topLevelItem(qdsend::AddressTree::PhonebookRoot);
        int before = paints.paints;
        clock.restart();
        book->setExpanded(true);
        if (!RunUntil([&] { return paints.paints > before; }))
            return f;
        f.openBook = Ms(clock);
        // The rest of the names come in pages while the window goes on answering.
        if (!RunUntil([&] { return !tree.ReadingNames(); }))
            return f;
        f.allNames = Ms(clock);
        f.contacts = book->childCount();

        // A contact in the middle of the tree.
        QTreeWidgetItem *contact = book->child(book->childCount() / 2);
        tree.scrollToItem(contact);
        RunUntil([] { return false; }, 100);
        before = paints.paints;
        clock.restart();
        contact->setExpanded(true);
        if (!RunUntil([&] { return paints.paints > before; }))
            return f;
        f.openContact = Ms(clock);
        f.longestStall = stalls.longest();
        f.rss = RssKb();

        QVariantList values;
        const QString namesSql = qdsend::PhonebookNamesStatement(dm, QString(), &values);
        f.rawNames = Best(3, [&] { return TimeRawStatement(dm.ODBCqdmx.db, namesSql, values); });
        QVariantList numberValues{contact->text(0)};
        numberValues += visible;
        f.rawNumbers = Best(3, [&] {
            return TimeRawStatement(dm.ODBCqdmx.db, numbersSql + condition + QStringLiteral(" order by B.qdindex"),
                                    numberValues);
        });
        // The tree's own reading of the root again, without paint, for the pure comparison.
        f.readBook = Best(3, [&] {
            tree.Build();
            QElapsedTimer t;
            t.start();
            tree.Load(tree.topLevelItem(qdsend::AddressTree::PhonebookRoot));
            RunUntil([&] { return !tree.ReadingNames(); });
            return Ms(t);
        });
        tree.hide();
    }
    f.ok = login.ui().prompts().size() == promptsBefore && f.contacts > 0;
    for (qsizetype i = promptsBefore; i < login.ui().prompts().size(); ++i)
        std::fprintf(stderr, "tree said: %s\n", qPrintable(login.ui().prompts().at(i).text));
    return f;
}

void Print(const char *backend, int contacts, const Figures &f)
{
    std::printf("  %s, %d contacts: send-fax dialog painted in %.1f ms (its combos' raw selects %.1f ms)\n", backend,
                contacts, f.dialog, f.rawDialog);
    std::printf("  %s, %d contacts: tree usable in %.1f ms; phonebook root opened, first contacts painted in %.1f ms, "
                "all %d read in %.1f ms (%.1f ms without paint) vs raw select %.1f ms (%.2fx); one contact opened in %.2f ms (painted) vs raw select %.2f ms; longest stall "
                "%.1f ms; resident %ld kB\n",
                backend, contacts, f.usable, f.openBook, f.contacts, f.allNames, f.readBook, f.rawNames,
                f.readBook / f.rawNames,
                f.openContact, f.rawNumbers, f.longestStall, f.rss);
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
    std::printf("  %s: at %d contacts the tree is usable in %.1f ms (%.2fx the time at %d) and opens the phonebook "
                "root in %.2fx its raw select (aim <= 1.5); resident memory %+ld kB\n",
                backend, LargeContacts, large.usable, large.usable / small.usable, SmallContacts,
                large.readBook / large.rawNames, large.rss - small.rss);
    std::fflush(stdout);
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    return PhonebookBenchMain(argc, argv, Run);
}
