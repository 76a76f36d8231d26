// The optional columns of the fax list: one row per column, which the list model (field and
// header), the grid (default width) and the column menus (item captions, module) all read. An
// entry's number, written with two digits, is the code under which the user's settings list the
// columns the user added to the list. None of them sorts the list or is drawn as a picture.
#pragma once

#include <QString>

#include <array>

namespace qdcore {

struct FaxColumn {
    int number;         // 0..17
    QString column;     // column of the fax history tables
    QString caption;    // header text in the list
    int width;          // default width in pixels
    QString addCaption;     // its item in the grid menu "Aggiungi colonna"
    QString removeCaption;  // its item in the grid menu "Elimina colonna"
    QString module;         // the server module the column needs; empty for none

    QString code() const { return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')); }
};

constexpr int FaxColumnCount = 18;

// The table, in number order (entry i has number i).
const std::array<FaxColumn, FaxColumnCount> &FaxColumns();

// The entry with the given two-digit code ("00".."17"); nullptr for any other text.
const FaxColumn *FindFaxColumn(const QString &code);

} // namespace qdcore
