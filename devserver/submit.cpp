// "sfstart" and "smsstart": checks the collected submission and turns it into one queued history
// row per recipient (state "Q"), each with its own document in the spool, then hands the rows to
// the simulated line. The submission is forgotten afterwards, whatever the outcome.
//
// The work leaves the event loop: the checks that need the database and the fax ids on a database
// worker, the documents on a render worker, the rows on a database worker again; the session
// reads nothing more meanwhile, and the client hears OK only once the rows are committed.
#include "commands.h"
#include "coverpage.h"
#include "server.h"
#include "session.h"
#include "spool.h"
#include "tiffpages.h"

#include <QFile>
#include <QSqlQuery>
#include <QVariant>

#include <functional>
#include <memory>

namespace qdserver::handlers {

namespace {

constexpr int MaxSmsLength = 160;

struct Prepared {
    qint64 sto = 0;
    QVariantHash values;
    QStringList files;      // spool files written for this row
};

// The phonebook contact of a recipient taken from the phonebook ('' when none).
QString contactName(Database &db, qint64 index)
{
    if (index <= 0)
        return {};
    QSqlQuery q(db.db());
    q.prepare(QStringLiteral("select qdname from qdbookrow where qdindex = :i"));
    q.bindValue(QStringLiteral(":i"), index);
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

// The file type of a stored cover ('T') or background ('F'); empty when there is none.
QString storedCoverType(Database &db, const QString &name, const QString &first)
{
    QSqlQuery q(db.db());
    q.prepare(QStringLiteral("select qdtype from qdcover where qdname = :n and qdfirst = :f"));
    q.bindValue(QStringLiteral(":n"), name);
    q.bindValue(QStringLiteral(":f"), first);
    return q.exec() && q.next() ? q.value(0).toString().trimmed() : QString();
}

// The name of a department, its code when it has none.
QString departmentName(Database &db, const QString &group)
{
    QSqlQuery q(db.db());
    q.prepare(QStringLiteral("select qddesc from qdgroups where qdgroup = :g"));
    q.bindValue(QStringLiteral(":g"), group);
    const QString name = q.exec() && q.next() ? q.value(0).toString().trimmed() : QString();
    return name.isEmpty() ? group : name;
}

// A stored cover or background made ready for a submission; false with the reason in problems.
bool loadCoverArt(const Spool &spool, const QString &name, const QString &type, const QString &what,
                  std::unique_ptr<CoverArt> &art, QStringList &problems)
{
    art = std::make_unique<CoverArt>();
    QString error;
    if (art->load(spool, spool.coverPath(name, type), type, &error))
        return true;
    problems << QStringLiteral("%1 \"%2\": %3").arg(what, name, error);
    art.reset();
    return false;
}

// A submission on its way to the history, away from its session: a copy of what the session
// collected (its files stay the session's) and of the user, and what becomes of it. Each step
// runs on a worker; the session waits meanwhile.
struct Outgoing {
    Submission sub;
    UserInfo user;
    QString kind;              // "F" fax, "S" SMS
    QString comment;           // qdcovcmm
    QDateTime when = QDateTime::currentDateTime();   // the submission, as rows and covers show it
    QString coverType, backgroundType;
    QString senderDepartment;
    QList<Prepared> rows;
    QStringList problems;      // why it is refused
    bool committed = false;

    // The checks that need the database (a fax's cover and background), then a fax id and the
    // values of each row.
    void prepare(Database &db)
    {
        const bool fax = kind == QLatin1String("F");
        if (fax && !sub.cover.isEmpty()
            && (coverType = storedCoverType(db, sub.cover, QStringLiteral("T"))).isEmpty())
            problems << QStringLiteral("copertina sconosciuta: ") + sub.cover;
        if (fax && !sub.background.isEmpty()
            && (backgroundType = storedCoverType(db, sub.background, QStringLiteral("F"))).isEmpty())
            problems << QStringLiteral("sfondo sconosciuto: ") + sub.background;
        if (fax && !sub.cover.isEmpty())
            senderDepartment = departmentName(db, user.group);
        if (!problems.isEmpty())
            return;
        // Fax ids are taken before the files are written, so the spool names are final; ids lost
        // to a failed submission are simply never used.
        const qint64 first = db.reserveFaxIds(int(sub.recipients.size()));
        if (first <= 0) {
            problems << QStringLiteral("errore del database");
            return;
        }
        for (const Recipient &r : std::as_const(sub.recipients)) {
            Prepared p;
            p.sto = first + rows.size();
            p.values = values(db, r);
            rows << p;
        }
    }

    QVariantHash values(Database &db, const Recipient &r) const
    {
        const QDateTime &now = when;
        QString external = r.name;
        if (external.isEmpty())
            external = contactName(db, r.index);
        if (external.isEmpty())
            external = r.attention.isEmpty() ? r.number : r.attention;
        return {{QStringLiteral("qddate"), storedDate(now)},
                {QStringLiteral("qdtime"), storedTime(now)},
                {QStringLiteral("qduser"), user.user},
                {QStringLiteral("qdfuser"), user.user},
                {QStringLiteral("qdext"), external},
                {QStringLiteral("qdtype"), QStringLiteral("S")},
                {QStringLiteral("qdhandled"), QStringLiteral("T")},
                {QStringLiteral("qdstat"), QStringLiteral("Q")},
                {QStringLiteral("qdtysend"), kind},
                {QStringLiteral("qdcovfrm"), user.fullName},
                {QStringLiteral("qdcovobj"), sub.object},
                {QStringLiteral("qdcovbrc"), r.department},
                {QStringLiteral("qdcovdst"), r.attention},
                {QStringLiteral("qdcovcmm"), comment},
                {QStringLiteral("qdfaxnum"), r.number},
                {QStringLiteral("qdcron"), sub.priority},
                {QStringLiteral("qdline"), sub.line},
                {QStringLiteral("qdqstat"), QStringLiteral("In coda")},
                {QStringLiteral("qdtydocu"), sub.docType},
                {QStringLiteral("qdtytime"), sub.timeType},
                {QStringLiteral("qdqdialmax"), sub.dials},
                {QStringLiteral("qdqtriesmax"), sub.tries}};
    }

    // The documents of a fax: per recipient its cover page in front of the document (or the
    // document alone), the background under every page, and its voice message, in the spool
    // under its fax id. The cover and background are read once; the pages are made one
    // recipient at a time.
    void build(const Spool &spool)
    {
        TiffInfo doc;
        if (!sub.faxFile.isEmpty()) {
            doc = tiffInfo(sub.faxFile);
            if (doc.pages == 0) {
                problems << QStringLiteral("documento non leggibile (TIFF atteso)");
                return;
            }
        }
        std::unique_ptr<CoverArt> cover, background;
        if (!sub.cover.isEmpty() && !loadCoverArt(spool, sub.cover, coverType, QStringLiteral("copertina"), cover, problems))
            return;
        if (!sub.background.isEmpty()
            && !loadCoverArt(spool, sub.background, backgroundType, QStringLiteral("sfondo"), background, problems))
            return;
        std::function<void(BilevelPage &)> underlay;
        if (background)
            underlay = [&background](BilevelPage &page) { background->underlay(page); };
        const int coverPages = cover ? 1 : 0;
        QString error;
        // The document's pages as every recipient gets them (the background laid under them),
        // made once: each recipient's file then takes them as they are stored.
        QString bodyFile;
        std::vector<EncodedPage> body;
        // A document already stored as this server stores pages goes as it is under a cover.
        if (!sub.faxFile.isEmpty() && cover && !background && !readEncodedPages(sub.faxFile, body))
            body.clear();
        if (!sub.faxFile.isEmpty() && (cover || background) && body.empty()) {
            bodyFile = spool.newTempPath(QStringLiteral(".tif"));
            if (bodyFile.isEmpty() || !joinTiffs({sub.faxFile}, bodyFile, 0, &error, {}, underlay)
                || (cover && !readEncodedPages(bodyFile, body))) {
                if (error.isEmpty())
                    error = QStringLiteral("impossibile preparare il documento");
            }
        }
        for (int i = 0; i < rows.size() && error.isEmpty(); ++i) {
            Prepared &p = rows[i];
            const QString target = spool.faxPath(p.sto);
            p.files << target;
            bool ok = true;
            if (cover) {
                std::vector<BilevelPage> first(1);
                ok = cover->render(coverData(sub.recipients[i], p, doc.pages + coverPages), first.front(), &error);
                if (ok && background)
                    background->underlay(first.front());
                ok = ok && (sub.faxFile.isEmpty() ? writeBilevelTiff(target, first, &error)
                                                  : writeTiffWithEncoded(target, first, body, &error));
            } else {
                ok = linkOrCopy(bodyFile.isEmpty() ? sub.faxFile : bodyFile, target);
            }
            if (ok && !sub.voiceFile.isEmpty()) {
                const QString voicePath = spool.voicePath(p.sto);
                ok = linkOrCopy(sub.voiceFile, voicePath);
                p.files << voicePath;
                p.values.insert(QStringLiteral("qdvoicepath"), voicePath);
            }
            if (!ok) {
                if (error.isEmpty())
                    error = QStringLiteral("impossibile preparare il documento");
                break;
            }
            const TiffInfo built = tiffInfo(target);
            p.values.insert(QStringLiteral("qdspool"), target);
            p.values.insert(QStringLiteral("qdqpag"), built.pages);
            p.values.insert(QStringLiteral("qdcovnp"), coverPages);
            p.values.insert(QStringLiteral("qdqplength"), built.length);
            p.values.insert(QStringLiteral("qdqpwidth"), built.width);
            p.values.insert(QStringLiteral("qdqpres"), built.xres);
        }
        if (!bodyFile.isEmpty())
            QFile::remove(bodyFile);
        if (!error.isEmpty()) {
            problems << error;
            removeFiles();
        }
    }

    CoverData coverData(const Recipient &r, const Prepared &p, int pages) const
    {
        CoverData c;
        c.recipient = p.values.value(QStringLiteral("qdext")).toString();
        c.attention = r.attention;
        c.department = r.department;
        c.faxNumber = r.number;
        c.sender = user.fullName;
        c.senderDepartment = senderDepartment;
        c.object = sub.object;
        c.comments = sub.comments;
        c.pages = pages;
        c.when = when;
        return c;
    }

    // The rows in one transaction (one move of the change counter).
    void commit(Database &db)
    {
        History history(db);
        Transaction t(db);
        bool ok = t.ok();
        for (Prepared &p : rows) {
            if (!ok)
                break;
            p.values.insert(QStringLiteral("qdsto"), p.sto);
            ok = history.insert(QStringLiteral("qdhistory"), p.values);
            // A requested time is kept with the row, for a server that restarts before it comes.
            if (ok && sub.requested.isValid() && sub.requested > QDateTime::currentDateTime())
                ok = db.setDeferred(p.sto, sub.requested);
        }
        committed = ok && db.bumpCounter() && t.commit();
        if (!committed) {
            qWarning("submission: %s", qPrintable(db.lastError()));
            problems << QStringLiteral("errore del database");
            removeFiles();
        }
    }

    void removeFiles()
    {
        for (const Prepared &p : std::as_const(rows))
            for (const QString &f : p.files)
                QFile::remove(f);
    }
};

void refuse(Session &s, const QStringList &reasons)
{
    s.submission().clear();
    s.reply(false, QStringList{QStringLiteral("invio rifiutato:")} + reasons);
}

// The end of a submission, back on the event loop: committed rows go to the line (whether or not
// their client is still there), the rest is cleaned up, and the client hears the outcome.
void finish(Server &srv, Session *session, Outgoing &job)
{
    if (job.committed) {
        for (const Prepared &p : std::as_const(job.rows))
            srv.line().schedule(p.sto, job.sub.requested);
    } else {
        job.removeFiles();
    }
    if (!session)
        return;
    if (!job.committed) {
        refuse(*session, job.problems);
        return;
    }
    session->submission().clear();
    session->ok((job.kind == QLatin1String("F") ? QStringLiteral("fax accodato per %1 destinatari")
                                                : QStringLiteral("SMS accodato per %1 destinatari"))
                    .arg(job.rows.size()));
}

// What both kinds of submission check about their recipients.
QStringList recipientProblems(const Submission &sub, bool sms)
{
    QStringList problems;
    if (sub.recipients.isEmpty())
        problems << QStringLiteral("nessun destinatario");
    for (int i = 0; i < sub.recipients.size(); ++i)
        if (sub.recipients[i].number.isEmpty())
            problems << QStringLiteral("destinatario %1 senza numero").arg(i + 1);
        else if (sms && !validSmsNumber(sub.recipients[i].number))
            problems << QStringLiteral("destinatario %1: numero SMS non valido").arg(i + 1);
    return problems;
}

std::shared_ptr<Outgoing> outgoing(Session &s, const QString &kind, const QString &comment)
{
    auto job = std::make_shared<Outgoing>();
    job->sub = s.submission();
    job->user = s.user();
    job->kind = kind;
    job->comment = comment;
    return job;
}

} // namespace

void sfstart(Session &s, const QString &)
{
    const Submission &sub = s.submission();
    Server &srv = s.server();
    QStringList problems = sub.errors + recipientProblems(sub, false);
    if (sub.cover.isEmpty() && srv.options().modules.contains(QLatin1String("COO")))
        problems << QStringLiteral("copertina obbligatoria");
    if (sub.faxFile.isEmpty() && sub.cover.isEmpty())
        problems << QStringLiteral("nessun documento e nessuna copertina");
    if (!problems.isEmpty()) {
        refuse(s, problems);
        return;
    }
    auto job = outgoing(s, QStringLiteral("F"), sub.comments.join(QLatin1Char('\n')));
    // The database's checks and the ids, then the documents, then the rows.
    srv.runDb(&s, [job](Database &db) { job->prepare(db); }, [job, &srv](Session *session) {
        if (!session || !job->problems.isEmpty()) {
            finish(srv, session, *job);
            return;
        }
        srv.runJob(session, JobKind::Render, [job, &spool = srv.spool()] { job->build(spool); },
                   [job, &srv](Session *session) {
                       if (!session || !job->problems.isEmpty()) {
                           finish(srv, session, *job);
                           return;
                       }
                       srv.runDb(session, [job](Database &db) { job->commit(db); },
                                 [job, &srv](Session *session) { finish(srv, session, *job); });
                   });
    });
}

void smsstart(Session &s, const QString &)
{
    const Submission &sub = s.submission();
    Server &srv = s.server();
    const QString text = sub.comments.join(QLatin1Char('\n'));
    QStringList problems = sub.errors;
    if (!srv.options().modules.contains(QLatin1String("SMS")))
        problems << QStringLiteral("modulo SMS non installato");
    problems += recipientProblems(sub, true);
    if (text.trimmed().isEmpty())
        problems << QStringLiteral("testo del messaggio mancante");
    if (text.size() > MaxSmsLength)
        problems << QStringLiteral("testo del messaggio oltre %1 caratteri").arg(MaxSmsLength);
    if (!problems.isEmpty()) {
        refuse(s, problems);
        return;
    }
    auto job = outgoing(s, QStringLiteral("S"), text);
    srv.runDb(
        &s,
        [job](Database &db) {
            job->prepare(db);
            if (job->problems.isEmpty())
                job->commit(db);
        },
        [job, &srv](Session *session) { finish(srv, session, *job); });
}

} // namespace qdserver::handlers
