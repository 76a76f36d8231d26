// The local settings file of the workstation ("qdmx" + suffix + ".ini" in the working directory):
// lines of a key, "=" and a value, without sections, read and written whole. Lines that are not
// settings of ours (other keys, comments, anything without "=") are kept as they are.
//
// The file may hold the user's password (scrambled, which only hides it from a glance), so it is
// readable and writable by its owner only: it is created with mode 0600 and every save leaves it
// 0600, also when it had wider permissions before.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace qdcore {

class LocalSettings
{
public:
    // Keys. N and M are decimal numbers from 1, without leading zeros.
    static inline const QString KeyUser = QStringLiteral("user");
    static inline const QString KeyPassword = QStringLiteral("password");
    static inline const QString KeyPasscript = QStringLiteral("passcript");        // "S": scrambled
    static inline const QString KeyKeepPassword = QStringLiteral("mantieni");      // "S" / "N"
    static inline const QString KeyExtBase = QStringLiteral("extbase");
    static inline const QString KeyExtCaption = QStringLiteral("extcaption");
    static inline const QString KeyExtProgram = QStringLiteral("extprg");
    static inline const QString KeyOdbcCount = QStringLiteral("ODBC");
    static inline const QString KeyTts = QStringLiteral("tts");                    // "S" / "N"
    static inline const QString KeyTtsVoice = QStringLiteral("ttsnome");
    static inline const QString KeyVCard = QStringLiteral("vcard");                // personal address book file
    static QString OdbcNameKey(int n) { return QStringLiteral("ODBCname-%1").arg(n); }
    static QString TableKey(int n) { return QStringLiteral("table-%1").arg(n); }
    static QString DescKey(int n) { return QStringLiteral("desc-%1").arg(n); }
    static QString FieldCountKey(int n) { return QStringLiteral("numfields-%1").arg(n); }
    static QString FieldKey(int n, int m) { return QStringLiteral("field-%1-%2").arg(n).arg(m); }

    // Reads the whole file. False, with the settings unchanged, when it cannot be read.
    bool Load(const QString &path);
    // Writes the whole file, owner-only (see above). False on any error; the old file is then
    // left as it was.
    bool Save(const QString &path) const;

    const QStringList &Lines() const { return m_lines; }
    void SetLines(const QStringList &lines) { m_lines = lines; }

    // Keys are matched without regard to letter case, as the Windows client did. The value is
    // everything after the first "=" of the first line with that key; empty when absent.
    QString Value(const QString &key) const;
    bool Contains(const QString &key) const;
    // Replaces the value of the first line with that key, or appends "key=value".
    void SetValue(const QString &key, const QString &value);

    // Writes a list of lines as the whole settings file, owner-only (the raw editor's "OK").
    static bool SaveLines(const QString &path, const QStringList &lines);

    // Creates the file empty and owner-only when it does not exist yet; true when it exists
    // afterwards. An existing file is left alone.
    static bool CreateIfMissing(const QString &path);

    // Loads the file, sets the given keys in order and saves it. A missing file starts empty; a
    // file that exists but cannot be read is not overwritten (false), so nothing in it is lost.
    static bool Update(const QString &path, const QList<std::pair<QString, QString>> &values);

private:
    qsizetype indexOf(const QString &key) const;

    QStringList m_lines;
};

} // namespace qdcore
