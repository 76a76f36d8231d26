// The server update packages an administrator uploads: kept in the spool, one folder per package
// (serverpkg/<hex of the name>/) holding the uploaded file ("package") and a small state file
// ("state": name=value lines). The package's name is its file name as the descriptor gives it.
//
// States: "I" stored and not installed, "U" installed. This server installs nothing: it checks
// the file against its MD5 digest and records the state changes; the uploaded bytes are never run
// and the target directory is only recorded.
//
// Every call may take time (digests of large files) and runs on a worker thread; the calls are
// serialised among themselves, so two administrators cannot tear one package apart.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace qdserver {

class ServerPackages {
public:
    static constexpr int MaxPackages = 1000;
    static constexpr int MaxNameBytes = 120;      // the folder's name is twice this
    static constexpr int MaxValueLength = 200;    // version and target directory

    // The result of an operation: the reason of a refusal (empty when done) and the reply lines.
    struct Result {
        QString refusal;
        QStringList lines;
        bool ok() const { return refusal.isEmpty(); }
    };

    explicit ServerPackages(const QString &folder) : m_folder(folder) {}

    // Takes the uploaded file as a new package in state "I" when its values are sound and its
    // bytes match the MD5 digest; a refused upload is removed.
    Result store(const QString &upload, const QString &version, const QString &file, const QString &md5,
                 const QString &dir, const QDateTime &when);
    // One line per package, by name: "<state> <name>,versione ..., dir ..., caricato il ...".
    Result list() const;
    // Checks the stored file against its digest.
    Result test(const QString &name);
    // "I" -> "U" (after a check of the file) and "U" -> "I".
    Result install(const QString &name);
    Result uninstall(const QString &name);
    // Removes a package that is not installed.
    Result remove(const QString &name);

    // The refusal for a package name that cannot be one (empty when it can).
    static QString badName(const QString &name);

private:
    struct Package {
        QString name, state, version, md5, dir, stored;
    };
    QString folderOf(const QString &name) const;
    bool read(const QString &folder, Package &p) const;
    bool write(const QString &folder, const Package &p) const;
    // The package, or the refusal why there is none.
    QString find(const QString &name, Package &p, QString &folder) const;
    // The reason the package's file does not match its digest (empty when it does).
    QString check(const QString &folder, const Package &p, qint64 *size = nullptr) const;
    Result changeState(const QString &name, const QString &from, const QString &to);

    QString m_folder;
};

} // namespace qdserver
