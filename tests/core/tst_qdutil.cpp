// Text files as lists of lines, the command line, text splitting and starting programs.
#include "qdutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// Environment variable that makes this executable print its own GetCommandLine() and exit, so the
// command line can be checked with arguments the test chooses.
constexpr char PrintCommandLine[] = "QDMX_TEST_PRINT_COMMAND_LINE";

// This runs in the child process started by commandLine. The list is seeded with one entry so the
// output shows whether GetCommandLine replaces the list rather than appending to it. The result
// and each item are written with a trailing NUL, so blanks, quotes and empty arguments stay
// intact.
int printCommandLine(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList array = {QStringLiteral("left over")};
    const bool any = qdutil::GetCommandLine(array);
    QFile out;
    // QFile wraps the already open standard output stream; if that fails the exit code 1 makes the
    // parent's check fail.
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 1;
    out.write((any ? QStringLiteral("true") : QStringLiteral("false")).toUtf8() + '\0');
    for (const QString &item : array)
        out.write(item.toUtf8() + '\0');
    return 0;
}

// Every item ends with a NUL, so splitting leaves one empty part after the last one, and
// removeLast drops it. For "a\0\0" this gives a and an empty item. Empty input splits into one
// empty part and gives an empty list.
QStringList splitNul(const QByteArray &bytes)
{
    QStringList items;
    for (const QByteArray &part : bytes.split('\0'))
        items.append(QString::fromUtf8(part));
    items.removeLast();     // after the last terminator
    return items;
}

// Fields of /proc/<pid>/stat after the command name: state, ppid, pgrp, session, ...
QStringList statFields(const QByteArray &stat)
{
    // The command name is in parentheses and may itself contain blanks or ')', so the search
    // starts from the end. The +2 skips ") ". Field 2 is then the process group and field 3 the
    // session.
    const qsizetype close = stat.lastIndexOf(')');
    return QString::fromLatin1(stat.mid(close + 2)).split(QLatin1Char(' '));
}

} // namespace

class TestQdutil : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void splitText_data();
    void splitText();
    void splitTextWithoutList();

    void listRoundTrip_data();
    void listRoundTrip();
    void loadList_data();
    void loadList();
    void loadUnreadableKeepsList_data();
    void loadUnreadableKeepsList();
    void saveFailsInMissingFolder();
    void saveKeepsPermissions();

    void commandLine_data();
    void commandLine();

    void startProgramPassesArgumentsIntact();
    void startProgramFails_data();
    void startProgramFails();

private:
    // One folder serves the whole run: initTestCase creates plain.txt there, and later tests rely
    // on it.
    QTemporaryDir dir;
};

void TestQdutil::initTestCase()
{
    QVERIFY(dir.isValid());
    // A file that exists but may not be executed.
    QFile plain(dir.filePath(QStringLiteral("plain.txt")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    // This file backs the "not executable" row of startProgramFails.
    plain.write("#!/bin/sh\nexit 0\n");
}

void TestQdutil::splitText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QStringList>("pieces");

    QTest::newRow("three") << "a;b;c" << ";" << QStringList{"a", "b", "c"};
    // A single trailing separator adds no empty piece, but "a;;" keeps one empty piece. A leading
    // separator gives an empty first piece.
    QTest::newRow("trailing") << "a;b;" << ";" << QStringList{"a", "b"};
    QTest::newRow("leading") << ";a" << ";" << QStringList{"", "a"};
    QTest::newRow("inner empty") << "a;;b" << ";" << QStringList{"a", "", "b"};
    QTest::newRow("two trailing") << "a;;" << ";" << QStringList{"a", ""};
    QTest::newRow("separator only") << ";" << ";" << QStringList{""};
    QTest::newRow("no separator") << "abc" << ";" << QStringList{"abc"};
    // Empty text gives an empty list, and an empty separator returns the whole text as one piece.
    QTest::newRow("empty text") << "" << ";" << QStringList{};
    QTest::newRow("long separator") << "x, y, z, " << ", " << QStringList{"x", "y", "z"};
    QTest::newRow("empty separator") << "abc" << "" << QStringList{"abc"};
}

void TestQdutil::splitText()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(QStringList, pieces);

    // The list is given an old entry first, to show that SplitText replaces the contents rather
    // than appending.
    QStringList list = {QStringLiteral("old")};
    QVERIFY(qdutil::SplitText(text, separator, &list));
    QCOMPARE(list, pieces);
}

void TestQdutil::splitTextWithoutList()
{
    // Without a list to fill, SplitText returns false.
    QVERIFY(!qdutil::SplitText(QStringLiteral("a;b"), QStringLiteral(";"), nullptr));
}

void TestQdutil::listRoundTrip_data()
{
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("empty") << QStringList{};
    QTest::newRow("one empty line") << QStringList{""};
    QTest::newRow("empty lines around") << QStringList{"", "x", ""};
    QTest::newRow("settings") << QStringList{"user=mario", "password=a=b c", "passcript=S"};
    // The control character 0x12 must also survive saving and loading.
    QTest::newRow("accents and more")
        << QStringList{"città", "€ 5", "日本", QString(QChar(0x12))};
}

void TestQdutil::listRoundTrip()
{
    QFETCH(QStringList, lines);

    const QString path = dir.filePath(QStringLiteral("roundtrip.txt"));
    QVERIFY(qdutil::SaveListToFile(path, lines));
    // The stale entry shows that a successful load replaces the list.
    QStringList loaded = {QStringLiteral("stale")};
    QVERIFY(qdutil::LoadListFromFile(path, loaded));
    QCOMPARE(loaded, lines);
}

void TestQdutil::loadList_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("windows line ends") << QByteArray("a=1\r\nb=2\r\n") << QStringList{"a=1", "b=2"};
    QTest::newRow("no final line end") << QByteArray("a\nb") << QStringList{"a", "b"};
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBFuser=x\n") << QStringList{"user=x"};
    QTest::newRow("utf-8") << QByteArray("citt\xC3\xA0\n") << QStringList{"città"};
    // Bytes that are not valid UTF-8 are read as Latin-1, so both encodings give the same line.
    QTest::newRow("latin-1") << QByteArray("citt\xE0\r\n") << QStringList{"città"};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    // A single CRLF gives one empty line, while an empty file gives none.
    QTest::newRow("one blank line") << QByteArray("\r\n") << QStringList{""};
}

void TestQdutil::loadList()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);

    const QString path = dir.filePath(QStringLiteral("load.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();

    QStringList loaded = {QStringLiteral("stale")};
    QVERIFY(qdutil::LoadListFromFile(path, loaded));
    QCOMPARE(loaded, lines);
}

void TestQdutil::loadUnreadableKeepsList_data()
{
    QTest::addColumn<QString>("path");

    QTest::newRow("missing file") << dir.filePath(QStringLiteral("no-such-file.ini"));
    // A folder fails like a missing file, and in both cases the list passed in is left unchanged.
    QTest::newRow("folder") << dir.path();
}

void TestQdutil::loadUnreadableKeepsList()
{
    QFETCH(QString, path);

    const QStringList before = {QStringLiteral("user=mario"), QStringLiteral("mantieni=S")};
    QStringList list = before;
    QVERIFY(!qdutil::LoadListFromFile(path, list));
    QCOMPARE(list, before);
}

void TestQdutil::saveFailsInMissingFolder()
{
    const QString path = dir.filePath(QStringLiteral("missing/qdmx.ini"));
    QVERIFY(!qdutil::SaveListToFile(path, {QStringLiteral("a")}));
    // A failed save must also not leave a file behind.
    QVERIFY(!QFile::exists(path));
}

void TestQdutil::saveKeepsPermissions()
{
    // A private file (e.g. settings holding a password) stays private when it is saved again.
    const QString path = dir.filePath(QStringLiteral("private.ini"));
    QVERIFY(qdutil::SaveListToFile(path, {QStringLiteral("user=a")}));
    const auto privateMode = QFile::ReadOwner | QFile::WriteOwner;
    QVERIFY(QFile::setPermissions(path, privateMode));

    QVERIFY(qdutil::SaveListToFile(path, {QStringLiteral("user=a"), QStringLiteral("password=x")}));
    // The User bits depend on who runs the test, so they are masked off. What remains shows the
    // owner-only mode kept, with no group or other bits added by the save.
    QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser), privateMode);
    QStringList loaded;
    QVERIFY(qdutil::LoadListFromFile(path, loaded));
    QCOMPARE(loaded.size(), 2);
}

void TestQdutil::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("none") << QStringList{};
    QTest::newRow("options") << QStringList{"-p", "/tmp/fax 1.tif", "-e", "USER"};
    QTest::newRow("empty and quoted") << QStringList{"", "say \"hi\"", "it's"};
}

void TestQdutil::commandLine()
{
    QFETCH(QStringList, arguments);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // This variable makes main send the child to printCommandLine instead of running the tests.
    env.insert(QLatin1String(PrintCommandLine), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    QVERIFY(child.waitForFinished());
    QCOMPARE(child.exitCode(), 0);

    const QStringList printed = splitNul(child.readAllStandardOutput());
    QVERIFY(!printed.isEmpty());
    QCOMPARE(printed.first(),
             arguments.isEmpty() ? QStringLiteral("false") : QStringLiteral("true"));
    const QStringList array = printed.mid(1);
    // The list holds the program path first and then the arguments, each exactly as passed.
    QCOMPARE(array.value(0), QCoreApplication::applicationFilePath());
    QCOMPARE(array.mid(1), arguments);
}

void TestQdutil::startProgramPassesArgumentsIntact()
{
    // The program under test is a shell that records its arguments, one per NUL, and its process
    // status; blanks, quotes and shell characters in the arguments must arrive unchanged.
    const QString out = dir.filePath(QStringLiteral("argv.out"));
    // With sh -c, $0 is the output path and "$@" holds the remaining arguments. The output is
    // written to a .tmp file and renamed only at the end, so the wait below never sees a
    // half-written file, and the .stat file already exists when it ends.
    const QString script = QStringLiteral(
        "printf '%s\\0' \"$@\" > \"$0.tmp\"; cat /proc/$$/stat > \"$0.stat\";"
        " mv \"$0.tmp\" \"$0\"");
    const QStringList arguments = {QStringLiteral("two words"),
                                   QStringLiteral("it's \"quoted\""),
                                   QStringLiteral("$HOME; rm -rf * `id`"),
                                   QString(),
                                   QStringLiteral("line\nbreak")};

    // StartProgram returns without waiting for the program, so the result file is polled for up to
    // 20 seconds.
    QVERIFY(qdutil::StartProgram(QStringLiteral("sh"), QStringList{"-c", script, out} + arguments));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), 20000);

    QFile argv(out);
    QVERIFY(argv.open(QIODevice::ReadOnly));
    QCOMPARE(splitNul(argv.readAll()), arguments);

    // The program runs in a session and process group of its own.
    QFile stat(out + QStringLiteral(".stat"));
    QVERIFY(stat.open(QIODevice::ReadOnly));
    const QStringList fields = statFields(stat.readAll());
    QVERIFY(fields.size() > 3);
    // A process group and session that differ from the test's own show that the program was given
    // new ones.
    QVERIFY(fields.at(2).toLongLong() != qint64(getpgrp()));
    QVERIFY(fields.at(3).toLongLong() != qint64(getsid(0)));
}

void TestQdutil::startProgramFails_data()
{
    QTest::addColumn<QString>("program");

    QTest::newRow("missing path") << dir.filePath(QStringLiteral("no-such-program"));
    QTest::newRow("missing in PATH") << QStringLiteral("qdmx-no-such-program-here");
    QTest::newRow("not executable") << dir.filePath(QStringLiteral("plain.txt"));
    // An empty program name must also fail to start.
    QTest::newRow("empty") << QString();
}

void TestQdutil::startProgramFails()
{
    QFETCH(QString, program);
    QVERIFY(!qdutil::StartProgram(program, {QStringLiteral("x")}));
}

int main(int argc, char **argv)
{
    // The check comes before QTest runs, so the child started by commandLine only prints its
    // command line and runs no tests.
    if (qEnvironmentVariableIsSet(PrintCommandLine))
        return printCommandLine(argc, argv);
    QCoreApplication app(argc, argv);
    TestQdutil test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_qdutil.moc"
