// "copyfax": a fax copied ("C") or transferred ("T") to another user.
//
// A copy is a new row of the same section for the target user, with the image (and the voice
// message) copied in the spool under the new id, so deleting one never breaks the other; the
// first owner stays as it was, and the target sees the fax as not yet seen. A transfer moves the
// row itself to the target (same id, same files, not yet seen): the target has the fax and the
// former owner no longer does.
#include "commands.h"
#include "faxaccess.h"
#include "server.h"
#include "session.h"

#include <QFile>

namespace qdserver::handlers {

void copyfax(Session &s, const QString &args)
{
    QStringList v;
    if (!argsQ(s, args, 3, v) || !modifyAllowed(s))
        return;
    const QString target = v[0];
    const QString mode = v[1];
    if (mode != QLatin1String("C") && mode != QLatin1String("T")) {
        s.ko(QStringLiteral("modalità non valida: usare C oppure T"));
        return;
    }
    const Spool &spool = s.server().spool();
    changeFax(s, v[2], [target, mode, &spool](History &h, const FaxRow &row) {
        Database &db = h.database();
        if (target == QLatin1String("PROPR") || !db.user(target))
            return Answer::no(QStringLiteral("utente sconosciuto: ") + target.left(40));
        if (target == row.text("qduser"))
            return Answer::no(QStringLiteral("Copia non eseguita allo stesso utente"));
        if (inTheWorks(row.text("qdstat")))
            return Answer::no(QStringLiteral("il fax %1 è in lavorazione").arg(row.sto()));
        if (mode == QLatin1String("T"))
            return done(h.setColumns(row, {{QStringLiteral("qduser"), target}, {QStringLiteral("qdhandled"), QStringLiteral("F")}}));
        Answer refusal;
        const qint64 sto = insertCopy(db, spool, row, row.table,
                                      {{QStringLiteral("qduser"), target}, {QStringLiteral("qdhandled"), QStringLiteral("F")}},
                                      &refusal);
        if (sto < 0)
            return refusal;
        return Answer::yes(QStringLiteral("fax %1 copiato a %2 come fax %3").arg(row.sto()).arg(target).arg(sto));
    });
}

} // namespace qdserver::handlers
