// The server's spool directory: where documents, voice messages, covers, user configurations and
// uploads in progress live. Every path is built here from values the server controls (numeric
// fax ids, hex-encoded names), never from text that came over the wire as it stands.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class QDate;
class QFile;

namespace qdserver {

class Spool {
public:
    explicit Spool(const QString &root = {});

    // Creates the folders when missing; they are the server's only (0700).
    bool prepare(QString *error);
    // Removes whatever is in tmp/ (left by a run that ended without cleaning up).
    void clearTemporaryFiles() const;
    // The files in fax/ and voice/ that are not among the known paths.
    QStringList orphanImages(const QSet<QString> &known) const;
    QString root() const { return m_root; }

    QString faxPath(qint64 sto) const;         // fax/<id>.tif
    QString voicePath(qint64 sto) const;       // voice/<id>.wav
    // Where the image of a fax of that date belongs in the ordered layout: fax/<yyyy>/<mm>/<id>.tif
    // (fax/<id>.tif without a valid date).
    QString orderedFaxPath(qint64 sto, const QDate &date) const;
    // Creates the folder of a file path under the spool when missing (the server's only).
    bool makeFolderFor(const QString &path) const;
    QString userIniPath(const QString &user) const;   // ini/<hex of the user name>.ini
    QString coverPath(const QString &name, const QString &type) const;   // covers/<hex>.<type>
    QString demoPath(const QString &fileName) const;  // demo/<file>
    // Client update packages: packages/<name>, the name made by newPackageName ("pkg-<hex>.bin",
    // short enough for qdwksfiles.qdpath).
    QString packagePath(const QString &name) const;
    QString newPackageName() const;
    QString tmpDir() const;
    // Server update packages: serverpkg/ (see serverpackages.h).
    QString serverPackagesDir() const;
    // The server's event log: log/events.log.
    QString eventLogPath() const;
    // The server's configuration file: qdmx.cfg.
    QString configPath() const;

    // A new file in tmp/, created exclusively and left open for writing; its path in *path.
    // The caller owns the returned file (nullptr on failure).
    QFile *createTemp(const QString &suffix, QString *path) const;
    // A new, empty, exclusively created file in tmp/, closed; its path (empty on failure).
    QString newTempPath(const QString &suffix) const;

private:
    QString m_root;
};

// Makes dst a copy of src: a hard link when the file system allows it, else a byte copy.
// An existing dst is replaced.
bool linkOrCopy(const QString &src, const QString &dst);

} // namespace qdserver
