// The cover page put in front of a submitted fax: a page with the cover data, rendered from a
// small PostScript template.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace qdserver {

class Spool;

struct CoverData {
    QString coverName;
    QString recipient;         // "Destinatario"
    QString attention;         // "Alla C.A."
    QString department;        // "Reparto"
    QString faxNumber;
    QString sender;            // sender's full name
    QString senderDepartment;
    QString object;
    QStringList comments;
    int pages = 0;             // pages including the cover
    QDateTime when;
};

// Renders the cover into a one-page TIFF at tiffPath.
bool renderCover(const Spool &spool, const CoverData &data, const QString &tiffPath, QString *error);

} // namespace qdserver
