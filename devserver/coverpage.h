// The cover page of a fax and its background, made from the entries stored on the server: a page
// image ("TIF"), a cover description with fields filled per recipient ("XML"), or a PostScript
// drawing ("EPS", rasterised with Ghostscript).
//
// A CoverArt is prepared once per submission (the image fitted to the fax page, the fonts loaded)
// and then gives each recipient's page; preparing blocks (files, Ghostscript), so it runs on a
// worker, like the rendering.
#pragma once

#include "tiffpages.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

class QImage;

namespace qdserver {

class Spool;

// A bilevel page as a Format_Mono image (white at index 0, black at index 1).
QImage toImage(const BilevelPage &page);

// What the fields of a cover description show for one recipient.
struct CoverData {
    QString recipient;         // "Ext": the recipient's name
    QString attention;         // "Dest": "Alla C.A."
    QString department;        // "Branch"
    QString faxNumber;         // "FaxNum"
    QString sender;            // "From": the sender's full name
    QString senderDepartment;  // "FromBranch"
    QString object;            // "Object"
    QStringList comments;      // "Comment<n>": line n
    int pages = 0;             // "Pages": pages including the cover
    QDateTime when;            // "Time": the submission, dd/MM/yyyy HH:mm
};

// The text a field shows for the data, cut to the field's length ("Type" shows "Fax").
QString coverFieldText(const QString &fieldName, const CoverData &data, int length);

// The fax page: A4 at 204x196 dpi, 1728 pixels wide.
constexpr uint32_t FaxPageWidth = 1728;
constexpr uint32_t FaxPageLength = 2292;

class CoverArt {
public:
    CoverArt();
    ~CoverArt();
    CoverArt(const CoverArt &) = delete;
    CoverArt &operator=(const CoverArt &) = delete;

    // Reads a stored entry of the given type ("TIF", "XML", "EPS"). False with the reason in
    // *error when the file is missing, unreadable or past a limit.
    bool load(const Spool &spool, const QString &path, const QString &type, QString *error);

    // The page for one recipient: the image with the fields drawn.
    bool render(const CoverData &data, BilevelPage &out, QString *error) const;

    // Lays the image under a page, black wins: fitted to an A4 page of the page's width and
    // resolution, from the top left corner.
    void underlay(BilevelPage &page) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace qdserver
