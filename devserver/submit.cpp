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

#include <optional>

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
    return {{QStringLiteral("qddate"), now.toString(QStringLiteral("yyyy-MM-dd"))},
            {QStringLiteral("qdtime"), now.toString(QStringLiteral("HH:mm:ss"))},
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

// Fax ids are taken before the files are written, each in a short transaction of its own, so the
// spool names are final; an id lost to a failed submission is simply never used.
qint64 takeFaxId(Database &db)
{
    Transaction t(db);
    const qint64 id = t.ok() ? db.nextFaxId() : -1;
    return id > 0 && t.commit() ? id : -1;
}

void refuse(Session &s, const QStringList &reasons)
{
    s.submission().clear();
    s.reply(false, QStringList{QStringLiteral("invio rifiutato:")} + reasons);
}

// What both kinds of submission check about their recipients.
QStringList recipientProblems(const Submission &sub)
{
    QStringList problems;
    if (sub.recipients.isEmpty())
        problems << QStringLiteral("nessun destinatario");
    for (int i = 0; i < sub.recipients.size(); ++i)
        if (sub.recipients[i].number.isEmpty())
            problems << QStringLiteral("destinatario %1 senza numero").arg(i + 1);
    return problems;
}

// The row of one recipient with a fax id of its own; nothing (and the submission refused) when no
// id can be taken.
std::optional<Prepared> newRow(Session &s, const Submission &sub, const Recipient &r, const QString &kind,
                               const QString &comment)
{
    Prepared p;
    p.sto = takeFaxId(s.server().db());
    if (p.sto <= 0) {
        refuse(s, {QStringLiteral("errore del database")});
        return std::nullopt;
    }
    p.values = commonValues(s, sub, r, kind);
    p.values.insert(QStringLiteral("qdcovcmm"), comment);
    return p;
}

} // namespace

void sfstart(Session &s, const QString &)
{
    Submission &sub = s.submission();
    Server &srv = s.server();
    QStringList problems = sub.errors + recipientProblems(sub);
    if (!sub.cover.isEmpty() && !coverExists(srv.db(), sub.cover, QStringLiteral("T")))
        problems << QStringLiteral("copertina sconosciuta: ") + sub.cover;
    if (!sub.background.isEmpty() && !coverExists(srv.db(), sub.background, QStringLiteral("F")))
        problems << QStringLiteral("sfondo sconosciuto: ") + sub.background;
    if (sub.cover.isEmpty() && srv.options().modules.contains(QLatin1String("COO")))
        problems << QStringLiteral("copertina obbligatoria");
    TiffInfo doc;
    if (!sub.faxFile.isEmpty()) {
        doc = tiffInfo(sub.faxFile);
        if (doc.pages == 0)
            problems << QStringLiteral("documento non leggibile (TIFF atteso)");
    } else if (sub.cover.isEmpty()) {
        problems << QStringLiteral("nessun documento e nessuna copertina");
    }
    if (!problems.isEmpty()) {
        refuse(s, problems);
        return;
    }

    const int coverPages = sub.cover.isEmpty() ? 0 : 1;
    QList<Prepared> rows;
    for (const Recipient &r : std::as_const(sub.recipients)) {
        std::optional<Prepared> row = newRow(s, sub, r, QStringLiteral("F"), sub.comments.join(QLatin1Char('\n')));
        if (!row)
            return;
        Prepared &p = *row;
        const QString target = srv.spool().faxPath(p.sto);
        QString error;
        bool ok = true;
        if (coverPages > 0) {
            CoverData c{sub.cover, p.values.value(QStringLiteral("qdext")).toString(), r.attention, r.department,
                        r.number, s.user().fullName, s.user().group, sub.object, sub.comments,
                        doc.pages + coverPages, QDateTime::currentDateTime()};
            const QString coverTiff = srv.spool().newTempPath(QStringLiteral("tif"));
            QStringList parts{coverTiff};
            if (!sub.faxFile.isEmpty())
                parts << sub.faxFile;
            ok = !coverTiff.isEmpty() && renderCover(srv.spool(), c, coverTiff, &error)
                 && joinTiffs(parts, target, 0, &error);
            QFile::remove(coverTiff);
        } else {
            ok = linkOrCopy(sub.faxFile, target);
        }
        p.files << target;
        if (ok && !sub.voiceFile.isEmpty()) {
            const QString voice = srv.spool().voicePath(p.sto);
            ok = linkOrCopy(sub.voiceFile, voice);
            p.files << voice;
            p.values.insert(QStringLiteral("qdvoicepath"), voice);
        }
        rows << p;
        if (!ok) {
            for (const Prepared &done : rows)
                for (const QString &f : done.files)
                    QFile::remove(f);
            refuse(s, {error.isEmpty() ? QStringLiteral("impossibile preparare il documento") : error});
            return;
        }
        const TiffInfo built = tiffInfo(target);
        rows.last().values.insert(QStringLiteral("qdspool"), target);
        rows.last().values.insert(QStringLiteral("qdqpag"), built.pages);
        rows.last().values.insert(QStringLiteral("qdcovnp"), coverPages);
        rows.last().values.insert(QStringLiteral("qdqplength"), built.length);
        rows.last().values.insert(QStringLiteral("qdqpwidth"), built.width);
        rows.last().values.insert(QStringLiteral("qdqpres"), built.xres);
    }
    const QDateTime requested = sub.requested;
    if (!commitRows(s, rows, requested)) {
        refuse(s, {QStringLiteral("errore del database")});
        return;
    }
    sub.clear();
    s.ok(QStringLiteral("fax accodato per %1 destinatari").arg(rows.size()));
}

void smsstart(Session &s, const QString &)
{
    Submission &sub = s.submission();
    Server &srv = s.server();
    const QString text = sub.comments.join(QLatin1Char('\n'));
    QStringList problems = sub.errors;
    if (!srv.options().modules.contains(QLatin1String("SMS")))
        problems << QStringLiteral("modulo SMS non installato");
    problems += recipientProblems(sub);
    if (text.trimmed().isEmpty())
        problems << QStringLiteral("testo del messaggio mancante");
    if (text.size() > MaxSmsLength)
        problems << QStringLiteral("testo del messaggio oltre %1 caratteri").arg(MaxSmsLength);
    if (!problems.isEmpty()) {
        refuse(s, problems);
        return;
    }
    QList<Prepared> rows;
    for (const Recipient &r : std::as_const(sub.recipients)) {
        std::optional<Prepared> row = newRow(s, sub, r, QStringLiteral("S"), text);
        if (!row)
            return;
        rows << *row;
    }
    if (!commitRows(s, rows, sub.requested)) {
        refuse(s, {QStringLiteral("errore del database")});
        return;
    }
    sub.clear();
    s.ok(QStringLiteral("SMS accodato per %1 destinatari").arg(rows.size()));
}

} // namespace qdserver::handlers
