// Spreadsheet export benchmark: "Esporta MS-Excel" of 100,000 selected rows of the real fax list
// window (offscreen, its event loop running, logged in to the reference server over TCP) against
// libxlsxwriter writing the same cells, prepared in memory, with the same options and formats in
// the same run; the longest stall of the GUI thread while the export runs.
//   bench_xlsx [sqlite|postgres|both]
// PostgreSQL runs on the server of QDMX_TEST_PGPORT (and QDMX_TEST_PGHOST/USER/PASSWORD), like the
// tests; without it only SQLite runs.
#include "benchutil.h"
#include "benchwindow.h"
#include "excelsheet.h"
#include "faxlistmodel.h"
#include "phonebookgen.h"
#include "tfmlistfax.h"
#include "tfmlistfax_grid.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace qdbench;

namespace {

// Each side handles this many rows: the fixture inserts them, the window must show them all, and
// both exports write them.
constexpr int Faxes = 100000;
// Each figure is the best of this many runs.
constexpr int Runs = 3;

// The same cells as the window's workbook (the default columns), ready in memory.
struct Prepared {
    std::vector<std::string> external, faxNumber;
    std::vector<double> time;
};

// Builds the strings and times before any clock starts, so the libxlsxwriter figure covers only
// writing the workbook.
Prepared Prepare()
{
    Prepared p;
    for (int i = 1; i <= Faxes; ++i) {
        p.external.push_back("Cliente " + std::to_string(i));
        p.faxNumber.push_back("051 " + std::to_string(i));
        // Times are fractions of a day: hour i / 60 % 24, minute i % 60. For example, i = 61 gives
        // 3660 / 86400 ≈ 0.0424 (01:01).
        p.time.push_back(((i / 60 % 24) * 3600 + (i % 60) * 60) / 86400.0);
    }
    return p;
}

// Returns milliseconds, or 1e30 when workbook_close fails, so the std::min in Run never picks a
// failed run.
double RawRun(const Prepared &p, const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    QByteArray tmp = QFile::encodeName(QDir::tempPath());
    QElapsedTimer t;
    t.start();
    lxw_workbook_options options{};
    // In constant-memory mode, rows are streamed to files in tmpdir and must be written in
    // ascending order. The loop below writes them that way. tmp stays in scope until return, so
    // the pointer handed over stays valid through workbook_close.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmp.data();
    lxw_workbook *book = workbook_new_opt(name.constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    // Every data cell gets the data background. An empty or null number format leaves the format
    // without one, which is how the plain data format is made.
    auto fill = [book](const char *numberFormat) {
        lxw_format *f = workbook_add_format(book);
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, qdfaxlist::ExcelDataColor);
        if (numberFormat && *numberFormat)
            format_set_num_format(f, numberFormat);
        return f;
    };
    lxw_format *header = workbook_add_format(book);
    format_set_pattern(header, LXW_PATTERN_SOLID);
    format_set_bg_color(header, qdfaxlist::ExcelHeaderColor);
    lxw_format *data = fill("");
    lxw_format *date = fill(qdfaxlist::ExcelDateFormat);
    lxw_format *time = fill(qdfaxlist::ExcelTimeFormat);
    const char *titles[] = {"Modo", "Data", "Ora", "Proprietario", "Esterno", "Tipo", "St", "Identificativo Fax",
                            "Data sped.", "Ora sped.", "ID", "N.Pag."};
    // Column 0 gets width 5 and the rest width 10. Titles go on zero-based row 1, leaving row 0
    // empty, and data starts at row 2.
    for (int c = 0; c < 12; ++c) {
        worksheet_set_column(sheet, c, c, c == 0 ? 5 : 10, nullptr);
        worksheet_write_string(sheet, 1, c, titles[c], header);
    }
    // Spreadsheet serial date: days counted from 1899-12-30. Every row carries the same date.
    const double day = double(QDate(1899, 12, 30).daysTo(QDate(2026, 12, 1)));
    for (int i = 0; i < Faxes; ++i) {
        const lxw_row_t r = lxw_row_t(2 + i);
        worksheet_write_string(sheet, r, 0, "FAX", data);
        worksheet_write_number(sheet, r, 1, day, date);
        worksheet_write_number(sheet, r, 2, p.time[size_t(i)], time);
        worksheet_write_string(sheet, r, 3, "admin", data);
        worksheet_write_string(sheet, r, 4, p.external[size_t(i)].c_str(), data);
        worksheet_write_string(sheet, r, 5, "R", data);
        worksheet_write_string(sheet, r, 6, "OK", data);
        worksheet_write_string(sheet, r, 7, p.faxNumber[size_t(i)].c_str(), data);
        worksheet_write_blank(sheet, r, 8, data);
        worksheet_write_blank(sheet, r, 9, data);
        // IDs run from 1 to Faxes, matching the numbering in Prepare.
        worksheet_write_number(sheet, r, 10, i + 1, data);
        worksheet_write_number(sheet, r, 11, 1, data);
    }
    if (workbook_close(book) != LXW_NO_ERROR)
        return 1e30;
    return Ms(t);
}

// Runs one backend: fills Faxes rows, logs in as admin, opens the fax list, and times the window
// export against RawRun in alternating runs.
bool Run(const char *backend)
{
    qputenv("QDMX_TEST_BACKEND", backend);
    std::printf("== %s ==\n", backend);
    TestDatabase fixture(TestDatabase::Seed::Standard);
    if (!fixture.isValid() || !fixture.exec({ReceivedFaxesInsert(Faxes, fixture.isPostgres(), QStringLiteral("T"))})) {
        std::fprintf(stderr, "%s: %s\n", backend, qPrintable(fixture.error()));
        return false;
    }
    BenchLogin login(fixture, QStringLiteral("admin"));
    if (!login.ok())
        return false;
    TDmDB &dm = login.dm();
    QTemporaryDir folder;
    TfmListFax window(dm);
    window.SetExcelFolder(folder.path());
    window.resize(1000, 700);
    window.show();
    // Both conditions must hold: the model's count is known and at least Faxes rows are present.
    // Otherwise the backend is reported as failed.
    if (!RunUntil([&] { return window.Model()->isCountKnown() && window.Model()->rowCount() >= Faxes; }))
        return false;
    const Prepared prepared = Prepare();

    double raw = 1e30, action = 1e30, stall = 0;
    qint64 rawSize = 0, exportSize = 0;
    for (int run = 0; run < Runs; ++run) {
        const QString rawFile = folder.filePath(QStringLiteral("raw%1.xlsx").arg(run));
        raw = std::min(raw, RawRun(prepared, rawFile));
        // The size kept is that of the last run's file.
        rawSize = QFileInfo(rawFile).size();

        // The selection is made again before each export.
        window.Grid()->selectAll();
        // The clock advances one second per run, so each run writes its own file name. Run 1, for
        // example, expects "Fax 2026-12-17 10.00.01.xlsx".
        const QDateTime now(QDate(2026, 12, 17), QTime(10, 0, run));
        login.ui().setNow(now);
        const QString file = QDir(folder.path()).filePath(now.toString(QStringLiteral("'Fax 'yyyy-MM-dd hh.mm.ss'.xlsx'")));
        // The scripted UI answers yes to the export question and then expects the written file to
        // be opened.
        login.ui().expectQuestion(TfmListFax::ExcelQuestion, true).expectOpenWithDesktop(file);
        QAction *excel = window.findChild<QAction *>(QStringLiteral("miEsportaExcel"));
        StallWatch watch;
        QElapsedTimer t;
        t.start();
        // Only the trigger call itself is timed. processEvents then lets queued events run before
        // the longest stall is read.
        excel->trigger();
        action = std::min(action, Ms(t));
        QCoreApplication::processEvents();
        stall = std::max(stall, watch.longest());
        exportSize = QFileInfo(file).size();
        // The run fails when the workbook is missing or empty, or when a scripted prompt was left
        // pending.
        if (exportSize <= 0 || login.ui().pending() != 0) {
            std::fprintf(stderr, "the export wrote no workbook\n");
            return false;
        }
    }
    std::printf("  %s: %d selected rows exported in %.0f ms vs libxlsxwriter writing the same cells from memory "
                "%.0f ms (%.2fx, aim <= 2); longest stall of the GUI thread %.1f ms; files %lld / %lld bytes\n",
                backend, Faxes, action, raw, action / raw, stall, exportSize, rawSize);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // Argument handling and backend selection are left to PhonebookBenchMain, which calls Run.
    return PhonebookBenchMain(argc, argv, Run);
}
