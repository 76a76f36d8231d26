// Uploads, downloads and the operations built on them.
#include "faketransport.h"
#include "qdmxconn.h"
#include "tempfiles.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray randomBytes(int n)
{
    QByteArray b(n, '\0');
    for (char &c : b)
        c = char(QRandomGenerator::global()->bounded(256));
    return b;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QStringList Ok{QStringLiteral("OK")};
const QStringList Ko{QStringLiteral("KO")};

} // namespace

class TestTransfers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void cleanup() { qdutil::DeleteTempFiles(); }
    void storeFile_data();
    void storeFile();
    void storeMissingFile();
    void download();
    void downloadAtPath();
    void downloadRefused_data();
    void downloadRefused();
    void downloadZeroBytes();
    void downloadBroken();
    void downloadCommandFails();
    void concatGroup();
    void concatEmptyGroup();
    void concatGroupMissingDocument();
    void userIni_data();
    void userIni();
    void putServerIni();
    void uploadFirstStopsWhenStoreFails();

private:
    QString writeFile(const QString &name, const QByteArray &data);
    QTemporaryDir m_dir;
};

QString TestTransfers::writeFile(const QString &name, const QByteArray &data)
{
    const QString path = m_dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        return {};
    return path;
}

void TestTransfers::storeFile_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("serverAccepts");
    QTest::newRow("1000 bytes") << 1000 << true;
    QTest::newRow("empty file") << 0 << true;
    QTest::newRow("refused after the data") << 300 << false;
}

void TestTransfers::storeFile()
{
    QFETCH(int, size);
    QFETCH(bool, serverAccepts);
    const QByteArray data = randomBytes(size);
    const QString path = writeFile(QStringLiteral("doc.tif"), data);

    FakeConnection fc;
    QVERIFY(fc.login());
    FakeTransport &f = *fc.fake;
    f.expectCommand("store " + QByteArray::number(size));
    f.reply(true, Ok);
    if (size > 0)
        f.expect(data);
    f.reply(serverAccepts, serverAccepts ? Ok : Ko);
    QCOMPARE(fc.conn->StoreFile(path), serverAccepts);
    QVERIFY(f.largestWrite() <= 256);
    QVERIFY2(f.verify().isEmpty(), qPrintable(f.verify()));

    // A refused "store" sends no data.
    f.expectCommand("store " + QByteArray::number(size));
    f.reply(false, {QStringLiteral("KO spazio esaurito")});
    QVERIFY(!fc.conn->StoreFile(path));
    QVERIFY2(f.verify().isEmpty(), qPrintable(f.verify()));
}

void TestTransfers::storeMissingFile()
{
    FakeConnection fc;
    QVERIFY(fc.login());
    const QString missing = m_dir.filePath(QStringLiteral("nonexistent.tif"));
    QVERIFY(!fc.conn->StoreFile(missing));
    QCOMPARE(fc.conn->ReplyLines(), QStringList{TQDMXConn::ReadFileLine + missing});
    QVERIFY2(fc.fake->verify().isEmpty(), qPrintable(fc.fake->verify()));
}

void TestTransfers::download()
{
    const QByteArray data = randomBytes(1000);
    FakeConnection fc;
    QVERIFY(fc.login());
    FakeTransport &f = *fc.fake;
    f.expectCommand(QByteArray("retrieveid 42"));
    f.reply(true, {QStringLiteral("OK 1000")});
    f.expectCommand(QByteArray("OK"));
    f.play(data);
    f.expectCommand(QByteArray("OK"));

    const QString path = fc.conn->RetrieveFax(42, QStringLiteral("TIF"));
    QVERIFY(!path.isEmpty());
    QCOMPARE(readAll(path), data);
    QCOMPARE(fc.conn->tmpfile(), path);
    QVERIFY(qdutil::RegisteredTempFiles().contains(path));
    QVERIFY(QFileInfo(path).fileName().startsWith(QStringLiteral("qdmx")));
    QVERIFY(f.largestRead() <= 256);
    QVERIFY2(f.verify().isEmpty(), qPrintable(f.verify()));
}

// A download into a given path (a signature next to its package) makes that very file, never one
// that is already there (a file or link put in its place is left alone and nothing is received).
void TestTransfers::downloadAtPath()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pkg.qde.sig"));
    const QByteArray data = randomBytes(64);
    {
        FakeConnection fc;
        QVERIFY(fc.login());
        FakeTransport &f = *fc.fake;
        f.expectCommand(QByteArray("get sig"));
        f.reply(true, {QStringLiteral("OK 64")});
        f.expectCommand(QByteArray("OK"));
        f.play(data);
        f.expectCommand(QByteArray("OK"));
        QVERIFY(fc.conn->RetrieveFileAt(QStringLiteral("get sig"), path));
        QCOMPARE(readAll(path), data);
        QVERIFY(qdutil::RegisteredTempFiles().contains(path));
        QVERIFY2(f.verify().isEmpty(), qPrintable(f.verify()));
    }
    {
        FakeConnection fc;
        QVERIFY(fc.login());
        FakeTransport &f = *fc.fake;
        f.expectCommand(QByteArray("get sig"));
        f.reply(true, {QStringLiteral("OK 64")});
        f.expectCommand(QByteArray("KO"));
        qdutil::ReleaseTempFile(path);
        QVERIFY(!fc.conn->RetrieveFileAt(QStringLiteral("get sig"), path));
        QCOMPARE(readAll(path), data);
        QVERIFY(!qdutil::RegisteredTempFiles().contains(path));
        QVERIFY2(f.verify().isEmpty(), qPrintable(f.verify()));
    }
}

// A size line that is not a sane byte count is answered "KO": nothing is allocated, no file made.
void TestTransfers::downloadRefused_data()
{
    QTest::addColumn<QString>("sizeLine");
    QTest::addColumn<qint64>("limit");
    QTest::newRow("no blank") << QStringLiteral("1234") << qint64(0);
    QTest::newRow("negative") << QStringLiteral("OK -5") << qint64(0);
    QTest::newRow("not a number") << QStringLiteral("OK abc") << qint64(0);
    QTest::newRow("trailing garbage") << QStringLiteral("OK 12x") << qint64(0);
    QTest::newRow("nothing after the blank") << QStringLiteral("OK ") << qint64(0);
    QTest::newRow("over 2 GiB") << QStringLiteral("OK 2147483649") << qint64(0);
    QTest::newRow("absurd") << QStringLiteral("OK 99999999999999999999999") << qint64(0);
    QTest::newRow("over a lowered limit") << QStringLiteral("OK 5") << qint64(4);
}

void TestTransfers::downloadRefused()
{
    QFETCH(QString, sizeLine);
    QFETCH(qint64, limit);
    FakeConnection fc;
    QVERIFY(fc.login());
    if (limit > 0)
        fc.conn->SetMaxDownloadSize(limit);
    FakeTransport &f = *fc.fake;
    f.expectCommand(QByteArray("retrieveid 42"));
    f.reply(true, {sizeLine});
    f.expectCommand(QByteArray("KO"));

    QVERIFY(fc.conn->RetrieveFax(42, QStringLiteral("TIF")).isEmpty());
    QVERIFY(!fc.conn->ReplyOk());
    QVERIFY(qdutil::RegisteredTempFiles().isEmpty());
    QVERIFY2(f.verify().isEmpty(), qPrintable(f.verify()));

    // The connection stays usable.
    f.expectCommand(QByteArray("getrev"));
    f.reply(true, {QStringLiteral("2016")});
    QVERIFY(fc.conn->GetRevision());
}

void TestTransfers::downloadZeroBytes()
{
    FakeConnection fc;
    QVERIFY(fc.login());
    FakeTransport &f = *fc.fake;
    f.expectCommand(QByteArray("retrieveid 42"));
    f.reply(true, {QStringLiteral("OK 0")});
    f.expectCommand(QByteArray("OK"));
    f.expectCommand(QByteArray("OK"));
    QVERIFY(fc.conn->RetrieveFax(42, QStringLiteral("TIF")).isEmpty());
    QVERIFY(qdutil::RegisteredTempFiles().isEmpty());
    // No file, yet the exchange itself went well: a caller can tell an empty file from a failure.
    QVERIFY(fc.conn->ReplyOk());
    QVERIFY2(f.verify().isEmpty(), qPrintable(f.verify()));
}

void TestTransfers::downloadBroken()
{
    FakeConnection fc;
    QVERIFY(fc.login());
    const QStringList before = QDir::temp().entryList({QStringLiteral("qdmx*.TIF")}, QDir::Files);
    FakeTransport &f = *fc.fake;
    f.expectCommand(QByteArray("retrieveid 42"));
    f.reply(true, {QStringLiteral("OK 1000")});
    f.expectCommand(QByteArray("OK"));
    f.play(randomBytes(300));
    f.peerClose();

    QVERIFY(fc.conn->RetrieveFax(42, QStringLiteral("TIF")).isEmpty());
    QCOMPARE(fc.conn->ReplyLines(), QStringList{TQDMXConn::TransferBrokenLine});
    QVERIFY(fc.conn->tmpfile().isEmpty());
    // No partial file is left behind, and the failed stream sends no second "OK".
    QVERIFY(qdutil::RegisteredTempFiles().isEmpty());
    QCOMPARE(QDir::temp().entryList({QStringLiteral("qdmx*.TIF")}, QDir::Files), before);
    QVERIFY2(f.verify().isEmpty(), qPrintable(f.verify()));
}

void TestTransfers::downloadCommandFails()
{
    FakeConnection fc;
    QVERIFY(fc.login());
    FakeTransport &f = *fc.fake;
    f.expectCommand(QByteArray("retrievevoiceid 42"));
    f.reply(false, {QStringLiteral("KO nessun messaggio vocale")});
    QVERIFY(fc.conn->RetrieveVoice(42, QStringLiteral("wav")).isEmpty());
    QCOMPARE(fc.conn->ReplyLines(), QStringList{QStringLiteral("KO nessun messaggio vocale")});
    QVERIFY2(f.verify().isEmpty(), qPrintable(f.verify()));
}

void TestTransfers::concatGroup()
{
    const QByteArray tif = randomBytes(500);
    const QByteArray ps = "%!PS\nshowpage\n";
    QVERIFY(!writeFile(QStringLiteral("qdmxfile1.tif"), tif).isEmpty());
    QVERIFY(!writeFile(QStringLiteral("qdmxfile2.ps"), ps).isEmpty());

    FakeConnection fc;
    QVERIFY(fc.login());
    FakeTransport &f = *fc.fake;
    f.expectCommand(QByteArray("qdgroupnew"));
    f.reply(true, Ok);
    f.expectCommand(QByteArray("store 500"));
    f.reply(true, Ok);
    f.expect(tif);
    f.reply(true, Ok);
    f.expectCommand(QByteArray("qdgroupadd tiff"));
    f.reply(true, Ok);
    f.expectCommand("store " + QByteArray::number(ps.size()));
    f.reply(true, Ok);
    f.expect(ps);
    f.reply(true, Ok);
    f.expectCommand(QByteArray("qdgroupadd ps"));
    f.reply(true, Ok);
    f.expectCommand(QByteArray("qdgroupcat "));
    f.reply(true, {QStringLiteral("OK 4")});
    f.expectCommand(QByteArray("OK"));
    f.play(QByteArray("II*\0", 4));
    f.expectCommand(QByteArray("OK"));

    const QString path = fc.conn->ConcatGroup(m_dir.path(),
                                              {QStringLiteral("qdmxfile1.tif=tiff"), QStringLiteral("qdmxfile2.ps=ps")});
    QVERIFY(path.endsWith(QStringLiteral(".tiff")));
    QCOMPARE(readAll(path), QByteArray("II*\0", 4));
    QVERIFY2(f.verify().isEmpty(), qPrintable(f.verify()));
}

void TestTransfers::concatEmptyGroup()
{
    FakeConnection fc;
    QVERIFY(fc.login());
    FakeTransport &f = *fc.fake;
    f.expectCommand(QByteArray("qdgroupnew"));
    f.reply(true, Ok);
    f.expectCommand(QByteArray("qdgroupcat "));
    f.reply(false, {QStringLiteral("KO gruppo vuoto")});
    QVERIFY(fc.conn->ConcatGroup(m_dir.path(), {}).isEmpty());
    QVERIFY2(f.verify().isEmpty(), qPrintable(f.verify()));
}

// A document that cannot be uploaded stops the group instead of leaving it out of the fax.
void TestTransfers::concatGroupMissingDocument()
{
    FakeConnection fc;
    QVERIFY(fc.login());
    FakeTransport &f = *fc.fake;
    f.expectCommand(QByteArray("qdgroupnew"));
    f.reply(true, Ok);
    QVERIFY(fc.conn->ConcatGroup(m_dir.path(), {QStringLiteral("qdmxfile9.tif=tiff")}).isEmpty());
    QVERIFY(fc.conn->ReplyLines().value(0).startsWith(TQDMXConn::ReadFileLine));
    QVERIFY2(f.verify().isEmpty(), qPrintable(f.verify()));
}

void TestTransfers::userIni_data()
{
    QTest::addColumn<bool>("onServer");
    QTest::newRow("configuration on the server") << true;
    QTest::newRow("no configuration yet") << false;
}

void TestTransfers::userIni()
{
    QFETCH(bool, onServer);
    FakeConnection fc;
    QVERIFY(fc.login());
    FakeTransport &f = *fc.fake;
    f.expectCommand(QByteArray("qdgetuserini \"anna\""));
    if (onServer) {
        f.reply(true, {QStringLiteral("OK 6")});
        f.expectCommand(QByteArray("OK"));
        f.play("##A=1\n");
        f.expectCommand(QByteArray("OK"));
    } else {
        f.reply(false, {QStringLiteral("KO")});
    }
    const QString path = fc.conn->GetUserIni(QStringLiteral("anna"));
    QVERIFY(!path.isEmpty());
    QVERIFY(path.endsWith(QStringLiteral(".ini")));
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(readAll(path), onServer ? QByteArray("##A=1\n") : QByteArray());
    QVERIFY(qdutil::RegisteredTempFiles().contains(path));
    QVERIFY2(f.verify().isEmpty(), qPrintable(f.verify()));
}

void TestTransfers::putServerIni()
{
    FakeConnection fc;
    QVERIFY(fc.login());
    FakeTransport &f = *fc.fake;
    const QByteArray file = "[main]\r\nnome=Citt\xE0\r\n";
    f.expectCommand("store " + QByteArray::number(file.size()));
    f.reply(true, Ok);
    f.expect(file);
    f.reply(true, Ok);
    f.expectCommand(QByteArray("qdsrvputini"));
    f.reply(true, Ok);
    QVERIFY(fc.conn->PutServerIni({QStringLiteral("[main]"), QStringLiteral("nome=Città")}));
    // The temporary copy is gone once it has been sent.
    QVERIFY(qdutil::RegisteredTempFiles().isEmpty());
    QVERIFY2(f.verify().isEmpty(), qPrintable(f.verify()));

    f.expectCommand(QByteArray("store 0"));
    f.reply(false, Ko);
    QVERIFY(!fc.conn->PutServerIni({}));
    QVERIFY(qdutil::RegisteredTempFiles().isEmpty());
    QVERIFY2(f.verify().isEmpty(), qPrintable(f.verify()));
}

void TestTransfers::uploadFirstStopsWhenStoreFails()
{
    const QString path = writeFile(QStringLiteral("cover.tif"), "abc");
    FakeConnection fc;
    QVERIFY(fc.login());
    FakeTransport &f = *fc.fake;
    f.expectCommand(QByteArray("store 3"));
    f.reply(true, Ok);
    f.expect("abc");
    f.reply(false, {QStringLiteral("KO errore di scrittura")});
    QVERIFY(!fc.conn->PutUserIni(QStringLiteral("anna"), path));
    QVERIFY(!fc.conn->StoreCover(m_dir.filePath(QStringLiteral("missing.tif")), QStringLiteral("X"),
                                 QStringLiteral("TIF"), true, true));
    QVERIFY2(f.verify().isEmpty(), qPrintable(f.verify()));
}

QTEST_GUILESS_MAIN(TestTransfers)
#include "tst_transfers.moc"
