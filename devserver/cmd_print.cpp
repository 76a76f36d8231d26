// "qdprint": a fax printed on one of the server's printers, with the stamp ("-o") or without.
// The printers are the server's commands without ":" in their name. This server has no printer
// of its own: it records the job (printer, fax, option, user, time, pages) in its table
// qdsrvprint, where an administrator, or a test, sees what was printed.
#include "commands.h"
#include "faxaccess.h"
#include "session.h"
#include "tiffpages.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace qdserver::handlers {

void qdprint(Session &s, const QString &args)
{
    QStringList v;
    if (!argsQ(s, args, 3, v))
        return;
    const QString printer = v[0];
    const QString option = v[2];
    if (printer.isEmpty() || printer.contains(QLatin1Char(':'))) {
        s.ko(QStringLiteral("stampante non valida: ") + printer.left(40));
        return;
    }
    if (!option.isEmpty() && option != QLatin1String("-o")) {
        s.ko(QStringLiteral("opzione di stampa non valida: ") + option.left(20));
        return;
    }
    answerFromDb(s, [printer, option, idText = v[1], user = s.user()](Database &db) {
        History h(db);
        Answer answer;
        const auto row = accessibleFax(h, user, idText, &answer);
        if (!row)
            return answer;
        QSqlQuery q(db.db());
        q.prepare(QStringLiteral("select count(*) from qdiscmd where qdcommand = ?"));
        q.addBindValue(printer);
        if (!q.exec() || !q.next()) {
            qWarning("printers: %s", qPrintable(q.lastError().text()));
            return done(false);
        }
        if (q.value(0).toLongLong() == 0)
            return Answer::no(QStringLiteral("stampante sconosciuta: ") + printer.left(40));
        if (row->text("qdtysend") == QLatin1String("S"))
            return Answer::no(QStringLiteral("un SMS non ha immagini da stampare"));
        const QString image = row->text("qdspool");
        const int pages = image.isEmpty() ? 0 : tiffInfo(image).pages;
        if (pages <= 0 || !QFile::exists(image))
            return Answer::no(QStringLiteral("immagine del fax %1 non disponibile: stampa non eseguita").arg(row->sto()));
        q.prepare(QStringLiteral("insert into qdsrvprint (qdprinter, qdsto, qdoption, qduser, qdwhen, qdpages) "
                                 "values (?, ?, ?, ?, ?, ?)"));
        for (const QVariant &b : QVariantList{printer, row->sto(), notNull(option), user.user,
                                              QDateTime::currentDateTime().toString(StoredDateTimeFormat), pages})
            q.addBindValue(b);
        if (!q.exec()) {
            qWarning("print job of fax %lld: %s", row->sto(), qPrintable(q.lastError().text()));
            db.setLastError(q.lastError().text());
            return done(false);
        }
        return Answer::yes(QStringLiteral("fax %1 inviato alla stampante %2 (%3 pagine)").arg(row->sto()).arg(printer).arg(pages));
    });
}

} // namespace qdserver::handlers
