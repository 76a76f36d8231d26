/*
 * Turns a FaxJob or an SmsJob into an ordered list of labelled SubmitSteps and runs them over a
 * TQDMXConn. layoutQ builds each command text from a keyword and its values. The label is the
 * Italian text the user sees when that step fails. Submit first checks every command against the
 * block size, then runs the steps in order, uploading a file for each step that has no command. On
 * the first failure it returns the reply lines and, while connected, resets the server's job with
 * an empty subject.
 */
#include "submission.h"

#include "framing.h"
#include "qdmxconn.h"

using qdframing::layoutQ;

namespace qdsend {

namespace {

// From this server revision on, fax recipients go as "newdest" with the name as an extra value.
// Below it they go as "dest" without a name.
constexpr int StartRevisionNewDest = 2016;

SubmitStep command(const QString &label, const QString &text)
{
    return SubmitStep{label, text, {}};
}

SubmitStep upload(const QString &label, const QString &file)
{
    return SubmitStep{label, {}, file};
}

QString num(qint64 n)
{
    return QString::number(n);
}

// Kind "R" carries the requested sending time with the dial count; kind "W" carries the time of
// the request with 0.
QString dateTimeCommand(const QString &kind, const QDateTime &when, int number)
{
    return layoutQ(QStringLiteral("datetime"), {kind, TQDMXConn::WireDate(when.date()),
                                                TQDMXConn::WireTime(when.time()), num(number)});
}

// Numbered from 1 for the user: the third recipient with number 555 reads "destinatario 3 (555)".
QString recipientLabel(int i, const RecipientCommand &r)
{
    return QStringLiteral("destinatario %1 (%2)").arg(i + 1).arg(r.number);
}

QString commentCommand(const QString &line)
{
    return layoutQ(QStringLiteral("comment"), {line});
}

void commentSteps(QList<SubmitStep> &steps, const QStringList &lines)
{
    // Each text line becomes its own command, so each line must fit a block on its own.
    for (int i = 0; i < lines.size(); ++i)
        steps << command(QStringLiteral("riga %1 del testo").arg(i + 1), commentCommand(lines[i]));
}

void archivingSteps(QList<SubmitStep> &steps, const QString &docType, const QString &timeType)
{
    if (!docType.isEmpty())
        steps << command(QStringLiteral("catalogo"), layoutQ(QStringLiteral("tydocu"), {docType}));
    if (!timeType.isEmpty())
        steps << command(QStringLiteral("storicizzazione"), layoutQ(QStringLiteral("tytime"), {timeType}));
}

} // namespace

QList<SubmitStep> FaxSteps(const FaxJob &job, int serverRevision)
{
    QList<SubmitStep> steps;
    steps << command(QStringLiteral("oggetto"), layoutQ(QStringLiteral("object"), {job.object}));
    commentSteps(steps, job.comments);
    const bool newDest = serverRevision >= StartRevisionNewDest;
    for (int i = 0; i < job.recipients.size(); ++i) {
        const RecipientCommand &r = job.recipients[i];
        // The fourth value is always empty, and the index goes as decimal text, 0 for a typed
        // recipient.
        QStringList values{r.number, r.attention, r.department, QString(), num(r.index)};
        if (newDest)
            values << r.name;
        steps << command(recipientLabel(i, r), layoutQ(newDest ? QStringLiteral("newdest") : QStringLiteral("dest"), values));
    }
    if (!job.cover.isEmpty())
        steps << command(QStringLiteral("copertina"), layoutQ(QStringLiteral("cover"), {job.cover}));
    if (!job.background.isEmpty())
        steps << command(QStringLiteral("sfondo"), layoutQ(QStringLiteral("back"), {job.background}));
    steps << command(QStringLiteral("data/ora di spedizione"), dateTimeCommand(QStringLiteral("R"), job.requested, job.dials))
          << command(QStringLiteral("data/ora della richiesta"), dateTimeCommand(QStringLiteral("W"), job.now, 0))
          << command(QStringLiteral("priorità"), QStringLiteral("priority ") + num(job.priority))
          << command(QStringLiteral("serie"), QStringLiteral("tries ") + num(job.tries))
          << command(QStringLiteral("tentativi"), QStringLiteral("dials ") + num(job.dials));
    archivingSteps(steps, job.docType, job.timeType);
    if (!job.line.isEmpty())
        steps << command(QStringLiteral("linea"), layoutQ(QStringLiteral("line"), {job.line}));
    // Each upload step comes directly before the command that names what was stored.
    if (!job.documentFile.isEmpty())
        steps << upload(QStringLiteral("invio del documento"), job.documentFile)
              << command(QStringLiteral("documento"), layoutQ(QStringLiteral("faxfile"), {QStringLiteral("TIFF")}));
    if (!job.voiceFile.isEmpty())
        steps << upload(QStringLiteral("invio del messaggio vocale"), job.voiceFile)
              << command(QStringLiteral("messaggio vocale"), QStringLiteral("voicefile "));
    // The start command is always the last step, so any failure before it gets StepFailedLine in
    // Submit.
    steps << command(QStringLiteral("avvio dell'invio"), QStringLiteral("sfstart"));
    return steps;
}

QList<SubmitStep> SmsSteps(const SmsJob &job)
{
    QList<SubmitStep> steps;
    // SMS recipients always use "dest" whatever the revision, and they come before the text lines,
    // unlike a fax.
    for (int i = 0; i < job.recipients.size(); ++i) {
        const RecipientCommand &r = job.recipients[i];
        steps << command(recipientLabel(i, r), layoutQ(QStringLiteral("dest"), {r.number, r.attention, r.department,
                                                                                QString(), num(r.index)}));
    }
    commentSteps(steps, job.lines);
    steps << command(QStringLiteral("data/ora di spedizione"), dateTimeCommand(QStringLiteral("R"), job.requested, 0))
          << command(QStringLiteral("data/ora della richiesta"), dateTimeCommand(QStringLiteral("W"), job.now, 0))
          << command(QStringLiteral("priorità"), QStringLiteral("priority ") + num(job.priority));
    archivingSteps(steps, job.docType, job.timeType);
    steps << command(QStringLiteral("avvio dell'invio"), QStringLiteral("smsstart"));
    return steps;
}

int CommentCapacity()
{
    // The block minus the fixed part of the command: "comment", a space and two quotes, which are
    // 10 characters.
    return qdframing::BlockSize - int(qstrlen("comment \"\""));
}

bool FitsBlock(const QString &command)
{
    // The size is measured on toWire's result, not on the QString's length.
    return qdframing::toWire(command).size() <= qdframing::BlockSize;
}

bool CommentFits(const QString &line)
{
    return FitsBlock(commentCommand(line));
}

QString TooLongMessage(const QString &label)
{
    return QStringLiteral("Invio non eseguito: il valore di \"%1\" è troppo lungo per il protocollo del server.").arg(label);
}

QString StepFailedLine(const QString &label)
{
    return QStringLiteral("Invio non riuscito al passo \"%1\"; nulla è stato inviato.").arg(label);
}

SubmitResult Submit(TQDMXConn &conn, const QList<SubmitStep> &steps)
{
    SubmitResult result;
    for (const SubmitStep &step : steps) {
        // Uploads have no command and skip this check. A single command that is too long stops the
        // run before anything is sent.
        if (!step.command.isEmpty() && !FitsBlock(step.command)) {
            result.failedStep = step.label;
            result.lines = {TooLongMessage(step.label)};
            return result;
        }
    }
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const SubmitStep &step = steps[i];
        // A step with an empty command is an upload of its file.
        const bool ok = step.command.isEmpty() ? conn.StoreFile(step.file) : conn.SendCommand(step.command);
        if (ok)
            continue;
        // A failure at the last step shows only the server's reply; a failure at an earlier step
        // gets StepFailedLine in front of it.
        const bool last = i == steps.size() - 1;
        result.failedStep = step.label;
        result.lines = conn.ReplyLines();
        // A connection that broke off mid-reply leaves nothing to show: say so.
        if (result.lines.join(QString()).trimmed().isEmpty())
            result.lines = {TQDMXConn::NoReplyLine};
        if (!last)
            result.lines.prepend(StepFailedLine(step.label));
        // The server keeps what it collected until the next job; an empty subject starts that
        // job afresh, so the abandoned parts never go out with another fax or SMS.
        if (conn.IsConnected())
            conn.SendObject(QString());
        return result;
    }
    result.ok = true;
    // On success, the reply to the final start command is what is shown.
    result.lines = conn.ReplyLines();
    return result;
}

} // namespace qdsend
