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

// A progress stream read as the client's job window reads it.
struct Progress {
    bool counted = false;     // the first reply was one line with a number
    qint64 steps = 0;
    int advances = 0;         // OK replies announcing more, except the first
    int replies = 0;          // after the count
    QStringList stepLines;    // the lines of the replies that announce more, after the count
    WireReply last;
};

inline Progress readProgress(WireClient &c, const QString &command)
{
    Progress p;
    const WireReply first = c.command(command);
    bool number = false;
    p.steps = first.lines.value(0).toLongLong(&number);
    p.counted = first.ok && first.lines.size() == 1 && number;
    p.last = first;
    bool more = p.counted && first.continues;
    bool firstStep = true;
    while (more) {
        const WireReply r = c.readReply();
        if (!r.complete)
            break;
        ++p.replies;
        if (r.ok && r.continues) {
            if (!firstStep)
                ++p.advances;
            firstStep = false;
        }
        if (r.continues)
            p.stepLines << r.lines;
        more = r.continues;
        p.last = r;
    }
    return p;
}

} // namespace devservertest
