// The operating system name read from os-release files.
#include "osname.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestOsName : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void firstReadableFileDecides_data();
    void firstReadableFileDecides();
};

// Each row gives the whole text of a release file and the name ParseOsRelease must return for it;
// an empty expected name covers several different causes.
void TestOsName::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");

    QTest::newRow("debian") << "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
                               "NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nID=debian\n"
                            << "Debian GNU/Linux 12 (bookworm)";
    // The wanted key need not come first, and other keys such as NAME are never used as a
    // fallback.
    QTest::newRow("not first line") << "NAME=Fedora\nPRETTY_NAME=\"Fedora Linux 39\"\n"
                                    << "Fedora Linux 39";
    QTest::newRow("unquoted") << "PRETTY_NAME=Alpine\n" << "Alpine";
    QTest::newRow("unquoted escape") << "PRETTY_NAME=My\\ OS\n" << "My OS";
    // Inside single quotes nothing is special: the dollar sign and the backslash before the double
    // quote both reach the result unchanged.
    QTest::newRow("single quotes literal") << "PRETTY_NAME='Arch $x \\\"'\n" << "Arch $x \\\"";
    QTest::newRow("double quote escapes") << "PRETTY_NAME=\"Say \\\"hi\\\" \\$HOME \\\\ \\`\"\n"
                                          << "Say \"hi\" $HOME \\ `";
    // A backslash before any other character stays, so a\b comes out as a\b rather than ab.
    QTest::newRow("other backslash kept") << "PRETTY_NAME=\"a\\b\"\n" << "a\\b";
    QTest::newRow("windows line ends") << "ID=x\r\nPRETTY_NAME=\"X 1\"\r\n" << "X 1";
    QTest::newRow("comment ignored") << "#PRETTY_NAME=\"Old\"\nPRETTY_NAME=\"New\"\n" << "New";
    // When the key appears twice the later line decides, so the reading does not stop at the first
    // match.
    QTest::newRow("last wins") << "PRETTY_NAME=\"A\"\nPRETTY_NAME=\"B\"\n" << "B";
    // The key must match as a whole: a longer key that contains it, or a shorter one, gives no
    // name.
    QTest::newRow("similar keys") << "XPRETTY_NAME=a\nPRETTY_NAME_X=b\nPRETTY=c\n" << "";
    QTest::newRow("missing key") << "NAME=\"Debian GNU/Linux\"\nID=debian\n" << "";
    // An empty value gives the same empty result as a missing key, so callers cannot tell the two
    // apart.
    QTest::newRow("empty value") << "PRETTY_NAME=\"\"\n" << "";
    QTest::newRow("empty file") << "" << "";
}

void TestOsName::parse()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QCOMPARE(qdutil::ParseOsRelease(text), name);
}

void TestOsName::firstReadableFileDecides_data()
{
    QTest::addColumn<bool>("etcExists");
    QTest::addColumn<bool>("libExists");
    QTest::addColumn<QString>("name");

    QTest::newRow("both") << true << true << "Etc OS";
    QTest::newRow("fallback") << false << true << "Lib OS";
    QTest::newRow("neither") << false << false << "";
}

void TestOsName::firstReadableFileDecides()
{
    QFETCH(bool, etcExists);
    QFETCH(bool, libExists);
    QFETCH(QString, name);

    // Both paths live in a private temporary folder, and a path whose flag is false is never
    // created, so it cannot be read.
    QTemporaryDir dir;
    const QString etc = dir.filePath(QStringLiteral("etc-os-release"));
    const QString lib = dir.filePath(QStringLiteral("lib-os-release"));
    const auto write = [](const QString &path, const QByteArray &text) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    if (etcExists)
        QVERIFY(write(etc, "PRETTY_NAME=\"Etc OS\"\n"));
    if (libExists)
        QVERIFY(write(lib, "PRETTY_NAME=\"Lib OS\"\n"));

    // The paths are tried in list order: the "fallback" row shows a missing first file passing to
    // the second, and "neither" gives the empty name.
    QCOMPARE(qdutil::GetOsName({etc, lib}), name);
}

QTEST_GUILESS_MAIN(TestOsName)
#include "tst_osname.moc"
