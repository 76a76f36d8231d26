// The local settings file: read and written whole with foreign lines kept, owner-only on disk,
// and the run state taken from it (login, hand-over, external address sources).
#include "localsettings.h"
#include "runstate.h"
#include "scrambler.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using qdcore::LocalSettings;
using qdcore::RunState;

namespace {

// Keeps only the permission bits, so the file-type bits do not spoil a comparison with 0600.
// Returns -1 when stat fails, so a missing file never matches.
int fileMode(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Returns a marker instead of an empty array on failure, so a failed read cannot match an expected
// empty content.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Sets the mode with chmod after writing, so the test's own files do not depend on the umask. A
// short write or any failure returns false.
bool writeFile(const QString &path, const QByteArray &bytes, int mode)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return false;
    f.close();
    return ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
}

// "name|table|desc|field,field" per source.
QStringList sources(const RunState &state)
{
    QStringList out;
    for (const qdcore::ExternalSource &s : state.ExternalSources)
        out << QStringList{s.OdbcName, s.Table, s.Desc, s.Fields.join(QLatin1Char(','))}.join(QLatin1Char('|'));
    return out;
}

} // namespace

// All cases share one temporary directory and use distinct file names in it, so they do not see
// each other's files.
class TestLocalSettings : public QObject
{
    Q_OBJECT

private slots:
    void roundTripKeepsForeignLines();
    void ownerOnly();
    void updateDoesNotClobberUnreadableFile();
    void runState();
    void externalSources_data();
    void externalSources();

private:
    QTemporaryDir m_dir;
};

// The file mixes CRLF endings, a comment, a section line and a line with no "=". All of these must
// come back from Save in place.
void TestLocalSettings::roundTripKeepsForeignLines()
{
    const QString path = m_dir.filePath(QStringLiteral("roundtrip.ini"));
    const QString scrambled = qdcore::ScramblePassword(QStringLiteral("Segreto=1"));
    const QByteArray original = "; scritto a mano\r\n"
                                "[vecchia sezione]\r\n"
                                "User=rossi\r\n"
                                "password=" + scrambled.toUtf8() + "\r\n"
                                "passcript=S\r\n"
                                "altro=chiave=valore\r\n"
                                "riga senza uguale\r\n";
    QVERIFY(writeFile(path, original, 0600));

    LocalSettings settings;
    QVERIFY(settings.Load(path));
    // Keys match in any letter case; the value runs from the first "=" to the end.
    QCOMPARE(settings.Value(QStringLiteral("user")), QStringLiteral("rossi"));
    QCOMPARE(settings.Value(QStringLiteral("altro")), QStringLiteral("chiave=valore"));
    // A line with no "=" is kept as text but is not a key.
    QVERIFY(!settings.Contains(QStringLiteral("riga senza uguale")));
    // A missing key reads as a null QString.
    QCOMPARE(settings.Value(QStringLiteral("mantieni")), QString());

    // Setting an existing key rewrites its line in place, with the key spelled as passed:
    // "User=rossi" becomes "user=bianchi".
    settings.SetValue(QStringLiteral("user"), QStringLiteral("bianchi"));
    // A key that is not yet in the file is added after the last line.
    settings.SetValue(QStringLiteral("ttsnome"), QStringLiteral("Paola"));
    QVERIFY(settings.Save(path));
    // Saving writes every line with a plain "\n", so the CRs of the original are dropped.
    QCOMPARE(readAll(path), QByteArray("; scritto a mano\n"
                                       "[vecchia sezione]\n"
                                       "user=bianchi\n"
                                       "password=" + scrambled.toUtf8() + "\n"
                                       "passcript=S\n"
                                       "altro=chiave=valore\n"
                                       "riga senza uguale\n"
                                       "ttsnome=Paola\n"));

    // The login window's way: load, set, save in one step.
    QVERIFY(LocalSettings::Update(path, {{"mantieni", "S"}, {"user", "verdi"}}));
    LocalSettings again;
    QVERIFY(again.Load(path));
    QCOMPARE(again.Value(QStringLiteral("mantieni")), QStringLiteral("S"));
    QCOMPARE(again.Value(QStringLiteral("user")), QStringLiteral("verdi"));
    // Eight lines after the first save, plus the new "mantieni" line, make 9. "user" was replaced
    // in place, not added again.
    QCOMPARE(again.Lines().size(), 9);
}

// The umask is set to 0, so a file created with default permissions would be 0666. Getting 0600
// shows Save and CreateIfMissing set the mode themselves.
void TestLocalSettings::ownerOnly()
{
    const mode_t oldMask = ::umask(0);     // the widest: nothing may rely on the caller's umask
    const QString fresh = m_dir.filePath(QStringLiteral("fresh.ini"));
    LocalSettings settings;
    settings.SetValue(QStringLiteral("password"), QStringLiteral("x"));
    QVERIFY(settings.Save(fresh));
    QCOMPARE(fileMode(fresh), 0600);

    const QString created = m_dir.filePath(QStringLiteral("created.ini"));
    QVERIFY(LocalSettings::CreateIfMissing(created));
    QCOMPARE(fileMode(created), 0600);
    ::umask(oldMask);

    // A file that another program left readable by everybody is narrowed at the next save.
    const QString wide = m_dir.filePath(QStringLiteral("wide.ini"));
    // A pre-existing 0644 file: saving must narrow the mode as well as rewrite the content.
    QVERIFY(writeFile(wide, "user=rossi\n", 0644));
    QVERIFY(settings.Load(wide));
    settings.SetValue(QStringLiteral("password"), QStringLiteral("y"));
    QVERIFY(settings.Save(wide));
    QCOMPARE(fileMode(wide), 0600);
    // The new password key is appended after the lines already loaded.
    QCOMPARE(readAll(wide), QByteArray("user=rossi\npassword=y\n"));

    // CreateIfMissing leaves an existing file alone.
    QVERIFY(LocalSettings::CreateIfMissing(wide));
    // The content is unchanged, so CreateIfMissing did not truncate the existing file.
    QCOMPARE(readAll(wide), QByteArray("user=rossi\npassword=y\n"));
}

// Update must fail and write nothing when the path exists but cannot be read as a file. Only a
// missing file may start empty.
void TestLocalSettings::updateDoesNotClobberUnreadableFile()
{
    // Something in the file's place that nobody can read as a file, root included: left alone.
    const QString folder = m_dir.filePath(QStringLiteral("folder.ini"));
    // A directory at the settings path cannot be read as a file, even by root.
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder.ini")));
    QVERIFY(writeFile(folder + QStringLiteral("/inside"), "user=rossi\n", 0600));
    QVERIFY(!LocalSettings::Update(folder, {{"mantieni", "N"}}));
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(QFile::exists(folder + QStringLiteral("/inside")));

    // A file its owner may not read (root reads every file, so this needs another user).
    if (::geteuid() != 0) {
        const QString path = m_dir.filePath(QStringLiteral("locked.ini"));
        // Mode 0200 lets the owner write but not read. An Update that treated this as empty would
        // replace both lines with "mantieni=N".
        QVERIFY(writeFile(path, "user=rossi\nextbase=fax\n", 0200));
        QVERIFY(!LocalSettings::Update(path, {{"mantieni", "N"}}));
        ::chmod(QFile::encodeName(path).constData(), 0600);
        // Read permission is given back only to check that the bytes are untouched.
        QCOMPARE(readAll(path), QByteArray("user=rossi\nextbase=fax\n"));
    }

    // A missing file starts empty.
    const QString missing = m_dir.filePath(QStringLiteral("missing.ini"));
    // A missing file is created holding just the new key, with the owner-only mode.
    QVERIFY(LocalSettings::Update(missing, {{"mantieni", "N"}}));
    QCOMPARE(readAll(missing), QByteArray("mantieni=N\n"));
    QCOMPARE(fileMode(missing), 0600);
}

void TestLocalSettings::runState()
{
    LocalSettings settings;
    // SetLines fills the settings without a file. The password is stored scrambled and includes a
    // non-ASCII letter, so unscrambling must give back the exact text.
    settings.SetLines({"user=rossi", "password=" + qdcore::ScramblePassword(QStringLiteral("perché 1")),
                       "passcript=S", "mantieni=S", "extbase=faxext", "extcaption=Archivia", "extprg=/usr/bin/archivia"});
    RunState state;
    state.ApplyLocalSettings(settings);
    QCOMPARE(state.User, QStringLiteral("rossi"));
    QCOMPARE(state.Password, QStringLiteral("perché 1"));
    QCOMPARE(state.KeepPassword, QStringLiteral("S"));
    QCOMPARE(state.ExtBase, QStringLiteral("faxext"));
    QCOMPARE(state.ExtCaption, QStringLiteral("Archivia"));
    QCOMPARE(state.ExtProgram, QStringLiteral("/usr/bin/archivia"));
    // With no "ODBC" count there are no external sources.
    QVERIFY(state.ExternalSources.isEmpty());

    // Without "passcript=S" the password is taken as it stands.
    settings.SetValue(QStringLiteral("passcript"), QStringLiteral("N"));
    // passcript is "N", so the plain password is taken as it stands without being unscrambled.
    settings.SetValue(QStringLiteral("password"), QStringLiteral("chiaro"));
    state.ApplyLocalSettings(settings);
    QCOMPARE(state.Password, QStringLiteral("chiaro"));
}

void TestLocalSettings::externalSources_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("expected");

    // Keys are numbered from 1. The second source has no numfields key, so it has no fields and
    // its line ends in an empty field list.
    QTest::newRow("two sources")
        << QStringList{"ODBC=2", "ODBCname-1=clienti", "table-1=anagrafica", "desc-1=ragsoc", "numfields-1=2",
                       "field-1-1=fax", "field-1-2=citta", "ODBCname-2=fornitori", "table-2=forn", "desc-2=nome"}
        << QStringList{"clienti|anagrafica|ragsoc|fax,citta", "fornitori|forn|nome|"};
    // Blanks before the count are ignored, so the count reads as 1.
    QTest::newRow("count with leading blanks") << QStringList{"ODBC=  1", "ODBCname-1=a"} << QStringList{"a|||"};
    QTest::newRow("count not a number: no sources, and the start goes on")
        << QStringList{"ODBC=due", "ODBCname-1=a"} << QStringList{};
    QTest::newRow("negative count") << QStringList{"ODBC=-3", "ODBCname-1=a"} << QStringList{};
    // Fields are read only up to numfields. A bad count gives none, even though field-1-1 is
    // present.
    QTest::newRow("field count not a number: no fields")
        << QStringList{"ODBC=1", "ODBCname-1=a", "numfields-1=tre", "field-1-1=x"} << QStringList{"a|||"};
    // The source is still made when its keys are missing, with every part empty.
    QTest::newRow("missing keys are empty") << QStringList{"ODBC=1"} << QStringList{"|||"};

    // More than ten sources or columns: the first ten are kept.
    QStringList many{"ODBC=12"};
    QStringList firstTen;
    // Twelve sources are declared and listed, but only the first ten are expected back.
    for (int n = 1; n <= 12; ++n) {
        many << QStringLiteral("ODBCname-%1=s%1").arg(n);
        if (n <= 10)
            firstTen << QStringLiteral("s%1|||").arg(n);
    }
    QTest::newRow("twelve sources") << many << firstTen;
    // Eleven columns are declared, and the eleventh is dropped.
    QStringList wide{"ODBC=1", "ODBCname-1=w", "numfields-1=11"};
    for (int m = 1; m <= 11; ++m)
        wide << QStringLiteral("field-1-%1=f%1").arg(m);
    QTest::newRow("eleven columns") << wide << QStringList{"w|||f1,f2,f3,f4,f5,f6,f7,f8,f9,f10"};
}

void TestLocalSettings::externalSources()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, expected);

    LocalSettings settings;
    settings.SetLines(lines);
    RunState state;
    // A stale source is put in first. Since no expected list contains it, ApplyLocalSettings must
    // replace the list rather than add to it.
    state.ExternalSources.append(qdcore::ExternalSource{QStringLiteral("stale")});
    state.ApplyLocalSettings(settings);
    QCOMPARE(sources(state), expected);
}

QTEST_GUILESS_MAIN(TestLocalSettings)
#include "tst_localsettings.moc"
