/*
 * Widget-free text helpers for update packages: decoding a descriptor and reading its four values,
 * building the package's path beside the descriptor, and splitting a line of the server's package
 * list.
 */
#include "serverpackagetext.h"

#include "qdutil.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>

namespace qdserverupdates {

ServerDescriptor ParseServerDescriptor(const QByteArray &text)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString decoded = utf8.decode(text);
    // A stateful decoder reports any invalid UTF-8 through hasError; the whole text is then
    // decoded again as Windows-1252, or as Latin-1 when that codec is not available.
    if (utf8.hasError()) {
        QStringDecoder ansi("windows-1252");
        decoded = ansi.isValid() ? ansi.decode(text) : QString::fromLatin1(text);
    }
    const QHash<QString, QString> values = qdutil::DescriptorValues(decoded);
    ServerDescriptor d;
    // Keys absent from the text give empty strings.
    d.file = values.value(QStringLiteral("FILE"));
    d.version = values.value(QStringLiteral("VERSION"));
    d.md5 = values.value(QStringLiteral("MD5"));
    d.dir = values.value(QStringLiteral("DIR"));
    return d;
}

QString ServerPackagePath(const QString &descriptorPath, const QString &file)
{
    if (!qdutil::IsBareFileName(file))
        return {};
    // Example: descriptor "/home/a/p.qus" with FILE "pkg.zip" gives "/home/a/pkg.zip".
    return QFileInfo(descriptorPath).absolutePath() + QLatin1Char('/') + file;
}

QString ServerPackageLine::shown() const
{
    return QString(state) + QStringLiteral("  ") + name + QStringLiteral("  ") + description;
}

ServerPackageLine SplitServerPackageLine(const QString &line)
{
    ServerPackageLine p;
    p.state = line.isEmpty() ? QChar() : line[0];
    const QString rest = line.mid(2);
    const qsizetype comma = rest.indexOf(QLatin1Char(','));
    p.name = comma < 0 ? rest : rest.left(comma);
    p.description = comma < 0 ? QString() : rest.mid(comma + 1);
    return p;
}

} // namespace qdserverupdates
