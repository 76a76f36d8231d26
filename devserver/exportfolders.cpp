/*
 * Maps names given by clients to paths under the spool root. Each name is checked with
 * exportNameOk, and an invalid name yields an empty path that callers must test. prepare creates
 * the folder layout and the default template. The list methods build reply lines tagged "I" for
 * headings, "T" for offered entries, "F" for shown-only destinations and "M" for templates.
 * templateText falls back to the built-in page, and copyWhole publishes a copy through a temporary
 * file.
 */
#include "exportfolders.h"

#include "spool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace qdserver {

namespace {

// The page every HTML export is wrapped in unless another template is chosen. Its placeholders:
// {{title}} (the page title, escaped) and {{body}} (the page's content).
const char DefaultTemplate[] = R"(<!DOCTYPE html>
<html lang="it">
<head>
<meta charset="utf-8">
<title>{{title}}</title>
<style>
body { font-family: sans-serif; margin: 2em; }
table { border-collapse: collapse; }
th, td { border: 1px solid #999; padding: 0.2em 0.6em; text-align: left; }
img.page { border: 1px solid #999; max-width: 100%; margin: 0.5em 0; }
</style>
</head>
<body>
<h1>{{title}}</h1>
{{body}}
</body>
</html>
)";

QStringList subfolders(const QString &path)
{
    // Only directories, excluding "." and "..", sorted by name; a missing folder gives an empty
    // list.
    return QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

bool exportNameOk(const QString &name)
{
    // Each test rejects the name as a whole; nothing is stripped or repaired.
    if (name.isEmpty() || name.size() > 64 || name.startsWith(QLatin1Char('.')))
        return false;
    for (QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('"') || c.category() == QChar::Other_Control)
            return false;
    return true;
}

bool makeFolder(const QString &path)
{
    // Success means a directory is at the path afterwards, so an existing plain file of that name
    // fails.
    return QDir().mkpath(path) && QFileInfo(path).isDir();
}

// The root is read from the spool once, at construction.
ExportFolders::ExportFolders(const Spool &spool) : m_root(spool.root()) {}

bool ExportFolders::prepare() const
{
    // The folders are created in turn, stopping at the first that fails.
    for (const char *f : {"export/xml", "export/html", "export/html-templates", "import"})
        if (!makeFolder(m_root + QLatin1Char('/') + QString::fromLatin1(f)))
            return false;
    const QString standard = templatePath(defaultTemplateName());
    // An existing template is kept as it is, whatever its content.
    if (QFile::exists(standard))
        return true;
    QSaveFile f(standard);
    // QSaveFile commits only a whole write, so a failure never leaves half a template; the
    // expected size excludes the array's terminating NUL.
    return f.open(QIODevice::WriteOnly) && f.write(DefaultTemplate) == qint64(sizeof DefaultTemplate - 1) && f.commit();
}

QString ExportFolders::xmlDestination(const QString &name) const
{
    return exportNameOk(name) ? m_root + QStringLiteral("/export/xml/") + name : QString();
}

QString ExportFolders::htmlDestination(const QString &name) const
{
    return exportNameOk(name) ? m_root + QStringLiteral("/export/html/") + name : QString();
}

QString ExportFolders::templatePath(const QString &name) const
{
    return exportNameOk(name) ? m_root + QStringLiteral("/export/html-templates/") + name + QStringLiteral(".html")
                              : QString();
}

QString ExportFolders::importSource(const QString &text) const
{
    const QString exported = QStringLiteral("export/");
    // "export/<name>" maps to the XML destination of that name, so "export/clienti" gives
    // root/export/xml/clienti. Any other text must itself be a valid name under import/.
    if (text.startsWith(exported))
        return xmlDestination(text.mid(exported.size()));
    return exportNameOk(text) ? m_root + QStringLiteral("/import/") + text : QString();
}

QStringList ExportFolders::xmlExportLines() const
{
    QStringList out{QStringLiteral("I Cartelle di esportazione XML")};
    // Subfolders whose names fail exportNameOk are left out, so every listed name can be sent back
    // and resolved.
    for (const QString &name : subfolders(m_root + QStringLiteral("/export/xml")))
        if (exportNameOk(name))
            out << QStringLiteral("T ") + name;
    return out;
}

QStringList ExportFolders::xmlImportLines() const
{
    QStringList out{QStringLiteral("I Cartelle di importazione")};
    for (const QString &name : subfolders(m_root + QStringLiteral("/import")))
        if (exportNameOk(name))
            out << QStringLiteral("T ") + name;
    // The XML destinations are listed again with the "export/" prefix that importSource expects.
    out << QStringLiteral("I Cartelle di esportazione XML");
    for (const QString &name : subfolders(m_root + QStringLiteral("/export/xml")))
        if (exportNameOk(name))
            out << QStringLiteral("T export/") + name;
    return out;
}

QStringList ExportFolders::htmlLines() const
{
    QStringList out;
    for (const QString &name : subfolders(m_root + QStringLiteral("/export/html"))) {
        if (!exportNameOk(name))
            continue;
        // A destination the server cannot write into is shown, not offered.
        const QFileInfo info(htmlDestination(name));
        out << (info.isWritable() ? QStringLiteral("T ") : QStringLiteral("F ")) + name;
    }
    const QStringList templates =
        QDir(m_root + QStringLiteral("/export/html-templates")).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    for (const QString &file : templates) {
        // chopped(5) removes the ".html" extension to give the name that templatePath takes.
        const QString name = file.chopped(5);
        if (exportNameOk(name))
            out << QStringLiteral("M ") + name;
    }
    return out;
}

QString ExportFolders::templateText(const QString &path)
{
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromUtf8(f.readAll());
        // A file without the {{body}} placeholder is treated like an unreadable one, and the
        // built-in page is used instead.
        if (text.contains(QLatin1String("{{body}}")))
            return text;
    }
    return QString::fromUtf8(DefaultTemplate);
}

} // namespace qdserver

#include <cstdio>

namespace qdserver {

bool copyWhole(const QString &src, const QString &dst)
{
    const QFileInfo target(dst);
    // The temporary file sits in the target's own folder, hidden as ".<name>.part". Any leftover
    // from an earlier attempt is removed first, because QFile::copy does not overwrite.
    const QString part = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(src, part))
        return false;
    // std::rename replaces an existing target, which QFile::rename refuses to do.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(dst).constData()) != 0) {
        QFile::remove(part);
        return false;
    }
    return true;
}

} // namespace qdserver
