// The transmission queue: its listing, aborting a job, resending a fax (rescheduling a queued one
// in place, queueing a finished one again) and putting stuck faxes back on the line.
//
// The database work runs on a worker; what the simulated line is to do about the changed rows
// (forget a step, schedule one) happens back on the event loop once the rows are committed.
#include "commands.h"
#include "faxaccess.h"
#include "server.h"
#include "session.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace qdserver::handlers {

namespace {

// Job lines of one listing at most; the rest are counted in a last text line.
constexpr int MaxJobLines = 1000;
// Lines that name the faxes put back in the queue, at most.
constexpr int MaxAdjustLines = 100;

const QString Queued = QStringLiteral("In coda");

// A line of the listing. The client drops the last two characters of every line it shows, so
// every line ends with two blanks: nothing visible is lost.
QString listingLine(QChar kind, const QString &text)
{
    return QString(kind) + QLatin1Char(' ') + text.left(120) + QStringLiteral("  ");
}

QString stateText(const QString &stat)
{
    if (stat == QLatin1String("Q"))
        return QStringLiteral("in coda");
    if (stat == QLatin1String("P"))
        return QStringLiteral("in preparazione");
    if (stat == QLatin1String("T"))
        return QStringLiteral("in trasmissione");
    return stat;
}

// The text lines at the head of the listing: server, reference time, lines, jobs.
QStringList headLines(Database &db, const QString &serverName, const QDateTime &reference)
{
    QStringList out{listingLine(u'T', QStringLiteral("Server %1").arg(serverName)),
                    listingLine(u'T', QStringLiteral("Situazione al %1").arg(reference.toString(StoredDateTimeFormat)))};
    QSqlQuery q(db.db());
    if (execBound(db, q,
            QStringLiteral("select L.qdname, L.qdout, (select count(*) from qdhistory H where H.qdstat = 'T' and "
                           "H.qdline = L.qdname) from qdlines L order by L.qdname"),
            {})) {
        for (int n = 0; q.next() && n < 20; ++n) {
            const bool sends = q.value(1).toString() == QLatin1String("S");
            out << listingLine(u'T', QStringLiteral("%1: %2, %3 in trasmissione")
                                         .arg(q.value(0).toString(),
                                              sends ? QStringLiteral("in servizio") : QStringLiteral("non invia"))
                                         .arg(q.value(2).toLongLong()));
        }
    }
    return out;
}

// Aborts the row if it is still in the queue; the answer says what happened.
Answer abortRow(Database &db, const FaxRow &row)
{
    if (row.table != QLatin1String("qdhistory") || !inTheWorks(row.text("qdstat"))
        || row.text("qdstat") == QLatin1String("L"))
        return Answer::no(QStringLiteral("il fax %1 non è in coda").arg(row.sto()));
    const QDateTime now = QDateTime::currentDateTime();
    Transaction t(db);
    QSqlQuery q(db.db());
    if (!t.ok()
        || !execBound(db, q,
                QStringLiteral("update qdhistory set qdstat = 'A', qdqstat = ?, qddatelast = ?, qdtimelast = ? "
                               "where qdsto = ? and qdstat in ('Q', 'P', 'T')"),
                {QStringLiteral("Annullato dall'utente"), storedDate(now), storedTime(now), row.sto()}))
        return done(false);
    if (q.numRowsAffected() != 1)
        return Answer::no(QStringLiteral("il fax %1 non è più in coda").arg(row.sto()));
    db.clearDeferred(row.sto());
    if (!db.bumpCounter() || !t.commit())
        return done(false);
    Answer a = Answer::yes(QStringLiteral("fax %1 annullato").arg(row.sto()));
    a.then = [sto = row.sto()](Server &srv) { srv.line().forget(sto); };
    return a;
}

// A queued fax gets its new sending time and priority where it stands.
Answer reschedule(Database &db, const FaxRow &row, const QDateTime &requested, int priority)
{
    const bool later = requested.isValid() && requested > QDateTime::currentDateTime();
    Transaction t(db);
    QSqlQuery q(db.db());
    if (!t.ok()
        || !execBound(db, q,
                QStringLiteral("update qdhistory set qdcron = ?, qddatelast = ?, qdtimelast = ? "
                               "where qdsto = ? and qdstat = 'Q'"),
                {priority, requested.isValid() ? storedDate(requested) : QString(""),
                 requested.isValid() ? storedTime(requested) : QString(""), row.sto()}))
        return done(false);
    if (q.numRowsAffected() != 1)
        return Answer::no(QStringLiteral("il fax %1 è già in trasmissione").arg(row.sto()));
    db.clearDeferred(row.sto());
    if ((later && !db.setDeferred(row.sto(), requested)) || !db.bumpCounter() || !t.commit())
        return done(false);
    Answer a = Answer::yes(QStringLiteral("fax %1 reimpostato").arg(row.sto()));
    a.then = [sto = row.sto(), when = later ? requested : QDateTime()](Server &srv) {
        srv.line().forget(sto);
        srv.line().schedule(sto, when);
    };
    return a;
}

// A sent fax that is over (sent, failed or aborted) goes out again as a new queued row with the
// same document, number and cover data: the old row keeps the outcome of its own attempt, so the
// history still tells what happened to each transmission. The new row belongs to the same owner.
Answer requeue(Database &db, const Spool &spool, const FaxRow &row, const QDateTime &requested, int priority)
{
    if (row.text("qdspool").isEmpty())
        return Answer::no(QStringLiteral("documento del fax %1 non disponibile").arg(row.sto()));
    const QDateTime now = QDateTime::currentDateTime();
    const bool later = requested.isValid() && requested > now;
    QVariantHash v = {{QStringLiteral("qddate"), storedDate(now)},
                      {QStringLiteral("qdtime"), storedTime(now)},
                      {QStringLiteral("qdstat"), QStringLiteral("Q")},
                      {QStringLiteral("qdqstat"), Queued},
                      {QStringLiteral("qdhandled"), QStringLiteral("T")},
                      {QStringLiteral("qdcron"), priority},
                      {QStringLiteral("qddatelast"), requested.isValid() ? storedDate(requested) : QString("")},
                      {QStringLiteral("qdtimelast"), requested.isValid() ? storedTime(requested) : QString("")}};
    for (const char *column : {"qdqtpag", "qdqdial", "qdqtries", "qdqsig", "qdremsto"})
        v.insert(QString::fromLatin1(column), 0);
    Answer refusal;
    const qint64 sto = insertCopy(db, spool, row, QStringLiteral("qdhistory"), v, &refusal,
                                  [&](qint64 id) { return !later || db.setDeferred(id, requested); });
    if (sto < 0)
        return refusal;
    Answer a = Answer::yes(QStringLiteral("fax %1 rimesso in coda come fax %2").arg(row.sto()).arg(sto));
    a.then = [sto, when = later ? requested : QDateTime()](Server &srv) { srv.line().schedule(sto, when); };
    return a;
}

} // namespace

void qstatus(Session &s, const QString &)
{
    const QDateTime reference = s.queueReference().isValid() ? s.queueReference() : QDateTime::currentDateTime();
    answerFromDb(s, [user = s.user(), reference, name = s.server().options().name](Database &db) {
        QStringList lines = headLines(db, name, reference);
        const VisibleScope scope = visibleScope(user);
        QSqlQuery q(db.db());
        q.setForwardOnly(true);
        if (!execBound(db, q,
                 QStringLiteral("select H.qdsto, H.qduser, H.qdfaxnum, H.qdcron, H.qdstat, D.qdwhen from qdhistory H "
                                "left join qdsrvdefer D on D.qdsto = H.qdsto "
                                "where H.qdstat in ('Q', 'P', 'T') and %1 order by H.qdsto")
                     .arg(scope.condition),
                 scope.binds))
            return Answer::no(QStringLiteral("errore del database"));
        QStringList jobs;
        qint64 due = 0;
        while (q.next()) {
            const QString when = q.value(5).toString();
            const QDateTime requested = QDateTime::fromString(when, StoredDateTimeFormat);
            if (requested.isValid() && requested > reference)
                continue;
            if (++due > MaxJobLines)
                continue;
            const QString stat = q.value(4).toString();
            const bool actionable = stat == QLatin1String("Q") && !user.modifyDenied;
            jobs << listingLine(actionable ? u'K' : u'J',
                                QStringLiteral("%1,%2  %3  %4  pri %5  %6")
                                    .arg(q.value(0).toLongLong())
                                    .arg(q.value(2).toString().left(40), q.value(1).toString().left(20),
                                         requested.isValid() ? when : QStringLiteral("subito"))
                                    .arg(q.value(3).toInt())
                                    .arg(stateText(stat)));
        }
        lines << listingLine(u'T', QStringLiteral("Fax in coda: %1").arg(due)) << jobs;
        if (due > MaxJobLines)
            lines << listingLine(u'T', QStringLiteral("... e altri %1 fax non elencati").arg(due - MaxJobLines));
        Answer a = Answer::yes();
        a.lines = lines;
        return a;
    });
}

void qabort(Session &s, const QString &args)
{
    QStringList v;
    if (!argsQ(s, args, 1, v) || !modifyAllowed(s))
        return;
    changeFax(s, v[0], [](History &h, const FaxRow &row) { return abortRow(h.database(), row); });
}

void sfresend(Session &s, const QString &args)
{
    QStringList v;
    if (!argsQ(s, args, 1, v))
        return;
    // The sending time and priority sent just before belong to this resend only.
    Submission &sub = s.submission();
    const QDateTime requested = sub.requested;
    const int priority = sub.priority;
    sub.requested = QDateTime();
    sub.priority = Submission().priority;
    const Spool &spool = s.server().spool();
    changeFax(s, v[0], [requested, priority, &spool, user = s.user()](History &h, const FaxRow &row) {
        if (row.text("qdtysend") == QLatin1String("S"))
            return Answer::no(QStringLiteral("un SMS non può essere reinviato"));
        if (row.text("qdtype") != QLatin1String("S"))
            return Answer::no(QStringLiteral("solo i fax in uscita possono essere reinviati"));
        const QString stat = row.text("qdstat");
        if (stat == QLatin1String("Q")) {
            if (user.modifyDenied)
                return Answer::no(QStringLiteral("utente abilitato solo a invio e consultazione"));
            return reschedule(h.database(), row, requested, priority);
        }
        if (inTheWorks(stat))
            return Answer::no(QStringLiteral("il fax %1 è in lavorazione").arg(row.sto()));
        return requeue(h.database(), spool, row, requested, priority);
    });
}

// Faxes that no step of the line will ever move: "P" and "L" rows, and "Q" or "T" rows with no
// step waiting (a line that stopped half-way, a row changed by hand). They go back to "Q" and
// on the line, at their requested time when they have one.
void qadjust(Session &s, const QString &)
{
    if (!administrator(s)) {
        s.ko(NotAdministrator);
        return;
    }
    answerFromDb(s, [pending = s.server().line().pendingIds()](Database &db) {
        QList<std::pair<qint64, QString>> stuck;
        {
            QSqlQuery q(db.db());
            q.setForwardOnly(true);
            if (!execBound(db, q,
                     QStringLiteral("select qdsto, qdstat from qdhistory where qdstat in ('Q', 'P', 'L', 'T') "
                                    "order by qdsto"),
                     {}))
                return done(false);
            while (q.next()) {
                const qint64 sto = q.value(0).toLongLong();
                const QString stat = q.value(1).toString();
                if (stat == QLatin1String("P") || stat == QLatin1String("L") || !pending.contains(sto))
                    stuck << std::pair{sto, stat};
            }
        }
        if (stuck.isEmpty())
            return Answer::yes(QStringLiteral("Nessun fax bloccato"));
        Transaction t(db);
        QSqlQuery q(db.db());
        bool ok = t.ok();
        for (const auto &[sto, stat] : std::as_const(stuck))
            ok = ok
                 && execBound(db, q,
                        QStringLiteral("update qdhistory set qdstat = 'Q', qdqstat = ? where qdsto = ? and qdstat = ?"),
                        {Queued, sto, stat});
        if (!ok || !db.bumpCounter() || !t.commit())
            return done(false);
        const QHash<qint64, QDateTime> deferred = db.deferredTimes();
        Answer a = Answer::yes();
        a.lines.clear();
        QList<std::pair<qint64, QDateTime>> toSchedule;
        for (const auto &[sto, stat] : std::as_const(stuck)) {
            toSchedule << std::pair{sto, deferred.value(sto)};
            if (a.lines.size() < MaxAdjustLines)
                a.lines << QStringLiteral("Fax %1 rimesso in coda (stato %2)").arg(sto).arg(stat);
        }
        if (stuck.size() > MaxAdjustLines)
            a.lines << QStringLiteral("... e altri %1 fax").arg(stuck.size() - MaxAdjustLines);
        a.then = [toSchedule](Server &srv) {
            for (const auto &[sto, when] : toSchedule) {
                srv.line().forget(sto);
                srv.line().schedule(sto, when);
            }
        };
        return a;
    });
}

} // namespace qdserver::handlers
