// The XML files of a fax export, read back by the import.
#include "faxxml.h"
#include "scratchfile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = QString::fromStdString(fuzzscratch::write("faxes.xml", data, size));
    QList<qdserver::XmlFax> faxes;
    QString error;
    qdserver::readFaxXml(path, faxes, &error);
    return 0;
}
