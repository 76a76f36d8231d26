// "Esporta MS-Excel": the selected rows of the list, as the grid shows them, into a new workbook
// in the user's documents folder, which then opens with the desktop's spreadsheet program. The
// workbook stays there for the user (nothing deletes it at the end of the run).
//
// The rows are read and written on a thread of their own with a connection of their own; the
// window meanwhile repaints and shows the progress (user input waits until the export ends, as in
// every list action), so a selection of any size never holds the window up.
#include "tfmlistfax.h"

#include "actionrun.h"
#include "excelexport.h"
#include "excelsheet.h"
#include "faxlistmodel.h"
#include "tfmlistfax_grid.h"

#include "dmdb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QStandardPaths>

using namespace qdfaxlist;

namespace {

// The window's events run this often while the job runs (user input waits until it ends).
constexpr int WaitSliceMs = 10;

} // namespace

QString TfmListFax::ExcelFolder() const
{
    if (!m_excelFolder.isEmpty())
        return m_excelFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir().mkpath(documents))
        return documents;
    return QDir::homePath();
}

// A new file "Fax <date> <time>.xlsx" in the export folder, made here so that no other file is
// ever overwritten; empty when none can be made.
QString TfmListFax::newExcelFile() const
{
    const QDir folder(ExcelFolder());
    const QString stem = QStringLiteral("Fax ") + m_dm.Ui().Now().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"));
    for (int n = 1; n < 100; ++n) {
        const QString name = n == 1 ? stem : stem + QStringLiteral(" (%1)").arg(n);
        QFile file(folder.filePath(name + QStringLiteral(".xlsx")));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return file.fileName();
        if (!file.exists())
            break;   // the folder does not take files
    }
    return {};
}

void TfmListFax::exportExcel()
{
    QDUiServices &ui = m_dm.Ui();
    if (!ui.AskYesNo(this, ConfirmCaption, ExcelQuestion))
        return;
    // Only a selection is exported, never the current row alone.
    bool selection = false;
    const QList<int> rows = chosenRows(&selection);
    if (!selection || rows.isEmpty()) {
        ui.ShowMessage(this, ExcelNothingMessage);
        return;
    }

    // The columns as the grid shows them, in its order.
    QList<GridColumnView> grid;
    const QHeaderView *titles = xdbgFax->horizontalHeader();
    for (int visual = 0; visual < m_model->columnCount(); ++visual) {
        const int column = titles->logicalIndex(visual);
        grid.append({column, m_model->columnField(column),
                     m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
                     titles->isSectionHidden(column) ? 0 : titles->sectionSize(column)});
    }
    const QList<SheetColumn> columns = excelColumns(grid);

    const QString path = newExcelFile();
    bool ok = !path.isEmpty();
    QString error = ExcelFolder();
    if (ok) {
        ExcelExportJob job(m_dm.ODBCqdmxList.source, m_model->query(), rows, columns, path);
        ActionRun run(PanelMess, actionProgress, m_dm.Conn);
        run.begin(ExcelWaitingText, int(rows.size()));
        job.start();
        while (!job.wait(WaitSliceMs)) {
            run.progress(job.done());
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        run.end();
        ok = job.ok();
        error = job.error();
    }
    if (!ok) {
        if (!path.isEmpty())
            QFile::remove(path);
        qWarning("Esporta MS-Excel: %s", qPrintable(error));
        ui.ShowMessage(this, ExcelErrorMessage);
        return;
    }
    if (!ui.OpenWithDesktop(path))
        ui.ShowMessage(this, ExcelNotOpenedMessage.arg(QDir::toNativeSeparators(path)));
}
