/*
 * Keeps uploaded packages on disk, one folder per package, named by the hex of the package's UTF-8
 * name. Each folder holds the package file and a small state file with the name, state, version,
 * MD5, target dir and upload time. store vets an upload and moves it in. test, install, uninstall
 * and remove locate a folder through find and read, then recompute the digest with check or
 * rewrite the state with write; list reads every folder. Every public operation holds one
 * process-wide mutex, and each returns a Result whose first part is the refusal reason (empty on
 * success) and whose lines form the reply.
 */
#include "serverpackages.h"

#include "framing.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace qdserver {

namespace {

std::mutex &packagesMutex()
{
    // A function-local static, shared by every ServerPackages object and initialised once, safely
    // across threads.
    static std::mutex m;
    return m;
}

const QString PackageFile = QStringLiteral("package");
const QString StateFile = QStringLiteral("state");
// The two state values written to the state file and shown first in each list line.
const QString Installed = QStringLiteral("U");
const QString Stored = QStringLiteral("I");

QString hexDigest(const QString &path, bool *read)
{
    QFile f(path);
    QCryptographicHash hash(QCryptographicHash::Md5);
    *read = f.open(QIODevice::ReadOnly) && hash.addData(&f);
    return QString::fromLatin1(hash.result().toHex());
}

bool isMd5(const QString &text)
{
    // Accepts only 32 lowercase hex digits; store lowercases the client's text first.
    if (text.size() != 32)
        return false;
    for (QChar c : text)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    return true;
}

QString notPresent(const QString &name)
{
    return QStringLiteral("pacchetto non presente: ") + name;
}

} // namespace

QString ServerPackages::badName(const QString &name)
{
    // The name is the package file's own name; a comma would end it early in the list.
    if (!qdframing::isBareFileName(name) || name.contains(QLatin1Char(','))
        || name.toUtf8().size() > MaxNameBytes)
        return QStringLiteral("nome del pacchetto non valido: ") + name.left(40);
    return {};
}

QString ServerPackages::folderOf(const QString &name) const
{
    // Hex keeps any accepted name a plain directory name: "ab" maps to "6162", so the folder name
    // is twice the name's UTF-8 length.
    return m_folder + QLatin1Char('/') + QString::fromLatin1(name.toUtf8().toHex());
}

bool ServerPackages::read(const QString &folder, Package &p) const
{
    QFile f(folder + QLatin1Char('/') + StateFile);
    // A state file larger than 4096 bytes is treated as missing.
    if (!f.open(QIODevice::ReadOnly) || f.size() > 4096)
        return false;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const int eq = int(line.indexOf(QLatin1Char('=')));
        // A line whose text before the first '=' is none of the six keys leaves p unchanged; a
        // value keeps any further '='.
        const QString key = line.left(eq), value = line.mid(eq + 1);
        if (key == QLatin1String("name"))
            p.name = value;
        else if (key == QLatin1String("state"))
            p.state = value;
        else if (key == QLatin1String("version"))
            p.version = value;
        else if (key == QLatin1String("md5"))
            p.md5 = value;
        else if (key == QLatin1String("dir"))
            p.dir = value;
        else if (key == QLatin1String("stored"))
            p.stored = value;
    }
    // A folder whose state file belongs to another name is not this package.
    return folderOf(p.name) == folder && badName(p.name).isEmpty();
}

bool ServerPackages::write(const QString &folder, const Package &p) const
{
    // Values come from clients, but none can hold a line end: commands carry no control characters.
    QSaveFile f(folder + QLatin1Char('/') + StateFile);
    // The file is replaced whole through QSaveFile, so on failure the old state stays; only
    // commit's result is reported.
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QString text = QStringLiteral("name=%1\nstate=%2\nversion=%3\nmd5=%4\ndir=%5\nstored=%6\n")
                             .arg(p.name, p.state, p.version, p.md5, p.dir, p.stored);
    f.write(text.toUtf8());
    return f.commit();
}

QString ServerPackages::find(const QString &name, Package &p, QString &folder) const
{
    if (const QString bad = badName(name); !bad.isEmpty())
        return bad;
    folder = folderOf(name);
    if (!read(folder, p))
        return notPresent(name);
    return {};
}

QString ServerPackages::check(const QString &folder, const Package &p, qint64 *size) const
{
    const QString path = folder + QLatin1Char('/') + PackageFile;
    bool readable = false;
    // The digest is recomputed from the package file on every call, so damage after the upload is
    // caught.
    const QString digest = hexDigest(path, &readable);
    if (!readable)
        return QStringLiteral("file del pacchetto %1 non leggibile").arg(p.name);
    if (digest != p.md5)
        return QStringLiteral("pacchetto %1 danneggiato: MD5 %2, atteso %3").arg(p.name, digest, p.md5);
    if (size)
        *size = QFileInfo(path).size();
    return {};
}

ServerPackages::Result ServerPackages::store(const QString &upload, const QString &version, const QString &file,
                                             const QString &md5, const QString &dir, const QDateTime &when)
{
    std::lock_guard lock(packagesMutex());
    // Every refusal deletes the upload and gives the reason both as the error and as the single
    // reply line.
    auto refuse = [&upload](const QString &why) {
        QFile::remove(upload);
        return Result{why, {why}};
    };
    if (const QString bad = badName(file); !bad.isEmpty())
        return refuse(bad);
    if (version.trimmed().isEmpty() || version.size() > MaxValueLength)
        return refuse(QStringLiteral("versione non valida"));
    if (dir.size() > MaxValueLength)
        return refuse(QStringLiteral("directory non valida"));
    // Trimmed and lowercased so it compares with hexDigest's lowercase output.
    const QString expected = md5.trimmed().toLower();
    if (!isMd5(expected))
        return refuse(QStringLiteral("MD5 non valido: ") + md5.left(40));
    const QString folder = folderOf(file);
    if (QFileInfo::exists(folder))
        return refuse(QStringLiteral("pacchetto già presente: ") + file);
    // Every subfolder counts against MaxPackages, including ones that read would reject.
    if (QDir(m_folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() >= MaxPackages)
        return refuse(QStringLiteral("troppi pacchetti: al massimo %1").arg(MaxPackages));
    bool readable = false;
    const QString digest = hexDigest(upload, &readable);
    if (!readable)
        return refuse(QStringLiteral("file ricevuto non leggibile"));
    // The digest is what tells a package that arrived whole from one that did not.
    if (digest != expected)
        return refuse(QStringLiteral("MD5 non corrispondente: file ricevuto %1, atteso %2").arg(digest, expected));

    const Package p{file, Stored, version, expected, dir, when.toString(QStringLiteral("dd/MM/yyyy HH:mm"))};
    // mkdir fails if the folder appeared meanwhile, which refuses the upload rather than
    // overwriting a package.
    if (!QDir().mkdir(folder))
        return refuse(QStringLiteral("impossibile salvare il pacchetto"));
    // rename moves the upload without copying, which needs both paths on one file system. If the
    // rename or the state write fails, the folder is removed so no half-stored package remains.
    if (::rename(QFile::encodeName(upload).constData(), QFile::encodeName(folder + QLatin1Char('/') + PackageFile).constData()) != 0
        || !write(folder, p)) {
        QDir(folder).removeRecursively();
        return refuse(QStringLiteral("impossibile salvare il pacchetto"));
    }
    return {{}, {QStringLiteral("pacchetto %1 versione %2 caricato").arg(file, version)}};
}

ServerPackages::Result ServerPackages::list() const
{
    std::lock_guard lock(packagesMutex());
    QList<Package> packages;
    for (const QString &entry : QDir(m_folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        Package p;
        if (read(m_folder + QLatin1Char('/') + entry, p))
            packages << p;
    }
    // Sorted by name, so the reply order does not depend on the directory's order.
    std::sort(packages.begin(), packages.end(), [](const Package &a, const Package &b) { return a.name < b.name; });
    Result r;
    for (const Package &p : std::as_const(packages))
        r.lines << QStringLiteral("%1 %2,versione %3, dir %4, caricato il %5").arg(p.state, p.name, p.version, p.dir, p.stored);
    // A reply has at least one line: an empty list is one empty line.
    if (r.lines.isEmpty())
        r.lines << QString();
    return r;
}

ServerPackages::Result ServerPackages::test(const QString &name)
{
    std::lock_guard lock(packagesMutex());
    Package p;
    QString folder;
    QString why = find(name, p, folder);
    qint64 size = 0;
    // The digest is checked only when the package was found.
    if (why.isEmpty())
        why = check(folder, p, &size);
    if (!why.isEmpty())
        return {why, {why}};
    return {{}, {QStringLiteral("pacchetto %1: %2 byte, MD5 %3 verificato").arg(p.name).arg(size).arg(p.md5)}};
}

ServerPackages::Result ServerPackages::changeState(const QString &name, const QString &from, const QString &to)
{
    std::lock_guard lock(packagesMutex());
    Package p;
    QString folder;
    QString why = find(name, p, folder);
    // A package not in the expected state is refused with a reason chosen by the target state.
    // Installing one that is not stored reads as already installed; uninstalling one that is not
    // installed reads as not installed.
    if (why.isEmpty() && p.state != from)
        why = to == Installed ? QStringLiteral("pacchetto %1 già installato").arg(name)
                              : QStringLiteral("pacchetto %1 non installato").arg(name);
    // Only a whole package is installed.
    if (why.isEmpty() && to == Installed)
        why = check(folder, p);
    // Only the state changes: the package file stays in its folder, and the dir is only reported.
    if (why.isEmpty()) {
        p.state = to;
        if (!write(folder, p))
            why = QStringLiteral("impossibile aggiornare lo stato del pacchetto ") + name;
    }
    if (!why.isEmpty())
        return {why, {why}};
    if (to == Installed)
        return {{}, {QStringLiteral("pacchetto %1 versione %2 installato in %3").arg(p.name, p.version, p.dir),
                     QStringLiteral("attivo al prossimo riavvio dei servizi")}};
    return {{}, {QStringLiteral("pacchetto %1 versione %2 deinstallato da %3").arg(p.name, p.version, p.dir),
                 QStringLiteral("attivo al prossimo riavvio dei servizi")}};
}

ServerPackages::Result ServerPackages::install(const QString &name)
{
    // Only a stored package can be installed.
    return changeState(name, Stored, Installed);
}

ServerPackages::Result ServerPackages::uninstall(const QString &name)
{
    // Only an installed package can be uninstalled.
    return changeState(name, Installed, Stored);
}

ServerPackages::Result ServerPackages::remove(const QString &name)
{
    std::lock_guard lock(packagesMutex());
    Package p;
    QString folder;
    QString why = find(name, p, folder);
    // An installed package must be uninstalled before it can be deleted.
    if (why.isEmpty() && p.state == Installed)
        why = QStringLiteral("pacchetto %1 installato: deinstallarlo prima di cancellarlo").arg(name);
    // A failed removeRecursively may already have deleted part of the folder.
    if (why.isEmpty() && !QDir(folder).removeRecursively())
        why = QStringLiteral("impossibile cancellare il pacchetto ") + name;
    if (!why.isEmpty())
        return {why, {why}};
    return {{}, {QStringLiteral("pacchetto %1 cancellato").arg(name)}};
}

} // namespace qdserver
