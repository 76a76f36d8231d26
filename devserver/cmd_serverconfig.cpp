// The server's configuration file: "qdsrvgetini" answers its lines, "qdsrvputini" replaces it
// with the file of the last "store" once that file is found sound. Administrators only.
#include "commands.h"
#include "eventlog.h"
#include "server.h"
#include "serverconfig.h"
#include "session.h"

#include <QFile>

namespace qdserver::handlers {

void qdsrvgetini(Session &s, const QString &)
{
    if (!administrator(s)) {
        s.ko(NotAdministrator);
        return;
    }
    answerFromDb(s, [path = s.server().spool().configPath()](Database &) {
        Answer a;
        a.ok = readServerConfig(path, &a.lines);
        if (!a.ok)
            a.lines = {QStringLiteral("file di configurazione del server non leggibile")};
        return a;
    });
}

void qdsrvputini(Session &s, const QString &)
{
    const TakenUpload upload(s);
    if (!administrator(s)) {
        upload.refuse(s, NotAdministrator);
        return;
    }
    if (upload.path.isEmpty()) {
        s.ko(QStringLiteral("nessun file ricevuto"));
        return;
    }
    answerFromDb(s, [upload, path = s.server().spool().configPath(), user = s.user().user,
                     &log = s.server().eventLog()](Database &) {
        QFile file(upload.path);
        if (!file.open(QIODevice::ReadOnly))
            return upload.refusal(QStringLiteral("file ricevuto non leggibile"));
        // One byte more than the limit is enough to tell a file that is too large.
        const QByteArray bytes = file.read(MaxServerConfigBytes + 1);
        file.close();
        if (const QString fault = checkServerConfig(bytes); !fault.isEmpty())
            return upload.refusal(QStringLiteral("configurazione rifiutata: ") + fault);
        QString error;
        if (!replaceServerConfig(path, bytes, &error)) {
            qWarning("cannot replace %s: %s", qPrintable(path), qPrintable(error));
            return upload.refusal(QStringLiteral("impossibile salvare la configurazione del server"));
        }
        QFile::remove(upload.path);
        log.write(user, 1, QStringLiteral("qdsrvputini"),
                  QStringLiteral("configurazione del server sostituita (%1 byte)").arg(bytes.size()));
        return Answer::yes();
    });
}

} // namespace qdserver::handlers
