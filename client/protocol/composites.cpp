// Operations made of several commands and transfers: document groups and configuration files.
#include "qdmxconn.h"

#include "framing.h"
#include "tempfiles.h"

#include <QDir>
#include <QFile>

QString TQDMXConn::ConcatGroup(const QString &directory, const QStringList &groupList)
{
    SendCommand(QStringLiteral("qdgroupnew"));
    for (const QString &line : groupList) {
        if (line.trimmed().isEmpty())
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? line : line.left(eq);
        const QString type = eq < 0 ? QString() : line.mid(eq + 1);
        // A document that cannot be uploaded would silently be missing from the fax: stop here.
        if (!StoreFile(QDir(directory).filePath(name)))
            return {};
        SendCommand(QStringLiteral("qdgroupadd ") + type);
    }
    QString path;
    RetrieveFile(QStringLiteral("qdgroupcat "), QStringLiteral("tiff"), path);
    return path;
}

bool TQDMXConn::PutServerIni(const QStringList &list)
{
    if (!m_stream) {
        failReply(NotConnectedLine);
        return false;
    }
    const QString path = qdutil::MakeTempFile(QStringLiteral("qdmx"), QStringLiteral("putini"));
    QFile file(path);
    bool saved = !path.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (saved) {
        // The server's configuration file is a Windows text file: Windows-1252, CR LF line ends.
        for (const QString &line : list)
            saved = saved && file.write(qdframing::toWire(line) + "\r\n") >= 0;
        saved = file.flush() && saved;
        file.close();
    }
    const bool ok = saved ? storeThen(path, QStringLiteral("qdsrvputini")) : false;
    if (!saved)
        failReply(TempFileLine);
    if (!path.isEmpty())
        qdutil::DiscardTempFile(path);
    return ok;
}

QString TQDMXConn::GetUserIni(const QString &user)
{
    QString path;
    if (!RetrieveFile(qdframing::layoutQQ(QStringLiteral("qdgetuserini"), {user}),
                      QStringLiteral("ini"), path))
        path = qdutil::MakeTempFile(QStringLiteral("qdmx"), QStringLiteral("ini"));
    return path;
}
