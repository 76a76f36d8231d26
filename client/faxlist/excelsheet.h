// "Esporta MS-Excel" as data: which grid columns the workbook gets, their titles and widths, and
// the cells of one fax row. Row 2 holds the titles ("Modo", then every grid column in grid order
// except the kind picture column and the hidden seen state), rows from 3 the selected faxes. No
// widgets and no files here: the list window reads the rows, xlsxfile.h writes them.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

namespace qdfaxlist {

// A column of the grid as the user sees it.
struct GridColumnView {
    int index;          // grid column
    QString field;      // column of the list query; empty for the kind picture column
    QString title;      // the grid's title
    int widthPixels;    // the grid's width
};

// A column of the workbook.
struct SheetColumn {
    QString field;      // the list field it shows; "qdtysend" for "Modo"
    QString title;
    double width;       // in characters
};

struct SheetCell {
    enum class Kind { Empty, Text, Number, Date, Time };
    Kind kind = Kind::Empty;
    QString text;       // Text
    double number = 0;  // Number; Date and Time as the spreadsheet's day serial (1 = 1900-01-01)
};
using SheetRow = QList<SheetCell>;

// Fill colours, as 0xRRGGBB.
inline constexpr int ExcelHeaderColor = 0xA6CAF0;   // RGB 166, 202, 240
inline constexpr int ExcelDataColor = 0xC0DCC0;     // RGB 192, 220, 192
// Places in the sheet, counted from 0 (the titles are on the second row).
inline constexpr int ExcelHeaderRow = 1;
inline constexpr int ExcelFirstDataRow = 2;
// Widths: "Modo" 5 characters, every other column at least 10 and as wide as the grid shows it.
inline constexpr double ExcelModeWidth = 5;
inline constexpr double ExcelMinimumWidth = 10;
inline constexpr int ExcelPixelsPerCharacter = 7;
inline constexpr char ExcelDateFormat[] = "dd/mm/yyyy";
inline constexpr char ExcelTimeFormat[] = "hh:mm:ss";

// The workbook's columns for the grid's columns (in grid order).
QList<SheetColumn> excelColumns(const QList<GridColumnView> &grid);

// The cells of one fax, one per column of `columns`; `value` reads a field of the row.
SheetRow excelRow(const QList<SheetColumn> &columns, const std::function<QVariant(const QString &)> &value);

// The words of the first column and of the state column.
QString excelMode(const QString &qdtysend);
QString excelState(const QString &qdstat);

} // namespace qdfaxlist
