// The XML files of a fax export. Each file holds whole faxes:
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <qdmx-fax-export version="1">
//     <fax>
//       <qdsto>123</qdsto> ... one element per column of the fax history, named as the column
//       <image>images/123.tif</image>   the image, relative to the file's folder (empty: none)
//     </fax>
//   </qdmx-fax-export>
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantHash>

namespace qdserver {

struct FaxRow;

QByteArray faxXmlHeader();
QByteArray faxXmlFooter();
// One fax element, indented to sit between the header and the footer.
QByteArray faxXmlElement(const FaxRow &row, const QString &image);

struct XmlFax {
    QVariantHash values;      // column -> text, the columns the element had
    QString image;
};

// The faxes of a file; false with *error when it is not a well-formed export file.
bool readFaxXml(const QString &path, QList<XmlFax> &faxes, QString *error);

} // namespace qdserver
