/*
 * Joins every spool path onto a root made absolute at construction, creates the fixed folders with
 * owner-only rights, and hands out exclusively created files in tmp/. Names that come from users
 * (user names, cover names) go through hexName, so they reach the file system only as the
 * characters 0-9 and a-f and cannot carry a slash or a dot. createTemp is the one place that
 * creates files; newTempPath reuses it, and clearTemporaryFiles empties the same tmp/ folder.
 */
#include "spool.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QRandomGenerator>

#include <fcntl.h>
#include <unistd.h>

namespace qdserver {

namespace {

// The folders prepare creates under the root; orphanImages scans two of them.
const char *const Folders[] = {"fax", "voice", "ini", "covers", "demo", "packages", "serverpkg", "tmp", "log"};

QString hexName(const QString &text)
{
    // Hex of the UTF-8 bytes: "ab" becomes "6162", so a name of n bytes gives 2n characters.
    return QString::fromLatin1(text.toUtf8().toHex());
}

} // namespace

Spool::Spool(const QString &root) : m_root(QDir(root).absolutePath()) {}

bool Spool::prepare(QString *error)
{
    QDir dir(m_root);
    // Taken before the loop, because mkpath of the first folder also creates a missing root.
    const bool existed = dir.exists();
    constexpr auto OwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    for (const char *f : Folders) {
        const QString path = m_root + QLatin1Char('/') + QString::fromLatin1(f);
        // mkpath also succeeds on an existing folder, so each run resets existing folders to 0700;
        // the first failure stops the loop and leaves the folders made so far.
        if (!dir.mkpath(QString::fromLatin1(f)) || !QFile::setPermissions(path, OwnerOnly)) {
            if (error)
                *error = QStringLiteral("cannot create %1/%2").arg(m_root, QString::fromLatin1(f));
            return false;
        }
    }
    // A folder of our own making is closed too; one the administrator gave is left as it is.
    if (!existed)
        QFile::setPermissions(m_root, OwnerOnly);
    return true;
}

void Spool::clearTemporaryFiles() const
{
    QDir tmp(tmpDir());
    // Only files are removed, hidden and special ones included; subfolders stay.
    for (const QString &name : tmp.entryList(QDir::Files | QDir::Hidden | QDir::System))
        tmp.remove(name);
}

QStringList Spool::orphanImages(const QSet<QString> &known) const
{
    QStringList out;
    for (const char *f : {"fax", "voice"}) {
        const QString folder = m_root + QLatin1Char('/') + QString::fromLatin1(f);
        for (const QString &name : QDir(folder).entryList(QDir::Files)) {
            const QString path = folder + QLatin1Char('/') + name;
            // An exact string match, so known must hold paths in the same root + "/fax/<name>"
            // form; files in the dated subfolders are not listed, since only files are listed.
            if (!known.contains(path))
                out << path;
        }
    }
    return out;
}

QString Spool::faxPath(qint64 sto) const
{
    return m_root + QStringLiteral("/fax/%1.tif").arg(sto);
}

QString Spool::orderedFaxPath(qint64 sto, const QDate &date) const
{
    if (!date.isValid())
        return faxPath(sto);
    // For id 42 and a date in March this gives fax/<year>/03/42.tif.
    return m_root + QStringLiteral("/fax/%1/%2.tif").arg(date.toString(QStringLiteral("yyyy/MM"))).arg(sto);
}

bool Spool::makeFolderFor(const QString &path) const
{
    const QString folder = QFileInfo(path).absolutePath();
    // The folder must lie under the root; the root itself or anything outside it gives false.
    if (!folder.startsWith(m_root + QLatin1Char('/')))
        return false;
    if (QFileInfo(folder).isDir())
        return true;
    // Each new level is closed to others, as the spool's own folders are.
    QStringList missing;
    // Collects, top-down, each level from the folder up to the first existing one, so only the new
    // levels get their permissions changed below.
    for (QString f = folder; !QFileInfo(f).exists() && f.startsWith(m_root + QLatin1Char('/')); f = QFileInfo(f).absolutePath())
        missing.prepend(f);
    if (!QDir().mkpath(folder))
        return false;
    for (const QString &f : std::as_const(missing))
        QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}

QString Spool::voicePath(qint64 sto) const
{
    return m_root + QStringLiteral("/voice/%1.wav").arg(sto);
}

QString Spool::userIniPath(const QString &user) const
{
    return m_root + QStringLiteral("/ini/") + hexName(user) + QStringLiteral(".ini");
}

QString Spool::coverPath(const QString &name, const QString &type) const
{
    QString ext = type.toLower();
    // The type is lowered first, so "TIF" gives "tif"; any other type, such as "pdf", gives "bin".
    if (ext != QLatin1String("tif") && ext != QLatin1String("xml") && ext != QLatin1String("eps"))
        ext = QStringLiteral("bin");
    return m_root + QStringLiteral("/covers/") + hexName(name) + QLatin1Char('.') + ext;
}

QString Spool::demoPath(const QString &fileName) const
{
    return m_root + QStringLiteral("/demo/") + fileName;
}

QString Spool::packagePath(const QString &name) const
{
    return m_root + QStringLiteral("/packages/") + name;
}

QString Spool::newPackageName() const
{
    // A name of the server's own making; an existing file is never reused.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // 64 random bits as 16 zero-padded hex digits; the file is not created here, and after 100
        // names that exist the result is empty.
        const QString name = QStringLiteral("pkg-%1.bin")
                                 .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
        if (!QFile::exists(packagePath(name)))
            return name;
    }
    return {};
}

QString Spool::serverPackagesDir() const
{
    return m_root + QStringLiteral("/serverpkg");
}

QString Spool::eventLogPath() const
{
    return m_root + QStringLiteral("/log/events.log");
}

QString Spool::configPath() const
{
    return m_root + QStringLiteral("/qdmx.cfg");
}

QString Spool::tmpDir() const
{
    return m_root + QStringLiteral("/tmp");
}

QFile *Spool::createTemp(const QString &suffix, QString *path) const
{
    // O_EXCL: the name is ours only when we created the file; retry on the rare clash.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = tmpDir() + QStringLiteral("/up-%1.%2")
                                            .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'))
                                            .arg(suffix);
        // O_EXCL makes the call fail with EEXIST when the name exists, the only error that
        // retries; O_CLOEXEC keeps the descriptor out of child processes, and 0600 leaves the file
        // to the owner.
        const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return nullptr;
        }
        auto *file = new QFile;
        // With AutoCloseHandle the QFile closes the descriptor itself; if it cannot take it, the
        // descriptor is closed and the new file removed.
        if (!file->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            delete file;
            QFile::remove(name);
            return nullptr;
        }
        *path = name;
        return file;
    }
    return nullptr;
}

QString Spool::newTempPath(const QString &suffix) const
{
    QString path;
    QFile *f = createTemp(suffix, &path);
    if (!f)
        return {};
    // The empty file stays on disk, so its name remains taken until the caller removes it.
    f->close();
    delete f;
    return path;
}

bool linkOrCopy(const QString &src, const QString &dst)
{
    // link fails when dst exists, hence the removal first; a hard link shares the data, so a later
    // write through either name shows in both.
    QFile::remove(dst);
    if (::link(QFile::encodeName(src).constData(), QFile::encodeName(dst).constData()) == 0)
        return true;
    // Used when the link fails; the copy is then set to owner read and write.
    return QFile::copy(src, dst) && QFile::setPermissions(dst, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace qdserver
