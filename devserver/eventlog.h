// The server's event log: what clients report with "qderrorcli" and what the server itself wants
// an administrator to know (start, stop). One line per entry, appended to a file of the server's
// own (created 0600) and printed on stderr as well:
//
//   2026-12-17T10:15:02 admin 2 tydocu type:ORDINI ggSTO:365
//
// ISO time, user ("-" for the server itself), level, source, text. Fields come from clients, so
// every control character becomes a blank, the user and source lose their blanks too, and each
// field is cut to a bounded length: an entry is always one line of bounded size. When the file
// would grow past its limit it is renamed to "<file>.1" (replacing the previous one) and a new file
// is begun, so the log never holds more than about twice the limit.
#pragma once

#include <QDateTime>
#include <QString>

#include <mutex>

namespace qdserver {

class EventLog {
public:
    static constexpr qint64 DefaultMaxBytes = 4 * 1024 * 1024;

    explicit EventLog(const QString &path = {}, qint64 maxBytes = DefaultMaxBytes);

    void setPath(const QString &path);
    QString path() const;

    // Appends one entry (any thread); false when the file could not be written (the entry still
    // reaches stderr).
    bool write(const QString &user, int level, const QString &source, const QString &text);

    // The line of an entry, without its line end.
    static QString entryLine(const QDateTime &when, const QString &user, int level, const QString &source,
                             const QString &text);

private:
    bool append(const QByteArray &line);

    mutable std::mutex m_mutex;
    QString m_path;
    qint64 m_maxBytes;
};

} // namespace qdserver
