// "Esporta MS-Excel": the selected rows of the list, as the grid shows them, into a new workbook
// in the user's documents folder, which then opens with the desktop's spreadsheet program. The
// workbook stays there for the user (nothing deletes it at the end of the run).
//
// The rows are read page by page on the window's thread, in short slices between which the window
// repaints and shows its progress; they are formatted and written to disk on a thread of their
// own as they come, so a selection of any size never holds the window up for long.
#include "tfmlistfax.h"

#include "actionrun.h"
#include "excelsheet.h"
#include "faxlistmodel.h"
#include "tfmlistfax_grid.h"
#include "xlsxwriterthread.h"

#include "dmdb.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QStandardPaths>

using namespace qdfaxlist;

namespace {

// Rows handed to the writing thread at a time.
constexpr int RowsPerBatch = 256;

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
    XlsxWriterThread writer;
    bool ok = !path.isEmpty() && writer.start(path, columns);
    if (ok) {
        ActionRun run(PanelMess, actionProgress, m_dm.Conn);
        run.begin(ExcelWaitingText, int(rows.size()));
        QList<SheetRow> batch;
        batch.reserve(RowsPerBatch);
        for (int i = 0; i < rows.size(); ++i) {
            const int row = rows.at(i);
            batch.append(excelRow(columns, [&](const QString &field) { return m_model->value(row, field); }));
            if (batch.size() == RowsPerBatch || i + 1 == rows.size()) {
                writer.add(std::move(batch));
                batch = {};
                batch.reserve(RowsPerBatch);
            }
            run.progress(i + 1);
        }
        ok = writer.finish([&run, &rows] { run.progress(int(rows.size())); });
        run.end();
    }
    if (!ok) {
        if (!path.isEmpty())
            QFile::remove(path);
        qWarning("Esporta MS-Excel: %s", qPrintable(path.isEmpty() ? ExcelFolder() : writer.error()));
        ui.ShowMessage(this, ExcelErrorMessage);
        return;
    }
    if (!ui.OpenWithDesktop(path))
        ui.ShowMessage(this, ExcelNotOpenedMessage.arg(QDir::toNativeSeparators(path)));
}
