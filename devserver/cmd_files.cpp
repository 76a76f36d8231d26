// Uploads, the users' configuration files and the per-connection document group.
#include "commands.h"
#include "postscript.h"
#include "server.h"
#include "session.h"
#include "tiffpages.h"

#include <QFile>

#include <memory>

#include <cstdio>

namespace qdserver::handlers {

namespace {

// Limit on the documents in one session's group; qdgroupadd checks it before taking the received
// file.
constexpr int MaxGroupDocuments = 200;

// The configuration of a user may be read and written by that user and by administrators, once
// the database (on a worker) knows the user; then next runs.
void withIniUser(Session &s, const QString &user, std::function<void(Session &)> next)
{
    // A user may name only himself, unless his account type is "A", which may name any user.
    if (user != s.user().user && s.user().type != QLatin1String("A")) {
        s.ko(QStringLiteral("configurazione di un altro utente non accessibile"));
        return;
    }
    // The worker lambda writes this flag and the completion lambda reads it; the shared pointer
    // keeps it alive between the two.
    auto known = std::make_shared<bool>(false);
    s.server().runDb(
        &s, [user, known](Database &db) { *known = db.user(user).has_value(); },
        [user, known, next = std::move(next)](Session *session) {
            // A null session means no one is left to answer, so nothing runs.
            if (!session)
                return;
            if (!*known) {
                session->ko(QStringLiteral("utente sconosciuto: ") + user.left(40));
                return;
            }
            next(*session);
        });
}

} // namespace

// Joins the inputs into one temporary TIFF on a render worker (skipPages goes to joinTiffs) and
// then streams it; failure is the answer when there is no temporary path or when the join reports
// no message of its own.
void downloadJoined(Session &s, const QStringList &inputs, int skipPages, const QString &failure)
{
    const QString out = s.server().spool().newTempPath(QStringLiteral("tif"));
    if (out.isEmpty()) {
        s.ko(failure);
        return;
    }
    auto error = std::make_shared<QString>();
    s.server().runJob(
        &s, JobKind::Render, [inputs, out, skipPages, error] { joinTiffs(inputs, out, skipPages, error.get()); },
        [out, error, failure](Session *session) {
            // The joined file is deleted whenever it will not be sent, either on an error or when
            // the session is gone; the join's own message is preferred over the generic failure
            // text.
            if (!session || !error->isEmpty()) {
                QFile::remove(out);
                if (session)
                    session->ko(error->isEmpty() ? failure : *error);
                return;
            }
            session->startDownload(out, true);
        });
}

void store(Session &s, const QString &args)
{
    qint64 size = 0;
    // The trimmed argument must pass isDecimal before conversion, so " 1024 " is read as an upload
    // of 1024 bytes.
    if (!isDecimal(args.trimmed())) {
        s.ko(QStringLiteral("dimensione non valida"));
        return;
    }
    size = args.trimmed().toLongLong();
    s.expectUpload(size);
}

void qdgetuserini(Session &s, const QString &args)
{
    QStringList v;
    if (!argsQQ(s, args, 1, v))
        return;
    // The user name is captured by value because v is gone by the time the database callback runs
    // next.
    withIniUser(s, v[0], [user = v[0]](Session &s) {
        const QString path = s.server().spool().userIniPath(user);
        if (!QFile::exists(path)) {
            s.ko(QStringLiteral("configurazione utente non presente"));
            return;
        }
        s.startDownload(path, false);
    });
}

void qdputuserini(Session &s, const QString &args)
{
    QStringList v;
    if (!argsQQ(s, args, 1, v))
        return;
    withIniUser(s, v[0], [user = v[0]](Session &s) {
        // An empty result means no file was received by an earlier upload.
        const QString stored = s.takeStored();
        if (stored.isEmpty()) {
            s.ko(QStringLiteral("nessun file ricevuto"));
            return;
        }
        const QString path = s.server().spool().userIniPath(user);
        // Replace in one step: readers see the old file or the new one, never half of it.
        if (::rename(QFile::encodeName(stored).constData(), QFile::encodeName(path).constData()) != 0) {
            QFile::remove(stored);
            s.ko(QStringLiteral("impossibile salvare la configurazione"));
            return;
        }
        s.ok();
    });
}

void qdgroupnew(Session &s, const QString &)
{
    // The next qdgroupadd then starts from an empty group.
    s.clearGroup();
    s.ok();
}

void qdgroupadd(Session &s, const QString &args)
{
    const QString type = args.trimmed().toLower();
    // The check is case-insensitive through toLower, so "TIF", "tiff" and "Ps" are accepted and
    // anything else is refused.
    const bool tiff = type == QLatin1String("tiff") || type == QLatin1String("tif");
    if (!tiff && type != QLatin1String("ps")) {
        s.ko(QStringLiteral("tipo documento non gestito: ") + args.trimmed().left(20));
        return;
    }
    if (s.group().size() >= MaxGroupDocuments) {
        s.ko(QStringLiteral("troppi documenti nel gruppo"));
        return;
    }
    const QString stored = s.takeStored();
    if (stored.isEmpty()) {
        s.ko(QStringLiteral("nessun file ricevuto"));
        return;
    }
    Server &srv = s.server();
    // Checking a TIFF reads the whole file; a PostScript document runs until its limits: both on a
    // worker, the conversion in the pool of its own.
    struct Result {
        QString document;
        QString error;
    };
    auto result = std::make_shared<Result>();
    // Only PostScript needs an output path, because an accepted TIFF upload becomes the group
    // document itself; an empty path for PostScript ends in the conversion-failed message.
    const QString out = tiff ? QString() : srv.spool().newTempPath(QStringLiteral("tif"));
    const Limits &l = srv.limits();
    const ConversionLimits limits{l.jobCpuSeconds, l.jobTimeoutMs, srv.options().maxUploadBytes};
    srv.runJob(
        &s, tiff ? JobKind::Render : JobKind::Convert,
        [result, stored, out, tiff, limits] {
            // A TIFF is accepted only when tiffInfo finds at least one page.
            if (tiff) {
                if (tiffInfo(stored).pages > 0)
                    result->document = stored;
                else
                    result->error = QStringLiteral("documento TIFF non leggibile");
                return;
            }
            if (!out.isEmpty() && renderPostScript(stored, out, limits, &result->error) && tiffInfo(out).pages > 0)
                result->document = out;
            else if (result->error.isEmpty())
                result->error = QStringLiteral("conversione PostScript fallita");
        },
        [result, stored, out](Session *session) {
            // Every file that did not become the document is deleted: on a PostScript success the
            // upload goes and out stays, and on a TIFF success the upload stays and out is empty.
            if (stored != result->document)
                QFile::remove(stored);
            if (!out.isEmpty() && out != result->document)
                QFile::remove(out);
            // With no session to hold the group, even the accepted document is deleted.
            if (!session) {
                QFile::remove(result->document);
                return;
            }
            if (result->document.isEmpty()) {
                session->ko(result->error);
                return;
            }
            // Documents are appended in arrival order, which is the order qdgroupcat joins them.
            session->group() << result->document;
            session->ok();
        });
}

void qdgroupcat(Session &s, const QString &)
{
    if (s.group().isEmpty()) {
        s.ko(QStringLiteral("gruppo documenti vuoto"));
        return;
    }
    // A skipPages of 0 joins every page of every document in the group.
    downloadJoined(s, s.group(), 0, QStringLiteral("impossibile unire il gruppo"));
}

} // namespace qdserver::handlers
