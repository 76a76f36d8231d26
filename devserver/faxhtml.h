// The pieces of an HTML export: the folder of a fax by its date, the pages wrapped in a
// template, and the fax images as PNG pages and as a PDF document.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace qdserver {

QString htmlEscape(const QString &text);

// The structure formats: "Y/M/D", "Y/MD", "YM/D", "YMD", "Y/M", "YM", "Y".
bool validHtmlLayout(const QString &format);
// The folder of a fax of that date under the format, e.g. "2024/03/05" for "Y/M/D";
// "senza-data" for a fax without a valid date.
QString htmlLayoutFolder(const QString &format, const QDate &date);

// The template with {{title}} (escaped here) and {{body}} (HTML as given) filled in.
QString fillHtmlTemplate(const QString &templateText, const QString &title, const QString &body);

// Writes a text file whole (a temporary file renamed at the end). False on failure.
bool writeWholeText(const QString &path, const QString &text);

// Writes each page of the TIFF as <folder>/<base>-<n>.png (n from 1), with square pixels; the
// file names in *files. False with *error on an unreadable image or a write failure.
bool writePngPages(const QString &tiff, const QString &folder, const QString &base, QStringList *files,
                   QString *error);
// Writes the TIFF's pages as a PDF document, one page each at the image's size.
bool writePdf(const QString &tiff, const QString &pdf, QString *error);

} // namespace qdserver
