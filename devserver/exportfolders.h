// Where fax exports go and imports come from, all under the spool:
//
//   export/xml/<name>/              XML export destinations (also offered as import sources)
//   export/html/<name>/             HTML export destinations
//   export/html-templates/<name>.html  page templates of the HTML exports
//   import/<name>/                  import sources placed there by the administrator
//
// A name that comes from a client is one plain path component (see exportNameOk), so nothing
// it names lies outside these folders.
#pragma once

#include <QString>
#include <QStringList>

namespace qdserver {

class Spool;

// Not empty, at most 64 characters, no '/', '\\' or quote, not starting with '.' (so neither
// "." nor ".." nor the hidden files a job works on).
bool exportNameOk(const QString &name);

class ExportFolders {
public:
    explicit ExportFolders(const Spool &spool);

    // Creates the folders and the default template when missing. False when that fails.
    bool prepare() const;

    QString xmlDestination(const QString &name) const;
    QString htmlDestination(const QString &name) const;
    // The file of a template (empty when the name is not a valid one).
    QString templatePath(const QString &name) const;
    // An import source as the import list names it: "<name>" for import/<name>, or
    // "export/<name>" for an XML export destination. Empty when the text names neither form.
    QString importSource(const QString &text) const;

    // The reply lines of the destination lists.
    QStringList xmlExportLines() const;
    QStringList xmlImportLines() const;
    QStringList htmlLines() const;

    static QString defaultTemplateName() { return QStringLiteral("standard"); }
    // The template's text (the default one when the file cannot be read).
    static QString templateText(const QString &path);

private:
    QString m_root;
};

// Creates the folder (and those above it) when missing; false when it is not there afterwards.
bool makeFolder(const QString &path);

} // namespace qdserver

namespace qdserver {

// Copies src to dst through a hidden temporary file next to dst, renamed over dst only once the
// copy is whole: dst is either the old file, the whole new one, or absent.
bool copyWhole(const QString &src, const QString &dst);

} // namespace qdserver
