// TQDMXConn against the reference server on a real socket, with what the server did read back
// through the client's own ODBC connection, on SQLite and on PostgreSQL.
#include "connection.h"
#include "modules.h"
#include "qdmxconn.h"
#include "serverfixture.h"
#include "tempfiles.h"
#include "testdatabase.h"
#include "testserver.h"

#include <QDate>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

QVariant Value(qddb::QDDatabase &db, const QString &sql, const QVariantList &binds = {})
{
    QSqlQuery q(db.db);
    q.prepare(sql);
    for (const QVariant &b : binds)
        q.addBindValue(b);
    if (!q.exec() || !q.next())
        return {};
    return q.value(0);
}

} // namespace

class TestClientServer : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<QTemporaryDir> m_dir;
    qddb::QDDatabase m_odbc;

    std::unique_ptr<TQDMXConn> Login(const QString &user, const QString &password)
    {
        auto conn = std::make_unique<TQDMXConn>();
        conn->SetServer(QStringLiteral("127.0.0.1"));
        conn->SetPort(m_server->port());
        conn->SetUser(user);
        conn->SetPassword(password);
        QString error;
        if (!conn->Connect(&error))
            qWarning() << "login of" << user << "failed:" << error;
        return conn;
    }

    QString Tiff(const QString &name, int pages)
    {
        const QString path = m_dir->filePath(name);
        return writeTestTiff(path, pages) ? path : QString();
    }

private slots:
    void initTestCase()
    {
        m_database = std::make_unique<TestDatabase>();
        QVERIFY2(m_database->isValid(), qPrintable(m_database->error()));
        m_dir = std::make_unique<QTemporaryDir>();
        QDir().mkpath(m_dir->filePath(QStringLiteral("spool")));
        m_server = std::make_unique<TestServer>(m_database->target(), m_dir->filePath(QStringLiteral("spool")));
        QVERIFY2(m_server->isListening(), qPrintable(m_server->errorString()));
        // The seed lists the cover "standard" without its file; the server builds covers from it.
        QVERIFY(TestServer::writeCoverFile(m_dir->filePath(QStringLiteral("spool")), QStringLiteral("standard")));
        QString error;
        QVERIFY2(m_odbc.open(m_database->odbcConnectionString(), QStringLiteral("integration"), &error), qPrintable(error));
    }

    void cleanupTestCase()
    {
        m_odbc.close();
        m_server.reset();
        qdutil::DeleteTempFiles();
        m_database.reset();
    }

    void login_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("administrator") << "admin" << "admin" << true;
        // The password travels in Windows-1252 and must match the database's text exactly.
        QTest::newRow("accented password") << "verdi" << QString::fromUtf8("perché") << true;
        QTest::newRow("wrong password") << "admin" << "Admin" << false;
        QTest::newRow("unknown user") << "nobody" << "nobody" << false;
        QTest::newRow("pseudo-user") << "PROPR" << "" << false;
    }

    void login()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        auto conn = Login(user, password);
        QCOMPARE(conn->IsConnected(), accepted);
        // A refused login leaves nothing open: a command fails at once, without a wait.
        if (!accepted)
            QVERIFY(!conn->GetRevision());
    }

    void serverInformation()
    {
        auto conn = Login(QStringLiteral("admin"), QStringLiteral("admin"));
        QVERIFY(conn->GetRevision());
        QCOMPARE(conn->ReplyLines().value(0), QStringLiteral("2016"));
        QVERIFY(conn->GetServerName());
        QCOMPARE(conn->ReplyLines().value(0), QStringLiteral("QDMX-TEST"));
        QVERIFY(conn->GetModules());
        qdcore::Modules modules;
        modules.setLines(conn->ReplyLines());
        for (const char *code : {"SMS", "STO", "REM", "DIA", "COV", "COO", "TIF"})
            QVERIFY2(modules.HasModule(QLatin1String(code)), code);
        // The queue answers with its lines, text lines first.
        QVERIFY(conn->QueueStatus());
        QVERIFY(conn->ReplyLines().value(0).startsWith(QLatin1Char('T')));
        // The dial-out test answers with readable lines: no property of the administrator's (empty)
        // dial-out type matches, so the number is dialled as typed.
        QVERIFY(conn->DialTest(QStringLiteral("0212345678"), QStringLiteral("FAX")));
        QVERIFY(conn->ReplyLines().contains(QStringLiteral("Numero composto: 0212345678")));
        // The connection's fax list for the exports starts empty; a word that is no command is
        // refused with a reply that names it, and the session goes on.
        QVERIFY(conn->ListStart());
        QVERIFY(!conn->SendCommand(QStringLiteral("qdnonesiste")));
        QVERIFY(conn->ReplyLines().join(u' ').contains(QLatin1String("qdnonesiste")));
        QVERIFY(conn->GetRevision());
    }

    // A fax to two recipients, one of them on a failing number, submitted as the send window does,
    // then followed through the history table, retrieved, marked, archived and deleted.
    void faxLifeCycle()
    {
        auto conn = Login(QStringLiteral("rossi"), QStringLiteral("rossi"));
        QVERIFY(conn->IsConnected());
        const QString document = Tiff(QStringLiteral("doc.tif"), 2);
        QVERIFY(!document.isEmpty());
        const QString subject = QStringLiteral("Offerta \"speciale\" per l'Ufficio – più sconto €");
        const QDateTime now = QDateTime::currentDateTime();

        QVERIFY(conn->GetNewTransmissions());
        const QString counterBefore = conn->ReplyLines().filter(QRegularExpression(QStringLiteral("^S "))).value(0);

        conn->SendObject(subject);
        conn->SendComment(QStringLiteral("Prima riga"));
        conn->SendComment(QStringLiteral("Seconda riga"));
        conn->AddNewDest(QStringLiteral("051123456"), QStringLiteral("Ufficio acquisti"), QStringLiteral("Acquisti"),
                         QString(), 0, QStringLiteral("Cliente Srl"));
        conn->AddNewDest(QStringLiteral("051000099"), QString(), QString(), QString(), 0, QString());
        conn->SendCover(QStringLiteral("standard"));
        conn->SendDateTime(QStringLiteral("R"), TQDMXConn::WireDate(now.date()), TQDMXConn::WireTime(now.time()), 3);
        conn->SendDateTime(QStringLiteral("W"), TQDMXConn::WireDate(now.date()), TQDMXConn::WireTime(now.time()), 0);
        conn->SetPriority(120);
        conn->SetTries(1);
        conn->SetDials(3);
        QVERIFY(conn->StoreFile(document));
        conn->SendFaxFile(QStringLiteral("TIFF"));
        QVERIFY2(conn->StartFax(), qPrintable(conn->ReplyLines().join(u'\n')));

        const QString find = QStringLiteral("select qdsto from qdhistory where qduser = ? and qdfaxnum = ?");
        const qint64 good = Value(m_odbc, find, {QStringLiteral("rossi"), QStringLiteral("051123456")}).toLongLong();
        const qint64 bad = Value(m_odbc, find, {QStringLiteral("rossi"), QStringLiteral("051000099")}).toLongLong();
        QVERIFY(good > 0 && bad > 0 && good != bad);
        QCOMPARE(Value(m_odbc, QStringLiteral("select qdcovobj from qdhistory where qdsto = ?"), {good}).toString(), subject);
        QCOMPARE(Value(m_odbc, QStringLiteral("select qdtype from qdhistory where qdsto = ?"), {good}).toString(), QStringLiteral("S"));

        // The simulated line sends one and fails the other; the change counter moves.
        const QString state = QStringLiteral("select qdstat from qdhistory where qdsto = ?");
        QTRY_COMPARE_WITH_TIMEOUT(Value(m_odbc, state, {good}).toString(), QStringLiteral("S"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(Value(m_odbc, state, {bad}).toString(), QStringLiteral("F"), 20000);
        QVERIFY(!Value(m_odbc, QStringLiteral("select qdqstat from qdhistory where qdsto = ?"), {bad}).toString().isEmpty());
        QVERIFY(conn->GetNewTransmissions());
        QVERIFY(!conn->ReplyLines().contains(counterBefore));

        // The stored image: cover page plus the two document pages; without the cover, two.
        const int covers = Value(m_odbc, QStringLiteral("select qdcovnp from qdhistory where qdsto = ?"), {good}).toInt();
        QVERIFY(covers >= 1);
        const QString whole = conn->RetrieveFax(good, QStringLiteral("TIF"));
        QVERIFY(!whole.isEmpty());
        QCOMPARE(testtiff::pageCount(whole), 2 + covers);
        const QString bare = conn->RetrieveFaxNoCover(good, QStringLiteral("TIF"));
        QCOMPARE(testtiff::pageCount(bare), 2);

        // A download above the client's limit is refused without a file, and the connection
        // stays in step for the next command.
        conn->SetMaxDownloadSize(100);
        QVERIFY(conn->RetrieveFax(good, QStringLiteral("TIF")).isEmpty());
        conn->SetMaxDownloadSize(TQDMXConn::DefaultMaxDownloadSize);
        QVERIFY(conn->GetRevision());

        QVERIFY(conn->ChangeHandle(QStringLiteral("T"), good));
        QCOMPARE(Value(m_odbc, QStringLiteral("select qdhandled from qdhistory where qdsto = ?"), {good}).toString(), QStringLiteral("T"));
        conn->SwapStorage(QStringLiteral("A"), good);
        QCOMPARE(Value(m_odbc, QStringLiteral("select count(*) from qdhistorysto where qdsto = ?"), {good}).toInt(), 1);
        QCOMPARE(Value(m_odbc, QStringLiteral("select count(*) from qdhistory where qdsto = ?"), {good}).toInt(), 0);
        conn->SwapStorage(QStringLiteral("O"), good);
        QCOMPARE(Value(m_odbc, QStringLiteral("select count(*) from qdhistory where qdsto = ?"), {good}).toInt(), 1);
        QVERIFY(conn->DeleteFax(bad));
        QCOMPARE(Value(m_odbc, QStringLiteral("select count(*) from qdhistory where qdsto = ?"), {bad}).toInt(), 0);

        // Another department's user may not touch it.
        auto other = Login(QStringLiteral("neri"), QStringLiteral("neri"));
        QVERIFY(!other->DeleteFax(good));
        QCOMPARE(Value(m_odbc, QStringLiteral("select count(*) from qdhistory where qdsto = ?"), {good}).toInt(), 1);
    }

    void smsSubmission()
    {
        auto conn = Login(QStringLiteral("admin"), QStringLiteral("admin"));
        const QDateTime now = QDateTime::currentDateTime();
        conn->AddDest(QStringLiteral("3331234567"), QString(), QString(), QString(), 0);
        conn->SendComment(QStringLiteral("Consegna confermata per domani"));
        conn->SendDateTime(QStringLiteral("R"), TQDMXConn::WireDate(now.date()), TQDMXConn::WireTime(now.time()), 0);
        conn->SendDateTime(QStringLiteral("W"), TQDMXConn::WireDate(now.date()), TQDMXConn::WireTime(now.time()), 0);
        conn->SetPriority(50);
        QVERIFY2(conn->StartSms(), qPrintable(conn->ReplyLines().join(u'\n')));
        const QString row = QStringLiteral("select qdtysend, qdcovcmm from qdhistory where qduser = 'admin' and qdfaxnum = '3331234567'");
        QSqlQuery q(m_odbc.db);
        QVERIFY(q.exec(row) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("S"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("Consegna confermata per domani"));
    }

    // The document group joined by the server: TIFF pages kept in order, PostScript rasterised.
    void documentGroup()
    {
        auto conn = Login(QStringLiteral("rossi"), QStringLiteral("rossi"));
        QVERIFY(!Tiff(QStringLiteral("qdmxfile1.tif"), 2).isEmpty());
        QVERIFY(!Tiff(QStringLiteral("qdmxfile2.tif"), 3).isEmpty());
        QFile ps(m_dir->filePath(QStringLiteral("qdmxfile3.ps")));
        QVERIFY(ps.open(QIODevice::WriteOnly));
        ps.write("%!PS\n/Helvetica findfont 24 scalefont setfont 72 700 moveto (Pagina PostScript) show showpage\n");
        ps.close();
        const QString joined = conn->ConcatGroup(m_dir->path(), {QStringLiteral("qdmxfile1.tif=tiff"),
                                                                 QStringLiteral("qdmxfile2.tif=tiff"),
                                                                 QStringLiteral("qdmxfile3.ps=ps")});
        QVERIFY(!joined.isEmpty());
        QCOMPARE(testtiff::pageCount(joined), 6);
        // An empty group joins to nothing.
        QVERIFY(conn->ConcatGroup(m_dir->path(), {}).isEmpty());
        QVERIFY(conn->GetRevision());
    }

    void userConfiguration()
    {
        auto conn = Login(QStringLiteral("bianchi"), QStringLiteral("bianchi"));
        // None stored yet: an empty local file all the same.
        const QString none = conn->GetUserIni(QStringLiteral("bianchi"));
        QVERIFY(QFileInfo::exists(none));
        QCOMPARE(QFileInfo(none).size(), 0);

        const QByteArray lines = "##CL\nB0-70\n##REFR000180000\n##FSTRPerché l'offerta\n";
        const QString mine = m_dir->filePath(QStringLiteral("mine.ini"));
        QFile f(mine);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(lines);
        f.close();
        QVERIFY(conn->PutUserIni(QStringLiteral("bianchi"), mine));
        QFile back(conn->GetUserIni(QStringLiteral("bianchi")));
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), lines);

        // Another ordinary user's configuration is not for this user to overwrite.
        QVERIFY(!conn->PutUserIni(QStringLiteral("neri"), mine));
    }

    // Several clients at once: each is listed, and a message reaches only its addressee, once.
    void messagesBetweenClients()
    {
        auto a = Login(QStringLiteral("admin"), QStringLiteral("admin"));
        auto b = Login(QStringLiteral("rossi"), QStringLiteral("rossi"));
        auto c = Login(QStringLiteral("neri"), QStringLiteral("neri"));
        QVERIFY(a->IsConnected() && b->IsConnected() && c->IsConnected());
        QVERIFY(a->ListUsers());
        const QStringList users = a->ReplyLines();
        QString rossiPid;
        for (const QString &line : users)
            if (line.section(u',', 0, 0) == QLatin1String("rossi"))
                rossiPid = line.section(u',', 1, 1);
        QVERIFY2(!rossiPid.isEmpty(), qPrintable(users.join(u'\n')));
        QVERIFY(users.filter(QRegularExpression(QStringLiteral("^neri,"))).size() == 1);

        QVERIFY(a->SendUserMessage(QStringLiteral("rossi"), rossiPid, QStringLiteral("Riunione alle 15, \"sala\" grande")));
        QVERIFY(b->GetNewTransmissions());
        const QStringList got = b->ReplyLines().filter(QRegularExpression(QStringLiteral("^M ")));
        QCOMPARE(got.size(), 1);
        QVERIFY(got.first().startsWith(QLatin1String("M admin,")));
        QVERIFY(got.first().endsWith(QLatin1String("Riunione alle 15, \"sala\" grande")));
        QVERIFY(b->GetNewTransmissions());
        QVERIFY(b->ReplyLines().filter(QRegularExpression(QStringLiteral("^M "))).isEmpty());
        QVERIFY(c->GetNewTransmissions());
        QVERIFY(c->ReplyLines().filter(QRegularExpression(QStringLiteral("^M "))).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestClientServer)
#include "tst_client_server.moc"
