/*
 * Keeps a list of temporary file paths for the whole process, guarded by a single mutex. Both
 * creating functions add a path only after the file exists on disk. DeleteTempFiles removes every
 * listed file and clears the list. DiscardTempFile and ReleaseTempFile each take one path out,
 * with or without deleting it.
 */
#include "tempfiles.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QTemporaryFile>

namespace qdutil {

namespace {

QMutex registryLock;

QStringList &registry()
{
    // Created on first use, so it does not depend on the order in which statics are initialised.
    static QStringList files;
    return files;
}

} // namespace

QString MakeTempFile(const QString &prefix, const QString &extension)
{
    QString ext = extension;
    // Strips a leading dot, so ".pdf" and "pdf" both give a name ending in ".pdf", not "..pdf".
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    QTemporaryFile file(QDir(QDir::tempPath()).filePath(prefix + QStringLiteral("XXXXXX.") + ext));
    // The file must outlive this QTemporaryFile object; deleting it is left to the registry.
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    const QString path = file.fileName();
    file.close();
    QMutexLocker lock(&registryLock);
    registry().append(path);
    return path;
}

bool MakeTempFileAt(const QString &path)
{
    QFile file(path);
    // NewOnly fails when anything already exists at the path, so an existing file or link is never
    // reused.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    file.close();
    QMutexLocker lock(&registryLock);
    registry().append(path);
    return true;
}

void DeleteTempFiles()
{
    QMutexLocker lock(&registryLock);
    for (const QString &path : std::as_const(registry()))
        QFile::remove(path);
    registry().clear();
}

QStringList RegisteredTempFiles()
{
    QMutexLocker lock(&registryLock);
    return registry();
}

void DiscardTempFile(const QString &path)
{
    // The file is removed before the lock is taken; removeAll drops every copy of the path from
    // the list.
    QFile::remove(path);
    QMutexLocker lock(&registryLock);
    registry().removeAll(path);
}

void ReleaseTempFile(const QString &path)
{
    QMutexLocker lock(&registryLock);
    registry().removeAll(path);
}

} // namespace qdutil
