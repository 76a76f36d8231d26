// The reference server program after a crash: it is killed with SIGKILL while faxes wait on its
// simulated line and files lie in its spool, then started again on the same database and spool.
// The queued faxes are sent (a deferred one at its time, however far ahead), the leftovers of the
// dead run are cleared, orphan fax images are reported; fax images and the SQLite file are the
// server's only.
#include "framing.h"
#include "testdatabase.h"
#include "wireclient.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using qdframing::layoutQ;

namespace {

// The server program on the test database; its port once it listens (0 when it did not start).
quint16 startServer(QProcess &p, const qdschema::Target &db, const QString &spool, const QStringList &extra)
{
    p.start(QStringLiteral(QDMX_DEVSERVER_PROGRAM),
            QStringList{QStringLiteral("--db"), db.toString(), QStringLiteral("--spool"), spool} + extra);
    QByteArray out;
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired() && p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(200);
        out += p.readAllStandardOutput();
        const int at = int(out.indexOf("listening on "));
        if (at >= 0 && out.indexOf('\n', at) > at)
            return quint16(out.mid(at).split('\n').first().split(':').last().toUInt());
    }
    return 0;
}

bool submit(WireClient &c, const QString &number, const QDateTime &when = {})
{
    c.command(layoutQ(QStringLiteral("object"), {QStringLiteral("dopo il crash")}));
    c.command(layoutQ(QStringLiteral("newdest"), {number, QString(), QString(), QString(), QStringLiteral("0"),
                                                  QStringLiteral("Cliente")}));
    c.command(layoutQ(QStringLiteral("cover"), {QStringLiteral("Standard")}));
    if (when.isValid())
        c.command(layoutQ(QStringLiteral("datetime"), {QStringLiteral("R"), when.toString(QStringLiteral("yyyy:MM:dd")),
                                                       when.toString(QStringLiteral("HH:mm:ss")), QStringLiteral("0")}));
    return c.command(QStringLiteral("sfstart")).ok;
}

QFile::Permissions modeOf(const QString &path)
{
    return QFileInfo(path).permissions()
           & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
              | QFile::ExeOther);
}

} // namespace

class TestDevserverRecovery : public QObject {
    Q_OBJECT

private slots:
    void resumesAfterSigkill();
};

void TestDevserverRecovery::resumesAfterSigkill()
{
    TestDatabase database(TestDatabase::Seed::None);
    QVERIFY2(database.isValid(), qPrintable(database.error()));
    QTemporaryDir dir;
    const QString spool = dir.filePath(QStringLiteral("spool"));
    // On SQLite the server makes the database file itself.
    qdschema::Target target = database.target();
    if (!database.isPostgres())
        target.sqlitePath = dir.filePath(QStringLiteral("server.db"));

    // A line so slow that nothing moves before the crash.
    QProcess first;
    const quint16 port = startServer(first, target, spool,
                                     {QStringLiteral("--init-schema"), QStringLiteral("--demo-data"),
                                      QStringLiteral("--line-delay"), QStringLiteral("3600000")});
    QVERIFY(port != 0);
    WireClient c;
    QVERIFY(c.connectTo(port) && c.login(QStringLiteral("mario"), QStringLiteral("mario")));
    const QDateTime soon = QDateTime::currentDateTime().addSecs(4);
    QVERIFY(submit(c, QStringLiteral("0211111111")));
    QVERIFY(submit(c, QStringLiteral("0222222222"), soon));
    QVERIFY(submit(c, QStringLiteral("0233333333"), QDateTime::currentDateTime().addDays(2)));
    // What a dead run leaves: a half-made upload, an image no row knows.
    QVERIFY(c.command(QStringLiteral("store 1000")).ok);
    c.sendRaw(QByteArray(10, 'x'));
    QFile orphan(spool + QStringLiteral("/fax/999999.tif"));
    QVERIFY(orphan.open(QIODevice::WriteOnly));
    orphan.close();
    QTRY_VERIFY(!QDir(spool + QStringLiteral("/tmp")).entryList(QDir::Files).isEmpty());

    first.kill();
    QVERIFY(first.waitForFinished(10000));
    QCOMPARE(first.exitStatus(), QProcess::CrashExit);

    QString error;
    QSqlDatabase db = qdschema::openNative(target, QStringLiteral("recovery"), &error);
    QVERIFY2(db.isValid(), qPrintable(error));
    const auto rows = [&] {
        QMap<QString, QString> states;   // number -> state
        QSqlQuery q(db);
        q.exec(QStringLiteral("select qdfaxnum, qdstat, qdspool from qdhistory where qdcovobj = 'dopo il crash'"));
        while (q.next())
            states.insert(q.value(0).toString(), q.value(1).toString());
        return states;
    };
    QCOMPARE(rows().size(), 3);
    QCOMPARE(rows().value(QStringLiteral("0211111111")), QStringLiteral("Q"));

    // Owner-only: the spool's folders, the fax images and a new SQLite file.
    QSqlQuery image(db);
    QVERIFY(image.exec(QStringLiteral("select qdspool from qdhistory where qdfaxnum = '0211111111'")) && image.next());
    QCOMPARE(modeOf(image.value(0).toString()), QFile::Permissions());
    image.finish();
    QCOMPARE(modeOf(spool + QStringLiteral("/fax")), QFile::Permissions());
    if (!database.isPostgres())
        QCOMPARE(modeOf(target.sqlitePath), QFile::Permissions());

    QProcess second;
    second.setProcessChannelMode(QProcess::SeparateChannels);
    const quint16 again = startServer(second, target, spool, {QStringLiteral("--line-delay"), QStringLiteral("100")});
    QVERIFY(again != 0);
    // The fax that waited is sent; the one deferred a few seconds is sent at its time; the one
    // deferred two days stays queued, its time kept.
    QTRY_COMPARE_WITH_TIMEOUT(rows().value(QStringLiteral("0211111111")), QStringLiteral("S"), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(rows().value(QStringLiteral("0222222222")), QStringLiteral("S"), 20000);
    QCOMPARE(rows().value(QStringLiteral("0233333333")), QStringLiteral("Q"));
    QSqlQuery deferred(db);
    QVERIFY(deferred.exec(QStringLiteral("select count(*) from qdsrvdefer")) && deferred.next());
    QCOMPARE(deferred.value(0).toInt(), 1);
    deferred.finish();
    // The dead run's upload is gone; the orphan is reported, not deleted.
    QVERIFY(QDir(spool + QStringLiteral("/tmp")).entryList(QDir::Files).isEmpty());
    QVERIFY(QFile::exists(orphan.fileName()));

    second.terminate();
    QVERIFY(second.waitForFinished(10000));
    const QByteArray log = second.readAllStandardError();
    QVERIFY2(log.contains("belong to no fax") && log.contains("999999.tif"), log.constData());
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("recovery"));
}

QTEST_GUILESS_MAIN(TestDevserverRecovery)
#include "tst_devserver_recovery.moc"
