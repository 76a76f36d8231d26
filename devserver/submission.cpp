// The submission commands: each stores one value of the fax or SMS being composed on this
// connection. "object" starts a fresh fax; a recipient that arrives after the other parameters
// starts a fresh submission too, so what an abandoned submission left behind is not sent.
#include "commands.h"
#include "session.h"
#include "submission.h"

#include <QFile>

namespace qdserver {

// Removes the files the submission holds, then resets every field, numbers included, by assigning
// a default Submission.
void Submission::clear()
{
    if (!faxFile.isEmpty())
        QFile::remove(faxFile);
    if (!voiceFile.isEmpty())
        QFile::remove(voiceFile);
    *this = Submission();
}

bool Submission::isEmpty() const
{
    // Fields set through setNumber, setText or datetime need no check here, because each of those
    // also sets pastRecipients.
    return object.isEmpty() && comments.isEmpty() && recipients.isEmpty() && cover.isEmpty()
           && faxFile.isEmpty() && voiceFile.isEmpty() && !pastRecipients && errors.isEmpty();
}

namespace handlers {

namespace {

constexpr int MaxRecipients = 1000;
constexpr int MaxComments = 100;

// Notes a refused submission command, for the start command to report.
void failed(Session &s, const QString &what)
{
    // At most 20 errors are kept; later ones are dropped.
    if (s.submission().errors.size() < 20)
        s.submission().errors << what;
}

// On failure this only records the error; it sends no reply itself.
bool oneValue(Session &s, const QString &args, QString &out, const char *command)
{
    QStringList v;
    if (!argsQ(s, args, 1, v)) {
        failed(s, QStringLiteral("comando \"%1\" non valido").arg(QLatin1String(command)));
        return false;
    }
    out = v[0];
    return true;
}

void addRecipient(Session &s, const QString &args, int count)
{
    QStringList v;
    Submission &sub = s.submission();
    // pastRecipients means another value came after the recipients, so a new recipient discards
    // the whole submission, files included: dest, dest, priority, dest leaves one recipient. This
    // happens before the arguments are checked, so even an invalid recipient does it.
    if (sub.pastRecipients)
        sub.clear();
    if (!argsQ(s, args, count, v)) {
        failed(s, QStringLiteral("destinatario %1 non valido").arg(sub.recipients.size() + 1));
        return;
    }
    if (sub.recipients.size() >= MaxRecipients) {
        failed(s, QStringLiteral("troppi destinatari"));
        s.ko(QStringLiteral("troppi destinatari"));
        return;
    }
    if (!isDecimal(v[4])) {
        failed(s, QStringLiteral("destinatario %1 non valido").arg(sub.recipients.size() + 1));
        s.ko(QStringLiteral("indice rubrica non valido: ") + v[4].left(20));
        return;
    }
    const QString number = v[0].trimmed();
    // An empty number is accepted; only a non-empty one must pass validFaxNumber.
    if (!number.isEmpty() && !validFaxNumber(number)) {
        failed(s, QStringLiteral("destinatario %1: numero non valido").arg(sub.recipients.size() + 1));
        s.ko(QStringLiteral("numero non valido: ") + number.left(40));
        return;
    }
    // Only newdest (six values) supplies the last field; dest leaves it empty.
    Recipient r{number, v[1], v[2], v[3], v[4].toLongLong(), count > 5 ? v[5] : QString()};
    sub.recipients << r;
    s.ok();
}

bool setNumber(Session &s, const QString &args, int min, int max, int &target, const char *command)
{
    qint64 n = 0;
    if (!argNumber(s, args, min, max, n)) {
        failed(s, QStringLiteral("comando \"%1\" non valido").arg(QLatin1String(command)));
        return false;
    }
    // The cast loses nothing, since every caller's range lies within 0 to 255.
    target = int(n);
    s.submission().pastRecipients = true;
    s.ok();
    return true;
}

void setText(Session &s, const QString &args, QString Submission::*field, const char *command)
{
    QString v;
    if (!oneValue(s, args, v, command))
        return;
    s.submission().*field = v;
    s.submission().pastRecipients = true;
    s.ok();
}

void takeFile(Session &s, QString Submission::*field, const char *command)
{
    // The stored upload becomes the submission's, and the session no longer holds it.
    const QString stored = s.takeStored();
    if (stored.isEmpty()) {
        failed(s, QStringLiteral("\"%1\": nessun file ricevuto").arg(QLatin1String(command)));
        s.ko(QStringLiteral("nessun file ricevuto"));
        return;
    }
    Submission &sub = s.submission();
    // A file set before for the same field is removed, so a repeated command leaves no stray file
    // in the spool.
    if (!(sub.*field).isEmpty())
        QFile::remove(sub.*field);
    sub.*field = stored;
    sub.pastRecipients = true;
    s.ok();
}

} // namespace

void object(Session &s, const QString &args)
{
    // Cleared before the value is parsed, so even an invalid object command discards the previous
    // submission.
    s.submission().clear();
    QString v;
    if (!oneValue(s, args, v, "object"))
        return;
    s.submission().object = v;
    s.ok();
}

void comment(Session &s, const QString &args)
{
    QString v;
    if (!oneValue(s, args, v, "comment"))
        return;
    if (s.submission().comments.size() >= MaxComments) {
        failed(s, QStringLiteral("troppe righe di commento"));
        s.ko(QStringLiteral("troppe righe di commento"));
        return;
    }
    s.submission().comments << v;
    s.ok();
}

void dest(Session &s, const QString &args)
{
    addRecipient(s, args, 5);
}

void newdest(Session &s, const QString &args)
{
    addRecipient(s, args, 6);
}

void cover(Session &s, const QString &args)
{
    setText(s, args, &Submission::cover, "cover");
}

void back(Session &s, const QString &args)
{
    setText(s, args, &Submission::background, "back");
}

void datetime(Session &s, const QString &args)
{
    QStringList v;
    if (!argsQ(s, args, 4, v)) {
        failed(s, QStringLiteral("comando \"datetime\" non valido"));
        return;
    }
    if (v[0] != QLatin1String("R") && v[0] != QLatin1String("W")) {
        failed(s, QStringLiteral("data o ora non valida"));
        s.ko(QStringLiteral("tipo data non valido: usare R oppure W"));
        return;
    }
    // A request time sent without date and time (a change of priority) leaves it as it was.
    if (v[0] == QLatin1String("W") && v[1].isEmpty() && v[2].isEmpty()) {
        s.ok();
        return;
    }
    const QDate date = QDate::fromString(v[1], QStringLiteral("yyyy:MM:dd"));
    const QTime time = QTime::fromString(v[2], QStringLiteral("HH:mm:ss"));
    if (!date.isValid() || !time.isValid() || !isDecimal(v[3])) {
        failed(s, QStringLiteral("data o ora non valida"));
        s.ko(QStringLiteral("data o ora non valida (aaaa:mm:gg hh:mm:ss)"));
        return;
    }
    Submission &sub = s.submission();
    // The request time ("W") is the client's clock; the server stamps rows with its own.
    if (v[0] == QLatin1String("R")) {
        sub.requested = QDateTime(date, time);
        // Also kept on the session, where it outlives this submission's clear.
        s.setQueueReference(sub.requested);
    }
    sub.pastRecipients = true;
    s.ok();
}

void priority(Session &s, const QString &args)
{
    setNumber(s, args, 0, 255, s.submission().priority, "priority");
}

void tries(Session &s, const QString &args)
{
    setNumber(s, args, 1, 99, s.submission().tries, "tries");
}

void dials(Session &s, const QString &args)
{
    setNumber(s, args, 1, 99, s.submission().dials, "dials");
}

void tydocu(Session &s, const QString &args)
{
    setText(s, args, &Submission::docType, "tydocu");
}

void tytime(Session &s, const QString &args)
{
    setText(s, args, &Submission::timeType, "tytime");
}

void line(Session &s, const QString &args)
{
    setText(s, args, &Submission::line, "line");
}

void faxfile(Session &s, const QString &args)
{
    QString type;
    if (!oneValue(s, args, type, "faxfile"))
        return;
    // TIFF or TIF in any case; another type leaves the stored upload in place for a later command.
    if (type.compare(QLatin1String("TIFF"), Qt::CaseInsensitive) != 0
        && type.compare(QLatin1String("TIF"), Qt::CaseInsensitive) != 0) {
        failed(s, QStringLiteral("tipo documento non gestito: ") + type.left(20));
        s.ko(QStringLiteral("tipo documento non gestito: ") + type.left(20));
        return;
    }
    takeFile(s, &Submission::faxFile, "faxfile");
}

void voicefile(Session &s, const QString &)
{
    // The arguments are ignored: any stored upload is taken as the voice file.
    takeFile(s, &Submission::voiceFile, "voicefile");
}

} // namespace handlers
} // namespace qdserver
