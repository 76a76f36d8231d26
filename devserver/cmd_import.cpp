// "qdimpxml": an administrator reads back the faxes of an import source (the XML files of an
// export, see faxxml.h) into the current ("O") or the historic ("A") section. Each fax keeps its
// id and every column; its image goes to the spool's ordered place. A fax goes in whole or not at
// all: the image is copied first, and removed again when the row cannot be inserted. Refused, each
// named in its step and in the summary: a file that is not well-formed (one step for the file), a
// fax without a valid id, with an id already in either section, in the works, or whose image is
// missing. A progress stream (progressjob.h): one step per fax found plus one per bad file.
#include "commands.h"
#include "exportfolders.h"
#include "faxaccess.h"
#include "faxxml.h"
#include "progressjob.h"
#include "server.h"
#include "session.h"
#include "spool.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QVariant>

#include <memory>

namespace qdserver::handlers {

namespace {

constexpr int FaxesPerBatch = 10;

struct Found {
    QString file;
    XmlFax fax;
};

// The image named in a file, relative to its folder: at most a folder and a file, both plain names.
bool plainRelativePath(const QString &path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    if (parts.size() > 2)
        return false;
    for (const QString &p : parts)
        if (!exportNameOk(p))
            return false;
    return true;
}

struct Import : ProgressJob {
    const Spool *spool = nullptr;
    QString table;
    QString source;
    QStringList badFiles;       // "file X: why", one step each
    QList<Found> faxes;
    qsizetype next = 0;
    qint64 imported = 0;
    QStringList problems;

    bool count(Database &) override
    {
        if (!QFileInfo(source).isDir()) {
            refusal = QStringLiteral("origine non trovata");
            return false;
        }
        const QStringList files = QDir(source).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
        for (const QString &file : files) {
            QList<XmlFax> inFile;
            QString error;
            if (!readFaxXml(source + QLatin1Char('/') + file, inFile, &error)) {
                badFiles << QStringLiteral("file %1: %2, non importato").arg(file, error);
                continue;
            }
            for (const XmlFax &fax : std::as_const(inFile))
                faxes << Found{file, fax};
        }
        total = badFiles.size() + faxes.size();
        return true;
    }

    void problem(const QString &what)
    {
        problems << what;
        steps << what;
    }

    // The reason a fax cannot go in, or nothing.
    QString refusalFor(History &h, const Found &f, qint64 sto) const
    {
        for (auto it = f.fax.values.cbegin(); it != f.fax.values.cend(); ++it) {
            bool number = true;
            if (isIntegerHistoryColumn(it.key()) && !it.value().toString().isEmpty())
                it.value().toString().toLongLong(&number);
            if (!number)
                return QStringLiteral("valore non valido in %1").arg(it.key());
        }
        if (inTheWorks(f.fax.values.value(QStringLiteral("qdstat")).toString()))
            return QStringLiteral("fax in lavorazione, non importato");
        if (h.find(sto))
            return QStringLiteral("identificativo già presente, non importato");
        if (!f.fax.image.isEmpty()
            && (!plainRelativePath(f.fax.image) || !QFile::exists(source + QLatin1Char('/') + f.fax.image)))
            return QStringLiteral("immagine mancante (%1), non importato").arg(f.fax.image.left(60));
        return {};
    }

    // Inserts the row with the image in place, keeping the ids the server hands out above it.
    bool insert(Database &db, const Found &f, qint64 sto, QString *why)
    {
        QVariantHash values;
        for (const QString &column : historyColumns())
            values.insert(column, columnValue(column, f.fax.values.value(column)));
        QString target;
        if (!f.fax.image.isEmpty()) {
            target = spool->orderedFaxPath(sto, QDate::fromString(values.value(QStringLiteral("qddate")).toString(), Qt::ISODate));
            if (QFile::exists(target) && History(db).fileInUse(target)) {
                *why = QStringLiteral("immagine già in uso nello spool, non importato");
                return false;
            }
            if (!spool->makeFolderFor(target) || !copyWhole(source + QLatin1Char('/') + f.fax.image, target)) {
                *why = QStringLiteral("impossibile copiare l'immagine, non importato");
                return false;
            }
        }
        values.insert(QStringLiteral("qdspool"), target);
        // A voice message travels with no export: a path to one that is gone is not kept.
        const QString voice = values.value(QStringLiteral("qdvoicepath")).toString();
        if (!voice.isEmpty() && !QFile::exists(voice))
            values.insert(QStringLiteral("qdvoicepath"), QString(""));
        Transaction t(db);
        QSqlQuery ids(db.db());
        ids.prepare(QStringLiteral("update qdsrvstate set qdvalue = ? where qdkey = 'sto' and qdvalue < ?"));
        ids.addBindValue(sto);
        ids.addBindValue(sto);
        if (!t.ok() || !History(db).insert(table, values) || !ids.exec() || !db.bumpCounter() || !t.commit()) {
            if (!target.isEmpty())
                QFile::remove(target);
            *why = QStringLiteral("errore del database, non importato");
            return false;
        }
        return true;
    }

    void runBatch(Database &db) override
    {
        for (const QString &bad : std::as_const(badFiles))
            problem(bad);
        badFiles.clear();
        History h(db);
        for (int i = 0; i < FaxesPerBatch && next < faxes.size(); ++i) {
            const Found &f = faxes[next++];
            const QString id = f.fax.values.value(QStringLiteral("qdsto")).toString().trimmed();
            if (!isDecimal(id) || id.toLongLong() <= 0) {
                problem(QStringLiteral("file %1: fax senza identificativo valido, non importato").arg(f.file));
                continue;
            }
            const qint64 sto = id.toLongLong();
            QString why = refusalFor(h, f, sto);
            if (!why.isEmpty() || !insert(db, f, sto, &why)) {
                problem(QStringLiteral("fax %1 (%2): %3").arg(sto).arg(f.file, why));
                continue;
            }
            ++imported;
            steps << QStringLiteral("fax %1: importato").arg(sto);
        }
        over = next >= faxes.size();
    }

    QStringList summary() const override
    {
        return withProblems(
            QStringLiteral("Importazione terminata: %1 fax importati, %2 con problemi").arg(imported).arg(problems.size()),
            problems);
    }
};

} // namespace

void qdimpxml(Session &s, const QString &args)
{
    QStringList v;
    if (!argsQQ(s, args, 2, v) || !modifyAllowed(s))
        return;
    if (!administrator(s)) {
        s.ko(NotAdministrator);
        return;
    }
    if (v[0] != QLatin1String("O") && v[0] != QLatin1String("A")) {
        s.ko(QStringLiteral("sezione non valida: usare O oppure A"));
        return;
    }
    auto job = std::make_shared<Import>();
    job->spool = &s.server().spool();
    job->table = v[0] == QLatin1String("O") ? QStringLiteral("qdhistory") : QStringLiteral("qdhistorysto");
    job->source = ExportFolders(s.server().spool()).importSource(v[1]);
    if (job->source.isEmpty()) {
        s.ko(QStringLiteral("nome non valido: ") + v[1].left(40));
        return;
    }
    runProgressJob(s, job);
}

} // namespace qdserver::handlers
