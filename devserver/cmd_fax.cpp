// Commands on stored faxes: handling state, archiving, deletion, catalogue changes and retrieval.
//
// Rights: a user acts only on the faxes it may see (its own; a department head also those of the
// department's users; administrators and supervisors all). A user with "may not delete" cannot
// delete or put a fax in the trash; a user who "may only send and consult" cannot change a fax
// either, except marking it as seen, which the fax detail does on opening.
#include "commands.h"
#include "server.h"
#include "session.h"
#include "tiffpages.h"

#include <QFile>
#include <QSqlQuery>
#include <QVariant>

namespace qdserver::handlers {

namespace {

std::optional<FaxRow> accessibleFax(Session &s, const QString &idText)
{
    const QString t = idText.trimmed();
    if (!isDecimal(t) || t.toLongLong() <= 0) {
        s.ko(QStringLiteral("identificativo fax non valido: ") + t.left(30));
        return std::nullopt;
    }
    History &h = s.server().history();
    auto row = h.find(t.toLongLong());
    if (!row) {
        s.ko(QStringLiteral("fax non trovato: ") + t);
        return std::nullopt;
    }
    if (!h.mayAccess(s.user(), *row)) {
        s.ko(QStringLiteral("operazione non consentita sul fax ") + t);
        return std::nullopt;
    }
    return row;
}

bool modifyAllowed(Session &s)
{
    if (s.user().modifyDenied) {
        s.ko(QStringLiteral("utente abilitato solo a invio e consultazione"));
        return false;
    }
    return true;
}

bool deleteAllowed(Session &s)
{
    if (s.user().deleteDenied || s.user().modifyDenied) {
        s.ko(QStringLiteral("utente non abilitato alla cancellazione"));
        return false;
    }
    return true;
}

void done(Session &s, bool ok)
{
    if (ok)
        s.ok();
    else
        s.ko(QStringLiteral("errore del database"));
}

// Changes the catalogue or the archiving type; the value must exist in its table (or be empty).
void changeType(Session &s, const QString &args, const QString &column)
{
    QStringList v;
    if (!argsQQ(s, args, 2, v) || !modifyAllowed(s))
        return;
    const auto row = accessibleFax(s, v[1]);
    if (!row)
        return;
    if (!v[0].isEmpty()) {
        QSqlQuery q(s.server().db().db());
        q.prepare(column == QLatin1String("qdtydocu")
                      ? QStringLiteral("select count(*) from qdtydocu where qdtype = :v")
                      : QStringLiteral("select count(*) from qdtytime where qdtytime = :v"));
        q.bindValue(QStringLiteral(":v"), v[0]);
        if (!q.exec() || !q.next() || q.value(0).toLongLong() == 0) {
            s.ko(QStringLiteral("valore sconosciuto: ") + v[0].left(40));
            return;
        }
    }
    done(s, s.server().history().setColumns(*row, {{column, v[0]}}));
}

void retrieve(Session &s, const QString &args, bool withoutCover)
{
    const auto row = accessibleFax(s, args);
    if (!row)
        return;
    const QString path = row->text("qdspool");
    if (path.isEmpty() || !QFile::exists(path)) {
        s.ko(QStringLiteral("documento del fax non disponibile"));
        return;
    }
    const int cover = row->number("qdcovnp");
    if (!withoutCover || cover <= 0) {
        s.startDownload(path, false);
        return;
    }
    if (row->number("qdqpag") - cover < 1) {
        s.ko(QStringLiteral("il fax contiene solo la copertina"));
        return;
    }
    downloadJoined(s, {path}, cover, QStringLiteral("impossibile preparare il documento"));
}

} // namespace

void deleteFax(Session &s, const QString &args)
{
    QStringList v;
    if (!argsQ(s, args, 1, v) || !deleteAllowed(s))
        return;
    if (const auto row = accessibleFax(s, v[0]))
        done(s, s.server().history().remove(*row));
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
    const auto row = accessibleFax(s, v[1]);
    if (!row)
        return;
    const bool toHistoric = v[0] == QLatin1String("A");
    if (row->table != (toHistoric ? QLatin1String("qdhistory") : QLatin1String("qdhistorysto"))) {
        s.ko(toHistoric ? QStringLiteral("il fax è già nella sezione storica")
                        : QStringLiteral("il fax è già nella sezione attuale"));
        return;
    }
    const QString stat = row->text("qdstat");
    if (toHistoric && (stat == QLatin1String("Q") || stat == QLatin1String("T") || stat == QLatin1String("P")
                       || stat == QLatin1String("L"))) {
        s.ko(QStringLiteral("fax in lavorazione: non può passare in storico"));
        return;
    }
    done(s, s.server().history().swap(*row, toHistoric));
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
    if (state == QLatin1String("C") ? !deleteAllowed(s) : (state == QLatin1String("F") && !modifyAllowed(s)))
        return;
    if (const auto row = accessibleFax(s, v[1]))
        done(s, s.server().history().setColumns(*row, {{QStringLiteral("qdhandled"), state}}));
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

} // namespace qdserver::handlers
