// Texts of the documents the server makes up: the demo faxes and the received faxes it injects.
#pragma once

#include "postscript.h"

#include <QDateTime>

namespace qdserver {

struct DemoDocument {
    QString file;            // file name in the spool's demo folder
    int coverPages;          // the first pages that are a cover page
    QList<TextPage> pages;
};

QList<DemoDocument> demoDocuments();

// A received fax: a short letter from the sender to the user.
QList<TextPage> inboundLetter(const QString &sender, const QString &number, const QString &user,
                              const QDateTime &when);

} // namespace qdserver
