// Fax exports. The connection keeps a list of fax ids ("qdliststart" empties it, "qdlistpush"
// adds one the user may act on); "qdexpxml" writes the listed faxes as XML files with their
// images into an XML destination, "qdexphtml" and "qdexphtmltpl" as HTML pages with PNG pages and
// the image as TIF or PDF into an HTML destination. "qdexpxmllist" and "qdexphtmllist" list the
// destinations (see exportfolders.h). Nothing here is open to a user who may only send and
// consult. The exports are progress streams (progressjob.h).
#include "commands.h"
#include "exportfolders.h"
#include "faxaccess.h"
#include "faxhtml.h"
#include "faxxml.h"
#include "progressjob.h"
#include "server.h"
#include "session.h"
#include "spool.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QVariant>

#include <memory>

namespace qdserver::handlers {

namespace {

// Cap on the connection's export list; qdlistpush refuses new ids once the list holds this many.
constexpr int MaxListed = 100000;
// Ids handled per runBatch call. The HTML job takes fewer because each of its faxes writes PNG
// pages, an image and a page.
constexpr int XmlFaxesPerBatch = 10;
constexpr int HtmlFaxesPerBatch = 4;
// Name the template takes inside an HTML destination: count copies a chosen template there and
// then reads the text from this path.
const QString HiddenTemplate = QStringLiteral(".template.html");

// Reply for a destination or template name that the folders reject, cut to 40 characters so a long
// argument does not bloat the reply.
QString badName(const QString &name)
{
    return QStringLiteral("nome non valido: ") + name.left(40);
}

// The fax of an id in the list, when it can still be exported; else the reason why not.
std::optional<FaxRow> exportable(History &h, const UserInfo &who, qint64 sto, QString *why)
{
    // The checks run in order (still present, accessible to the user, not in progress, image file
    // present), and the first one that fails gives the reason. A row with an empty qdspool passes,
    // because it simply has no image.
    auto row = h.find(sto);
    if (!row)
        *why = QStringLiteral("non più presente");
    else if (!h.mayAccess(who, *row))
        *why = QStringLiteral("operazione non consentita");
    else if (inTheWorks(row->text("qdstat")))
        *why = QStringLiteral("in lavorazione, non esportato");
    else if (!row->text("qdspool").isEmpty() && !QFile::exists(row->text("qdspool")))
        *why = QStringLiteral("immagine mancante");
    else
        return row;
    return std::nullopt;
}

// What both exports share: the faxes to go, the user, the problems met.
struct ExportJob : ProgressJob {
    UserInfo user;
    // Copied from the session's list when the job starts; next is the index of the first id not
    // yet handled.
    QList<qint64> ids;
    qsizetype next = 0;
    QString dest;
    qint64 exported = 0;
    QStringList problems;

    // Each problem goes both to the summary list and, as the same text, to the progress steps.
    void problem(qint64 sto, const QString &why)
    {
        problems << QStringLiteral("fax %1: %2").arg(sto).arg(why);
        steps << problems.last();
    }
};

struct XmlExport : ExportJob {
    // Byte limit for one XML file, from the command's number (1 to 2^40).
    qint64 maxBytes = 0;
    // Number in the name of the file being written. It starts from the highest one already in the
    // destination, and is raised just before each new file is opened.
    int fileNumber = 0;
    // Files closed so far, as reported by the summary.
    int files = 0;
    std::unique_ptr<QSaveFile> current;
    qint64 currentBytes = 0;

    // One progress step per fax. Creating dest/images also creates the destination itself.
    bool count(Database &) override
    {
        total = ids.size();
        if (!makeFolder(dest + QStringLiteral("/images"))) {
            refusal = QStringLiteral("impossibile creare la destinazione");
            return false;
        }
        // New files follow those of earlier exports into the same destination.
        for (const QString &name : QDir(dest).entryList({QStringLiteral("faxes-*.xml")}, QDir::Files))
            fileNumber = qMax(fileNumber, name.mid(6, name.size() - 10).toInt());
        return true;
    }

    // Zero-padded to four digits: 12 gives faxes-0012.xml. From 10000 on, the name simply grows
    // longer.
    QString fileName() const { return QStringLiteral("faxes-%1.xml").arg(fileNumber, 4, 10, QLatin1Char('0')); }

    // Appends the footer and commits the QSaveFile; only then does the file appear under its name.
    // With no file open there is nothing to close, and the call succeeds.
    bool closeFile()
    {
        if (!current)
            return true;
        const bool ok = current->write(faxXmlFooter()) > 0 && current->commit();
        current.reset();
        ++files;
        return ok;
    }

    bool add(const QByteArray &element)
    {
        // Rolls over to a new file when the element plus the footer would pass the limit. For
        // example, with maxBytes 1000, 900 bytes written, an 80-byte element and a 30-byte footer,
        // the total is 1010, so the file is closed first. With no file open there is no check, so
        // a single element larger than the limit still goes into a fresh file.
        if (current && currentBytes + element.size() + faxXmlFooter().size() > maxBytes && !closeFile())
            return false;
        if (!current) {
            ++fileNumber;
            current = std::make_unique<QSaveFile>(dest + QLatin1Char('/') + fileName());
            currentBytes = 0;
            if (!current->open(QIODevice::WriteOnly) || current->write(faxXmlHeader()) < 0)
                return false;
            // The size count includes the header, so the roll-over test measures the whole file.
            currentBytes = faxXmlHeader().size();
        }
        currentBytes += element.size();
        return current->write(element) == element.size();
    }

    // The image is copied to images/<id>.tif before the element that links to it is written. A
    // failed copy only skips that fax, while a failed write stops the whole export.
    void runBatch(Database &db) override
    {
        History h(db);
        for (int i = 0; i < XmlFaxesPerBatch && next < ids.size(); ++i) {
            const qint64 sto = ids[next++];
            QString why;
            const auto row = exportable(h, user, sto, &why);
            if (!row) {
                problem(sto, why);
                continue;
            }
            QString image;
            if (!row->text("qdspool").isEmpty()) {
                image = QStringLiteral("images/%1.tif").arg(sto);
                if (!copyWhole(row->text("qdspool"), dest + QLatin1Char('/') + image)) {
                    problem(sto, QStringLiteral("impossibile copiare l'immagine"));
                    continue;
                }
            }
            if (!add(faxXmlElement(*row, image))) {
                failed = true;
                failure = QStringLiteral("errore di scrittura di %1: esportazione interrotta").arg(fileName());
                current.reset();   // never committed: no half file under its name
                return;
            }
            ++exported;
            steps << QStringLiteral("fax %1: esportato in %2").arg(sto).arg(fileName());
        }
        // Once every id is consumed, the job is over and the last file is closed. A failure to
        // close is reported through failed and failure.
        if (next >= ids.size()) {
            over = true;
            if (!closeFile()) {
                failed = true;
                failure = QStringLiteral("errore di scrittura di %1: esportazione interrotta").arg(fileName());
            }
        }
    }

    QStringList summary() const override
    {
        return withProblems(QStringLiteral("Esportazione XML terminata: %1 fax esportati in %2 file, %3 con problemi")
                               .arg(exported)
                               .arg(files)
                               .arg(problems.size()),
                            problems);
    }
};

// link is the page path relative to the destination; row supplies the index columns.
struct IndexEntry {
    QString link;
    FaxRow row;
};

struct HtmlExport : ExportJob {
    QString layout;
    int rowsPerPage = 20;
    bool pdf = false;
    QString templateSource;   // a template to copy into the destination first (else its own)
    QString templateText;
    QList<IndexEntry> entries;
    int indexPages = 0;

    bool count(Database &) override
    {
        // Three progress steps per fax. exportOne adds exactly three in every branch, including a
        // skip and a failed page write, so the progress reaches the total.
        total = 3 * qint64(ids.size());
        if (!makeFolder(dest)) {
            refusal = QStringLiteral("impossibile creare la destinazione");
            return false;
        }
        // With no template source, the template already in the destination is read.
        const QString own = dest + QLatin1Char('/') + HiddenTemplate;
        if (!templateSource.isEmpty() && !copyWhole(templateSource, own)) {
            refusal = QStringLiteral("impossibile copiare il template");
            return false;
        }
        templateText = ExportFolders::templateText(own);
        return true;
    }

    QString page(const QString &title, const QString &body) const { return fillHtmlTemplate(templateText, title, body); }

    // One "../" per folder level plus one: the folder "a/b" gives "../../", which leads back to
    // the destination root from a fax page.
    static QString upTo(const QString &folder) { return QStringLiteral("../").repeated(folder.count(QLatin1Char('/')) + 1); }

    void exportOne(History &h, qint64 sto)
    {
        // Three steps a fax: its data, its image, its page.
        QString why;
        const auto row = exportable(h, user, sto, &why);
        if (!row) {
            problem(sto, why);
            // The problem step plus these two keep the skipped fax at its three steps.
            steps << QStringLiteral("fax %1: saltato").arg(sto) << QStringLiteral("fax %1: saltato").arg(sto);
            return;
        }
        // The folder depends on the layout and on the fax's ISO date in qddate.
        const QString folder = htmlLayoutFolder(layout, QDate::fromString(row->text("qddate"), Qt::ISODate));
        const QString path = dest + QLatin1Char('/') + folder;
        if (!makeFolder(path)) {
            problem(sto, QStringLiteral("impossibile creare la cartella %1").arg(folder));
            steps << QStringLiteral("fax %1: saltato").arg(sto) << QStringLiteral("fax %1: saltato").arg(sto);
            return;
        }
        steps << QStringLiteral("fax %1: dati in %2").arg(sto).arg(folder);

        QStringList pngs;
        QString imageFile;
        const QString tiff = row->text("qdspool");
        if (tiff.isEmpty()) {
            steps << QStringLiteral("fax %1: senza immagine").arg(sto);
        } else {
            QString error;
            // The file is named <id>.pdf or <id>.tif. It is cleared when the image fails, so that
            // the page carries no link to a missing file.
            imageFile = QStringLiteral("%1.%2").arg(sto).arg(pdf ? QStringLiteral("pdf") : QStringLiteral("tif"));
            // PNG pages are written in both cases; after that the TIF is converted to PDF or
            // copied as it is.
            bool ok = writePngPages(tiff, path, QString::number(sto), &pngs, &error);
            if (ok && pdf) {
                ok = writePdf(tiff, path + QLatin1Char('/') + imageFile, &error);
            } else if (ok && !copyWhole(tiff, path + QLatin1Char('/') + imageFile)) {
                ok = false;
                error = QStringLiteral("impossibile copiare l'immagine");
            }
            if (ok) {
                steps << QStringLiteral("fax %1: immagine, %2 pagine").arg(sto).arg(pngs.size());
            } else {
                problem(sto, error);
                imageFile.clear();
            }
        }

        QString body = QStringLiteral("<table>\n");
        for (const QString &column : historyColumns()) {
            if (column == QLatin1String("qdspool") || column == QLatin1String("qdvoicepath"))
                continue;   // where the server keeps its files
            // Values are HTML-escaped, since fax data ends up inside the page markup.
            body += QStringLiteral("<tr><th>%1</th><td>%2</td></tr>\n")
                        .arg(column, htmlEscape(row->values.value(column).toString()));
        }
        body += QStringLiteral("</table>\n");
        if (!imageFile.isEmpty())
            body += QStringLiteral("<p><a href=\"%1\">Immagine del fax (%2)</a></p>\n")
                        .arg(htmlEscape(imageFile), pdf ? QStringLiteral("PDF") : QStringLiteral("TIF"));
        for (int i = 0; i < pngs.size(); ++i)
            body += QStringLiteral("<div><img class=\"page\" src=\"%1\" alt=\"Pagina %2\"></div>\n")
                        .arg(htmlEscape(pngs[i]))
                        .arg(i + 1);
        // The link returns to the first index page, relative to the fax's folder depth.
        body += QStringLiteral("<p><a href=\"%1index.html\">Elenco dei fax</a></p>\n").arg(upTo(folder));
        const QString link = folder + QStringLiteral("/%1.html").arg(sto);
        if (!writeWholeText(dest + QLatin1Char('/') + link, page(QStringLiteral("Fax %1").arg(sto), body))) {
            problem(sto, QStringLiteral("impossibile scrivere la pagina"));
            return;
        }
        // Only faxes whose page was written enter the index and the exported count.
        entries << IndexEntry{link, *row};
        ++exported;
        steps << QStringLiteral("fax %1: pagina %2").arg(sto).arg(link);
    }

    static QString indexName(int page)
    {
        // Page 1 is index.html, the page every fax page links back to; the others are
        // index-N.html.
        return page == 1 ? QStringLiteral("index.html") : QStringLiteral("index-%1.html").arg(page);
    }

    bool writeIndex()
    {
        // Rounds up: 45 entries at 20 rows a page gives (45+19)/20 = 3 pages. With no entries, one
        // empty page is still written.
        const int pages = qMax(1, int((entries.size() + rowsPerPage - 1) / rowsPerPage));
        for (int p = 1; p <= pages; ++p) {
            QString body = QStringLiteral("<table>\n<tr><th>Fax</th><th>Data</th><th>Ora</th><th>Utente</th>"
                                          "<th>Numero</th><th>Destinatario</th><th>Oggetto</th><th>Stato</th></tr>\n");
            // Page p holds entries from (p-1)*rows up to min(size, p*rows): page 3 of 45 entries
            // covers entries 40 to 44.
            for (qsizetype i = qsizetype(p - 1) * rowsPerPage; i < qMin(entries.size(), qsizetype(p) * rowsPerPage); ++i) {
                const FaxRow &r = entries[i].row;
                body += QStringLiteral("<tr><td><a href=\"%1\">%2</a></td>").arg(htmlEscape(entries[i].link)).arg(r.sto());
                for (const char *c : {"qddate", "qdtime", "qduser", "qdfaxnum", "qdext", "qdcovobj", "qdstat"})
                    body += QStringLiteral("<td>%1</td>").arg(htmlEscape(r.text(c)));
                body += QStringLiteral("</tr>\n");
            }
            body += QStringLiteral("</table>\n<p>");
            if (p > 1)
                body += QStringLiteral("<a href=\"%1\">Precedente</a> ").arg(indexName(p - 1));
            body += QStringLiteral("Pagina %1 di %2").arg(p).arg(pages);
            // Only inner pages get both links; the first page has no previous link and the last
            // has no next link.
            if (p < pages)
                body += QStringLiteral(" <a href=\"%1\">Successiva</a>").arg(indexName(p + 1));
            body += QStringLiteral("</p>\n");
            if (!writeWholeText(dest + QLatin1Char('/') + indexName(p),
                                page(QStringLiteral("Fax esportati - pagina %1 di %2").arg(p).arg(pages), body)))
                return false;
        }
        // Set only after every page is written, so a failed index leaves the summary's page count
        // at 0.
        indexPages = pages;
        return true;
    }

    void runBatch(Database &db) override
    {
        History h(db);
        for (int i = 0; i < HtmlFaxesPerBatch && next < ids.size(); ++i)
            exportOne(h, ids[next++]);
        // The index is written once, after the last fax, from the entries of all batches.
        if (next >= ids.size()) {
            over = true;
            if (!writeIndex()) {
                failed = true;
                failure = QStringLiteral("impossibile scrivere l'indice: esportazione interrotta");
            }
        }
    }

    QStringList summary() const override
    {
        return withProblems(QStringLiteral("Esportazione HTML terminata: %1 fax esportati, %2 pagine di indice, %3 con problemi")
                               .arg(exported)
                               .arg(indexPages)
                               .arg(problems.size()),
                            problems);
    }
};

// "dest"N: a quoted value directly followed by a decimal number.
bool quotedThenNumber(const QString &args, QString &value, QString &number)
{
    const QString t = args.trimmed();
    // The last quote closes the value, so the value may contain quotes. Doubled quotes are then
    // undone: "a""b"5 gives a"b and "5". The number is not checked here.
    const qsizetype close = t.lastIndexOf(QLatin1Char('"'));
    // This rejects arguments without a leading quote, and a lone quote.
    if (!t.startsWith(QLatin1Char('"')) || close < 1)
        return false;
    value = t.mid(1, close - 1);
    value.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    number = t.mid(close + 1);
    return true;
}

// The HTML options shared by both HTML commands; KO answered on bad input.
bool htmlOptions(Session &s, const QString &layout, const QString &rows, const QString &letter, HtmlExport &job)
{
    // Rows per index page must be 1 to 10000. The image letter is T for a TIF copy or P for a PDF.
    qint64 n = 0;
    if (!validHtmlLayout(layout)) {
        s.ko(QStringLiteral("formato struttura non valido: ") + layout.left(20));
        return false;
    }
    if (!argNumber(s, rows, 1, 10000, n))
        return false;
    if (letter != QLatin1String("T") && letter != QLatin1String("P")) {
        s.ko(QStringLiteral("formato immagine non valido: usare T oppure P"));
        return false;
    }
    job.layout = layout;
    job.rowsPerPage = int(n);
    job.pdf = letter == QLatin1String("P");
    return true;
}

// The job keeps the user and a copy of the list as they are now; later qdliststart or qdlistpush
// calls do not change a running export.
void startExport(Session &s, std::shared_ptr<ExportJob> job)
{
    job->user = s.user();
    job->ids = s.exportList();
    runProgressJob(s, job);
}

} // namespace

void qdliststart(Session &s, const QString &)
{
    if (!modifyAllowed(s))
        return;
    s.exportList().clear();
    s.ok();
}

// The access check runs on a database worker. Its answer and the fax id come back through shared
// pointers to the completion, which adds the id on the event loop.
void qdlistpush(Session &s, const QString &args)
{
    QStringList v;
    if (!argsQQ(s, args, 1, v) || !modifyAllowed(s))
        return;
    if (s.exportList().size() >= MaxListed) {
        s.ko(QStringLiteral("troppi fax nella lista"));
        return;
    }
    auto answer = std::make_shared<Answer>();
    auto sto = std::make_shared<qint64>(0);
    s.server().runDb(&s, [user = s.user(), id = v[0], answer, sto](Database &db) {
        History h(db);
        if (const auto row = accessibleFax(h, user, id, answer.get())) {
            *sto = row->sto();
            *answer = Answer::yes();
        }
    }, [answer, sto](Session *session) {
        // A null session means the connection is gone, so there is no one to answer.
        if (!session)
            return;
        // An id already in the list is not added twice, but the user still gets OK.
        if (answer->ok && !session->exportList().contains(*sto))
            session->exportList() << *sto;
        session->reply(answer->ok, answer->lines);
    });
}

void qdexpxmllist(Session &s, const QString &args)
{
    QStringList v;
    if (!argsQQ(s, args, 1, v) || !modifyAllowed(s))
        return;
    const ExportFolders folders(s.server().spool());
    // "export" lists XML export destinations and "import" lists import ones; anything else is
    // refused.
    if (v[0] == QLatin1String("export"))
        s.reply(true, folders.xmlExportLines());
    else if (v[0] == QLatin1String("import"))
        s.reply(true, folders.xmlImportLines());
    else
        s.ko(QStringLiteral("argomento non valido: usare export oppure import"));
}

void qdexphtmllist(Session &s, const QString &)
{
    if (!modifyAllowed(s))
        return;
    s.reply(true, ExportFolders(s.server().spool()).htmlLines());
}

void qdexpxml(Session &s, const QString &args)
{
    QString name, number;
    if (!quotedThenNumber(args, name, number)) {
        s.ko(QStringLiteral("argomenti non validi: attesi destinazione tra virgolette e dimensione"));
        return;
    }
    auto job = std::make_shared<XmlExport>();
    // The size is the per-file byte limit, from 1 byte to 2^40.
    if (!modifyAllowed(s) || !argNumber(s, number, 1, qint64(1) << 40, job->maxBytes))
        return;
    // An empty destination means the name was rejected.
    job->dest = ExportFolders(s.server().spool()).xmlDestination(name);
    if (job->dest.isEmpty()) {
        s.ko(badName(name));
        return;
    }
    startExport(s, job);
}

void qdexphtml(Session &s, const QString &args)
{
    QStringList v;
    auto job = std::make_shared<HtmlExport>();
    // Arguments: destination, layout, rows per page, image letter.
    if (!argsQQ(s, args, 4, v) || !modifyAllowed(s) || !htmlOptions(s, v[1], v[2], v[3], *job))
        return;
    job->dest = ExportFolders(s.server().spool()).htmlDestination(v[0]);
    if (job->dest.isEmpty()) {
        s.ko(badName(v[0]));
        return;
    }
    startExport(s, job);
}

void qdexphtmltpl(Session &s, const QString &args)
{
    QStringList v;
    auto job = std::make_shared<HtmlExport>();
    // Arguments: template, destination, layout, rows per page, image letter.
    if (!argsQQ(s, args, 5, v) || !modifyAllowed(s) || !htmlOptions(s, v[2], v[3], v[4], *job))
        return;
    const ExportFolders folders(s.server().spool());
    job->templateSource = folders.templatePath(v[0]);
    job->dest = folders.htmlDestination(v[1]);
    if (job->templateSource.isEmpty() || job->dest.isEmpty()) {
        // When both names are rejected, the template name is the one reported.
        s.ko(badName(job->templateSource.isEmpty() ? v[0] : v[1]));
        return;
    }
    // Existence is checked before the job starts; the copy itself happens in count.
    if (!QFile::exists(job->templateSource)) {
        s.ko(QStringLiteral("template non trovato: ") + v[0]);
        return;
    }
    startExport(s, job);
}

} // namespace qdserver::handlers
