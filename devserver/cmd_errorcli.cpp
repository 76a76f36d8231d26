// "qderrorcli": a notice from an administrator's client for the server's event log (for instance
// that faxes of a catalogue will now be deleted after some days).
#include "commands.h"
#include "eventlog.h"
#include "server.h"
#include "session.h"

namespace qdserver::handlers {

void qderrorcli(Session &s, const QString &args)
{
    QStringList v;
    qint64 level = 0;
    if (!administrator(s)) {
        s.ko(NotAdministrator);
        return;
    }
    if (!argsQQ(s, args, 3, v) || !argNumber(s, v[0], 0, 99, level))
        return;
    if (!s.server().eventLog().write(s.user().user, int(level), v[1], v[2])) {
        s.ko(QStringLiteral("registro eventi non scrivibile"));
        return;
    }
    s.ok();
}

} // namespace qdserver::handlers
