// "sfstart" and "smsstart": checks the collected submission and turns it into one queued history
// row per recipient (state "Q"), each with its own document in the spool, then hands the rows to
// the simulated line. The submission is forgotten afterwards, whatever the outcome.
#include "commands.h"
#include "coverpage.h"
#include "server.h"
#include "session.h"
#include "tiffpages.h"

#include <QFile>
#include <QSqlQuery>
#include <QVariant>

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

bool coverExists(Database &db, const QString &name, const QString &first)
{
    QSqlQuery q(db.db());
    q.prepare(QStringLiteral("select count(*) from qdcover where qdname = :n and qdfirst = :f"));
    q.bindValue(QStringLiteral(":n"), name);
    q.bindValue(QStringLiteral(":f"), first);
    return q.exec() && q.next() && q.value(0).toLongLong() > 0;
}

QVariantHash commonValues(Session &s, const Submission &sub, const Recipient &r, const QString &kind)
{
    const QDateTime now = QDateTime::currentDateTime();
    QString external = r.name;
    if (external.isEmpty())
        external = contactName(s.server().db(), r.index);
    if (external.isEmpty())
        external = r.attention.isEmpty() ? r.number : r.attention;
    return {{QStringLiteral("qddate"), storedDate(now)},
            {QStringLiteral("qdtime"), storedTime(now)},
            {QStringLiteral("qduser"), s.user().user},
            {QStringLiteral("qdfuser"), s.user().user},
            {QStringLiteral("qdext"), external},
            {QStringLiteral("qdtype"), QStringLiteral("S")},
            {QStringLiteral("qdhandled"), QStringLiteral("T")},
            {QStringLiteral("qdstat"), QStringLiteral("Q")},
            {QStringLiteral("qdtysend"), kind},
            {QStringLiteral("qdcovfrm"), s.user().fullName},
            {QStringLiteral("qdcovobj"), sub.object},
            {QStringLiteral("qdcovbrc"), r.department},
            {QStringLiteral("qdcovdst"), r.attention},
            {QStringLiteral("qdfaxnum"), r.number},
            {QStringLiteral("qdcron"), sub.priority},
            {QStringLiteral("qdline"), sub.line},
            {QStringLiteral("qdqstat"), QStringLiteral("In coda")},
            {QStringLiteral("qdtydocu"), sub.docType},
            {QStringLiteral("qdtytime"), sub.timeType},
            {QStringLiteral("qdqdialmax"), sub.dials},
            {QStringLiteral("qdqtriesmax"), sub.tries}};
}

// Writes the rows in one transaction (one move of the change counter) and schedules them.
bool commitRows(Session &s, QList<Prepared> &rows, const QDateTime &requested)
{
    Database &db = s.server().db();
    Transaction t(db);
    bool ok = t.ok();
    for (Prepared &p : rows) {
        if (!ok)
            break;
        p.values.insert(QStringLiteral("qdsto"), p.sto);
        ok = s.server().history().insert(QStringLiteral("qdhistory"), p.values);
        // A requested time is kept with the row, for a server that restarts before it comes.
        if (ok && requested.isValid() && requested > QDateTime::currentDateTime())
            ok = db.setDeferred(p.sto, requested);
    }
    ok = ok && db.bumpCounter() && t.commit();
    if (!ok) {
        for (const Prepared &p : rows)
            for (const QString &f : p.files)
                QFile::remove(f);
        qWarning("submission: %s", qPrintable(db.lastError()));
        return false;
    }
    for (const Prepared &p : rows)
        s.server().line().schedule(p.sto, requested);
    return true;
}

void refuse(Session &s, const QStringList &reasons)
{
    s.submission().clear();
    s.reply(false, QStringList{QStringLiteral("invio rifiutato:")} + reasons);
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

// The rows of the recipients, each with a fax id of its own; empty (and the submission refused)
// when no ids can be taken.
QList<Prepared> newRows(Session &s, const Submission &sub, const QString &kind, const QString &comment)
{
    // Fax ids are taken before the files are written, so the spool names are final; ids lost to a
    // failed submission are simply never used.
    const qint64 first = s.server().db().reserveFaxIds(int(sub.recipients.size()));
    if (first <= 0) {
        refuse(s, {QStringLiteral("errore del database")});
        return {};
    }
    QList<Prepared> rows;
    for (const Recipient &r : sub.recipients) {
        Prepared p;
        p.sto = first + rows.size();
        p.values = commonValues(s, sub, r, kind);
        p.values.insert(QStringLiteral("qdcovcmm"), comment);
        rows << p;
    }
    return rows;
}

// The documents of a fax submission, made on a worker: per recipient its cover page in front of
// the document (or the document alone) and its voice message, in the spool under its fax id.
struct FaxDocuments {
    QString document;             // the uploaded TIFF (may be empty: cover only)
    QString voice;
    QList<Prepared> rows;
    QList<CoverData> covers;      // one per row when the fax has a cover page
    QString error;

    void build(const Spool &spool)
    {
        TiffInfo doc;
        if (!document.isEmpty()) {
            doc = tiffInfo(document);
            if (doc.pages == 0) {
                error = QStringLiteral("documento non leggibile (TIFF atteso)");
                return;
            }
        }
        const int coverPages = covers.isEmpty() ? 0 : 1;
        for (int i = 0; i < rows.size() && error.isEmpty(); ++i) {
            Prepared &p = rows[i];
            const QString target = spool.faxPath(p.sto);
            p.files << target;
            bool ok = true;
            if (coverPages > 0) {
                CoverData c = covers[i];
                c.pages = doc.pages + coverPages;
                std::vector<BilevelPage> cover(1);
                ok = renderCover(spool, c, cover.front(), &error)
                     && (document.isEmpty() ? writeBilevelTiff(target, cover, &error)
                                            : joinTiffs({document}, target, 0, &error, cover));
            } else {
                ok = linkOrCopy(document, target);
            }
            if (ok && !voice.isEmpty()) {
                const QString voicePath = spool.voicePath(p.sto);
                ok = linkOrCopy(voice, voicePath);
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
        if (!error.isEmpty())
            removeFiles();
    }

    void removeFiles()
    {
        for (const Prepared &p : std::as_const(rows))
            for (const QString &f : p.files)
                QFile::remove(f);
    }
};

} // namespace

void sfstart(Session &s, const QString &)
{
    Submission &sub = s.submission();
    Server &srv = s.server();
    QStringList problems = sub.errors + recipientProblems(sub, false);
    if (!sub.cover.isEmpty() && !coverExists(srv.db(), sub.cover, QStringLiteral("T")))
        problems << QStringLiteral("copertina sconosciuta: ") + sub.cover;
    if (!sub.background.isEmpty() && !coverExists(srv.db(), sub.background, QStringLiteral("F")))
        problems << QStringLiteral("sfondo sconosciuto: ") + sub.background;
    if (sub.cover.isEmpty() && srv.options().modules.contains(QLatin1String("COO")))
        problems << QStringLiteral("copertina obbligatoria");
    if (sub.faxFile.isEmpty() && sub.cover.isEmpty())
        problems << QStringLiteral("nessun documento e nessuna copertina");
    if (!problems.isEmpty()) {
        refuse(s, problems);
        return;
    }

    auto job = std::make_shared<FaxDocuments>();
    job->rows = newRows(s, sub, QStringLiteral("F"), sub.comments.join(QLatin1Char('\n')));
    if (job->rows.isEmpty())
        return;
    job->document = sub.faxFile;
    job->voice = sub.voiceFile;
    if (!sub.cover.isEmpty()) {
        const QDateTime now = QDateTime::currentDateTime();
        for (int i = 0; i < sub.recipients.size(); ++i) {
            const Recipient &r = sub.recipients[i];
            job->covers << CoverData{sub.cover, job->rows[i].values.value(QStringLiteral("qdext")).toString(),
                                     r.attention, r.department, r.number, s.user().fullName, s.user().group,
                                     sub.object, sub.comments, 0, now};
        }
    }
    const QDateTime requested = sub.requested;
    // The session reads nothing more until the rows are written and the client has its answer;
    // the submission (and its uploaded files) stays untouched meanwhile.
    srv.runJob(
        &s, JobKind::Render, [job, &spool = srv.spool()] { job->build(spool); },
        [job, requested](Session *session) {
            if (!session) {
                job->removeFiles();
                return;
            }
            if (!job->error.isEmpty()) {
                refuse(*session, {job->error});
                return;
            }
            if (!commitRows(*session, job->rows, requested)) {
                refuse(*session, {QStringLiteral("errore del database")});
                return;
            }
            session->submission().clear();
            session->ok(QStringLiteral("fax accodato per %1 destinatari").arg(job->rows.size()));
        });
}

void smsstart(Session &s, const QString &)
{
    Submission &sub = s.submission();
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
    QList<Prepared> rows = newRows(s, sub, QStringLiteral("S"), text);
    if (rows.isEmpty())
        return;
    if (!commitRows(s, rows, sub.requested)) {
        refuse(s, {QStringLiteral("errore del database")});
        return;
    }
    sub.clear();
    s.ok(QStringLiteral("SMS accodato per %1 destinatari").arg(rows.size()));
}

} // namespace qdserver::handlers
