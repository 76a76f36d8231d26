// The exact bytes of every server command, and the choice of the client update package.
#include "faketransport.h"
#include "qdmxconn.h"
#include "tempfiles.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>

#include <functional>

using Call = std::function<QVariant(TQDMXConn &)>;
// Registering the std::function type lets a QTest data column and QFETCH carry it inside a
// QVariant. Each row's lambda drives one TQDMXConn method and wraps its bool or path result in a
// QVariant, so one test function serves every command.
Q_DECLARE_METATYPE(Call)

namespace {

// How a command travels besides its own block.
enum Transfer { Plain, UploadFirst, Download };

} // namespace

class TestCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls cleanup after each test function and each data row, so temporary files left by
    // one row, such as the files saved by download rows, are removed before the next row runs.
    void cleanup() { qdutil::DeleteTempFiles(); }
    void commandBytes_data();
    void commandBytes();
    void findClientUpdate_data();
    void findClientUpdate();

private:
    // The directory lives as long as the test object, so the upload file stays on disk for every
    // row; QTemporaryDir removes it when the object is destroyed.
    QTemporaryDir m_dir;
    QString m_upload;   // a 3-byte file "abc" for the commands that upload first
};

// Runs once before any row. It writes the file that the UploadFirst rows send, and its three-byte
// length is why commandBytes expects the text "store 3".
void TestCommands::initTestCase()
{
    // If the temporary directory could not be made, the whole test case stops here instead of
    // every upload row failing later.
    QVERIFY(m_dir.isValid());
    m_upload = m_dir.filePath(QStringLiteral("upload.bin"));
    QFile f(m_upload);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The QFile closes when it goes out of scope, so the three bytes are flushed before any row
    // opens the file.
    f.write("abc");
}

void TestCommands::commandBytes_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QByteArray>("text");       // the command text as it goes out (Windows-1252)
    // Holds a Transfer value stored as int, which tells commandBytes which exchange to script
    // around the command block.
    QTest::addColumn<int>("transfer");
    QTest::addColumn<QString>("extension");     // of a download

    // A local copy lets the upload lambdas capture the path by value without holding this.
    const QString up = m_upload;
    // Transfer defaults to Plain and extension to empty, so most rows give only a name, a call and
    // the expected text.
    auto row = [](const char *name, Call call, const QByteArray &text, int transfer = Plain,
                  const QString &extension = {}) {
        // The values are streamed in the same order as the addColumn calls in commandBytes_data; a
        // mismatch would make QFETCH read the wrong types.
        QTest::newRow(name) << call << text << transfer << extension;
    };
    using C = TQDMXConn;

    // Login and server information.
    row("getrev", [](C &c) { return QVariant(c.GetRevision()); }, "getrev");
    row("getsrvname", [](C &c) { return QVariant(c.GetServerName()); }, "getsrvname");
    row("qdgetmodules", [](C &c) { return QVariant(c.GetModules()); }, "qdgetmodules");
    row("qdsrvrelease", [](C &c) { return QVariant(c.ReleaseServer()); }, "qdsrvrelease");
    row("qdgetntrans", [](C &c) { return QVariant(c.GetNewTransmissions()); }, "qdgetntrans");

    // Submission.
    row("object with a quote", [](C &c) { return QVariant(c.SendObject(QStringLiteral("Offerta \"speciale\""))); },
        "object \"Offerta \"\"speciale\"\"\"");
    // As the row above shows, a double quote inside an argument goes out doubled. An empty
    // argument still produces a pair of quotes.
    row("object empty", [](C &c) { return QVariant(c.SendObject(QString())); }, "object \"\"");
    // Each accented letter and the euro sign go out as a single byte, matching the Windows-1252
    // note on the text column.
    row("comment with accents", [](C &c) { return QVariant(c.SendComment(QStringLiteral("Già 10 € è ok"))); },
        "comment \"Gi\xE0 10 \x80 \xE8 ok\"");
    // Arguments are quoted and separated by single spaces. The empty fourth argument stays as ""
    // and the integer goes out as quoted decimal text.
    row("dest typed number", [](C &c) {
        return QVariant(c.AddDest(QStringLiteral("0612345678"), QStringLiteral("Sig. Rossi"),
                                  QStringLiteral("Acquisti"), QString(), 0));
    }, "dest \"0612345678\" \"Sig. Rossi\" \"Acquisti\" \"\" \"0\"");
    row("newdest", [](C &c) {
        return QVariant(c.AddNewDest(QStringLiteral("0612345678"), QStringLiteral("Sig. Rossi"),
                                     QStringLiteral("Acquisti"), QString(), 42, QStringLiteral("Rossi SpA")));
    }, "newdest \"0612345678\" \"Sig. Rossi\" \"Acquisti\" \"\" \"42\" \"Rossi SpA\"");
    row("cover", [](C &c) { return QVariant(c.SendCover(QStringLiteral("STANDARD"))); }, "cover \"STANDARD\"");
    row("back", [](C &c) { return QVariant(c.SendBackground(QStringLiteral("CARTA"))); }, "back \"CARTA\"");
    // WireDate and WireTime pad each part to two digits and join the parts with colons. Here month
    // 3 becomes "03" and the time 9, 5, 7 becomes "09:05:07".
    row("datetime R", [](C &c) {
        return QVariant(c.SendDateTime(QStringLiteral("R"), C::WireDate(QDate(2024, 3, 5)),
                                       C::WireTime(QTime(9, 5, 7)), 3));
    }, "datetime \"R\" \"2024:03:05\" \"09:05:07\" \"3\"");
    // Empty date and time strings still occupy their quoted positions, so the server sees four
    // arguments.
    row("datetime W empty", [](C &c) {
        return QVariant(c.SendDateTime(QStringLiteral("W"), QString(), QString(), 0));
    }, "datetime \"W\" \"\" \"\" \"0\"");
    // Unlike the number in dest, priority, tries and dials send their number without quotes.
    row("priority", [](C &c) { return QVariant(c.SetPriority(100)); }, "priority 100");
    row("tries", [](C &c) { return QVariant(c.SetTries(3)); }, "tries 3");
    row("dials", [](C &c) { return QVariant(c.SetDials(2)); }, "dials 2");
    row("tydocu", [](C &c) { return QVariant(c.SetDocType(QStringLiteral("FATTURE"))); }, "tydocu \"FATTURE\"");
    row("tytime", [](C &c) { return QVariant(c.SetTimeType(QStringLiteral("ANNUALE"))); }, "tytime \"ANNUALE\"");
    row("line", [](C &c) { return QVariant(c.SetLine(QStringLiteral("LINEA1"))); }, "line \"LINEA1\"");
    row("faxfile", [](C &c) { return QVariant(c.SendFaxFile(QStringLiteral("TIFF"))); }, "faxfile \"TIFF\"");
    // voicefile keeps a trailing space even though it has no argument. The comparison is
    // byte-exact, so that space matters.
    row("voicefile", [](C &c) { return QVariant(c.SendVoiceFile()); }, "voicefile ");
    row("sfstart", [](C &c) { return QVariant(c.StartFax()); }, "sfstart");
    row("smsstart", [](C &c) { return QVariant(c.StartSms()); }, "smsstart");

    // Queue and stored faxes.
    row("qstatus", [](C &c) { return QVariant(c.QueueStatus()); }, "qstatus");
    // Job numbers in qabort, sfresend and delete are quoted, while the retrieve commands below
    // send theirs bare.
    row("qabort", [](C &c) { return QVariant(c.AbortJob(1234)); }, "qabort \"1234\"");
    row("sfresend", [](C &c) { return QVariant(c.Resend(1234)); }, "sfresend \"1234\"");
    row("delete", [](C &c) { return QVariant(c.DeleteFax(1234)); }, "delete \"1234\"");
    row("copyfax", [](C &c) { return QVariant(c.CopyFax(QStringLiteral("anna"), QStringLiteral("C"), 1234)); },
        "copyfax \"anna\" \"C\" \"1234\"");
    row("recheck", [](C &c) { return QVariant(c.Recheck(QStringLiteral("ALL"))); }, "recheck \"ALL\"");
    row("qdprint stamp", [](C &c) { return QVariant(c.PrintFax(QStringLiteral("lp1"), 1234, QStringLiteral("-o"))); },
        "qdprint \"lp1\" \"1234\" \"-o\"");
    row("qdprint plain", [](C &c) { return QVariant(c.PrintFax(QStringLiteral("lp1"), 1234, QString())); },
        "qdprint \"lp1\" \"1234\" \"\"");
    row("qdswapsto", [](C &c) { return QVariant(c.SwapStorage(QStringLiteral("A"), 1234)); },
        "qdswapsto \"A\" \"1234\"");
    row("qadjust", [](C &c) { return QVariant(c.AdjustQueue()); }, "qadjust");
    // In this group the quoted arguments touch, with no space between them, unlike dest or
    // datetime.
    row("qdchghandle", [](C &c) { return QVariant(c.ChangeHandle(QStringLiteral("T"), 1234)); },
        "qdchghandle \"T\"\"1234\"");
    row("qdchgtydocu", [](C &c) { return QVariant(c.ChangeDocType(QStringLiteral("FATTURE"), 1234)); },
        "qdchgtydocu \"FATTURE\"\"1234\"");
    row("qdchgtytime", [](C &c) { return QVariant(c.ChangeTimeType(QStringLiteral("ANNUALE"), 1234)); },
        "qdchgtytime \"ANNUALE\"\"1234\"");
    row("remforce", [](C &c) { return QVariant(c.ForceRemote(1234, QStringLiteral("ROMA"))); },
        "remforce \"1234\"\"ROMA\"");
    // A download row's text ends at the number. The format argument shows up only as the extension
    // of the saved file, which the extension column checks.
    row("retrieveid", [](C &c) { return QVariant(c.RetrieveFax(1234, QStringLiteral("TIF"))); },
        "retrieveid 1234", Download, QStringLiteral("TIF"));
    row("retrieveidnocov", [](C &c) { return QVariant(c.RetrieveFaxNoCover(1234, QStringLiteral("TIF"))); },
        "retrieveidnocov 1234", Download, QStringLiteral("TIF"));
    row("retrievevoiceid", [](C &c) { return QVariant(c.RetrieveVoice(1234, QStringLiteral("wav"))); },
        "retrievevoiceid 1234", Download, QStringLiteral("wav"));

    // Cover pages.
    row("cvstore", [up](C &c) {
        // The booleans become "T" and "F". The file path is not part of the command text; the file
        // goes out first through the store exchange.
        return QVariant(c.StoreCover(up, QStringLiteral("NUOVA_COPERTINA"), QStringLiteral("TIF"), true, false));
    }, "cvstore \"NUOVA_COPERTINA\"\"TIF\"\"T\"\"F\"", UploadFirst);
    // The format "XML" is not sent. It only decides the extension of the file the client saves.
    row("cvretrieve", [](C &c) { return QVariant(c.RetrieveCover(QStringLiteral("BASE"), QStringLiteral("XML"))); },
        "cvretrieve \"BASE\"", Download, QStringLiteral("XML"));
    row("cvdelete", [](C &c) { return QVariant(c.DeleteCover(QStringLiteral("BASE"))); }, "cvdelete \"BASE\"");

    // Export and import.
    row("qdliststart", [](C &c) { return QVariant(c.ListStart()); }, "qdliststart");
    row("qdlistpush", [](C &c) { return QVariant(c.ListPush(1234)); }, "qdlistpush \"1234\"");
    row("qdexpxmllist", [](C &c) { return QVariant(c.ExportXmlList(QStringLiteral("export"))); },
        "qdexpxmllist \"export\"");
    row("qdexphtmllist", [](C &c) { return QVariant(c.ExportHtmlList()); }, "qdexphtmllist");

    // Users, messages and tests.
    row("qdlistusr", [](C &c) { return QVariant(c.ListUsers()); }, "qdlistusr");
    // The quotes inside the message are doubled, and the three quoted arguments are joined with no
    // spaces.
    row("qdmsgusrsend", [](C &c) {
        return QVariant(c.SendUserMessage(QStringLiteral("anna"), QStringLiteral("17"), QStringLiteral("Ciao \"tu\"")));
    }, "qdmsgusrsend \"anna\"\"17\"\"Ciao \"\"tu\"\"\"");
    // An empty user gives "" directly followed by the next quoted argument.
    row("qdmsgusrsend broadcast", [](C &c) {
        return QVariant(c.SendUserMessage(QString(), QStringLiteral("BROADCAST"), QStringLiteral("Pausa")));
    }, "qdmsgusrsend \"\"\"BROADCAST\"\"Pausa\"");
    row("dialtest", [](C &c) { return QVariant(c.DialTest(QStringLiteral("0612345"), QStringLiteral("FAX"))); },
        "dialtest \"0612345\" \"FAX\"");
    row("dialtestnew", [](C &c) {
        return QVariant(c.DialTestNew(QStringLiteral("U"), QStringLiteral("anna"), QStringLiteral("0612345"),
                                      QStringLiteral("SMS")));
    }, "dialtestnew \"U\" \"anna\" \"0612345\" \"SMS\"");
    row("numtestnew", [](C &c) {
        return QVariant(c.NumTestNew(QStringLiteral("ID1"), QStringLiteral("ttyS0"), QStringLiteral("ROMA")));
    }, "numtestnew \"ID1\" \"ttyS0\" \"ROMA\"");

    // Configuration.
    row("qdsrvgetini", [](C &c) { return QVariant(c.GetServerIni()); }, "qdsrvgetini");
    row("reboot", [](C &c) { return QVariant(c.RebootServer()); }, "reboot");
    row("qderrorcli", [](C &c) {
        return QVariant(c.ReportClientError(2, QStringLiteral("tydocu"), QStringLiteral("type:FATTURE ggSTO:30")));
    }, "qderrorcli \"2\"\"tydocu\"\"type:FATTURE ggSTO:30\"");
    // The path argument is uploaded first, and only the user name appears in the command text.
    row("qdputuserini", [up](C &c) { return QVariant(c.PutUserIni(QStringLiteral("anna"), up)); },
        "qdputuserini \"anna\"", UploadFirst);
    // No format is passed, yet the saved file is expected to end in ".ini".
    row("qdgetuserini", [](C &c) { return QVariant(c.GetUserIni(QStringLiteral("anna"))); },
        "qdgetuserini \"anna\"", Download, QStringLiteral("ini"));

    // Software updates: file names go out in lower case.
    row("qdwksopupg", [](C &c) {
        // The package name "QDMX" is sent lower-cased as "qdmx", while the system name "Linux"
        // keeps its case. The three numbers are quoted.
        return QVariant(c.CheckClientUpdate(QStringLiteral("QDMX"), QStringLiteral("Linux"), 4, 3, 9));
    }, "qdwksopupg \"qdmx\" \"Linux\" \"4\" \"3\" \"9\"");
    row("qdwksoppoll", [](C &c) {
        return QVariant(c.PollClientPackages(QStringLiteral("QDMX"), QStringLiteral("Linux"), 4, 3, 9));
    }, "qdwksoppoll \"qdmx\" \"Linux\" \"4\" \"3\" \"9\"");
    row("qdwksopdld", [](C &c) {
        return QVariant(c.DownloadClientPackage(QStringLiteral("QDMX"), QStringLiteral("Linux"), 4, 3, 10));
    }, "qdwksopdld \"qdmx\" \"Linux\" \"4\" \"3\" \"10\"", Download, QStringLiteral("qde"));
    // The leading bool becomes "T", and the description keeps its space inside its quotes.
    row("qdwksstore", [up](C &c) {
        return QVariant(c.StoreClientPackage(true, QStringLiteral("QDMX"), QStringLiteral("Linux"), 4, 3, 10,
                                             QStringLiteral("Nuova versione"), up));
    }, "qdwksstore \"T\" \"qdmx\" \"Linux\" \"4\" \"3\" \"10\" \"Nuova versione\"", UploadFirst);
    row("qdwksopdel", [](C &c) {
        return QVariant(c.DeleteClientPackage(QStringLiteral("QDMX"), QStringLiteral("Linux"), 4, 3, 10));
    }, "qdwksopdel \"qdmx\" \"Linux\" \"4\" \"3\" \"10\"");
    row("qdquslist", [](C &c) { return QVariant(c.ListServerPackages()); }, "qdquslist");
    // The file is uploaded first, and the four text fields follow the command with no spaces
    // between their quotes.
    row("qdqusstore", [up](C &c) {
        return QVariant(c.StoreServerPackage(up, QStringLiteral("1.2"), QStringLiteral("pkg.tgz"),
                                             QStringLiteral("900150983cd24fb0d6963f7d28e17f72"),
                                             QStringLiteral("/opt/qdmx")));
    }, "qdqusstore \"1.2\"\"pkg.tgz\"\"900150983cd24fb0d6963f7d28e17f72\"\"/opt/qdmx\"", UploadFirst);
    row("qdqusinst", [](C &c) { return QVariant(c.InstallServerPackage(QStringLiteral("pkg"))); }, "qdqusinst \"pkg\"");
    row("qdqusdeinst", [](C &c) { return QVariant(c.UninstallServerPackage(QStringLiteral("pkg"))); },
        "qdqusdeinst \"pkg\"");
    row("qdqusdel", [](C &c) { return QVariant(c.DeleteServerPackage(QStringLiteral("pkg"))); }, "qdqusdel \"pkg\"");
    row("qdqustest", [](C &c) { return QVariant(c.TestServerPackage(QStringLiteral("pkg"))); }, "qdqustest \"pkg\"");

    // Block boundaries: a text of exactly 128 bytes fills the block with no zero byte; a longer one
    // is cut to 128 bytes.
    row("128 bytes", [](C &c) { return QVariant(c.SendComment(QString(118, QLatin1Char('x')))); },
        "comment \"" + QByteArray(118, 'x') + "\"");
    // Counting bytes: the prefix `comment "` is 9 bytes, so 9 + 118 + 1 closing quote = 128 in the
    // row above. Each euro sign is one byte, so 200 of them give 9 + 119 = 128 bytes, and the text
    // is cut before the closing quote.
    row("longer than 128", [](C &c) { return QVariant(c.SendComment(QString(200, QChar(0x20AC)))); },
        "comment \"" + QByteArray(119, '\x80'));
}

// Each row queues on the fake transport the whole exchange the command should cause, runs the
// call, and then checks that the client wrote exactly that and read everything played to it.
void TestCommands::commandBytes()
{
    QFETCH(Call, call);
    QFETCH(QByteArray, text);
    QFETCH(int, transfer);
    QFETCH(QString, extension);
    // A command travels in one 128-byte block, so an expected text longer than that could never
    // match.
    QVERIFY(text.size() <= 128);

    // Each row gets a fresh connection that is logged in before the row's own script is queued.
    FakeConnection fc;
    QVERIFY(fc.login());
    FakeTransport &f = *fc.fake;
    // The client first announces the upload with "store" and the file size, 3 here, and waits for
    // OK. It then sends the raw bytes and waits for a second OK before sending the command itself.
    if (transfer == UploadFirst) {
        f.expectCommand(QByteArray("store 3"));
        f.reply(true, {QStringLiteral("OK")});
        // The file content is expected as raw bytes, not as a framed command block.
        f.expect("abc");
        f.reply(true, {QStringLiteral("OK")});
    }
    f.expectCommand(text);
    // For a download the server answers "OK" with the byte count, 3 here. The client acknowledges
    // with OK, receives that many bytes, and acknowledges again with OK.
    if (transfer == Download) {
        f.reply(true, {QStringLiteral("OK 3")});
        f.expectCommand(QByteArray("OK"));
        f.play("xyz");
        f.expectCommand(QByteArray("OK"));
    } else {
        f.reply(true, {QStringLiteral("OK")});
    }

    // verify() returns an empty string only when the client wrote what the script expected and
    // consumed everything played. Otherwise its text explains the mismatch.
    const QVariant result = call(*fc.conn);
    QVERIFY2(f.verify().isEmpty(), qPrintable(f.verify()));
    if (transfer == Download) {
        // Download calls return the path of the saved file, which must carry the row's extension
        // and hold the three played bytes.
        const QString path = result.toString();
        QVERIFY(path.endsWith(QLatin1Char('.') + extension));
        QFile got(path);
        QVERIFY(got.open(QIODevice::ReadOnly));
        QCOMPARE(got.readAll(), QByteArray("xyz"));
    } else {
        // The other calls return true after an OK reply.
        QVERIFY(result.toBool());
    }
}

// Each row is a reply to an update query. The first line holds a word such as USER or
// ADMINISTRATOR, and the later lines hold comma-separated fields.
void TestCommands::findClientUpdate_data()
{
    QTest::addColumn<QStringList>("reply");
    QTest::addColumn<bool>("found");
    QTest::addColumn<bool>("askFirst");
    QTest::addColumn<QString>("file");
    // Holds the last number of the chosen line. It is compared even when nothing is found, in
    // which case 0 is expected.
    QTest::addColumn<int>("fix");

    // With only one line, even a well-formed entry is not taken, so the first line is not read as
    // an entry.
    QTest::newRow("one line only") << QStringList{QStringLiteral("T,qdmx,Linux,4,3,10")}
                                   << false << false << QString() << 0;
    // Lines with five or seven fields are passed over. The six-field line is chosen, giving fix
    // 11.
    QTest::newRow("five and seven fields skipped")
        << QStringList{QStringLiteral("USER"), QStringLiteral("T,qdmx,Linux,4,3"),
                       QStringLiteral("T,qdmx,Linux,4,3,10,x"), QStringLiteral("T,qdmx,Linux,4,3,11")}
        << true << false << QStringLiteral("qdmx") << 11;
    // The line starting with F is skipped, and the first line starting with T is taken over a
    // later one. Under ADMINISTRATOR this row expects askFirst to be true.
    QTest::newRow("first of several")
        << QStringList{QStringLiteral("ADMINISTRATOR"), QStringLiteral("F,old,Linux,4,3,8"),
                       QStringLiteral("T,qdmx,Linux,4,3,10"), QStringLiteral("T,other,Linux,5,0,0")}
        << true << true << QStringLiteral("qdmx") << 10;
    // Only an F line is present, so nothing is found and askFirst stays false despite
    // ADMINISTRATOR.
    QTest::newRow("none applies") << QStringList{QStringLiteral("ADMINISTRATOR"), QStringLiteral("F,qdmx,Linux,4,3,10")}
                                  << false << false << QString() << 0;
    // The line whose last field is not a number is skipped, and the next line is taken. Here fix 0
    // is a real value, told apart from the not-found case only by found.
    QTest::newRow("version not a number")
        << QStringList{QStringLiteral("USER"), QStringLiteral("T,qdmx,Linux,4,3,x"), QStringLiteral("T,qdmx,Linux,4,4,0")}
        << true << false << QStringLiteral("qdmx") << 0;
}

void TestCommands::findClientUpdate()
{
    QFETCH(QStringList, reply);
    QFETCH(bool, found);
    QFETCH(bool, askFirst);
    QFETCH(QString, file);
    QFETCH(int, fix);

    // FindClientUpdate is static, so the parsing is tested on plain lines without any connection.
    const TQDClientUpdate u = TQDMXConn::FindClientUpdate(reply);
    QCOMPARE(u.found, found);
    QCOMPARE(u.askFirst, askFirst);
    QCOMPARE(u.file, file);
    QCOMPARE(u.fix, fix);
    // The system name is checked only when an entry was found, since the not-found rows set no
    // expectation for it.
    if (found)
        QCOMPARE(u.os, QStringLiteral("Linux"));
}

QTEST_GUILESS_MAIN(TestCommands)
#include "tst_commands.moc"
