// The command sequence that submits a fax or an SMS to the messaging server, built from what the
// send dialogs collected, and the run of it over the connection.
//
// The sequence is built whole before anything is sent: every command must fit one protocol block
// (a longer one would reach the server cut), so a value that does not fit stops the submission
// before its first command. While it runs, every reply is examined: the first refused command
// stops the run, the user is told which step failed, and the server is told to forget what it
// collected (an empty "object" starts a fresh fax on the server), so nothing half-composed is
// left behind to be sent with the next job.
#pragma once

#include "recipients.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class TQDMXConn;

namespace qdsend {

// One fax job (the send-fax dialog's contents).
struct FaxJob {
    QString object;                       // "Oggetto", sent even when empty
    QStringList comments;                 // the lines of "Commenti"
    QList<RecipientCommand> recipients;
    QString cover;                        // empty: no cover page
    QString background;                   // empty: no background
    QDateTime requested;                  // "Data/ora spedizione"
    QDateTime now;                        // time of the request
    int priority = 120;
    int tries = 1;                        // "Serie"
    int dials = 3;                        // "Tentativi"
    QString docType;                      // catalogue; empty: none chosen
    QString timeType;                     // archiving type; empty: none chosen
    QString line;                         // outgoing line; empty: none chosen
    QString documentFile;                 // the TIFF; empty: the cover page alone
    QString voiceFile;                    // the WAV; empty: no voice message
};

// One SMS job (the send-SMS dialog's contents).
struct SmsJob {
    QList<RecipientCommand> recipients;
    QStringList lines;                    // the message, one "comment" per line
    QDateTime requested;
    QDateTime now;
    int priority = 120;
    QString docType;
    QString timeType;
};

// One step of a submission: a command, or the upload of a file ("store" and its bytes).
struct SubmitStep {
    QString label;                        // what the user is told when the step fails
    QString command;                      // the command text; empty for an upload
    QString file;                         // the file to upload
    bool operator==(const SubmitStep &) const = default;
};

// The steps of a fax: "object", "comment"s, one "dest" (revision below 2016) or "newdest" per
// recipient, "cover", "back", the two "datetime", "priority", "tries", "dials", "tydocu",
// "tytime", "line", the document ("store", "faxfile"), the voice ("store", "voicefile") and
// "sfstart".
QList<SubmitStep> FaxSteps(const FaxJob &job, int serverRevision);
// The steps of an SMS: one "dest" per recipient, the "comment"s, the two "datetime",
// "priority", "tydocu", "tytime" and "smsstart".
QList<SubmitStep> SmsSteps(const SmsJob &job);

// The most characters of Windows-1252 text that one "comment" line carries (fewer when it holds
// double quotes, which travel doubled).
int CommentCapacity();
// Whether a command text fits one protocol block.
bool FitsBlock(const QString &command);
// Whether one line of text fits its "comment" command.
bool CommentFits(const QString &line);

struct SubmitResult {
    bool ok = false;
    QString failedStep;         // label of the step that failed; empty on success
    QStringList lines;          // what to show: the server's reply lines (with the step on failure)
};

// Shown when a step's command does not fit one block, before anything is sent.
QString TooLongMessage(const QString &label);
// The first line of the error window when a step before the start command fails.
QString StepFailedLine(const QString &label);

// Runs the steps in order on the connection. Before the first command every step is checked to
// fit a block; on a refusal the run stops and, when something was sent and the connection is
// still up, an empty "object" makes the server forget the partial job. The connection's idle
// callback keeps a window painted while replies are long in coming.
SubmitResult Submit(TQDMXConn &conn, const QList<SubmitStep> &steps);

} // namespace qdsend
