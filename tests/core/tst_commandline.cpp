// The command line, the run state it gives and the working files prepared from it.
#include "commandline.h"
#include "localsettings.h"
#include "runstate.h"
#include "workfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using qdcore::CommandLine;
using qdcore::ParseCommandLine;
using qdcore::RunState;

namespace {

// Builds an environment from "NAME=value" strings. The name is the text before the first '=' and
// the value is everything after it. So "HOME=/home/mario" gives HOME and /home/mario,
// "USERPROFILE=" gives a set but empty variable, and a value that itself holds '=' stays whole.
QProcessEnvironment environment(const QStringList &assignments)
{
    QProcessEnvironment env;
    for (const QString &a : assignments)
        env.insert(a.section(QLatin1Char('='), 0, 0), a.section(QLatin1Char('='), 1));
    return env;
}

// "file|type|dir|suffix|host|port|source".
QString summary(const CommandLine &c)
{
    // Joins the seven parsed fields with '|', with the port as a number. A command line with no
    // options gives "|||||0|qdmx": six empty or zero fields and the default data source.
    return QStringList{c.SendFile, c.SendFileType, c.WorkDir, c.IniSuffix, c.ServerHost,
                       QString::number(c.ServerPort), c.DataSource}
        .join(QLatin1Char('|'));
}

// Returns the permission bits of the file, or -1 when stat fails. The 07777 mask keeps the rwx
// bits plus setuid, setgid and sticky, and drops the file-type bits, so a private file compares
// equal to 0600.
int fileMode(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

// Each *_data slot feeds its rows to the slot of the same name without the suffix.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void badPort_data();
    void badPort();
    void runState();
    void workFiles();
};

// Each row gives the arguments, the environment and the expected summary. -D builds the working
// folder from USERPROFILE, or from HOME when USERPROFILE is unset or empty, plus "/QDMX". -e names
// the variable holding the user. -p gives type tiff.
void TestCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("env");
    QTest::addColumn<QString>("expected");

    const QStringList home = {"HOME=/home/mario", "USERNAME=mario"};
    QTest::newRow("no arguments") << QStringList{} << home << "|||||0|qdmx";
    QTest::newRow("-e USERNAME -D, no USERPROFILE")
        << QStringList{"-e", "USERNAME", "-D"} << home << "||/home/mario/QDMX|mario||0|qdmx";
    QTest::newRow("-D with USERPROFILE")
        << QStringList{"-D"} << QStringList{"USERPROFILE=/profili/anna", "HOME=/home/anna"}
        << "||/profili/anna/QDMX|||0|qdmx";
    // An empty USERPROFILE counts as absent, and HOME's trailing slash is not doubled before
    // "QDMX".
    QTest::newRow("-D with an empty USERPROFILE")
        << QStringList{"-D"} << QStringList{"USERPROFILE=", "HOME=/home/anna/"} << "||/home/anna/QDMX|||0|qdmx";
    QTest::newRow("-e of an unset variable") << QStringList{"-e", "NONE"} << home << "|||||0|qdmx";
    QTest::newRow("-p") << QStringList{"-p", "/tmp/doc.tif"} << home << "/tmp/doc.tif|tiff||||0|qdmx";
    QTest::newRow("-s then -p: the last wins")
        << QStringList{"-s", "a.ps", "-p", "b.tif"} << home << "b.tif|tiff||||0|qdmx";
    QTest::newRow("-j and -c") << QStringList{"-j", "fax.example.com", "-c", "6500"} << home
                               << "||||fax.example.com|6500|qdmx";
    QTest::newRow("-c with leading blanks") << QStringList{"-c", "  6501"} << home << "|||||6501|qdmx";
    // -d and -D both set the working folder, and whichever comes last wins, as the next row
    // confirms.
    QTest::newRow("-d then -D") << QStringList{"-d", "/w", "-D"} << home << "||/home/mario/QDMX|||0|qdmx";
    QTest::newRow("-D then -d") << QStringList{"-D", "-d", "/w"} << home << "||/w|||0|qdmx";
    QTest::newRow("-b connection string")
        << QStringList{"-b", "DRIVER=SQLite3;Database=/x.db"} << home << "|||||0|DRIVER=SQLite3;Database=/x.db";
    // Unknown arguments are skipped. That includes -P, which differs from -p only by case, so
    // options are matched case-sensitively.
    QTest::newRow("other arguments skipped")
        << QStringList{"pippo", "-x", "-j", "h", "--help", "-P"} << home << "||||h|0|qdmx";
    // -d consumes "-j" as its value, so "srv" is then a stray argument and is skipped, leaving no
    // host.
    QTest::newRow("a value option takes the next argument, whatever it is")
        << QStringList{"-d", "-j", "srv"} << home << "||-j|||0|qdmx";
    // An option left without a value at the end is ignored and parsing still succeeds; the earlier
    // -j value "a" survives.
    QTest::newRow("last -j without value") << QStringList{"-j", "a", "-j"} << home << "||||a|0|qdmx";
    QTest::newRow("last -p without value") << QStringList{"-p"} << home << "|||||0|qdmx";
    QTest::newRow("last -c without value") << QStringList{"-c"} << home << "|||||0|qdmx";
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, env);
    QFETCH(QString, expected);

    CommandLine c;
    // Preset to a non-empty text so the check below proves that a successful parse clears the
    // error.
    QString error = QStringLiteral("stale");
    QVERIFY(ParseCommandLine(arguments, environment(env), c, &error));
    QVERIFY(error.isEmpty());
    QCOMPARE(summary(c), expected);
}

// Every row must be rejected by -c. Zero is refused even though it is the default port, 65536 is
// one past the 16-bit range, and a trailing blank fails even though leading blanks pass in
// parse_data.
void TestCommandLine::badPort_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("letters") << "abc";
    QTest::newRow("number and letters") << "65x";
    QTest::newRow("empty") << "";
    QTest::newRow("zero") << "0";
    QTest::newRow("too large") << "65536";
    QTest::newRow("negative") << "-1";
    QTest::newRow("trailing blank") << "6500 ";
}

void TestCommandLine::badPort()
{
    QFETCH(QString, value);
    CommandLine c;
    QString error;
    // The other options are valid, so the failure comes from the port alone. The error must name
    // both the option and the bad value.
    QVERIFY(!ParseCommandLine({"-j", "h", "-c", value, "-p", "x.tif"}, QProcessEnvironment(), c, &error));
    QVERIFY2(error.contains(QLatin1String("-c")) && error.contains(value), qPrintable(error));
}

void TestCommandLine::runState()
{
    // Without -d and -D the files lie in the current directory, never at the root.
    CommandLine none;
    RunState state;
    // Default state: files in the current folder named qdmx.ini and qdmxgrp.txt, with run mode
    // "gestione".
    state.ApplyCommandLine(none);
    QCOMPARE(state.WorkDir, QDir::currentPath());
    QCOMPARE(state.LocalIniFile, QDir::currentPath() + QStringLiteral("/qdmx.ini"));
    QCOMPARE(state.GroupFile, QDir::currentPath() + QStringLiteral("/qdmxgrp.txt"));
    QCOMPARE(state.RunMode, QStringLiteral("gestione"));
    QVERIFY(!state.IsSendMode());
    QCOMPARE(state.DataSource, QStringLiteral("qdmx"));

    CommandLine c;
    // With user mario, the user name is inserted into the file names (qdmxmario.ini,
    // qdmxmariogrp.txt). -s selects the "faxclient" mode with type ps.
    QVERIFY(ParseCommandLine({"-e", "USERNAME", "-D", "-s", "/tmp/doc.ps", "-j", "srv", "-c", "7000"},
                             environment({"HOME=/home/mario", "USERNAME=mario"}), c));
    state.ApplyCommandLine(c);
    QCOMPARE(state.WorkDir, QStringLiteral("/home/mario/QDMX"));
    QCOMPARE(state.LocalIniFile, QStringLiteral("/home/mario/QDMX/qdmxmario.ini"));
    QCOMPARE(state.GroupFile, QStringLiteral("/home/mario/QDMX/qdmxmariogrp.txt"));
    QCOMPARE(state.RunMode, QStringLiteral("faxclient"));
    QCOMPARE(state.SendFile, QStringLiteral("/tmp/doc.ps"));
    QCOMPARE(state.SendFileType, QStringLiteral("ps"));
    QCOMPARE(state.ServerHost, QStringLiteral("srv"));
    QCOMPARE(state.ServerPort, 7000);
    // The document name is "qdmx", the user, "file", the number, a dot and the type: 3 and "ps"
    // give qdmxmariofile3.ps.
    QCOMPARE(state.GroupDocumentName(3, state.SendFileType), QStringLiteral("qdmxmariofile3.ps"));
    QCOMPARE(state.WorkFile(QStringLiteral("qdmxmariofile1.tif")), QStringLiteral("/home/mario/QDMX/qdmxmariofile1.tif"));

    // A relative working directory is anchored at the current directory once, at start.
    QVERIFY(ParseCommandLine({"-d", "fax/./lavoro/"}, QProcessEnvironment(), c));
    state.ApplyCommandLine(c);
    // "fax/./lavoro/" loses its "./" and its trailing slash once it is joined to the current
    // folder.
    QCOMPARE(state.WorkDir, QDir::currentPath() + QStringLiteral("/fax/lavoro"));
    QCOMPARE(state.GroupFile, QDir::currentPath() + QStringLiteral("/fax/lavoro/qdmxgrp.txt"));
    QCOMPARE(state.RunMode, QStringLiteral("gestione"));
}

void TestCommandLine::workFiles()
{
    // A temporary HOME so that -D creates its QDMX folder inside a throwaway directory.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    CommandLine c;
    QVERIFY(ParseCommandLine({"-D", "-e", "USERNAME"},
                             environment({QStringLiteral("HOME=") + home.path(), "USERNAME=anna"}), c));
    RunState state;
    state.ApplyCommandLine(c);

    // The folder and both files are created; the settings file is its owner's only.
    QString error;
    // The first preparation creates the folder, an empty group file and an empty settings file
    // readable and writable by the owner only.
    QVERIFY2(qdcore::PrepareWorkFiles(state, &error), qPrintable(error));
    QVERIFY(QFileInfo(home.filePath(QStringLiteral("QDMX"))).isDir());
    QCOMPARE(QFileInfo(state.GroupFile).size(), 0);
    QCOMPARE(QFileInfo(state.LocalIniFile).size(), 0);
    QCOMPARE(fileMode(state.LocalIniFile), 0600);

    // Files that exist are left as they are.
    QVERIFY(qdcore::LocalSettings::SaveLines(state.LocalIniFile, {"user=anna"}));
    QFile group(state.GroupFile);
    QVERIFY(group.open(QIODevice::WriteOnly));
    group.write("qdmxannafile1.tif=tiff\n");
    group.close();
    QVERIFY(qdcore::PrepareWorkFiles(state, &error));
    qdcore::LocalSettings settings;
    QVERIFY(settings.Load(state.LocalIniFile));
    QCOMPARE(settings.Value(QStringLiteral("user")), QStringLiteral("anna"));
    QCOMPARE(QFileInfo(state.GroupFile).size(), qint64(strlen("qdmxannafile1.tif=tiff\n")));

    // A working directory that cannot be made is reported with its path.
    state.WorkDir = state.GroupFile + QStringLiteral("/sub");
    QVERIFY(!qdcore::PrepareWorkFiles(state, &error));
    QVERIFY(error.contains(state.WorkDir));
}

// Runs the tests with a core application only, since no widgets are used here.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
