// The package descriptor (".qud") as data: versions that are missing or no whole number count 0,
// a version of 0.0.0 and a package file that is not a file of the descriptor's own folder are
// refused, and a signature next to the package is found.
#include "packagedescriptor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace qdupdates;

// Table-driven checks of ParsePackageDescriptor on text, plus one check that ReadPackageDescriptor
// reads a real descriptor file.
class TestPackageDescriptor : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void readsFile();
};

// Each row gives the descriptor text, whether it must be usable, the version it must read as and
// whether a signature must be found; the files that FILENAME may name are made by parse().
void TestPackageDescriptor::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("usable");
    QTest::addColumn<QString>("version");   // "major.minor.fix" as read
    QTest::addColumn<bool>("signed_");

    QTest::newRow("whole") << "RELMAJ=4\nRELMIN=10\nRELFIX=2\nFILENAME=pkg\nKEY=qdmx\nDESC=Nuovo client\nNOTE=x\n"
                           << true << "4.10.2" << false;
    // RELMIN=due is no whole number and RELFIX is absent, so both read as 0, and a major of 1
    // alone still makes the version usable.
    QTest::newRow("missing and bad numbers count 0") << "RELMAJ=1\nRELMIN=due\nFILENAME=pkg\nKEY=qdmx\n" << true
                                                     << "1.0.0" << false;
    QTest::newRow("only the fix") << "RELFIX=1\nFILENAME=pkg\nKEY=qdmx\n" << true << "0.0.1" << false;
    QTest::newRow("all zero") << "RELMAJ=0\nRELMIN=x\nFILENAME=pkg\nKEY=qdmx\n" << false << "0.0.0" << false;
    // -1 counts as 0 like any other bad number, which leaves 0.0.0 and so an unusable descriptor.
    QTest::newRow("negative counts 0") << "RELMAJ=-1\nFILENAME=pkg\nKEY=qdmx\n" << false << "0.0.0" << false;
    // This row and the next three fail on the package alone: FILENAME names no file, is absent, or
    // names a file that exists but not directly in the descriptor's folder.
    QTest::newRow("package not in the folder") << "RELMAJ=1\nFILENAME=missing\nKEY=qdmx\n" << false << "1.0.0"
                                               << false;
    QTest::newRow("no package named") << "RELMAJ=1\nKEY=qdmx\n" << false << "1.0.0" << false;
    QTest::newRow("package outside the folder") << "RELMAJ=1\nFILENAME=../outside\nKEY=qdmx\n" << false << "1.0.0"
                                                << false;
    QTest::newRow("package in a subfolder") << "RELMAJ=1\nFILENAME=sub/pkg\nKEY=qdmx\n" << false << "1.0.0"
                                            << false;
    // sub exists in the folder, but as a folder, so it cannot be the package.
    QTest::newRow("a folder is no package") << "RELMAJ=1\nFILENAME=sub\nKEY=qdmx\n" << false << "1.0.0" << false;
    // The \r\n endings still parse, and signed.sig lies next to signed, so its path is the package
    // path plus .sig.
    QTest::newRow("signed, Windows line ends") << "RELMAJ=2\r\nRELMIN=1\r\nFILENAME=signed\r\nKEY=qdmx\r\n" << true
                                               << "2.1.0" << true;
}

void TestPackageDescriptor::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, usable);
    QFETCH(QString, version);
    QFETCH(bool, signed_);

    // root holds outside, d/pkg, d/sub/pkg, d/signed and d/signed.sig, one byte each; d is the
    // descriptor's folder, so ../outside and sub/pkg name real files that lie outside it.
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("d/sub")));
    const QString folder = root.filePath(QStringLiteral("d"));
    for (const QString &name : {QStringLiteral("outside"), QStringLiteral("d/pkg"), QStringLiteral("d/sub/pkg"),
                                QStringLiteral("d/signed"), QStringLiteral("d/signed.sig")}) {
        QFile f(root.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }

    const PackageDescriptor d = ParsePackageDescriptor(text, folder);
    QCOMPARE(d.usable, usable);
    QCOMPARE(QStringLiteral("%1.%2.%3").arg(d.major).arg(d.minor).arg(d.fix), version);
    // The text is kept as given, also for refused descriptors.
    QCOMPARE(d.text, text);
    if (usable) {
        // The package is only checked for usable rows: its parent must be the folder itself, not a
        // subfolder.
        QCOMPARE(QFileInfo(d.packagePath).absolutePath(), QFileInfo(folder).absoluteFilePath());
        QCOMPARE(d.key, QStringLiteral("qdmx"));
    }
    QCOMPARE(!d.signaturePath.isEmpty(), signed_);
    if (signed_)
        QCOMPARE(d.signaturePath, d.packagePath + QStringLiteral(".sig"));
}

void TestPackageDescriptor::readsFile()
{
    QTemporaryDir dir;
    // Opening qdmx.bin for writing creates it empty, which is enough for it to count as the
    // package.
    QFile package(dir.filePath(QStringLiteral("qdmx.bin"))), descriptor(dir.filePath(QStringLiteral("a.qud")));
    QVERIFY(package.open(QIODevice::WriteOnly) && descriptor.open(QIODevice::WriteOnly));
    descriptor.write("RELMAJ=1\nRELMIN=2\nRELFIX=3\nFILENAME=qdmx.bin\nKEY=qdmx\nDESC=Versione di prova\n");
    descriptor.close();
    // FILENAME is resolved next to the descriptor, so the package path is the absolute path in the
    // same temporary folder.
    const PackageDescriptor d = ReadPackageDescriptor(descriptor.fileName());
    QVERIFY(d.usable);
    QCOMPARE(d.description, QStringLiteral("Versione di prova"));
    QCOMPARE(d.packagePath, QFileInfo(package).absoluteFilePath());
    // A descriptor file that does not exist gives an unusable result.
    QVERIFY(!ReadPackageDescriptor(dir.filePath(QStringLiteral("none.qud"))).usable);
}

QTEST_GUILESS_MAIN(TestPackageDescriptor)
#include "tst_packagedescriptor.moc"
