// What the report suites share: sample rows of the phonebook and of the distribution lists, and
// the text of a PDF file as poppler's pdftotext reads it.
#pragma once

#include "trpbook.h"
#include "trpdist.h"

#include <QDateTime>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace reporttest {

inline const QString Caption = QStringLiteral("QDMX - fax, SMS, mail & voice");
inline const QDateTime Printed{QDate(2025, 3, 12), QTime(9, 30)};

// Four contacts in name order, one of each scope and an accented one; numbers used for
// sending and not.
QList<qdreport::TrpBookRow> bookRows();
// `contacts` contacts of `numbers` numbers each, for reports of many pages.
QList<qdreport::TrpBookRow> manyBookRows(int contacts, int numbers);
// Three lists in name order with their members.
QList<qdreport::TrpDistRow> distRows();

// The pages of a PDF file as text (`pdftotext -layout`), one string per page; empty when the
// file cannot be read (the failure is reported as a warning).
QStringList pdfPages(const QString &path);
// The size of the PDF's first page in millimetres, rounded, as pdfinfo gives it; empty when it
// cannot be read.
QSize pdfPageSizeMm(const QString &path);
// The fonts of a PDF as pdffonts lists them.
QString pdfFonts(const QString &path);

} // namespace reporttest
