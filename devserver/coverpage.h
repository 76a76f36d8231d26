// The cover page put in front of a submitted fax: a text page with the cover data.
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

struct BilevelPage;

// Renders the cover page.
bool renderCover(const Spool &spool, const CoverData &data, BilevelPage &page, QString *error);

} // namespace qdserver
