#include "eventlog.h"

#include <QFile>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qdserver {

namespace {

constexpr int MaxWordLength = 32;
constexpr int MaxTextLength = 500;

// The field on one line: control characters (and, for a word, blanks) become one blank or are
// dropped, the rest is cut to max characters.
QString field(const QString &value, int max, bool word)
{
    QString out;
    for (QChar c : value) {
        // Line and paragraph separators and format characters are treated like control characters.
        const bool control = c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
                             || c.category() == QChar::Separator_Paragraph || c.category() == QChar::Other_Format;
        if (control || (word && c.isSpace())) {
            // In free text a run of control characters becomes a single blank; in a word both
            // control characters and blanks are dropped, so " ad min " becomes "admin".
            if (!word && !out.endsWith(QLatin1Char(' ')))
                out += QLatin1Char(' ');
            continue;
        }
        out += c;
    }
    out = out.trimmed();
    if (out.size() > max) {
        // The ellipsis is added after the cut, so a shortened field is max + 1 characters long.
        out.truncate(max);
        // Never half a surrogate pair.
        if (out.back().isHighSurrogate())
            out.chop(1);
        out += QStringLiteral("…");
    }
    // An empty field becomes "-", so the user and the source always take up one blank-free place
    // in the line.
    return out.isEmpty() ? QStringLiteral("-") : out;
}

} // namespace

EventLog::EventLog(const QString &path, qint64 maxBytes) : m_path(path), m_maxBytes(maxBytes) {}

void EventLog::setPath(const QString &path)
{
    std::lock_guard lock(m_mutex);
    m_path = path;
}

QString EventLog::path() const
{
    std::lock_guard lock(m_mutex);
    return m_path;
}

QString EventLog::entryLine(const QDateTime &when, const QString &user, int level, const QString &source,
                            const QString &text)
{
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(when.toString(Qt::ISODate), field(user, MaxWordLength, true), QString::number(level),
             field(source, MaxWordLength, true), field(text, MaxTextLength, false));
}

bool EventLog::write(const QString &user, int level, const QString &source, const QString &text)
{
    // The line is built and printed before the lock is taken, so stderr gets the entry even when
    // no path is set or the file write fails.
    const QByteArray line = entryLine(QDateTime::currentDateTime(), user, level, source, text).toUtf8() + '\n';
    std::fprintf(stderr, "qdmx-devserver: %s", line.constData());
    std::lock_guard lock(m_mutex);
    return !m_path.isEmpty() && append(line);
}

bool EventLog::append(const QByteArray &line)
{
    const QByteArray name = QFile::encodeName(m_path);
    // O_NOFOLLOW refuses a log path that is a symbolic link; the 0600 mode applies only when the
    // file is created.
    constexpr int Flags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW;
    int fd = ::open(name.constData(), Flags, 0600);
    if (fd < 0)
        return false;
    struct stat st {};
    // The file is rotated only when it is not empty and this line would take it past the limit; a
    // single line longer than the limit still goes into an empty file.
    if (::fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size + line.size() > m_maxBytes) {
        ::close(fd);
        if (::rename(name.constData(), (name + ".1").constData()) != 0)
            return false;
        // O_EXCL makes the open fail if a file has reappeared at that name since the rename,
        // rather than appending to it.
        fd = ::open(name.constData(), Flags | O_EXCL, 0600);
        if (fd < 0)
            return false;
    }
    // A partial write counts as a failure; the file is still closed, and a close error counts as a
    // failure too.
    const bool written = ::write(fd, line.constData(), size_t(line.size())) == line.size();
    return ::close(fd) == 0 && written;
}

} // namespace qdserver
