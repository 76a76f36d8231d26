// The reference server's cover pages and backgrounds over real TCP: store, replace, download and
// delete, and the requests it refuses without touching what is stored.
#include "framing.h"
#include "serverfixture.h"
#include "spool.h"
#include "wireclient.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

using qdframing::layoutQQ;

namespace {

// If the upload fails, its reply is returned and cvstore is never sent, so callers see a single
// not-ok reply either way.
WireReply storeCover(WireClient &c, const QByteArray &data, const QStringList &values)
{
    const WireReply up = c.store(data);
    if (!up.ok)
        return up;
    return c.command(layoutQQ(QStringLiteral("cvstore"), values));
}

// The files of the covers stored by the test (the fixture's own "Standard" and "Sfondo" aside).
QStringList coverFiles(ServerFixture *f)
{
    // Subtracts the file names that coverPath gives for the fixture's own TIF covers, so only the
    // test's files remain.
    const qdserver::Spool spool(f->spool());
    QStringList files = QDir(f->spool() + QStringLiteral("/covers")).entryList(QDir::Files);
    for (const char *own : {"Standard", "Sfondo"})
        files.removeAll(QFileInfo(spool.coverPath(QString::fromLatin1(own), QStringLiteral("TIF"))).fileName());
    return files;
}

} // namespace

class TestDevserverCovers : public QObject {
    Q_OBJECT

private slots:
    void storeReplaceRetrieveDelete();
    void refusedRequests_data();
    void refusedRequests();

private:
    ServerFixture *fixture();
    std::unique_ptr<ServerFixture> m_fixture;
};

// Created once and shared by every test and data row. A cover left stored by one test would break
// the others' empty checks, which is why storeReplaceRetrieveDelete ends by deleting its entry.
ServerFixture *TestDevserverCovers::fixture()
{
    if (!m_fixture) {
        m_fixture = std::make_unique<ServerFixture>();
        m_fixture->exec(QStringLiteral("insert into qdtycover (qdtype) values ('TIF'), ('XML'), ('EPS')"));
    }
    return m_fixture.get();
}

void TestDevserverCovers::storeReplaceRetrieveDelete()
{
    auto *f = fixture();
    QVERIFY2(f->ready(), qPrintable(f->error()));
    WireClient c;
    QVERIFY(c.connectTo(f->port()) && c.login(QStringLiteral("admin"), QStringLiteral("admin")));

    // 12 bytes including a NUL, repeated 400 times: 4800 bytes of binary data that must come back
    // unchanged.
    const QByteArray first = QByteArray("first cover\0", 12).repeated(400);
    const WireReply r = storeCover(c, first, {"Carta dell'A", "TIF", "T", "F"});
    QVERIFY2(r.ok, qPrintable(r.lines.join(QLatin1Char(' '))));
    // qdfirst, qdproc and qdtype joined: values T, F and TIF give "TFTIF".
    QCOMPARE(f->value(QStringLiteral("select qdfirst || qdproc || qdtype from qdcover where qdname = ?"),
                      {QStringLiteral("Carta dell'A")}).toString(),
             QStringLiteral("TFTIF"));
    QCOMPARE(coverFiles(f).size(), 1);
    const QFileInfo file(f->spool() + QStringLiteral("/covers/") + coverFiles(f).first());
    // The stored file must grant no read or write access to the group or to others.
    QCOMPARE(file.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
    auto back = c.download(layoutQQ(QStringLiteral("cvretrieve"), {"Carta dell'A"}));
    QVERIFY(back && *back == first);

    // Stored again under its name, with another type and marks: one entry, the new file only.
    const QByteArray second("<FAXcover/>");
    QVERIFY(storeCover(c, second, {"Carta dell'A", "XML", "F", "T"}).ok);
    // Counting rows that have a spool file shows the replacement updated the entry instead of
    // adding a second one.
    QCOMPARE(f->value(QStringLiteral("select count(*) from qdcover where qdspool <> ''")).toInt(), 1);
    QCOMPARE(f->value(QStringLiteral("select qdfirst || qdproc || qdtype from qdcover where qdspool <> ''")).toString(),
             QStringLiteral("FTXML"));
    QCOMPARE(coverFiles(f).size(), 1);
    back = c.download(layoutQQ(QStringLiteral("cvretrieve"), {"Carta dell'A"}));
    QVERIFY(back && *back == second);

    // A refused replacement keeps the entry as it was.
    QVERIFY(!storeCover(c, first, {"Carta dell'A", "PDF", "T", "F"}).ok);
    back = c.download(layoutQQ(QStringLiteral("cvretrieve"), {"Carta dell'A"}));
    QVERIFY(back && *back == second);
    QCOMPARE(QDir(f->spool() + QStringLiteral("/tmp")).entryList(QDir::Files).size(), 0);

    // Anybody downloads; only an administrator deletes.
    WireClient lucia;
    QVERIFY(lucia.connectTo(f->port()) && lucia.login(QStringLiteral("lucia"), QStringLiteral("lucia")));
    back = lucia.download(layoutQQ(QStringLiteral("cvretrieve"), {"Carta dell'A"}));
    QVERIFY(back && *back == second);
    // A plain user may download but not delete. The file count is checked again to show nothing
    // was removed.
    QVERIFY(!lucia.command(layoutQQ(QStringLiteral("cvdelete"), {"Carta dell'A"})).ok);
    QCOMPARE(coverFiles(f).size(), 1);
    QVERIFY(c.command(layoutQQ(QStringLiteral("cvdelete"), {"Carta dell'A"})).ok);
    QCOMPARE(f->value(QStringLiteral("select count(*) from qdcover where qdspool <> ''")).toInt(), 0);
    QVERIFY(coverFiles(f).isEmpty());
    // Deleting a name that no longer exists is refused, and so is downloading it.
    QVERIFY(!c.command(layoutQQ(QStringLiteral("cvdelete"), {"Carta dell'A"})).ok);
    QVERIFY(!c.download(layoutQQ(QStringLiteral("cvretrieve"), {"Carta dell'A"})).has_value());
    // The session still answers after all the refusals.
    QVERIFY(c.command(QStringLiteral("getrev")).ok);
}

void TestDevserverCovers::refusedRequests_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("not an administrator") << "lucia" << QStringList{"Nuova", "TIF", "T", "F"};
    QTest::newRow("empty name") << "admin" << QStringList{"", "TIF", "T", "F"};
    QTest::newRow("name with a folder") << "admin" << QStringList{"../x", "TIF", "T", "F"};
    QTest::newRow("name with a backslash") << "admin" << QStringList{"a\\b", "TIF", "T", "F"};
    // 65 characters are refused.
    QTest::newRow("name too long") << "admin" << QStringList{QString(65, QLatin1Char('n')), "TIF", "T", "F"};
    QTest::newRow("unknown type") << "admin" << QStringList{"Nuova", "PDF", "T", "F"};
    // Only T or F are accepted as marks.
    QTest::newRow("bad cover mark") << "admin" << QStringList{"Nuova", "TIF", "S", "F"};
    QTest::newRow("bad variables mark") << "admin" << QStringList{"Nuova", "TIF", "T", ""};
}

void TestDevserverCovers::refusedRequests()
{
    QFETCH(QString, user);
    QFETCH(QStringList, values);
    auto *f = fixture();
    QVERIFY2(f->ready(), qPrintable(f->error()));
    WireClient c;
    QVERIFY(c.connectTo(f->port()) && c.login(user, user));
    const WireReply r = storeCover(c, QByteArray(300, 'x'), values);
    QVERIFY(r.complete && !r.ok);
    QCOMPARE(f->value(QStringLiteral("select count(*) from qdcover where qdspool <> ''")).toInt(), 0);
    QVERIFY(coverFiles(f).isEmpty());
    QCOMPARE(QDir(f->spool() + QStringLiteral("/tmp")).entryList(QDir::Files).size(), 0);
    // The same names are refused by the download and the deletion.
    if (values[1] == QLatin1String("TIF") && values[2] == QLatin1String("T")) {
        QVERIFY(!c.command(layoutQQ(QStringLiteral("cvdelete"), {values[0]})).ok);
        QVERIFY(!c.download(layoutQQ(QStringLiteral("cvretrieve"), {values[0]})).has_value());
    }
    // Without an upload there is nothing to store.
    QVERIFY(!c.command(layoutQQ(QStringLiteral("cvstore"), {"Nuova", "TIF", "T", "F"})).ok);
    QVERIFY(c.command(QStringLiteral("getrev")).ok);
}

QTEST_MAIN(TestDevserverCovers)
#include "tst_devserver_covers.moc"
