// Small helpers the reference server's tests share.
#pragma once

#include "wireclient.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace devservertest {

// The whole content of a file (empty when it cannot be read).
inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The change counter of the history tables, as "qdgetntrans" reports it; -1 on failure.
inline qint64 counter(WireClient &c)
{
    const WireReply r = c.command(QStringLiteral("qdgetntrans"));
    const QString line = r.lines.value(0);
    return r.ok && line.startsWith(QLatin1String("S ")) ? line.mid(2).toLongLong() : -1;
}

} // namespace devservertest
