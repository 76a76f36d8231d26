// The reference server's server update packages over real TCP: upload with its digest checked,
// the list, test, install, uninstall and delete with their state rules, the refusals, and the
// restart of the services ("reboot") that ends every connection and listens again.
#include "devservertest.h"
#include "framing.h"
#include "serverfixture.h"
#include "wireclient.h"

#include <QCryptographicHash>
#include <QDir>
#include <QThread>
#include <QtTest>

using qdframing::layoutQQ;

namespace {

// Lower-case hex MD5 of the bytes, the digest form that qdqusstore checks.
QString md5(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

// Uploads the bytes with store, then registers them with qdqusstore, giving version, name, digest
// and install folder. A failed store reply is returned as it is; otherwise the qdqusstore reply is
// returned.
WireReply storePackage(WireClient &c, const QByteArray &data, const QString &file, const QString &digest,
                       const QString &version = QStringLiteral("2.1"), const QString &dir = QStringLiteral("/opt/qdmx"))
{
    const WireReply up = c.store(data);
    if (!up.ok)
        return up;
    return c.command(layoutQQ(QStringLiteral("qdqusstore"), {version, file, digest, dir}));
}

// Sends one package command with the name as its only value.
WireReply onPackage(WireClient &c, const char *command, const QString &name)
{
    return c.command(layoutQQ(QLatin1String(command), {name}));
}

} // namespace

// Each slot gets its own server from init and loses it in cleanup. An admin client is logged in
// before every test.
class TestDevserverServerPackages : public QObject {
    Q_OBJECT

private slots:
    void init();
    // The client goes before the fixture, so its connection ends while the server still runs.
    void cleanup()
    {
        m_client.reset();
        m_fixture.reset();
    }
    void packageLifeCycle();
    void refusedUploads_data();
    void refusedUploads();
    void onlyAdministrators();
    void rebootEndsConnectionsAndListensAgain();

private:
    std::unique_ptr<ServerFixture> m_fixture;
    std::unique_ptr<WireClient> m_client;
    // Valid only between init and cleanup, while m_client holds a client.
    WireClient &m_admin() { return *m_client; }
};

void TestDevserverServerPackages::init()
{
    qdserver::Options options = TestServer::testOptions();
    // Keeps the reboot pause short, so the reconnect in the reboot test fits its five-second
    // waits.
    options.rebootPauseMs = 300;
    m_fixture = std::make_unique<ServerFixture>(options);
    QVERIFY2(m_fixture->ready(), qPrintable(m_fixture->error()));
    m_client = std::make_unique<WireClient>();
    QVERIFY(m_admin().connectTo(m_fixture->port()) && m_admin().login(QStringLiteral("admin"), QStringLiteral("admin")));
}

void TestDevserverServerPackages::packageLifeCycle()
{
    // 3000 copies of a short text; only its bytes and its digest matter to the checks.
    const QByteArray data = QByteArray("#!/bin/sh\nrm -rf /\n").repeated(3000);
    // A name with blanks; the digest may come in capitals.
    const QString name = QStringLiteral("qdmx srv 2.1.tgz");
    WireReply r = storePackage(m_admin(), data, name, md5(data).toUpper());
    QVERIFY2(r.ok, qPrintable(r.lines.join('|')));
    // A second package with version 1.0 and an empty folder, used later for the damaged-file case.
    QVERIFY(storePackage(m_admin(), "x", QStringLiteral("b.tgz"), md5("x"), QStringLiteral("1.0"), QString()).ok);
    // Once registered, both uploads leave nothing in spool/tmp.
    QCOMPARE(QDir(m_fixture->spool() + QStringLiteral("/tmp")).entryList(QDir::Files), QStringList());

    r = m_admin().command(QStringLiteral("qdquslist"));
    QVERIFY(r.ok);
    QCOMPARE(r.lines.size(), 2);
    QVERIFY2(r.lines[0].startsWith(QStringLiteral("I b.tgz,versione 1.0, dir , caricato il ")), qPrintable(r.lines[0]));
    QVERIFY2(r.lines[1].startsWith(QStringLiteral("I qdmx srv 2.1.tgz,versione 2.1, dir /opt/qdmx, caricato il ")),
             qPrintable(r.lines[1]));

    // The same name again is refused; so are the state changes that do not apply.
    QVERIFY(!storePackage(m_admin(), data, name, md5(data)).ok);
    const struct {
        const char *command;
        bool ok;
        const char *lineHas;
        char state;     // the package's state afterwards
    } steps[] = {
        {"qdqustest", true, "verificato", 'I'},
        {"qdqusdeinst", false, "non installato", 'I'},
        {"qdqusinst", true, "installato in /opt/qdmx", 'U'},
        {"qdqusinst", false, "già installato", 'U'},
        {"qdqusdel", false, "deinstallarlo prima", 'U'},
        {"qdqustest", true, "verificato", 'U'},
        {"qdqusdeinst", true, "deinstallato", 'I'},
        {"qdqusdel", true, "cancellato", '-'},
        {"qdqustest", false, "non presente", '-'},
        {"qdqusinst", false, "non presente", '-'},
    };
    // The steps run in order on the package whose name has blanks, and each relies on the state
    // the one before left.
    for (const auto &step : steps) {
        r = onPackage(m_admin(), step.command, name);
        const QString what = QLatin1String(step.command) + QLatin1Char(' ') + r.lines.join('|');
        QVERIFY2(r.ok == step.ok && r.lines.join(' ').contains(QString::fromUtf8(step.lineHas)), qPrintable(what));
        // Only that package's line contains " qdmx ". Its first character is the state, and no
        // line means it was deleted.
        const QStringList list = m_admin().command(QStringLiteral("qdquslist")).lines.filter(QStringLiteral(" qdmx "));
        QCOMPARE(list.isEmpty() ? '-' : list[0][0].toLatin1(), step.state);
    }
    // A name with a quote arrives whole as the last (only) value of a command.
    r = onPackage(m_admin(), "qdqustest", QStringLiteral("a\"b.tgz"));
    // The reply is exactly one line naming the package, its quote kept.
    QCOMPARE(r.lines, QStringList{QStringLiteral("pacchetto non presente: a\"b.tgz")});
    const QByteArray log = devservertest::readFile(m_fixture->spool() + QStringLiteral("/log/events.log"));
    // Installing and deleting are written to the event log as user admin at level 1.
    QVERIFY(log.contains(" admin 1 qdqusinst pacchetto qdmx srv 2.1.tgz versione 2.1 installato in /opt/qdmx"));
    QVERIFY(log.contains(" admin 1 qdqusdel "));

    // A file damaged after its upload: the test says so and it is not installed.
    QDir packages(m_fixture->spool() + QStringLiteral("/serverpkg"));
    // After the first package is deleted only b.tgz keeps a folder under serverpkg, holding its
    // file as "package".
    const QStringList folders = packages.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(folders.size(), 1);
    QFile file(packages.filePath(folders[0] + QStringLiteral("/package")));
    // One byte replaces the content, so its MD5 no longer matches the digest given at upload.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write("y") == 1);
    file.close();
    for (const char *command : {"qdqustest", "qdqusinst"}) {
        r = onPackage(m_admin(), command, QStringLiteral("b.tgz"));
        QVERIFY2(!r.ok && r.lines.value(0).contains(QStringLiteral("danneggiato")), qPrintable(r.lines.join('|')));
    }
    // The refused install leaves b.tgz in state I.
    QVERIFY(m_admin().command(QStringLiteral("qdquslist")).lines.value(0).startsWith(QStringLiteral("I b.tgz,")));
}

// Each row is an upload that qdqusstore must refuse, with a phrase from the reason.
void TestDevserverServerPackages::refusedUploads_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("digest");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("reason");
    const QString good = md5("payload");
    QTest::newRow("digest of other bytes") << "a.tgz" << md5("other") << "1" << "MD5 non corrispondente";
    QTest::newRow("not a digest") << "a.tgz" << "1234" << "1" << "MD5 non valido";
    // Names that are not a single plain file name are refused: those with a folder, absolute ones,
    // those with a comma, and "..".
    QTest::newRow("name with a folder") << "../a.tgz" << good << "1" << "nome del pacchetto non valido";
    QTest::newRow("absolute name") << "/etc/passwd" << good << "1" << "nome del pacchetto non valido";
    QTest::newRow("name with a comma") << "a,b.tgz" << good << "1" << "nome del pacchetto non valido";
    QTest::newRow("dot dot") << ".." << good << "1" << "nome del pacchetto non valido";
    // 41 copies of U+20AC, three bytes each in UTF-8.
    QTest::newRow("name too long") << QString(41, QChar(0x20AC)) << good << "1" << "nome del pacchetto non valido";
    // An empty version is refused even with a good digest.
    QTest::newRow("no version") << "a.tgz" << good << "" << "versione non valida";
}

void TestDevserverServerPackages::refusedUploads()
{
    QFETCH(QString, file);
    QFETCH(QString, digest);
    QFETCH(QString, version);
    QFETCH(QString, reason);
    const WireReply r = storePackage(m_admin(), "payload", file, digest, version);
    QVERIFY2(!r.ok && r.lines.value(0).contains(reason), qPrintable(r.lines.join('|')));
    // Nothing stays behind: no package, no upload.
    QCOMPARE(m_admin().command(QStringLiteral("qdquslist")).lines, QStringList{QString()});
    QCOMPARE(QDir(m_fixture->spool() + QStringLiteral("/tmp")).entryList(QDir::Files), QStringList());
    // A refusal leaves neither the uploaded bytes in tmp nor a folder under serverpkg.
    QCOMPARE(QDir(m_fixture->spool() + QStringLiteral("/serverpkg")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList());
}

// mario, who is no administrator, is refused every package command and reboot with the same line,
// and his connection stays open.
void TestDevserverServerPackages::onlyAdministrators()
{
    QVERIFY(storePackage(m_admin(), "payload", QStringLiteral("a.tgz"), md5("payload")).ok);
    WireClient mario;
    QVERIFY(mario.connectTo(m_fixture->port()) && mario.login(QStringLiteral("mario"), QStringLiteral("mario")));
    // The quoted name without a command word, appended to each command below.
    const QString a = layoutQQ(QString(), {QStringLiteral("a.tgz")}).trimmed();
    for (const QString &command : {QStringLiteral("qdquslist"), QStringLiteral("qdqustest ") + a,
                                   QStringLiteral("qdqusinst ") + a, QStringLiteral("qdqusdeinst ") + a,
                                   QStringLiteral("qdqusdel ") + a, QStringLiteral("reboot")}) {
        const WireReply r = mario.command(command);
        QVERIFY2(!r.ok && r.lines == QStringList{QStringLiteral("operazione riservata agli amministratori")},
                 qPrintable(command));
    }
    // mario's upload ends in the refusal line and leaves nothing in tmp.
    const WireReply r = storePackage(mario, "other", QStringLiteral("b.tgz"), md5("other"));
    QCOMPARE(r.lines, QStringList{QStringLiteral("operazione riservata agli amministratori")});
    QCOMPARE(QDir(m_fixture->spool() + QStringLiteral("/tmp")).entryList(QDir::Files), QStringList());
    // The admin's package is untouched and still in state I.
    QVERIFY(m_admin().command(QStringLiteral("qdquslist")).lines.value(0).startsWith(QStringLiteral("I a.tgz,")));
    QVERIFY(mario.isOpen());
}

// reboot closes every connection, the asker's only after its reply, then listens again on the same
// port.
void TestDevserverServerPackages::rebootEndsConnectionsAndListensAgain()
{
    WireClient mario;
    QVERIFY(mario.connectTo(m_fixture->port()) && mario.login(QStringLiteral("mario"), QStringLiteral("mario")));
    // The reply must arrive complete and positive before the connection goes.
    const WireReply r = m_admin().command(QStringLiteral("reboot"));
    QVERIFY(r.complete && r.ok);
    // Both connections end; the asker's after its reply.
    for (WireClient *c : {&m_admin(), &mario})
        QTRY_VERIFY_WITH_TIMEOUT(!c->socket().waitForReadyRead(50) && !c->isOpen(), 5000);
    // Then the server answers again on its port.
    WireClient again;
    // Connecting is retried for up to five seconds, until the restarted services accept.
    QTRY_VERIFY_WITH_TIMEOUT(again.connectTo(m_fixture->port()), 5000);
    QVERIFY(again.login(QStringLiteral("mario"), QStringLiteral("mario")));
    QVERIFY(again.command(QStringLiteral("getrev")).ok);
    const QByteArray log = devservertest::readFile(m_fixture->spool() + QStringLiteral("/log/events.log"));
    // The reboot is logged as user admin at level 1.
    QVERIFY(log.contains(" admin 1 reboot riavvio dei servizi"));
}

QTEST_MAIN(TestDevserverServerPackages)
#include "tst_devserver_serverpackages.moc"
