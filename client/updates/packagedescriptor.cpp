/*
 * Turns a ".qud" descriptor into a PackageDescriptor. Its name=value pairs give the version, key,
 * description and package name. The result is usable only when the version is above 0.0.0 and the
 * named file exists in the descriptor's folder. ReadPackageDescriptor reads the file as UTF-8 and
 * passes its folder along.
 */
#include "packagedescriptor.h"

#include "qdutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qdupdates {

namespace {

// A version number: a whole number not below 0, else 0.
int versionNumber(const QString &value)
{
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    return ok && n >= 0 ? n : 0;
}

} // namespace

PackageDescriptor ParsePackageDescriptor(const QString &text, const QString &folder)
{
    PackageDescriptor d;
    d.text = text;
    const QHash<QString, QString> values = qdutil::DescriptorValues(text);
    d.major = versionNumber(values.value(QStringLiteral("RELMAJ")));
    d.minor = versionNumber(values.value(QStringLiteral("RELMIN")));
    d.fix = versionNumber(values.value(QStringLiteral("RELFIX")));
    d.key = values.value(QStringLiteral("KEY")).trimmed();
    d.description = values.value(QStringLiteral("DESC")).trimmed();
    const QString file = values.value(QStringLiteral("FILENAME")).trimmed();
    // The version is packed as major*1000000+minor*1000+fix in 64 bits, so 2.3.4 gives 2003004; no
    // part is ever negative, so only 0.0.0 fails. Early returns keep the parsed fields but leave
    // usable false.
    if (qint64(d.major) * 1000000 + qint64(d.minor) * 1000 + d.fix <= 0 || !qdutil::IsBareFileName(file))
        return d;
    const QFileInfo package(QDir(folder).filePath(file));
    if (!package.isFile())
        return d;
    d.packagePath = package.absoluteFilePath();
    const QFileInfo signature(d.packagePath + QStringLiteral(".sig"));
    if (signature.isFile())
        d.signaturePath = signature.absoluteFilePath();
    d.usable = true;
    return d;
}

PackageDescriptor ReadPackageDescriptor(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return ParsePackageDescriptor(QString::fromUtf8(file.readAll()), QFileInfo(path).absolutePath());
}

} // namespace qdupdates
