/*
 * Writes one-sheet .xlsx files through libxlsxwriter. open() creates the workbook, sets the column
 * widths and writes the titles. addRow() appends rows one after the other, and close() writes the
 * file. Any failure is kept in m_error: later addRow() calls refuse, and close() or the destructor
 * closes the workbook and removes its file.
 */
#include "xlsxfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

namespace qdfaxlist {

namespace {

// Each call adds a new format owned by the workbook: a solid fill in `color`, with `numberFormat`
// when one is given.
lxw_format *filled(lxw_workbook *book, int color, const char *numberFormat = nullptr)
{
    lxw_format *format = workbook_add_format(book);
    format_set_pattern(format, LXW_PATTERN_SOLID);
    format_set_bg_color(format, lxw_color_t(color));
    if (numberFormat)
        format_set_num_format(format, numberFormat);
    return format;
}

} // namespace

XlsxFile::~XlsxFile()
{
    discard();
}

bool XlsxFile::fail(const QString &what, int code)
{
    m_error = what + QStringLiteral(": ") + QString::fromUtf8(lxw_strerror(lxw_error(code)));
    return false;
}

void XlsxFile::discard()
{
    if (!m_book)
        return;
    // Closing is the only way to free the workbook; the file it may leave is removed.
    workbook_close(m_book);
    m_book = nullptr;
    QFile::remove(m_path);
}

bool XlsxFile::open(const QString &path, const QList<SheetColumn> &columns)
{
    // An unfinished workbook from an earlier open() is dropped here and its file removed.
    discard();
    m_error.clear();
    m_path = path;
    m_row = ExcelFirstDataRow;
    m_columns = int(columns.size());
    // The file is written only at close(); a folder that cannot take it is known now.
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (!folder.isDir() || !folder.isWritable()) {
        m_error = QStringLiteral("cartella non scrivibile: ") + folder.filePath();
        return false;
    }
    // Rows go to a temporary file as they come (in order), not into memory.
    m_tmpdir = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options options{};
    // In constant-memory mode a row goes to the temporary file once a later row starts, so rows
    // must be written in order, as addRow() does.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = m_tmpdir.data();
    m_book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!m_book) {
        m_error = QStringLiteral("impossibile creare ") + path;
        return false;
    }
    m_sheet = workbook_add_worksheet(m_book, nullptr);
    m_header = filled(m_book, ExcelHeaderColor);
    m_data = filled(m_book, ExcelDataColor);
    m_date = filled(m_book, ExcelDataColor, ExcelDateFormat);
    m_time = filled(m_book, ExcelDataColor, ExcelTimeFormat);
    // After a failure from here on, m_book stays set along with m_error, so addRow() refuses and
    // close() or the destructor discards the file.
    if (!m_sheet)
        return fail(QStringLiteral("foglio"), LXW_ERROR_MEMORY_MALLOC_FAILED);
    for (int c = 0; c < m_columns; ++c) {
        if (const lxw_error e = worksheet_set_column(m_sheet, lxw_col_t(c), lxw_col_t(c), columns.at(c).width, nullptr))
            return fail(QStringLiteral("colonna"), e);
    }
    for (int c = 0; c < m_columns; ++c) {
        const QByteArray title = columns.at(c).title.toUtf8();
        if (const lxw_error e = worksheet_write_string(m_sheet, ExcelHeaderRow, lxw_col_t(c), title.constData(), m_header))
            return fail(QStringLiteral("intestazione"), e);
    }
    return true;
}

bool XlsxFile::addRow(const SheetRow &row)
{
    if (!m_book || !m_error.isEmpty())
        return false;
    // Sheet rows run from 0 to LXW_ROW_MAX - 1; a row past that is refused before anything is
    // written.
    if (m_row > int(LXW_ROW_MAX) - 1) {
        m_error = QStringLiteral("troppe righe per un foglio");
        return false;
    }
    const lxw_row_t r = lxw_row_t(m_row);
    for (int c = 0; c < m_columns; ++c) {
        // A row shorter than the titles gets blank cells in the data colour up to the last column;
        // cells beyond the last title are ignored.
        const SheetCell cell = c < row.size() ? row.at(c) : SheetCell();
        lxw_error e = LXW_NO_ERROR;
        switch (cell.kind) {
        case SheetCell::Kind::Empty:
            e = worksheet_write_blank(m_sheet, r, lxw_col_t(c), m_data);
            break;
        case SheetCell::Kind::Text: {
            const QByteArray text = cell.text.toUtf8();
            e = worksheet_write_string(m_sheet, r, lxw_col_t(c), text.constData(), m_data);
            break;
        }
        case SheetCell::Kind::Number:
            e = worksheet_write_number(m_sheet, r, lxw_col_t(c), cell.number, m_data);
            break;
        // Dates and times are numbers that the sheet shows through the date or time format.
        case SheetCell::Kind::Date:
            e = worksheet_write_number(m_sheet, r, lxw_col_t(c), cell.number, m_date);
            break;
        case SheetCell::Kind::Time:
            e = worksheet_write_number(m_sheet, r, lxw_col_t(c), cell.number, m_time);
            break;
        }
        if (e != LXW_NO_ERROR)
            return fail(QStringLiteral("riga %1").arg(m_row + 1), e);
    }
    ++m_row;
    return true;
}

bool XlsxFile::close()
{
    if (!m_book)
        return false;
    if (!m_error.isEmpty()) {
        discard();
        return false;
    }
    // After workbook_close the pointer is not used again. A partly written file is removed, and
    // the error names the path.
    const lxw_error e = workbook_close(m_book);
    m_book = nullptr;
    if (e != LXW_NO_ERROR) {
        QFile::remove(m_path);
        return fail(m_path, e);
    }
    return true;
}

} // namespace qdfaxlist
