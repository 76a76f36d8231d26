// Choosing the client update package from the lines of a package poll.
#include "qdmxconn.h"

TQDClientUpdate TQDMXConn::FindClientUpdate(const QStringList &pollReply)
{
    TQDClientUpdate update;
    // The first line says whether to ask; package lines follow from the second on.
    if (pollReply.size() < 2)
        return update;
    for (qsizetype i = 1; i < pollReply.size(); ++i) {
        const QStringList fields = pollReply[i].split(QLatin1Char(','));
        if (fields.size() != 6 || fields[0] != QLatin1String("T"))
            continue;
        bool okMajor = false, okMinor = false, okFix = false;
        const int major = fields[3].trimmed().toInt(&okMajor);
        const int minor = fields[4].trimmed().toInt(&okMinor);
        const int fix = fields[5].trimmed().toInt(&okFix);
        // A version that is not a number cannot be requested back: not a usable package line.
        if (!okMajor || !okMinor || !okFix)
            continue;
        update.found = true;
        update.askFirst = pollReply[0] == QLatin1String("ADMINISTRATOR");
        update.file = fields[1];
        update.os = fields[2];
        update.major = major;
        update.minor = minor;
        update.fix = fix;
        break;
    }
    return update;
}
