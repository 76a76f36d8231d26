// The updater on real files: a real program (the recorder built for the exit library's tests)
// stands in for the client, keys and signatures are made with the openssl tool, and the window
// runs offscreen.
#include "executablereplacement.h"
#include "newexecutable.h"
#include "tfmupdate.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using qdupdate::ExecutableReplacement;

namespace {

const QDateTime Now(QDate(2026, 12, 17), QTime(5, 6, 7));
const QString Stamp = QStringLiteral(".20261217050607");
const QString Message = QStringLiteral("Aggiornamento alla versione 4.3.10 effettuato");
const QFile::Permissions OldPermissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup;

// The owner, group and other bits of a file, without Qt's bits for the user running the test.
QFile::Permissions modeOf(const QString &path)
{
    return QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

void openssl(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("openssl"), arguments);
    QVERIFY2(tool.waitForFinished(30000) && tool.exitCode() == 0,
             qPrintable(arguments.join(QLatin1Char(' ')) + QLatin1Char('\n') + tool.readAllStandardError()));
}

// The lines a restarted stand-in recorded (its working folder, then its argv), once it has run.
QStringList waitForRecord(const QString &folder)
{
    QStringList records;
    for (int i = 0; i < 200 && records.isEmpty(); ++i) {
        records = QDir(folder).entryList({QStringLiteral("record-*")}, QDir::Files);
        if (records.isEmpty())
            QTest::qWait(50);
    }
    if (records.size() != 1)
        return {};
    return QString::fromLocal8Bit(readAll(folder + QLatin1Char('/') + records.first())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class TestQdupdate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void replacement_data();
    void replacement();
    void failures_data();
    void failures();
    void windowReplacesAndRestarts();
    void windowWithoutArguments();
    void unattended_data();
    void unattended();
    void restartWithoutMessage();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }

    QTemporaryDir m_keys;
    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_program;           // the stand-in's bytes: an executable for this machine
};

void TestQdupdate::initTestCase()
{
    QVERIFY(m_keys.isValid());
    for (const QString &name : {QStringLiteral("good"), QStringLiteral("other")}) {
        openssl({"genpkey", "-algorithm", "ed25519", "-out", m_keys.filePath(name + ".key")});
        openssl({"pkey", "-in", m_keys.filePath(name + ".key"), "-pubout", "-out", m_keys.filePath(name + ".pem")});
    }
    writeFile(m_keys.filePath("garbage.pem"), "-----BEGIN PUBLIC KEY-----\nnot a key\n-----END PUBLIC KEY-----\n");
    m_program = readAll(QStringLiteral(STAND_IN));
    QVERIFY(m_program.startsWith("\x7f" "ELF"));
}

void TestQdupdate::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(path("records")));
    qputenv("EXIT32_TEST_RECORDS", QFile::encodeName(path("records")));
}

// A downloaded file is checked, made executable with the old program's permissions and put in
// the program's place; a refused one is removed and the old program left exactly as it was.
void TestQdupdate::replacement_data()
{
    QTest::addColumn<QString>("content");   // program, text, machine, class, object
    QTest::addColumn<QString>("signature"); // none, good, other, short
    QTest::addColumn<QString>("key");       // none, good, garbage
    QTest::addColumn<QString>("refusal");   // empty when accepted

    const QString notHere = QStringLiteral("non è un eseguibile per questo sistema");
    QTest::newRow("program, no key") << "program" << "none" << "none" << "";
    QTest::newRow("program, signature but no key") << "program" << "good" << "none" << "";
    QTest::newRow("script") << "text" << "none" << "none" << notHere;
    QTest::newRow("other machine") << "machine" << "none" << "none" << notHere;
    QTest::newRow("other word size") << "class" << "none" << "none" << notHere;
    QTest::newRow("object file") << "object" << "none" << "none" << notHere;
    QTest::newRow("unsigned program under a key") << "text" << "good" << "good" << notHere;
    QTest::newRow("signed") << "program" << "good" << "good" << "";
    QTest::newRow("signature missing") << "program" << "none" << "good" << "firma mancante";
    QTest::newRow("signed by another key") << "program" << "other" << "good" << "firma non valida";
    QTest::newRow("signature cut short") << "program" << "short" << "good" << "firma non valida";
    QTest::newRow("unreadable key") << "program" << "good" << "garbage" << "chiave di verifica non valida (%1)";
}

void TestQdupdate::replacement()
{
    QFETCH(QString, content);
    QFETCH(QString, signature);
    QFETCH(QString, key);
    QFETCH(QString, refusal);

    QByteArray bytes = m_program;
    const bool littleEndian = bytes[5] == 1;
    const int machineByte = littleEndian ? 18 : 19;
    if (content == "text")
        bytes = "#!/bin/sh\nexit 0\n";
    else if (content == "machine")
        bytes[machineByte] = char(bytes[machineByte] == 0x3e ? 0xb7 : 0x3e);   // x86-64 <-> AArch64
    else if (content == "class")
        bytes[4] = char(bytes[4] == 2 ? 1 : 2);
    else if (content == "object")
        bytes[littleEndian ? 16 : 17] = 1;

    const QString program = path("qdmx"), newFile = path("qdmx-download.qde"), sig = newFile + ".sig";
    const QByteArray old = "the old program";
    writeFile(program, old);
    QVERIFY(QFile::setPermissions(program, OldPermissions & ~QFile::ExeOwner));
    writeFile(newFile, bytes);
    QVERIFY(QFile::setPermissions(newFile, QFile::ReadOwner | QFile::WriteOwner));
    if (signature != "none") {
        openssl({"pkeyutl", "-sign", "-rawin", "-inkey", m_keys.filePath((signature == "other" ? "other" : "good") + QStringLiteral(".key")),
                 "-in", newFile, "-out", sig});
        if (signature == "short")
            writeFile(sig, readAll(sig).left(63));
    }
    const QString keyFile = key == "none" ? m_keys.filePath("absent.pem") : m_keys.filePath(key + ".pem");

    ExecutableReplacement replacement({"qdupdate", newFile, program, Message, "-b", "x"}, keyFile);
    QVERIFY(replacement.HasWork());
    QVERIFY(replacement.Prepare(Now));
    QCOMPARE(replacement.BackupName(), program + Stamp);
    QCOMPARE(replacement.Replace(), refusal.isEmpty());
    QCOMPARE(replacement.ReadyToRestart(), refusal.isEmpty());

    QVERIFY(!QFile::exists(newFile));
    QVERIFY(!QFile::exists(sig));
    if (refusal.isEmpty()) {
        QCOMPARE(replacement.Message(), Message);
        QCOMPARE(readAll(program), bytes);
        QCOMPARE(modeOf(program), OldPermissions);
        QCOMPARE(readAll(program + Stamp), old);
    } else {
        QCOMPARE(replacement.Message(), "Aggiornamento rifiutato: " + QString(refusal).replace("%1", keyFile));
        QCOMPARE(readAll(program), old);
        QCOMPARE(modeOf(program), OldPermissions & ~QFile::ExeOwner);
        QVERIFY(!QFile::exists(program + Stamp));
        QVERIFY(!replacement.Restart());
    }
}

// What goes wrong before or during the renames: the texts shown, and the old program in place.
void TestQdupdate::failures_data()
{
    QTest::addColumn<QString>("newFile");
    QTest::addColumn<bool>("programExists");
    QTest::addColumn<bool>("backupExists");
    QTest::addColumn<bool>("programRuns");  // the old program is an executable for this machine
    QTest::addColumn<QString>("message");   // %1 the folder

    QTest::newRow("new file missing") << "%1/missing.qde" << true << false << true << "%1/missing.qde Inesistente";
    QTest::newRow("program missing") << "%1/new.qde" << false << false << true << "%1/qdmx Inesistente";
    QTest::newRow("backup name taken")
        << "%1/new.qde" << true << true << true << "Non riesco a rinominare %1/qdmx in %1/qdmx" + Stamp;
    // The program itself named as the new file: once it has become the backup, there is no new
    // file left to move in, and the backup must take its name back.
    QTest::newRow("second rename fails, rolled back")
        << "%1/./qdmx" << true << false << true << "Non riesco a rinominare %1/./qdmx in %1/qdmx";
    // Refusing that file must not delete it: it is the old program.
    QTest::newRow("program itself refused, kept")
        << "%1/./qdmx" << true << false << false
        << "Aggiornamento rifiutato: non è un eseguibile per questo sistema";
}

void TestQdupdate::failures()
{
    QFETCH(QString, newFile);
    QFETCH(bool, programExists);
    QFETCH(bool, backupExists);
    QFETCH(bool, programRuns);
    QFETCH(QString, message);

    const QString dir = m_dir->path(), program = path("qdmx");
    newFile.replace("%1", dir);
    message.replace("%1", dir);
    writeFile(path("new.qde"), m_program);
    const QByteArray old = (programRuns ? m_program : QByteArray("#!/bin/sh\n")) + "old";
    if (programExists)
        writeFile(program, old);
    if (backupExists)
        writeFile(program + Stamp, "an older backup");

    ExecutableReplacement replacement({"qdupdate", newFile, program, Message}, m_keys.filePath("absent.pem"));
    if (replacement.Prepare(Now))
        QVERIFY(!replacement.Replace());
    QCOMPARE(replacement.Message(), message);
    QVERIFY(!replacement.ReadyToRestart());
    QVERIFY(!replacement.Restart());

    QCOMPARE(QFile::exists(program), programExists);
    if (programExists)
        QCOMPARE(readAll(program), old);
    QCOMPARE(readAll(program + Stamp), backupExists ? QByteArray("an older backup") : QByteArray());
    QCOMPARE(QFile::exists(program + Stamp), backupExists);
    QVERIFY(QFile::exists(path("new.qde")));    // a download that was not refused stays
}

// The whole run through the window: the label during the wait, the replacement, and "OK"
// starting the new program with the client's arguments, blanks and quotes included, from the
// updater's current directory.
void TestQdupdate::windowReplacesAndRestarts()
{
    const QString program = path("Q D M X"), newFile = path("download.qde");
    writeFile(program, "old");
    QVERIFY(QFile::setPermissions(program, OldPermissions));
    writeFile(newFile, m_program);
    const QStringList clientArguments{"due parole", "con \"virgolette\" e 'apici'"};

    qdupdate::TfmUpdate window(QStringList{"qdupdate", newFile, program, Message} + clientArguments,
                               m_keys.filePath("absent.pem"), 300);
    auto *label = window.findChild<QLabel *>("Label1");
    auto *ok = window.findChild<QPushButton *>("BitBtn1");
    QVERIFY(label && ok);
    QCOMPARE(window.windowTitle(), "QDUpdate");
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint centre = window.screen()->availableGeometry().center();
    QVERIFY2((window.frameGeometry().center() - centre).manhattanLength() <= 2, "not centred");
    QCOMPARE(label->text(), "Aggiornamento in corso...");
    QVERIFY(!ok->isEnabled());

    QTRY_VERIFY(ok->isEnabled());
    QCOMPARE(label->text(), Message);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(label);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), Message);
    QCOMPARE(readAll(program), m_program);
    const QStringList backups = QDir(m_dir->path()).entryList({"Q D M X.*"}, QDir::Files);
    QCOMPARE(backups.size(), 1);
    QVERIFY(QRegularExpression("^Q D M X\\.\\d{14}$").match(backups.first()).hasMatch());

    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(!window.isVisible());
    QCOMPARE(waitForRecord(path("records")), (QStringList{QDir::currentPath(), program} + clientArguments));
}

// Without arguments the window keeps its first text and "OK" just closes it, starting nothing.
void TestQdupdate::windowWithoutArguments()
{
    qdupdate::TfmUpdate window({"qdupdate"}, m_keys.filePath("absent.pem"), 0);
    auto *label = window.findChild<QLabel *>("Label1");
    auto *ok = window.findChild<QPushButton *>("BitBtn1");
    window.show();
    QTRY_VERIFY(ok->isEnabled());
    QCOMPARE(label->text(), "Aggiornamento in corso...");
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(!window.isVisible());
}

// QDUPDATE_UNATTENDED=1: "OK" presses itself once the work is done, restarting the program only
// after a success; any other value leaves the window waiting for the user.
void TestQdupdate::unattended_data()
{
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<bool>("newFileThere");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("restarts");

    QTest::newRow("replaced, restarted") << QByteArray("1") << true << true << true;
    QTest::newRow("failed, not restarted") << QByteArray("1") << false << true << false;
    QTest::newRow("other value: waits for OK") << QByteArray("yes") << true << false << false;
}

void TestQdupdate::unattended()
{
    QFETCH(QByteArray, setting);
    QFETCH(bool, newFileThere);
    QFETCH(bool, closes);
    QFETCH(bool, restarts);

    const QString program = path("qdmx"), newFile = path("download.qde");
    writeFile(program, "old");
    QVERIFY(QFile::setPermissions(program, OldPermissions));
    if (newFileThere)
        writeFile(newFile, m_program);
    qputenv("QDUPDATE_UNATTENDED", setting);
    const bool unattended = qdupdate::TfmUpdate::ConfiguredUnattended();
    qunsetenv("QDUPDATE_UNATTENDED");

    qdupdate::TfmUpdate window({"qdupdate", newFile, program, Message, "a b"}, m_keys.filePath("absent.pem"), 0);
    window.SetUnattended(unattended);
    window.show();
    auto *ok = window.findChild<QPushButton *>("BitBtn1");
    QTRY_VERIFY(ok->isEnabled());
    if (closes)
        QTRY_VERIFY(!window.isVisible());
    else
        QTest::qWait(100);
    QCOMPARE(window.isVisible(), !closes);
    QCOMPARE(readAll(program), newFileThere ? m_program : QByteArray("old"));
    if (restarts)
        QCOMPARE(waitForRecord(path("records")), (QStringList{QDir::currentPath(), program, "a b"}));
    else
        QVERIFY(QDir(path("records")).isEmpty());
}

// With a program but no message nothing is replaced, yet "OK" starts that program, bare; a name
// without a folder is the file in the current directory, not one found in PATH.
void TestQdupdate::restartWithoutMessage()
{
    QVERIFY(QFile::copy(QStringLiteral(STAND_IN), path("qdmx")));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    const bool started = ExecutableReplacement({"qdupdate", "missing.qde", "qdmx"}, QString()).Restart();
    QDir::setCurrent(before);
    QVERIFY(started);
    QCOMPARE(waitForRecord(path("records")), (QStringList{m_dir->path(), path("qdmx")}));
    QVERIFY(!ExecutableReplacement({"qdupdate", path("missing.qde")}, QString()).Restart());
}

QTEST_MAIN(TestQdupdate)
#include "tst_qdupdate.moc"
