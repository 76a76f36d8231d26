// Update package descriptors: the client packages' ".qud" (name=value lines naming the package
// file, which must stay in the descriptor's folder), the server packages' ".qus" and the lines of
// the server's package list.
#include "packagedescriptor.h"
#include "qdutil.h"
#include "scratchfile.h"
#include "serverpackagetext.h"

#include <QDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = QString::fromUtf8(bytes);
    qdutil::DescriptorValues(text);

    const QString folder = QString::fromStdString(fuzzscratch::folder().path());
    // A package file for descriptors to name.
    static const bool packageMade = (fuzzscratch::write("pkg.bin", data, 0), true);
    (void)packageMade;
    const qdupdates::PackageDescriptor client = qdupdates::ParsePackageDescriptor(text, folder);
    // A package always lies in the descriptor's own folder.
    if (!client.packagePath.isEmpty() && QFileInfo(client.packagePath).absolutePath() != QDir(folder).absolutePath())
        std::abort();

    const qdserverupdates::ServerDescriptor server = qdserverupdates::ParseServerDescriptor(bytes);
    const QString package = qdserverupdates::ServerPackagePath(folder + QStringLiteral("/p.qus"), server.file);
    if (!package.isEmpty() && QFileInfo(package).absolutePath() != QDir(folder).absolutePath())
        std::abort();
    for (const QString &line : text.split(QLatin1Char('\n')))
        qdserverupdates::SplitServerPackageLine(line).shown();
    return 0;
}
