#include "inbound.h"

#include "demodocs.h"
#include "history.h"
#include "spool.h"
#include "tiffpages.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>

namespace qdserver {

namespace {

struct Sender {
    const char *name;
    const char *number;
};

const Sender Senders[] = {
    {"Acme S.p.A.", "0212345678"},          {"L'Òrafo Srl", "055 2398741"},
    {"Studio Bianchi & Associati", "0612349876"}, {"Trasporti Veloci", "0114567123"},
    {"Banca Popolare", "0458001122"},        {"Tipografia \"Il Torchio\"", "0513344556"}};

QString firstLine(Database &db)
{
    QSqlQuery q(db.db());
    if (q.exec(QStringLiteral("select qdname from qdlines where qdin = 'S' order by qdname")) && q.next())
        return q.value(0).toString();
    return {};
}

} // namespace

bool injectInbound(Database &db, Spool &spool, const QString &user, qint64 *stoOut, QString *error)
{
    if (!db.user(user) || user == QLatin1String("PROPR")) {
        *error = QStringLiteral("unknown user: ") + user;
        return false;
    }
    const Sender &from = Senders[QRandomGenerator::global()->bounded(int(std::size(Senders)))];
    const QString name = QString::fromUtf8(from.name);
    const QString number = QString::fromLatin1(from.number);
    const QDateTime now = QDateTime::currentDateTime();

    Transaction idTx(db);
    const qint64 sto = idTx.ok() ? db.nextFaxId() : -1;
    if (sto <= 0 || !idTx.commit()) {
        *error = db.lastError();
        return false;
    }
    const QString path = spool.faxPath(sto);
    if (!renderTextPages(spool, inboundLetter(name, number, user, now), path, error))
        return false;
    const TiffInfo info = tiffInfo(path);
    const QString date = now.toString(QStringLiteral("yyyy-MM-dd"));
    const QString time = now.toString(QStringLiteral("HH:mm:ss"));
    const QVariantHash row = {
        {QStringLiteral("qdsto"), sto}, {QStringLiteral("qddate"), date}, {QStringLiteral("qdtime"), time},
        {QStringLiteral("qduser"), user}, {QStringLiteral("qdfuser"), user}, {QStringLiteral("qdext"), name},
        {QStringLiteral("qdtype"), QStringLiteral("R")}, {QStringLiteral("qdhandled"), QStringLiteral("F")},
        {QStringLiteral("qdstat"), QStringLiteral("R")}, {QStringLiteral("qdtysend"), QStringLiteral("F")},
        {QStringLiteral("qddatelast"), date}, {QStringLiteral("qdtimelast"), time},
        {QStringLiteral("qdqpag"), info.pages}, {QStringLiteral("qdqtpag"), info.pages},
        {QStringLiteral("qdfaxnum"), number}, {QStringLiteral("qdline"), firstLine(db)},
        {QStringLiteral("qdqsig"), 14400}, {QStringLiteral("qdqplength"), info.length},
        {QStringLiteral("qdqpwidth"), info.width}, {QStringLiteral("qdqpres"), info.xres},
        {QStringLiteral("qdspool"), path}};
    History history(db);
    Transaction t(db);
    if (!t.ok() || !history.insert(QStringLiteral("qdhistory"), row) || !db.bumpCounter() || !t.commit()) {
        *error = db.lastError();
        QFile::remove(path);
        return false;
    }
    if (stoOut)
        *stoOut = sto;
    return true;
}

} // namespace qdserver
