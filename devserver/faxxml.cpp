/*
 * Writes and reads the XML of a fax export. The header, each fax element and the footer are built
 * as separate byte strings, so a caller can stream many faxes into one file. The reader takes back
 * each fax's known columns and its image path. Both sides use the names from historyColumns as
 * element names.
 */
#include "faxxml.h"

#include "history.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace qdserver {

namespace {

const QString Root = QStringLiteral("qdmx-fax-export");
const QString Fax = QStringLiteral("fax");
const QString Image = QStringLiteral("image");

} // namespace

QByteArray faxXmlHeader()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + Root.toUtf8() + " version=\"1\">\n";
}

QByteArray faxXmlFooter()
{
    return "</" + Root.toUtf8() + ">\n";
}

QByteArray faxXmlElement(const FaxRow &row, const QString &image)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    // A column missing from the row is written as an empty element, because an invalid QVariant
    // gives an empty string.
    w.writeStartElement(Fax);
    for (const QString &column : historyColumns())
        w.writeTextElement(column, row.values.value(column).toString());
    w.writeTextElement(Image, image);
    w.writeEndElement();
    // Indented one level under the root.
    QByteArray indented;
    // Two spaces are added to each line the writer produced, the closing tag included.
    for (const QByteArray &line : out.trimmed().split('\n'))
        indented += "  " + line + '\n';
    return indented;
}

bool readFaxXml(const QString &path, QList<XmlFax> &faxes, QString *error)
{
    faxes.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("file non leggibile");
        return false;
    }
    QXmlStreamReader r(&f);
    if (!r.readNextStartElement() || r.name() != Root) {
        *error = r.hasError() ? r.errorString() : QStringLiteral("non è un file di esportazione fax");
        return false;
    }
    while (r.readNextStartElement()) {
        if (r.name() != Fax) {
            r.skipCurrentElement();
            continue;
        }
        XmlFax fax;
        // Children that are neither a history column nor image are read and dropped, so extra
        // elements do not stop the load.
        while (r.readNextStartElement()) {
            const QString name = r.name().toString();
            const QString text = r.readElementText();
            if (name == Image)
                fax.image = text;
            else if (historyColumns().contains(name))
                fax.values.insert(name, text);
        }
        faxes << fax;
    }
    // The rest of the file must be well-formed too.
    while (!r.atEnd())
        r.readNext();
    // An error anywhere, even after the last fax, empties the list, so no partial set of faxes
    // comes back.
    if (r.hasError()) {
        *error = QStringLiteral("XML non valido (riga %1): %2").arg(r.lineNumber()).arg(r.errorString());
        faxes.clear();
        return false;
    }
    return true;
}

} // namespace qdserver
