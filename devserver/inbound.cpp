/*
 * Makes up a received fax for the demo and files it. makeInboundFax picks a random sender and
 * draws a letter into a temporary TIFF. storeInboundFax routes the fax, takes a new id, moves the
 * file to that id's spool path, and inserts the row with a counter move. injectInbound runs both
 * steps in order and removes the temporary file when either fails.
 */
#include "inbound.h"
#include "phonebook.h"
#include "routingtables.h"

#include "demodocs.h"
#include "history.h"
#include "spool.h"
#include "tiffpages.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>

#include <cstdio>

namespace qdserver {

namespace {

struct Sender {
    const char *name;
    const char *number;
};

// These are the senders drawn at random; their numbers are also returned by inboundSenderNumbers.
const Sender Senders[] = {
    {"Acme S.p.A.", "0212345678"},          {"L'Òrafo Srl", "055 2398741"},
    {"Studio Bianchi & Associati", "0612349876"}, {"Trasporti Veloci", "0114567123"},
    {"Banca Popolare", "0458001122"},        {"Tipografia \"Il Torchio\"", "0513344556"}};

QString firstLine(Database &db)
{
    QSqlQuery q(db.db());
    // The result is the alphabetically first line with qdin 'S'. When there is none the name is
    // empty, and it is still passed to routing and stored as the line.
    if (q.exec(QStringLiteral("select qdname from qdlines where qdin = 'S' order by qdname")) && q.next())
        return q.value(0).toString();
    return {};
}

// Where a fax from `number` arriving on `line` goes: the user and remote server of the pattern that
// recognises it; without a user from a pattern, the destination user of the phonebook for the
// number; else `user`.
bool routed(Database &db, const QString &number, const QString &line, const QString &user, QString *toUser,
            QString *toRemote)
{
    std::optional<IncomingPattern> pattern;
    // A false from matchIncoming makes storeInboundFax fail with the database's last error.
    if (!matchIncoming(db, number, line, QString(), &pattern))
        return false;
    *toUser = pattern && !pattern->user.isEmpty() && pattern->user != QLatin1String("PROPR") && db.user(pattern->user)
                  ? pattern->user
                  : QString();
    *toRemote = pattern ? pattern->forwardTo : QString();
    if (toUser->isEmpty())
        *toUser = destinationUser(db, number);
    // With no usable pattern user and no phonebook destination for the number, the fax stays with
    // the user it was made for.
    if (toUser->isEmpty())
        *toUser = user;
    return true;
}

} // namespace

QStringList inboundSenderNumbers()
{
    QStringList numbers;
    for (const Sender &s : Senders)
        numbers << QString::fromLatin1(s.number);
    return numbers;
}

InboundFax makeInboundFax(const Spool &spool, const QString &user)
{
    InboundFax fax;
    const Sender &from = Senders[QRandomGenerator::global()->bounded(int(std::size(Senders)))];
    fax.user = user;
    fax.sender = QString::fromUtf8(from.name);
    fax.number = QString::fromLatin1(from.number);
    fax.when = QDateTime::currentDateTime();
    fax.path = spool.newTempPath(QStringLiteral("tif"));
    // Each failure returns with fax.error set and the other fields filled only as far as they got.
    if (fax.path.isEmpty()) {
        fax.error = QStringLiteral("cannot create a temporary file");
        return fax;
    }
    if (!renderTextPages(spool, inboundLetter(fax.sender, fax.number, user, fax.when), fax.path, &fax.error))
        return fax;
    fax.info = tiffInfo(fax.path);
    return fax;
}

bool storeInboundFax(Database &db, const Spool &spool, const InboundFax &fax, qint64 *stoOut, QString *error)
{
    // PROPR is refused like an unknown user, both here and in injectInbound.
    if (!db.user(fax.user) || fax.user == QLatin1String("PROPR")) {
        *error = QStringLiteral("unknown user: ") + fax.user;
        return false;
    }
    const QString line = firstLine(db);
    QString user, remote;
    if (!routed(db, fax.number, line, fax.user, &user, &remote)) {
        *error = db.lastError();
        return false;
    }
    // The id is taken in its own short transaction and committed first, so it stays used even when
    // the move or the insert fails later.
    Transaction idTx(db);
    const qint64 sto = idTx.ok() ? db.nextFaxId() : -1;
    if (sto <= 0 || !idTx.commit()) {
        *error = db.lastError();
        return false;
    }
    const QString path = spool.faxPath(sto);
    // The file is moved before the row exists. A failed move leaves the temporary file for the
    // caller to remove.
    if (::rename(QFile::encodeName(fax.path).constData(), QFile::encodeName(path).constData()) != 0) {
        *error = QStringLiteral("cannot move the fax into the spool");
        return false;
    }
    const QString date = storedDate(fax.when);
    const QString time = storedTime(fax.when);
    const TiffInfo &info = fax.info;
    const QVariantHash row = {
        {QStringLiteral("qdsto"), sto}, {QStringLiteral("qddate"), date}, {QStringLiteral("qdtime"), time},
        {QStringLiteral("qduser"), user}, {QStringLiteral("qdfuser"), user}, {QStringLiteral("qdext"), fax.sender},
        {QStringLiteral("qdtype"), QStringLiteral("R")}, {QStringLiteral("qdhandled"), QStringLiteral("F")},
        {QStringLiteral("qdstat"), QStringLiteral("R")}, {QStringLiteral("qdtysend"), QStringLiteral("F")},
        {QStringLiteral("qddatelast"), date}, {QStringLiteral("qdtimelast"), time},
        {QStringLiteral("qdqpag"), info.pages}, {QStringLiteral("qdqtpag"), info.pages},
        {QStringLiteral("qdfaxnum"), fax.number}, {QStringLiteral("qdline"), line},
        {QStringLiteral("qdremote"), remote},
        {QStringLiteral("qdqsig"), 14400}, {QStringLiteral("qdqplength"), info.length},
        {QStringLiteral("qdqpwidth"), info.width}, {QStringLiteral("qdqpres"), info.xres},
        {QStringLiteral("qdspool"), path}};
    History history(db);
    Transaction t(db);
    // On failure the moved file is removed, so no spool file is left without a row.
    if (!t.ok() || !history.insert(QStringLiteral("qdhistory"), row) || !db.bumpCounter() || !t.commit()) {
        *error = db.lastError();
        QFile::remove(path);
        return false;
    }
    if (stoOut)
        *stoOut = sto;
    return true;
}

bool injectInbound(Database &db, Spool &spool, const QString &user, qint64 *stoOut, QString *error)
{
    if (!db.user(user) || user == QLatin1String("PROPR")) {
        *error = QStringLiteral("unknown user: ") + user;
        return false;
    }
    const InboundFax fax = makeInboundFax(spool, user);
    *error = fax.error;
    if (error->isEmpty() && storeInboundFax(db, spool, fax, stoOut, error))
        return true;
    // After a failed draw or store, this removes the temporary drawing. If the move already
    // happened, nothing is left at this path.
    QFile::remove(fax.path);
    return false;
}

} // namespace qdserver
