// The entries of qdcover as the cover windows read them.
#pragma once

#include "connection.h"

#include <QList>
#include <QString>

namespace qdcover {

struct CoverRow {
    QString name;      // qdname
    QString first;     // qdfirst: "T" cover page, "F" background
    QString proc;      // qdproc: "T" with variables
    QString type;      // qdtype
};

// Every entry ordered by name; false with *error (the driver's text) on a database error.
bool LoadCoverRows(const qddb::QDDatabase &db, QList<CoverRow> &rows, QString *error);
// One entry; false when there is none or on a database error (then *error is set).
bool ReadCoverRow(const qddb::QDDatabase &db, const QString &name, CoverRow &row, QString *error);

// How the list shows a mark: "  X" for "T", three blanks otherwise.
QString MarkText(const QString &mark);

} // namespace qdcover
