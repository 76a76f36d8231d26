/*
 * Locates the user's NEDPRINT.INI, reads single values from it with a line-based INI scanner,
 * seeds it from the system configuration folders when it is missing, and turns the agent's two
 * keys into FaxPrintOptions. Each read opens and scans the file anew.
 */
#include "faxprintsettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace faxprint {

QString PrinterSettingsFile()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/qdmx/NEDPRINT.INI");
}

QString ReadIniValue(const QString &file, const QString &section, const QString &key,
                     const QString &fallback)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return fallback;
    bool inSection = false;
    while (!f.atEnd()) {
        // Each line is trimmed, so indentation and trailing blanks do not matter.
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // A header without a closing ']' turns inSection off; "[ options ]" matches the
            // section "Options".
            inSection = line.endsWith(QLatin1Char(']'))
                        && line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // eq <= 0 skips lines with no '=' and lines that start with it; the first matching key in
        // a matching section wins.
        if (!inSection || eq <= 0 || line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0)
            continue;
        QString value = line.mid(eq + 1).trimmed();
        // "\"abc\"" gives abc, while a lone '"' is kept as it is.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return fallback;
}

bool SeedPrinterSettings()
{
    const QString own = PrinterSettingsFile();
    if (QFileInfo::exists(own))
        return true;
    QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/etc/xdg");
    for (const QString &dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QString installed = dir + QStringLiteral("/qdmx/NEDPRINT.INI");
        // Relative entries are skipped.
        if (!QDir::isAbsolutePath(dir) || !QFileInfo(installed).isFile())
            continue;
        // Only the first absolute folder holding the file is used; the result reports the folder
        // creation, the copy and setting the mode to 0600.
        return QDir().mkpath(QFileInfo(own).absolutePath()) && QFile::copy(installed, own)
            && QFile::setPermissions(own, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // Having no installed file to copy counts as success.
    return true;
}

FaxPrintOptions ReadFaxPrintOptions(const QString &file)
{
    FaxPrintOptions options;
    // Anything but exactly "1", a missing key included, means monochrome.
    options.colour = ReadIniValue(file, QStringLiteral("Options"), QStringLiteral("Colour")) == QLatin1String("1");
    bool ok = false;
    const int resolution = ReadIniValue(file, QStringLiteral("Options"), QStringLiteral("Resolution")).toInt(&ok);
    // A value that is not a number or lies outside 72..600 keeps the default 200; "1200" also
    // keeps 200.
    if (ok && resolution >= 72 && resolution <= 600)
        options.resolution = resolution;
    return options;
}

} // namespace faxprint
