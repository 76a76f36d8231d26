// The reference server's client update packages over real TCP: upload by an administrator, the
// workstation's report, which packages a workstation is offered, the download and the deletion.
#include "framing.h"
#include "serverfixture.h"
#include "wireclient.h"

#include <QDir>
#include <QtTest>

using qdframing::layoutQ;

namespace {

// Splits a dotted version into three fields, so "4.3.9" becomes "4", "3" and "9". A missing part
// becomes an empty field, because value() returns an empty string past the end.
QString identity(const QString &command, const QString &os, const QString &version)
{
    const QStringList v = version.split(QLatin1Char('.'));
    return layoutQ(command, {QStringLiteral("QDMX"), os, v.value(0), v.value(1), v.value(2)});
}

// Uploads a package as the administrator's upload window does: the file, then "qdwksstore".
WireReply storePackage(WireClient &c, const QByteArray &data, const QString &family, const QString &file,
                       const QString &os, const QString &version, const QString &description = {})
{
    // If the upload itself fails, its reply is returned and "qdwksstore" is never sent.
    const WireReply up = c.store(data);
    if (!up.ok)
        return up;
    const QStringList v = version.split(QLatin1Char('.'));
    return c.command(layoutQ(QStringLiteral("qdwksstore"),
                             {family, file, os, v.value(0), v.value(1), v.value(2), description}));
}

} // namespace

class TestDevserverUpdates : public QObject {
    Q_OBJECT

private slots:
    void packagesFromUploadToDeletion();
    void whichPackagesApply_data();
    void whichPackagesApply();
    void refusedRequests_data();
    void refusedRequests();

private:
    ServerFixture *fixture();
    std::unique_ptr<ServerFixture> m_fixture;
};

ServerFixture *TestDevserverUpdates::fixture()
{
    if (!m_fixture) {
        // Default options here. The two systems inserted below both belong to the family "Linux",
        // which the tests rely on.
        m_fixture = std::make_unique<ServerFixture>();
        m_fixture->exec(QStringLiteral("insert into qdwksos (qdos, qdfamily) values ('Debian 12', 'Linux'), "
                                       "('Fedora 40', 'Linux')"));
    }
    return m_fixture.get();
}

void TestDevserverUpdates::packagesFromUploadToDeletion()
{
    auto *f = fixture();
    QVERIFY2(f->ready(), qPrintable(f->error()));
    WireClient admin, mario;
    QVERIFY(admin.connectTo(f->port()) && admin.login(QStringLiteral("admin"), QStringLiteral("admin")));
    QVERIFY(mario.connectTo(f->port()) && mario.login(QStringLiteral("mario"), QStringLiteral("mario")));

    // 11 bytes repeated 5000 times gives 55000 bytes, including a zero byte in each repetition.
    const QByteArray package = QByteArray("new client\0", 11).repeated(5000);
    // For the whole family of the uploader's system: stored under the family's name, to be
    // distributed only once the administrator says so.
    QVERIFY(storePackage(admin, package, QStringLiteral("T"), QStringLiteral("QDMX"), QStringLiteral("Debian 12"),
                         QStringLiteral("4.4.0"), QStringLiteral("Versione di prova")).ok);
    // Flag "T" stores the package under the family "Linux" rather than "Debian 12". The name
    // passed as "QDMX" is found as 'qdmx'.
    QCOMPARE(f->value(QStringLiteral("select qdos from qdwksfiles where qdfile = 'qdmx'")).toString(),
             QStringLiteral("Linux"));
    QCOMPARE(f->value(QStringLiteral("select qdautoupl from qdwksfiles")).toString(), QStringLiteral("N"));
    // The package's bytes are kept as one file in the spool's packages folder.
    QCOMPARE(QDir(f->spool() + QStringLiteral("/packages")).entryList(QDir::Files).size(), 1);
    // The same package again is refused, and its upload does not stay behind.
    QVERIFY(!storePackage(admin, package, QStringLiteral("T"), QStringLiteral("qdmx"), QStringLiteral("Fedora 40"),
                          QStringLiteral("4.4.0")).ok);
    // The refused second upload leaves no temporary file.
    QCOMPARE(QDir(f->spool() + QStringLiteral("/tmp")).entryList(QDir::Files).size(), 0);

    // A workstation reports itself, then polls: a package in state "N" is listed, not offered.
    QVERIFY(mario.command(identity(QStringLiteral("qdwksopupg"), QStringLiteral("Fedora 40"), QStringLiteral("4.3.9"))).ok);
    // The reported version is kept per user and system. 4.3.9 stores 9 as its last part.
    QCOMPARE(f->value(QStringLiteral("select qdrelfix from qdwksstat where qduser = 'mario' and qdos = 'Fedora 40'")).toInt(), 9);
    WireReply poll = mario.command(identity(QStringLiteral("qdwksoppoll"), QStringLiteral("Fedora 40"), QStringLiteral("4.3.9")));
    QVERIFY(poll.ok);
    // The first line is the caller's role. A package still in state "N" appears with "F", listed
    // but not offered.
    QCOMPARE(poll.lines, (QStringList{QStringLiteral("USER"), QStringLiteral("F,qdmx,Linux,4,4,0")}));
    f->exec(QStringLiteral("update qdwksfiles set qdautoupl = 'U'"));
    // With the state set to "U", the same package is offered with "T". Debian 12 matches it
    // through its family.
    poll = admin.command(identity(QStringLiteral("qdwksoppoll"), QStringLiteral("Debian 12"), QStringLiteral("4.3.9")));
    QCOMPARE(poll.lines, (QStringList{QStringLiteral("ADMINISTRATOR"), QStringLiteral("T,qdmx,Linux,4,4,0")}));

    // The download gives the uploaded bytes back; only an administrator deletes.
    const auto back = mario.download(identity(QStringLiteral("qdwksopdld"), QStringLiteral("Linux"), QStringLiteral("4.4.0")));
    QVERIFY(back.has_value());
    QVERIFY(*back == package);
    // An ordinary user's deletion is refused, and the package stays until the administrator's
    // deletion below.
    QVERIFY(!mario.command(identity(QStringLiteral("qdwksopdel"), QStringLiteral("Linux"), QStringLiteral("4.4.0"))).ok);
    QVERIFY(admin.command(identity(QStringLiteral("qdwksopdel"), QStringLiteral("Linux"), QStringLiteral("4.4.0"))).ok);
    QCOMPARE(f->value(QStringLiteral("select count(*) from qdwksfiles")).toInt(), 0);
    QCOMPARE(QDir(f->spool() + QStringLiteral("/packages")).entryList(QDir::Files).size(), 0);
    // After the deletion the package can no longer be downloaded.
    QVERIFY(!mario.download(identity(QStringLiteral("qdwksopdld"), QStringLiteral("Linux"), QStringLiteral("4.4.0"))).has_value());
}

void TestDevserverUpdates::whichPackagesApply_data()
{
    QTest::addColumn<QString>("running");
    QTest::addColumn<QString>("os");
    QTest::addColumn<QStringList>("offered");
    // Stored below: 5.0.0 "N" (Linux), 4.5.1 "U" (Debian 12 only), 4.4.0 "U" (Linux), 4.2.0 "D" (Linux).
    QTest::newRow("newest upgrade first") << "4.3.9" << "Debian 12"
        << QStringList{"F,qdmx,Linux,5,0,0", "T,qdmx,Debian 12,4,5,1", "T,qdmx,Linux,4,4,0", "T,qdmx,Linux,4,2,0"};
    QTest::newRow("the family's packages only") << "4.3.9" << "Fedora 40"
        << QStringList{"F,qdmx,Linux,5,0,0", "T,qdmx,Linux,4,4,0", "T,qdmx,Linux,4,2,0"};
    // The package matching the running version is listed with "F".
    QTest::newRow("the running version is not offered") << "4.4.0" << "Fedora 40"
        << QStringList{"F,qdmx,Linux,5,0,0", "F,qdmx,Linux,4,4,0", "T,qdmx,Linux,4,2,0"};
    // A downgrade is offered only to a newer running version. From 4.1.0, 4.2.0 "D" is listed with
    // "F".
    QTest::newRow("older than every downgrade") << "4.1.0" << "Fedora 40"
        << QStringList{"F,qdmx,Linux,5,0,0", "T,qdmx,Linux,4,4,0", "F,qdmx,Linux,4,2,0"};
    // A system missing from the system table gets no package lines.
    QTest::newRow("unknown system") << "4.3.9" << "Plan 9" << QStringList{};
}

void TestDevserverUpdates::whichPackagesApply()
{
    QFETCH(QString, running);
    QFETCH(QString, os);
    QFETCH(QStringList, offered);
    auto *f = fixture();
    QVERIFY2(f->ready(), qPrintable(f->error()));
    // Clears rows left by earlier tests, so only the rows inserted below are listed.
    f->exec(QStringLiteral("delete from qdwksfiles"));
    // Each row holds the system or family, the three version parts and the distribution state.
    const char *rows[][5] = {{"Linux", "5", "0", "0", "N"}, {"Debian 12", "4", "5", "1", "U"},
                             {"Linux", "4", "4", "0", "U"}, {"Linux", "4", "2", "0", "D"},
                             {"Linux", "4", "0", "0", "N"}};
    for (const auto &r : rows)
        QVERIFY(f->exec(QStringLiteral("insert into qdwksfiles (qdfile, qdos, qdrelmaj, qdrelmin, qdrelfix, qdpath, "
                                       "qdautoupl, qddesc, qddate, qdtime) values ('qdmx', ?, ?, ?, ?, '', ?, '', '', '')"),
                        {QString::fromLatin1(r[0]), QString::fromLatin1(r[1]).toInt(), QString::fromLatin1(r[2]).toInt(),
                         QString::fromLatin1(r[3]).toInt(), QString::fromLatin1(r[4])}));
    // The fifth row, 4.0.0 in state "N", comes last in every non-empty list, always with "F".
    if (!offered.isEmpty())
        offered << QStringLiteral("F,qdmx,Linux,4,0,0");
    WireClient c;
    QVERIFY(c.connectTo(f->port()) && c.login(QStringLiteral("lucia"), QStringLiteral("lucia")));
    const WireReply poll = c.command(identity(QStringLiteral("qdwksoppoll"), os, running));
    QVERIFY(poll.ok);
    // mid(1) drops the role line. The rest must match in content and order, newest version first.
    QCOMPARE(poll.lines.mid(1), offered);
    // Cleared again so later tests start without these rows.
    f->exec(QStringLiteral("delete from qdwksfiles"));
}

void TestDevserverUpdates::refusedRequests_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("os");
    QTest::addColumn<QString>("version");
    // Each row logs in with a password equal to the user's name.
    QTest::newRow("not an administrator") << "capo" << "F" << "qdmx" << "Debian 12" << "4.4.0";
    QTest::newRow("file name with a folder") << "admin" << "F" << "../qdmx" << "Debian 12" << "4.4.0";
    QTest::newRow("family of an unknown system") << "admin" << "T" << "qdmx" << "Plan 9" << "4.4.0";
    QTest::newRow("version not a number") << "admin" << "F" << "qdmx" << "Debian 12" << "4.x.0";
    QTest::newRow("bad family flag") << "admin" << "S" << "qdmx" << "Debian 12" << "4.4.0";
}

void TestDevserverUpdates::refusedRequests()
{
    QFETCH(QString, user);
    QFETCH(QString, family);
    QFETCH(QString, file);
    QFETCH(QString, os);
    QFETCH(QString, version);
    auto *f = fixture();
    QVERIFY2(f->ready(), qPrintable(f->error()));
    WireClient c;
    QVERIFY(c.connectTo(f->port()) && c.login(user, user));
    const WireReply r = storePackage(c, QByteArray(300, 'x'), family, file, os, version);
    // The refusal may come from the upload or from "qdwksstore". Either way it must be a complete
    // failed reply.
    QVERIFY(r.complete && !r.ok);
    QCOMPARE(f->value(QStringLiteral("select count(*) from qdwksfiles")).toInt(), 0);
    // Nothing of the refused upload stays in the spool.
    QCOMPARE(QDir(f->spool() + QStringLiteral("/tmp")).entryList(QDir::Files).size(), 0);
    QCOMPARE(QDir(f->spool() + QStringLiteral("/packages")).entryList(QDir::Files).size(), 0);
    // The connection is still usable after the refusal.
    QVERIFY(c.command(QStringLiteral("getrev")).ok);
}

QTEST_MAIN(TestDevserverUpdates)
#include "tst_devserver_updates.moc"
