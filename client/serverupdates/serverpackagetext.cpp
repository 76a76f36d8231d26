#include "serverpackagetext.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>

namespace qdserverupdates {

ServerDescriptor ParseServerDescriptor(const QByteArray &text)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString decoded = utf8.decode(text);
    if (utf8.hasError()) {
        QStringDecoder ansi("windows-1252");
        decoded = ansi.isValid() ? ansi.decode(text) : QString::fromLatin1(text);
    }
    ServerDescriptor d;
    bool seen[4] = {false, false, false, false};
    const QString keys[4] = {QStringLiteral("FILE"), QStringLiteral("VERSION"), QStringLiteral("MD5"),
                             QStringLiteral("DIR")};
    QString *values[4] = {&d.file, &d.version, &d.md5, &d.dir};
    for (QString line : decoded.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        for (int i = 0; i < 4; ++i) {
            if (!seen[i] && key.compare(keys[i], Qt::CaseInsensitive) == 0) {
                *values[i] = line.mid(eq + 1);
                seen[i] = true;
            }
        }
    }
    return d;
}

QString ServerPackagePath(const QString &descriptorPath, const QString &file)
{
    if (file.isEmpty() || file == QLatin1String(".") || file == QLatin1String("..")
        || file.contains(QLatin1Char('/')) || file.contains(QLatin1Char('\\')))
        return {};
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
