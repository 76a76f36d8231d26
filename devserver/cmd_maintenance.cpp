// The two maintenance jobs over every stored fax image (administrators only), answered as a
// progress stream (progressjob.h), one step per image. N is the number of history rows (both
// sections) with an image; the stream always has exactly N step replies (a row gone meanwhile
// still counts as a step).
//
//   "qdmd5recheck"  recomputes the MD5 digest of each image into the server's table qdsrvmd5.
//   "qdpathrecalc"  moves each image into the spool's ordered layout, fax/<year>/<month>/<id>.tif
//                   by the fax's date: the new name is made first (a link, else a copy), the row
//                   is updated, and only then the old name goes, when no row refers to it any
//                   more; a failure at any point leaves the image where the row says it is.
//
// The images are taken a few at a time. The session reads no other command meanwhile: what it
// sends is answered after the job.
#include "commands.h"
#include "history.h"
#include "progressjob.h"
#include "server.h"
#include "session.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlQuery>
#include <QVariant>

#include <memory>

namespace qdserver::handlers {

namespace {

constexpr int ImagesPerBatch = 20;
const QStringList Tables = {QStringLiteral("qdhistory"), QStringLiteral("qdhistorysto")};

enum class Kind { Md5, Paths };

struct Image {
    int table;
    qint64 sto;
    QString path;
    QDate date;
};

struct Job : ProgressJob {
    Kind kind;
    const Spool *spool;
    qint64 problems = 0;
    int table = 0;          // walked in order, by id
    qint64 last = 0;

    bool count(Database &db) override
    {
        for (const QString &t : Tables) {
            QSqlQuery q(db.db());
            if (!q.exec(QStringLiteral("select count(*) from %1 where qdspool <> ''").arg(t)) || !q.next())
                return false;
            total += q.value(0).toLongLong();
        }
        return true;
    }

    QStringList summary() const override
    {
        return {QStringLiteral("Elaborazione terminata: %1 fax, %2 con problemi").arg(total).arg(problems)};
    }

    void fail()
    {
        failed = true;
        failure = QStringLiteral("errore del database: elaborazione interrotta");
    }

    // The next images, up to a batch; none when every table is done.
    QList<Image> nextImages(Database &db)
    {
        QList<Image> out;
        while (out.isEmpty() && table < Tables.size()) {
            QSqlQuery q(db.db());
            q.setForwardOnly(true);
            q.prepare(QStringLiteral("select qdsto, qdspool, qddate from %1 where qdsto > ? and qdspool <> '' "
                                     "order by qdsto limit %2")
                          .arg(Tables[table])
                          .arg(ImagesPerBatch));
            q.addBindValue(last);
            if (!q.exec()) {
                fail();
                return {};
            }
            while (q.next()) {
                last = q.value(0).toLongLong();
                out << Image{table, last, q.value(1).toString(),
                             QDate::fromString(q.value(2).toString(), QStringLiteral("yyyy-MM-dd"))};
            }
            if (out.size() < ImagesPerBatch) {
                ++table;
                last = 0;
            }
            if (out.isEmpty())
                continue;
        }
        return out;
    }

    void runBatch(Database &db) override
    {
        const QList<Image> images = nextImages(db);
        if (images.isEmpty()) {
            over = true;
            return;
        }
        if (kind == Kind::Md5)
            checksums(db, images);
        else
            move(db, images);
    }

    void checksums(Database &db, const QList<Image> &images)
    {
        Transaction t(db);
        QSqlQuery del(db.db()), ins(db.db());
        del.prepare(QStringLiteral("delete from qdsrvmd5 where qdsto = ?"));
        ins.prepare(QStringLiteral("insert into qdsrvmd5 (qdsto, qdmd5, qdwhen) values (?, ?, ?)"));
        bool ok = t.ok();
        const QString now = QDateTime::currentDateTime().toString(StoredDateTimeFormat);
        for (const Image &image : images) {
            QFile f(image.path);
            QCryptographicHash md5(QCryptographicHash::Md5);
            if (!f.open(QIODevice::ReadOnly) || !md5.addData(&f)) {
                ++problems;
                steps << QStringLiteral("fax %1: immagine non leggibile").arg(image.sto);
                continue;
            }
            const QString digest = QString::fromLatin1(md5.result().toHex());
            del.addBindValue(image.sto);
            ins.addBindValue(image.sto);
            ins.addBindValue(digest);
            ins.addBindValue(now);
            ok = ok && del.exec() && ins.exec();
            steps << QStringLiteral("fax %1: MD5 %2").arg(image.sto).arg(digest);
        }
        if (!ok || !t.commit())
            fail();
    }

    void move(Database &db, const QList<Image> &images)
    {
        struct Moved {
            qint64 sto;
            int table;
            QString from, to;
        };
        QList<Moved> moved;
        for (const Image &image : images) {
            const QString target = spool->orderedFaxPath(image.sto, image.date);
            if (image.path == target) {
                steps << QStringLiteral("fax %1: già in ordine").arg(image.sto);
            } else if (!QFile::exists(image.path)) {
                ++problems;
                steps << QStringLiteral("fax %1: immagine mancante").arg(image.sto);
            } else if (!spool->makeFolderFor(target) || !linkOrCopy(image.path, target)) {
                ++problems;
                QFile::remove(target);
                steps << QStringLiteral("fax %1: impossibile spostare l'immagine").arg(image.sto);
            } else {
                moved << Moved{image.sto, image.table, image.path, target};
                steps << QStringLiteral("fax %1: spostato in %2").arg(image.sto).arg(target.mid(spool->root().size() + 1));
            }
        }
        if (moved.isEmpty())
            return;
        // The rows in one transaction; a row changed meanwhile keeps its own image.
        Transaction t(db);
        bool ok = t.ok();
        QList<Moved> updated;
        for (const Moved &m : std::as_const(moved)) {
            QSqlQuery q(db.db());
            q.prepare(QStringLiteral("update %1 set qdspool = ? where qdsto = ? and qdspool = ?").arg(Tables[m.table]));
            q.addBindValue(m.to);
            q.addBindValue(m.sto);
            q.addBindValue(m.from);
            ok = ok && q.exec();
            if (ok && q.numRowsAffected() == 1)
                updated << m;
        }
        ok = ok && db.bumpCounter() && t.commit();
        for (const Moved &m : std::as_const(moved)) {
            const bool done = ok && std::any_of(updated.cbegin(), updated.cend(), [&](const Moved &u) { return u.sto == m.sto; });
            if (!done)
                QFile::remove(m.to);
            else if (!History(db).fileInUse(m.from))
                QFile::remove(m.from);
        }
        if (!ok)
            fail();
    }
};

void start(Session &s, Kind kind)
{
    if (!administrator(s)) {
        s.ko(NotAdministrator);
        return;
    }
    auto job = std::make_shared<Job>();
    job->kind = kind;
    job->spool = &s.server().spool();
    runProgressJob(s, job);
}

} // namespace

void qdmd5recheck(Session &s, const QString &)
{
    start(s, Kind::Md5);
}

void qdpathrecalc(Session &s, const QString &)
{
    start(s, Kind::Paths);
}

} // namespace qdserver::handlers
