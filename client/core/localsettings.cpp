#include "localsettings.h"

#include "qdutil.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qdcore {

namespace {

constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The key of a "key=value" line, empty for a line without "=".
QStringView keyOf(const QString &line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QStringView() : QStringView(line).left(eq);
}

} // namespace

bool LocalSettings::Load(const QString &path)
{
    return qdutil::LoadListFromFile(path, m_lines);
}

bool LocalSettings::Save(const QString &path) const
{
    return SaveLines(path, m_lines);
}

qsizetype LocalSettings::indexOf(const QString &key) const
{
    if (key.isEmpty())
        return -1;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const QStringView name = keyOf(m_lines.at(i));
        if (!name.isNull() && name.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString LocalSettings::Value(const QString &key) const
{
    const qsizetype i = indexOf(key);
    if (i < 0)
        return QString();
    const QString &line = m_lines.at(i);
    return line.mid(line.indexOf(QLatin1Char('=')) + 1);
}

bool LocalSettings::Contains(const QString &key) const
{
    return indexOf(key) >= 0;
}

void LocalSettings::SetValue(const QString &key, const QString &value)
{
    const QString line = key + QLatin1Char('=') + value;
    const qsizetype i = indexOf(key);
    if (i < 0)
        m_lines.append(line);
    else
        m_lines[i] = line;
}

bool LocalSettings::CreateIfMissing(const QString &path)
{
    // Created exclusively with the final mode, so the file is never readable by others, not even
    // for a moment.
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    return errno == EEXIST && QFileInfo(path).isFile();
}

bool LocalSettings::SaveLines(const QString &path, const QStringList &lines)
{
    // Narrow an existing file first: the replacement is written aside with the old file's
    // permissions, so it is owner-only from its first byte. A new file is created owner-only.
    if (QFileInfo::exists(path))
        QFile::setPermissions(path, OwnerOnly);
    else if (!CreateIfMissing(path))
        return false;

    return qdutil::SaveListToFile(path, lines, OwnerOnly);
}

bool LocalSettings::Update(const QString &path, const QList<std::pair<QString, QString>> &values)
{
    LocalSettings settings;
    if (!settings.Load(path) && QFileInfo::exists(path))
        return false;
    for (const auto &[key, value] : values)
        settings.SetValue(key, value);
    return settings.Save(path);
}

} // namespace qdcore
