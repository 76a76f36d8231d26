// Commands on stored faxes: handling state, archiving, deletion, catalogue changes, the remote
// server that deals with a fax, and retrieval of the document and of the voice message. The
// rights are those of faxaccess.h.
#include "commands.h"
#include "faxaccess.h"
#include "server.h"
#include "session.h"
#include "tiffpages.h"

#include <QFile>
#include <QSqlQuery>
#include <QVariant>

#include <memory>

namespace qdserver::handlers {

// Each command looks the fax up and changes it on a database worker; rights that depend only on
// the user are checked first, on the event loop.

namespace {

// Changes the catalogue or the archiving type; the value must exist in its table (or be empty).
void changeType(Session &s, const QString &args, const QString &column)
{
    // Arguments: the new value first, then the fax id.
    QStringList v;
    if (!argsQQ(s, args, 2, v) || !modifyAllowed(s))
        return;
    changeFax(s, v[1], [column, value = v[0]](History &h, const FaxRow &row) {
        if (!value.isEmpty()) {
            QSqlQuery q(h.database().db());
            // The column chooses the lookup: qdtydocu is checked against qdtydocu.qdtype,
            // otherwise against qdtytime.qdtytime. An empty value skips the check and clears the
            // column.
            q.prepare(column == QLatin1String("qdtydocu")
                          ? QStringLiteral("select count(*) from qdtydocu where qdtype = :v")
                          : QStringLiteral("select count(*) from qdtytime where qdtytime = :v"));
            q.bindValue(QStringLiteral(":v"), value);
            if (!q.exec() || !q.next() || q.value(0).toLongLong() == 0)
                return Answer::no(QStringLiteral("valore sconosciuto: ") + value.left(40));
        }
        return done(h.setColumns(row, {{column, value}}));
    });
}

void retrieve(Session &s, const QString &args, bool withoutCover)
{
    // The document as it is, or without the cover pages (joined anew on a render worker).
    struct Found {
        Answer answer;
        int skipPages = 0;
    };
    // Shared by the worker and the completion, since the worker's result must reach the event
    // loop.
    auto found = std::make_shared<Found>();
    s.server().runDb(
        &s,
        [found, user = s.user(), args, withoutCover](Database &db) {
            History h(db);
            const auto row = accessibleFax(h, user, args, &found->answer);
            if (!row)
                return;
            const QString path = row->text("qdspool");
            if (path.isEmpty() || !QFile::exists(path)) {
                found->answer = Answer::no(QStringLiteral("documento del fax non disponibile"));
                return;
            }
            const int cover = row->number("qdcovnp");
            // Refused when no page remains after the cover: 2 cover pages in a 2-page fax leaves
            // 0. With 2 in 5, skipPages is 2 and 3 pages are sent.
            if (withoutCover && cover > 0 && row->number("qdqpag") - cover < 1) {
                found->answer = Answer::no(QStringLiteral("il fax contiene solo la copertina"));
                return;
            }
            found->answer = Answer::file(path);
            // A negative cover count is treated as 0, which leads to a plain download.
            found->skipPages = withoutCover ? std::max(cover, 0) : 0;
        },
        [found](Session *session) {
            // The connection closed while the lookup ran.
            if (!session)
                return;
            const Answer &a = found->answer;
            if (!a.ok)
                session->reply(false, a.lines);
            else if (found->skipPages > 0)
                downloadJoined(*session, {a.download}, found->skipPages,
                               QStringLiteral("impossibile preparare il documento"));
            else
                session->startDownload(a.download, false);
        });
}

} // namespace

// Deletion needs the delete right, not only the modify right.
void deleteFax(Session &s, const QString &args)
{
    QStringList v;
    if (!argsQ(s, args, 1, v) || !deleteAllowed(s))
        return;
    changeFax(s, v[0], [](History &h, const FaxRow &row) { return done(h.remove(row)); });
}

void qdswapsto(Session &s, const QString &args)
{
    QStringList v;
    if (!argsQ(s, args, 2, v) || !modifyAllowed(s))
        return;
    if (v[0] != QLatin1String("A") && v[0] != QLatin1String("O")) {
        s.ko(QStringLiteral("sezione non valida: usare A oppure O"));
        return;
    }
    // A moves a fax from qdhistory to qdhistorysto; O moves it back.
    const bool toHistoric = v[0] == QLatin1String("A");
    changeFax(s, v[1], [toHistoric](History &h, const FaxRow &row) {
        if (row.table != (toHistoric ? QLatin1String("qdhistory") : QLatin1String("qdhistorysto")))
            return Answer::no(toHistoric ? QStringLiteral("il fax è già nella sezione storica")
                                         : QStringLiteral("il fax è già nella sezione attuale"));
        // Only the move to the historic section is blocked for a fax in progress; moving back is
        // not.
        if (toHistoric && inTheWorks(row.text("qdstat")))
            return Answer::no(QStringLiteral("fax in lavorazione: non può passare in storico"));
        return done(h.swap(row, toHistoric));
    });
}

void qdchghandle(Session &s, const QString &args)
{
    QStringList v;
    if (!argsQQ(s, args, 2, v))
        return;
    const QString &state = v[0];
    if (state != QLatin1String("T") && state != QLatin1String("F") && state != QLatin1String("C")) {
        s.ko(QStringLiteral("stato non valido: usare T, F oppure C"));
        return;
    }
    // C needs the delete right and F the modify right. T needs neither, beyond the checks
    // changeFax makes on the fax itself.
    if (state == QLatin1String("C") ? !deleteAllowed(s) : (state == QLatin1String("F") && !modifyAllowed(s)))
        return;
    changeFax(s, v[1], [state](History &h, const FaxRow &row) {
        return done(h.setColumns(row, {{QStringLiteral("qdhandled"), state}}));
    });
}

void qdchgtydocu(Session &s, const QString &args)
{
    changeType(s, args, QStringLiteral("qdtydocu"));
}

void qdchgtytime(Session &s, const QString &args)
{
    changeType(s, args, QStringLiteral("qdtytime"));
}

void retrieveid(Session &s, const QString &args)
{
    retrieve(s, args, false);
}

void retrieveidnocov(Session &s, const QString &args)
{
    retrieve(s, args, true);
}

void retrievevoiceid(Session &s, const QString &args)
{
    answerFromDb(s, [user = s.user(), args](Database &db) {
        History h(db);
        Answer answer;
        const auto row = accessibleFax(h, user, args, &answer);
        if (!row)
            return answer;
        const QString path = row->text("qdvoicepath");
        // An empty path means no voice message was recorded; a path without its file is reported
        // differently.
        if (path.isEmpty())
            return Answer::no(QStringLiteral("il fax non ha un messaggio vocale"));
        if (!QFile::exists(path))
            return Answer::no(QStringLiteral("messaggio vocale non disponibile"));
        return Answer::file(path);
    });
}

// The remote server that is to deal with the fax: one that accepts submissions.
void remforce(Session &s, const QString &args)
{
    QStringList v;
    if (!argsQQ(s, args, 2, v) || !modifyAllowed(s))
        return;
    changeFax(s, v[0], [remote = v[1]](History &h, const FaxRow &row) {
        QSqlQuery q(h.database().db());
        // The remote must exist and accept submissions. A failed query is answered through
        // done(false), not as an unknown remote.
        q.prepare(QStringLiteral("select count(*) from qdremote where qdremote = ? and qdcansubmit = 'T'"));
        q.addBindValue(remote);
        if (!q.exec() || !q.next())
            return done(false);
        if (q.value(0).toLongLong() == 0)
            return Answer::no(QStringLiteral("server remoto sconosciuto o non abilitato all'invio: ") + remote.left(40));
        return done(h.setColumns(row, {{QStringLiteral("qdremote"), remote}}));
    });
}

} // namespace qdserver::handlers
