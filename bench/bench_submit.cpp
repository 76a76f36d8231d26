// Submission benchmark: a fax with a cover page and a 20-page document to 200 recipients, submitted through the
// send dialogs' sequence (qdsend::Submit over TQDMXConn) against the same commands and bytes sent
// by a plain blocking socket, both to the reference server running as its own process, in the
// same run. The time ends with the server's answer to "sfstart" (the server has then built one
// TIFF per recipient and written the rows). Also the client's memory after submissions to 50 and
// to 200 recipients: the sequence is a list of short command texts, so it should not grow.
//   bench_submit [recipients=200] [pages=20]
#include "benchutil.h"
#include "qdmxconn.h"
#include "rawclient.h"
#include "submission.h"
#include "testtiff.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QList<qdsend::SubmitStep> Steps(int recipients, const QString &document)
{
    qdsend::FaxJob job;
    job.object = QStringLiteral("Listino prezzi");
    job.comments = {QStringLiteral("Buongiorno,"), QStringLiteral("in allegato il listino.")};
    for (int i = 0; i < recipients; ++i)
        job.recipients << qdsend::RecipientCommand{QStringLiteral("051 %1").arg(2000000 + i), QStringLiteral("Ufficio"),
                                                    QStringLiteral("Acquisti"), QStringLiteral("Cliente %1").arg(i), 0};
    job.requested = QDateTime::currentDateTime();
    job.now = job.requested;
    job.documentFile = document;
    job.cover = QStringLiteral("Standard");   // a cover page of the demo data: one page built per recipient
    return qdsend::FaxSteps(job, 2016);
}

// The same steps on a plain socket; seconds, or -1 when anything failed.
double RawSubmit(quint16 port, const QList<qdsend::SubmitStep> &steps, const QByteArray &document)
{
    qdbench::RawClient client;
    if (!client.connectTo(port, 600) || !client.login(QStringLiteral("mario")))
        return -1;
    QElapsedTimer t;
    t.start();
    bool ok = false;
    for (const qdsend::SubmitStep &step : steps) {
        if (step.command.isEmpty()) {
            if (!client.command(QStringLiteral("store %1").arg(document.size()), &ok) || !ok
                || !client.writeAll(document.constData(), document.size()) || !client.reply(&ok) || !ok)
                return -1;
        } else if (!client.command(step.command, &ok) || !ok) {
            return -1;
        }
    }
    return double(t.nsecsElapsed()) / 1e9;
}

double OurSubmit(quint16 port, const QList<qdsend::SubmitStep> &steps)
{
    TQDMXConn conn;
    conn.SetServer(QStringLiteral("127.0.0.1"));
    conn.SetPort(port);
    conn.SetUser(QStringLiteral("mario"));
    conn.SetPassword(QStringLiteral("mario"));
    conn.SetReplyWaitLimit(600000);
    if (!conn.Connect())
        return -1;
    QElapsedTimer t;
    t.start();
    const qdsend::SubmitResult result = qdsend::Submit(conn, steps);
    const double seconds = double(t.nsecsElapsed()) / 1e9;
    if (!result.ok) {
        std::fprintf(stderr, "submission refused: %s\n", qPrintable(result.lines.join(QLatin1Char(' '))));
        return -1;
    }
    return seconds;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);   // the test pages are drawn with fonts
    const int recipients = argc > 1 ? QByteArray(argv[1]).toInt() : 200;
    const int pages = argc > 2 ? QByteArray(argv[2]).toInt() : 20;

    QTemporaryDir dir;
    const QString document = dir.filePath(QStringLiteral("document.tif"));
    QList<testtiff::Page> list;
    for (int i = 0; i < pages; ++i)
        list << testtiff::faxPage(testtiff::letterImage(1728, 2200, i + 1, pages), 204, 196);
    if (!testtiff::write(document, list)) {
        std::fprintf(stderr, "cannot write the document\n");
        return 1;
    }
    QFile file(document);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();

    qdbench::ServerProcess server;
    if (!server.start(QStringLiteral(QDMX_DEVSERVER_PROGRAM), QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("qdmx.db")),
                      dir.filePath(QStringLiteral("spool")),
                      {QStringLiteral("--modules"), QStringLiteral("STO,SMS"), QStringLiteral("--line-delay"),
                       QStringLiteral("3600000")})) {
        std::fprintf(stderr, "the reference server did not start\n");
        return 1;
    }

    const QList<qdsend::SubmitStep> steps = Steps(recipients, document);
    std::printf("fax of %d pages (%lld bytes) to %d recipients, %lld commands\n", pages, (long long)bytes.size(),
                recipients, (long long)steps.size());
    double raw = 1e30, ours = 1e30;
    for (int run = 0; run < 2; ++run) {
        const double r = RawSubmit(server.port, steps, bytes);
        const double o = OurSubmit(server.port, steps);
        if (r < 0 || o < 0) {
            std::fprintf(stderr, "a submission failed\n");
            return 1;
        }
        raw = std::min(raw, r);
        ours = std::min(ours, o);
    }
    std::printf("submission             raw %8.3f s   qdmx %8.3f s   ratio %.2f (qdmx / raw; aim <= 1.5)\n", raw, ours,
                ours / raw);

    // The client's memory does not follow the recipients.
    const long before = qdbench::RssKb();
    OurSubmit(server.port, Steps(50, document));
    const long after50 = qdbench::RssKb();
    OurSubmit(server.port, Steps(recipients, document));
    const long afterAll = qdbench::RssKb();
    std::printf("client memory          +%ld kB after 50 recipients, +%ld kB more after %d\n", after50 - before,
                afterAll - after50, recipients);
    return 0;
}
