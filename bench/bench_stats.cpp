// Statistics benchmark: the totals report ("Riepilogo") over a month of 1,000,000 faxes, as the
// administrator feels it — the real "Report" window (offscreen) logged in to the reference server,
// from its OK to the first page of the report preview painted with the event loop running, and
// the longest stall of the GUI thread meanwhile — against the totals' own statement, run raw
// through the same driver with the same values and every row read, in the same run.
//   bench_stats [rows=1000000] [sqlite|postgres|both]
#include "benchutil.h"
#include "benchwindow.h"
#include "historystats.h"
#include "phonebookgen.h"
#include "tfmreportpreview.h"
#include "tfmstathistory.h"

#include <QApplication>
#include <QDateEdit>
#include <QGraphicsView>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>

#include <cstdio>

using namespace qdbench;

namespace {

constexpr int Runs = 3;
constexpr int Users = 60;
const QDate First(2026, 11, 1);
const QDate Last(2026, 11, 30);
int Rows = 1000000;

// 60 users over five departments, and the history: every day of November 2026 alike, times
// spread over the day, a third received, a mix of states and kinds, one fax in twenty in the
// trash.
QStringList FillStatements(bool postgres)
{
    const QString user = postgres ? QStringLiteral("'stat' || lpad(cast(i % %1 as text), 2, '0')").arg(Users)
                                  : QStringLiteral("printf('stat%02d', i % %1)").arg(Users);
    const QString date = postgres ? QStringLiteral("to_char(date '%1' + (i % 30), 'YYYY-MM-DD')").arg(First.toString(Qt::ISODate))
                                  : QStringLiteral("date('%1', '+' || (i % 30) || ' days')").arg(First.toString(Qt::ISODate));
    const QString time = postgres ? QStringLiteral("lpad(cast(i / 30 % 24 as text), 2, '0') || ':' || lpad(cast(i % 60 as text), 2, '0') || ':00'")
                                  : QStringLiteral("printf('%02d:%02d:00', i / 30 % 24, i % 60)");
    QStringList statements;
    statements << QStringLiteral("insert into qdusers (qduser, qdpass, qdtype, qdgroup, qdname, qdemail, qdconf, "
                                 "qdrule, qdvacatok, qdvacation, qddeldeny, qdmoddeny, qdtydial) select %1, 'segreta', "
                                 "'U', case i % 5 when 0 then 'AMMINISTRAZIONE' when 1 then 'COMMERCIALE' when 2 then "
                                 "'TECNICO' when 3 then 'PRODUZIONE' else 'LOGISTICA' end, 'Utente ' || %1, '', '', "
                                 "'', 'F', '', 'F', 'F', ''")
                      .arg(user)
            + SeriesClause(postgres, 0, Users);
    statements << QStringLiteral("insert into qdhistory (qdsto, qddate, qdtime, qduser, qdfuser, qdext, qdtype, "
                                 "qdhandled, qdstat, qdtysend, qdqpag, qdqtpag, qdcovobj, qdfaxnum, qddatelast, "
                                 "qdtimelast) select i + 1, %1, %2, %3, %3, 'Cliente ' || (i % 5000), case when i % 3 "
                                 "= 0 then 'R' else 'S' end, case when i % 20 = 7 then 'C' else 'T' end, "
                                 "case when i % 1000 = 2 then 'Q' else substr('SRSAFS', 1 + i % 6, 1) end, substr('FFFMSF', 1 + i % 6, 1), 1 + i % 9, 1 + i "
                                 "% 9, 'Offerta ' || i, '051 ' || (100000 + i % 900000), %1, %2")
                      .arg(date, time, user)
            + SeriesClause(postgres, 0, Rows);
    statements << (postgres ? QStringLiteral("vacuum analyze") : QStringLiteral("analyze"));
    return statements;
}

struct Figures {
    bool ok = false;
    double painted = 1e30;     // ms, OK to the first page painted (best of the runs)
    double stall = 0;          // ms, the longest stall of the GUI thread in that run
    int pages = 0;
    double raw = 1e30;         // ms, the totals' statement raw (best of the runs)
};

// One "Riepilogo" from OK to the preview's first page painted; false when it never painted.
bool OkToFirstPage(BenchLogin &login, Figures &f)
{
    TDmDB &dm = login.dm();
    TfmStatHistory window(dm, QStringLiteral("qdhistory"));
    window.show();
    RunUntil([] { return false; }, 200);   // the choice lists loaded
    window.findChild<QRadioButton *>(QStringLiteral("rgTipo_1"))->click();
    if (window.DateTimePickerDa->date() != First || window.DateTimePickerA->date() != Last)
        return false;

    QElapsedTimer clock;
    StallWatch stalls;
    double painted = -1, stall = 0;
    int pages = 0;
    login.ui().expectExec(
        [&](QDialog &dialog) {
            auto &preview = static_cast<TfmReportPreview &>(dialog);
            auto *view = preview.pwPreview->findChild<QGraphicsView *>();
            PaintWatch paints(view->viewport(), nullptr, clock, [&] { return preview.pwPreview->pageCount() > 0; });
            preview.show();
            if (WaitUntil([&] { return paints.painted() >= 0; })) {
                painted = paints.painted();
                stall = stalls.longest();
                pages = int(preview.Document().pages.size());
            }
            return int(QDialog::Accepted);
        },
        QStringLiteral("TfmReportPreview"));
    stalls.restart();
    clock.start();
    window.bbOK->click();
    WaitUntil([&] { return painted >= 0; });
    if (painted < 0)
        return false;
    if (painted < f.painted) {
        f.painted = painted;
        f.stall = stall;
        f.pages = pages;
    }
    return true;
}

bool Run(const char *backend)
{
    qputenv("QDMX_TEST_BACKEND", backend);
    std::printf("== %s ==\n", backend);
    TestDatabase fixture(TestDatabase::Seed::Standard);
    QString error;
    QElapsedTimer fill;
    fill.start();
    if (!fixture.isValid() || !fixture.exec(FillStatements(fixture.isPostgres()), &error)) {
        std::fprintf(stderr, "%s: %s%s\n", backend, qPrintable(fixture.error()), qPrintable(error));
        return false;
    }
    std::printf("  %d history rows written in %.0f ms\n", Rows, Ms(fill));
    std::fflush(stdout);

    BenchLogin login(fixture, QStringLiteral("admin"));
    if (!login.ok())
        return false;
    login.ui().setNow(QDateTime(Last, QTime(18, 0)));
    const qsizetype promptsBefore = login.ui().prompts().size();

    qddb::HistorySelection selection;
    selection.who = login.dm().Scope();
    selection.from = First;
    selection.to = Last;
    const qddb::HistoryStatement totals = qddb::HistoryTotalsStatement(selection);

    // Raw and window alternately, so both see the same state of the caches.
    Figures f;
    f.ok = true;
    for (int run = 0; run < Runs && f.ok; ++run) {
        f.raw = std::min(f.raw, TimeRawStatement(login.dm().ODBCqdmx.db, totals.sql, totals.values));
        f.ok = OkToFirstPage(login, f);
    }
    for (qsizetype i = promptsBefore; i < login.ui().prompts().size(); ++i) {
        const ScriptedUi::Prompt &prompt = login.ui().prompts().at(i);
        if (prompt.kind != ScriptedUi::Kind::Exec) {
            std::fprintf(stderr, "window said: %s\n", qPrintable(prompt.text));
            f.ok = false;
        }
    }
    if (!f.ok) {
        std::fprintf(stderr, "%s: the preview did not paint\n", backend);
        return false;
    }
    std::printf("  %s, %d rows: \"Riepilogo\" OK to the first page painted %.1f ms (%d pages), longest stall "
                "%.1f ms; the totals' statement raw %.1f ms; ratio %.2fx (aim <= 1.5x)\n",
                backend, Rows, f.painted, f.pages, f.stall, f.raw, f.painted / f.raw);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    int first = 1;
    if (argc > 1 && QByteArray(argv[1]).toInt() > 0) {
        Rows = QByteArray(argv[1]).toInt();
        ++first;
    }
    char *rest[] = {argv[0], first < argc ? argv[first] : nullptr, nullptr};
    return PhonebookBenchMain(first < argc ? 2 : 1, rest, Run);
}
