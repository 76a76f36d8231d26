// A workbook of one sheet written with libxlsxwriter: the titles on the sheet's second row in the
// header colour, then the rows in the data colour, dates and times with their formats. Rows are
// handed over as they come and go to disk in order, so a long list never sits whole in memory.
// It may run on any thread, one file per object.
#pragma once

#include "excelsheet.h"

#include <QByteArray>
#include <QString>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace qdfaxlist {

class XlsxFile
{
public:
    XlsxFile() = default;
    ~XlsxFile();
    XlsxFile(const XlsxFile &) = delete;
    XlsxFile &operator=(const XlsxFile &) = delete;

    // Starts the workbook at `path` with the titles of `columns`. False with error() on failure.
    bool open(const QString &path, const QList<SheetColumn> &columns);
    // The next data row. False with error() once anything failed.
    bool addRow(const SheetRow &row);
    // Writes the file. False with error() when it could not be written whole (a folder that
    // cannot be written, a full disk): then no file is left behind.
    bool close();

    QString error() const { return m_error; }

private:
    bool fail(const QString &what, int code);
    void discard();

    QString m_path;
    QByteArray m_tmpdir;    // the folder of the workbook's temporary files
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_header = nullptr;
    lxw_format *m_data = nullptr;
    lxw_format *m_date = nullptr;
    lxw_format *m_time = nullptr;
    int m_columns = 0;
    int m_row = 0;
    QString m_error;
};

} // namespace qdfaxlist
