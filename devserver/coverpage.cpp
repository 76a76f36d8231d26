#include "coverpage.h"

#include "textpages.h"
#include "tiffpages.h"

namespace qdserver {

bool renderCover(const Spool &spool, const CoverData &d, BilevelPage &out, QString *error)
{
    TextPage page;
    page.heading = QStringLiteral("FAX");
    page.lines << QString()
               << QStringLiteral("Destinatario:    ") + d.recipient
               << QStringLiteral("Alla C.A.:       ") + d.attention
               << QStringLiteral("Reparto:         ") + d.department
               << QStringLiteral("Numero fax:      ") + d.faxNumber
               << QString()
               << QStringLiteral("Mittente:        ") + d.sender
               << QStringLiteral("Reparto mitt.:   ") + d.senderDepartment
               << QStringLiteral("Data e ora:      ") + d.when.toString(QStringLiteral("dd/MM/yyyy HH:mm"))
               << QStringLiteral("Pagine:          ") + QString::number(d.pages)
               << QString()
               << QStringLiteral("Oggetto:         ") + d.object
               << QString()
               << QStringLiteral("Commento:");
    for (const QString &c : d.comments)
        page.lines << QStringLiteral("    ") + c;
    page.lines << QString() << QStringLiteral("(copertina \"%1\")").arg(d.coverName);

    std::vector<BilevelPage> pages;
    if (!paintTextPages(spool, {page}, pages, error) || pages.empty())
        return false;
    out = std::move(pages.front());
    return true;
}

} // namespace qdserver
