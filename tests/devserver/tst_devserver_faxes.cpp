// The reference server's work on faxes over real TCP: submissions and the simulated line, the
// document group, retrieval, the commands on stored faxes with their rights, and received faxes
// injected by a separate process.
#include "devservertest.h"
#include "framing.h"
#include "inbound.h"
#include "serverfixture.h"
#include "wireclient.h"

#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QtTest>

using qdframing::layoutQ;
using qdframing::layoutQQ;
using devservertest::counter;
using devservertest::readFile;

namespace {

QByteArray testTiff(const QString &dir, const QString &name, int pages)
{
    // Returns the bytes of a freshly written TIFF, or an empty array when writing failed; callers
    // check isEmpty or get a refused store.
    const QString path = dir + QLatin1Char('/') + name;
    return writeTestTiff(path, pages) ? readFile(path) : QByteArray();
}

qdserver::Options withoutMandatoryCover(int lineDelayMs)
{
    qdserver::Options o = TestServer::testOptions();
    // Without the "COO" module a fax may go without a cover (with it, refusedSubmissions expects
    // "copertina obbligatoria"). lineDelayMs sets the pace of the simulated line: 3600 * 1000
    // keeps rows where they were submitted, and 50 lets them move within seconds.
    o.modules.removeAll(QStringLiteral("COO"));
    o.lineDelayMs = lineDelayMs;
    return o;
}

// The fixed part of a fax submission after the recipients, as the send window sends it.
void sendParameters(WireClient &c, int priority)
{
    // The replies are ignored here.
    c.command(layoutQ(QStringLiteral("datetime"), {"R", "2020:01:01", "10:00:00", "3"}));
    c.command(layoutQ(QStringLiteral("datetime"), {"W", "2020:01:01", "10:00:00", "0"}));
    // The priority becomes qdcron (200 below gives qdcron 200).
    c.command(QStringLiteral("priority %1").arg(priority));
    // "tries 2" and "dials 4" become qdqtriesmax 2 and qdqdialmax 4.
    c.command(QStringLiteral("tries 2"));
    c.command(QStringLiteral("dials 4"));
}

} // namespace

class TestDevserverFaxes : public QObject {
    Q_OBJECT

private slots:
    void faxSubmissionRows();
    void simulatedLineMovesRowsAndCounter();
    void smsSubmission();
    void refusedSubmissions_data();
    void refusedSubmissions();
    void groupConcatenation();
    void faxCommandsChangeTheDatabase();
    void rights_data();
    void rights();
    void injectedInboundFax();
};

void TestDevserverFaxes::faxSubmissionRows()
{
    // A line that never moves: the rows stay as submitted.
    ServerFixture f(withoutMandatoryCover(3600 * 1000));
    QVERIFY2(f.ready(), qPrintable(f.error()));
    WireClient c;
    QVERIFY(c.connectTo(f.port()) && c.login(QStringLiteral("mario"), QStringLiteral("mario")));
    // The counter is read before anything is sent; the submission must move it.
    const qint64 before = counter(c);

    const QByteArray document = testTiff(f.dir(), QStringLiteral("doc.tif"), 2);
    QVERIFY(!document.isEmpty());
    // The object's quotes must survive the framing and be stored unchanged.
    QVERIFY(c.command(layoutQ(QStringLiteral("object"), {QStringLiteral("Offerta \"speciale\"")})).ok);
    // The two comment commands are joined with a newline into qdcovcmm.
    QVERIFY(c.command(layoutQ(QStringLiteral("comment"), {QStringLiteral("Prima riga")})).ok);
    QVERIFY(c.command(layoutQ(QStringLiteral("comment"), {QStringLiteral("Seconda, con l'apostrofo")})).ok);
    // The fields are number, name (qdcovdst) and department (qdcovbrc). No company is given, yet
    // the row still gets the one the checks below expect in qdext.
    QVERIFY(c.command(layoutQ(QStringLiteral("newdest"), {"0212345678", "Ing. Neri", "Tecnico", "", "7", ""})).ok);
    QVERIFY(c.command(layoutQ(QStringLiteral("newdest"), {"055 123456", "Sig. Bàrtoli", "Acquisti", "", "0",
                                                         "L'Òrafo Srl"})).ok);
    // The cover adds a page in front of the document: qdqpag 3 for a two-page TIFF, and qdcovnp 1.
    QVERIFY(c.command(layoutQ(QStringLiteral("cover"), {QStringLiteral("Standard")})).ok);
    sendParameters(c, 200);
    QVERIFY(c.command(layoutQ(QStringLiteral("tydocu"), {QStringLiteral("ORDINI")})).ok);
    QVERIFY(c.command(layoutQ(QStringLiteral("line"), {QStringLiteral("Linea 1")})).ok);
    // store uploads the bytes and faxfile then names them as the TIFF document. The voice upload
    // below pairs with voicefile the same way.
    QVERIFY(c.store(document).ok);
    QVERIFY(c.command(layoutQ(QStringLiteral("faxfile"), {QStringLiteral("TIFF")})).ok);
    // The length is given because the data holds zero bytes; a plain char pointer would stop at
    // the first one.
    const QByteArray voice("RIFF\0\0\0\0WAVEvoce", 16);
    QVERIFY(c.store(voice).ok);
    QVERIFY(c.command(QStringLiteral("voicefile ")).ok);
    // Any refusal lines are joined into the message so a failure shows why.
    const WireReply started = c.command(QStringLiteral("sfstart"));
    QVERIFY2(started.ok, qPrintable(started.lines.join(QLatin1Char('|'))));
    QVERIFY(counter(c) > before);

    // One row per recipient.
    QCOMPARE(f.value(QStringLiteral("select count(*) from qdhistory")).toInt(), 2);
    QSqlQuery q(f.db());
    QVERIFY(q.exec(QStringLiteral("select qdsto, qduser, qdfuser, qdtype, qdstat, qdtysend, qdhandled, qdfaxnum, qdext, "
                                  "qdcovdst, qdcovbrc, qdcovobj, qdcovcmm, qdcovfrm, qdcron, qdqpag, qdcovnp, "
                                  "qdtydocu, qdline, qdqtriesmax, qdqdialmax, qdspool, qddate, qdvoicepath "
                                  "from qdhistory order by qdfaxnum")));
    // Rows are ordered by qdfaxnum as text, so "0212345678" comes before "055 123456", the order
    // of this array.
    struct Expected { const char *number, *ext, *dst, *brc; };
    const Expected expected[] = {{"0212345678", "Acme S.p.A.", "Ing. Neri", "Tecnico"},
                                 {"055 123456", "L'Òrafo Srl", "Sig. Bàrtoli", "Acquisti"}};
    QSet<qint64> ids;
    for (const Expected &e : expected) {
        QVERIFY(q.next());
        ids << q.value(0).toLongLong();
        QCOMPARE(q.value(1).toString(), QStringLiteral("mario"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("mario"));
        // Both rows are in state "Q", the state the line starts from. qdtysend is "F" here, while
        // smsSubmission expects "S".
        QCOMPARE(q.value(3).toString(), QStringLiteral("S"));
        QCOMPARE(q.value(4).toString(), QStringLiteral("Q"));
        QCOMPARE(q.value(5).toString(), QStringLiteral("F"));
        QCOMPARE(q.value(7).toString(), QString::fromUtf8(e.number));
        QCOMPARE(q.value(8).toString(), QString::fromUtf8(e.ext));
        QCOMPARE(q.value(9).toString(), QString::fromUtf8(e.dst));
        QCOMPARE(q.value(10).toString(), QString::fromUtf8(e.brc));
        QCOMPARE(q.value(11).toString(), QStringLiteral("Offerta \"speciale\""));
        QCOMPARE(q.value(12).toString(), QStringLiteral("Prima riga\nSeconda, con l'apostrofo"));
        // The sender name is not in any command sent; it comes from the server's data for mario.
        QCOMPARE(q.value(13).toString(), QStringLiteral("Mario Rossi"));
        QCOMPARE(q.value(14).toInt(), 200);
        QCOMPARE(q.value(15).toInt(), 3);      // the cover in front of the two pages
        QCOMPARE(q.value(16).toInt(), 1);
        QCOMPARE(q.value(17).toString(), QStringLiteral("ORDINI"));
        QCOMPARE(q.value(18).toString(), QStringLiteral("Linea 1"));
        QCOMPARE(q.value(19).toInt(), 2);
        QCOMPARE(q.value(20).toInt(), 4);
        const QString spool = q.value(21).toString();
        // Each spool path is under the server's spool and holds the cover plus the two pages.
        QVERIFY(spool.startsWith(f.spool()));
        QCOMPARE(testtiff::pageCount(spool), 3);
        QCOMPARE(q.value(22).toString(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        // The voice path points to a file with exactly the uploaded bytes.
        QCOMPARE(readFile(q.value(23).toString()), voice);

        // Retrieval: the stored document exactly, and without its cover page.
        const qint64 sto = q.value(0).toLongLong();
        // retrieveid gives the stored file byte for byte. retrieveidnocov drops the cover, leaving
        // the document's two pages.
        const auto whole = c.download(QStringLiteral("retrieveid %1").arg(sto));
        QVERIFY(whole.has_value());
        QVERIFY(*whole == readFile(spool));
        const auto noCover = c.download(QStringLiteral("retrieveidnocov %1").arg(sto));
        QVERIFY(noCover.has_value());
        QCOMPARE(testtiff::pageCount(*noCover), 2);
    }
    QCOMPARE(ids.size(), 2);
    // Each recipient has its own copy of the document.
    q.finish();
    // Two distinct paths: the recipients do not share one file.
    QVERIFY(f.value(QStringLiteral("select count(distinct qdspool) from qdhistory")).toInt() == 2);
}

void TestDevserverFaxes::simulatedLineMovesRowsAndCounter()
{
    ServerFixture f(withoutMandatoryCover(50));
    QVERIFY2(f.ready(), qPrintable(f.error()));
    WireClient c;
    QVERIFY(c.connectTo(f.port()) && c.login(QStringLiteral("lucia"), QStringLiteral("lucia")));
    const qint64 before = counter(c);
    // An empty object still counts as set; this submission has no cover.
    QVERIFY(c.command(layoutQ(QStringLiteral("object"), {QString()})).ok);
    // dest takes five fields, one fewer than newdest.
    QVERIFY(c.command(layoutQ(QStringLiteral("dest"), {"0211111111", "", "", "", "0"})).ok);
    QVERIFY(c.command(layoutQ(QStringLiteral("dest"), {"02 1234 5699", "", "", "", "0"})).ok);
    sendParameters(c, 120);
    QVERIFY(c.store(testTiff(f.dir(), QStringLiteral("one.tif"), 1)).ok);
    QVERIFY(c.command(layoutQ(QStringLiteral("faxfile"), {QStringLiteral("TIFF")})).ok);
    QVERIFY(c.command(QStringLiteral("sfstart")).ok);

    // The number ending in 99 fails, the other is sent; each step moves the counter.
    QTRY_COMPARE_WITH_TIMEOUT(f.value(QStringLiteral("select qdstat from qdhistory where qdfaxnum = '0211111111'"))
                                  .toString(), QStringLiteral("S"), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(f.value(QStringLiteral("select qdstat from qdhistory where qdfaxnum = '02 1234 5699'"))
                                  .toString(), QStringLiteral("F"), 20000);
    // The failed row records a reason in qdqstat, and the sent one leaves it empty.
    QVERIFY(!f.value(QStringLiteral("select qdqstat from qdhistory where qdstat = 'F'")).toString().isEmpty());
    QCOMPARE(f.value(QStringLiteral("select qdqtpag from qdhistory where qdstat = 'S'")).toInt(), 1);
    QCOMPARE(f.value(QStringLiteral("select qddatelast from qdhistory where qdstat = 'S'")).toString(),
             QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // The failed row still records when it was last tried, as eight characters.
    QVERIFY(f.value(QStringLiteral("select qdtimelast from qdhistory where qdstat = 'F'")).toString().size() == 8);
    // What each step writes: one try with one dial; the pages sent and the signal of a sent fax.
    QCOMPARE(f.value(QStringLiteral("select count(*) from qdhistory where qdqtries = 1 and qdqdial = 1")).toInt(), 2);
    // The sent row records the value 14400 in qdqsig, and one page in qdqtpag against zero for the
    // failed one.
    QCOMPARE(f.value(QStringLiteral("select qdqsig from qdhistory where qdstat = 'S'")).toInt(), 14400);
    QCOMPARE(f.value(QStringLiteral("select qdqstat from qdhistory where qdstat = 'S'")).toString(), QString());
    QCOMPARE(f.value(QStringLiteral("select qdqtpag from qdhistory where qdstat = 'F'")).toInt(), 0);
    // The submission, then each turn of the line (Q->T, T->S/F; rows due together move together).
    QVERIFY(counter(c) >= before + 3);
}

void TestDevserverFaxes::smsSubmission()
{
    ServerFixture f(withoutMandatoryCover(3600 * 1000));
    QVERIFY2(f.ready(), qPrintable(f.error()));
    WireClient c;
    QVERIFY(c.connectTo(f.port()) && c.login(QStringLiteral("anna"), QStringLiteral("anna")));
    // Its fifth field is "7", as for the first fax recipient, and the row gets the same company in
    // qdext.
    QVERIFY(c.command(layoutQ(QStringLiteral("dest"), {"3351234567", "Ing. Neri", "", "", "7"})).ok);
    QVERIFY(c.command(layoutQ(QStringLiteral("dest"), {"3409876543", "", "", "", "0"})).ok);
    QVERIFY(c.command(layoutQ(QStringLiteral("comment"), {QStringLiteral("Consegna domani")})).ok);
    QVERIFY(c.command(layoutQ(QStringLiteral("comment"), {QStringLiteral("alle \"9\"")})).ok);
    // Both datetimes end in "0" here, unlike "3" in sendParameters.
    QVERIFY(c.command(layoutQ(QStringLiteral("datetime"), {"R", "2020:01:01", "10:00:00", "0"})).ok);
    QVERIFY(c.command(layoutQ(QStringLiteral("datetime"), {"W", "2020:01:01", "10:00:00", "0"})).ok);
    QVERIFY(c.command(QStringLiteral("priority 90")).ok);
    // smsstart needs no document or cover, so each row has qdqpag 0 and qdtysend and qdtype "S".
    const WireReply r = c.command(QStringLiteral("smsstart"));
    QVERIFY2(r.ok, qPrintable(r.lines.join(QLatin1Char('|'))));
    QCOMPARE(f.value(QStringLiteral("select count(*) from qdhistory where qdtysend = 'S' and qdtype = 'S' "
                                    "and qdstat = 'Q' and qduser = 'anna' and qdcron = 90 and qdqpag = 0")).toInt(), 2);
    // The SMS text is the comments joined with a newline, quotes kept as sent.
    QCOMPARE(f.value(QStringLiteral("select qdcovcmm from qdhistory where qdfaxnum = '3409876543'")).toString(),
             QStringLiteral("Consegna domani\nalle \"9\""));
    QCOMPARE(f.value(QStringLiteral("select qdext from qdhistory where qdfaxnum = '3351234567'")).toString(),
             QStringLiteral("Acme S.p.A."));
}

void TestDevserverFaxes::refusedSubmissions_data()
{
    QTest::addColumn<QStringList>("modules");
    QTest::addColumn<QStringList>("commands");   // "STORE:<pages>" uploads a TIFF, "STORE:junk" other bytes
    QTest::addColumn<QString>("reason");
    // The plain modules leave out "COO", so a missing cover is not a reason by itself.
    const QStringList plain{QStringLiteral("SMS"), QStringLiteral("STO")};
    const QString dest = layoutQ(QStringLiteral("dest"), {"0211111111", "", "", "", "0"});
    const QString object = layoutQ(QStringLiteral("object"), {QStringLiteral("x")});
    // Each row lacks or breaks one thing, and its reason must be one of the lines of the last
    // reply.
    QTest::newRow("fax without recipient")
        << plain << QStringList{object, QStringLiteral("STORE:1"), layoutQ(QStringLiteral("faxfile"), {"TIFF"}),
                                QStringLiteral("sfstart")} << "nessun destinatario";
    QTest::newRow("fax without document and cover")
        << plain << QStringList{object, dest, QStringLiteral("sfstart")} << "nessun documento e nessuna copertina";
    QTest::newRow("unknown cover")
        << plain << QStringList{object, dest, layoutQ(QStringLiteral("cover"), {"Inesistente"}), QStringLiteral("sfstart")}
        << "copertina sconosciuta: Inesistente";
    // The "Sfondo" name is refused with the same line as a cover that does not exist.
    QTest::newRow("background used as cover")
        << plain << QStringList{object, dest, layoutQ(QStringLiteral("cover"), {"Sfondo"}), QStringLiteral("sfstart")}
        << "copertina sconosciuta: Sfondo";
    QTest::newRow("document is not a TIFF")
        << plain << QStringList{object, dest, QStringLiteral("STORE:junk"), layoutQ(QStringLiteral("faxfile"), {"TIFF"}),
                                QStringLiteral("sfstart")} << "documento non leggibile (TIFF atteso)";
    QTest::newRow("cover mandatory")
        << QStringList{QStringLiteral("COO")}
        << QStringList{object, dest, QStringLiteral("STORE:1"), layoutQ(QStringLiteral("faxfile"), {"TIFF"}),
                       QStringLiteral("sfstart")} << "copertina obbligatoria";
    // Recipients are numbered from 1 in the message.
    QTest::newRow("recipient without number")
        << plain << QStringList{object, layoutQ(QStringLiteral("dest"), {"", "", "", "", "0"}),
                                QStringLiteral("STORE:1"), layoutQ(QStringLiteral("faxfile"), {"TIFF"}),
                                QStringLiteral("sfstart")} << "destinatario 1 senza numero";
    QTest::newRow("SMS without text") << plain << QStringList{dest, QStringLiteral("smsstart")}
                                      << "testo del messaggio mancante";
    // Two comment lines of 80 characters each are refused together as text over 160 characters.
    QTest::newRow("SMS too long")
        << plain << QStringList{dest, layoutQ(QStringLiteral("comment"), {QString(80, QLatin1Char('a'))}),
                                layoutQ(QStringLiteral("comment"), {QString(80, QLatin1Char('b'))}),
                                QStringLiteral("smsstart")} << "testo del messaggio oltre 160 caratteri";
    // Only "STO" is installed, so smsstart is refused before the text is looked at.
    QTest::newRow("SMS without the module")
        << QStringList{QStringLiteral("STO")}
        << QStringList{dest, layoutQ(QStringLiteral("comment"), {"ciao"}), QStringLiteral("smsstart")}
        << "modulo SMS non installato";
    // The client does not look at the replies before the start command: a part that did not
    // arrive refuses the whole submission instead of sending it incomplete.
    QTest::newRow("SMS line longer than a block")
        << plain << QStringList{dest, layoutQ(QStringLiteral("comment"), {QString(150, QLatin1Char('a'))}),
                                layoutQ(QStringLiteral("comment"), {QStringLiteral("ok")}), QStringLiteral("smsstart")}
        << "comando \"comment\" non valido";
    // faxfile is sent with nothing stored before it. Its own failure is what the last reply
    // reports.
    QTest::newRow("document named but never stored")
        << plain << QStringList{object, dest, layoutQ(QStringLiteral("cover"), {"Standard"}),
                                layoutQ(QStringLiteral("faxfile"), {"TIFF"}), QStringLiteral("sfstart")}
        << "\"faxfile\": nessun file ricevuto";
    // Only the object, a recipient and a priority reach sfstart, with no document or cover.
    QTest::newRow("leftovers of an abandoned fax are not sent")
        << plain << QStringList{object, dest, QStringLiteral("priority 10"), QStringLiteral("sfstart")}
        << "nessun documento e nessuna copertina";
}

void TestDevserverFaxes::refusedSubmissions()
{
    QFETCH(QStringList, modules);
    QFETCH(QStringList, commands);
    QFETCH(QString, reason);
    qdserver::Options o = TestServer::testOptions();
    // Each row sets its own modules in a new server, so rows never share state.
    o.modules = modules;
    ServerFixture f(o);
    QVERIFY2(f.ready(), qPrintable(f.error()));
    WireClient c;
    QVERIFY(c.connectTo(f.port()) && c.login(QStringLiteral("mario"), QStringLiteral("mario")));
    const qint64 before = counter(c);
    WireReply last;
    for (const QString &cmd : commands) {
        // "STORE:junk" uploads text, and "STORE:<n>" uploads an n-page TIFF.
        if (cmd == QLatin1String("STORE:junk"))
            last = c.store("questo non è un TIFF");
        else if (cmd.startsWith(QLatin1String("STORE:")))
            last = c.store(testTiff(f.dir(), QStringLiteral("d.tif"), cmd.mid(6).toInt()));
        else
            last = c.command(cmd);
        // Every command must get a whole reply, even after an earlier one failed.
        QVERIFY(last.complete);
    }
    // Only the start command's reply is judged. It must fail with at least two lines, one of them
    // the expected reason.
    QVERIFY(!last.ok);
    QVERIFY(last.lines.size() >= 2);
    QVERIFY2(last.lines.contains(reason), qPrintable(last.lines.join(QLatin1Char('|'))));
    // Nothing is written and the counter does not move.
    QCOMPARE(f.value(QStringLiteral("select count(*) from qdhistory")).toInt(), 0);
    QCOMPARE(counter(c), before);
    // The refused submission is forgotten: a new one does not inherit its recipients.
    QVERIFY(!c.command(QStringLiteral("sfstart")).ok);
    QCOMPARE(f.value(QStringLiteral("select count(*) from qdhistory")).toInt(), 0);
}

void TestDevserverFaxes::groupConcatenation()
{
    ServerFixture f;
    QVERIFY2(f.ready(), qPrintable(f.error()));
    WireClient c;
    QVERIFY(c.connectTo(f.port()) && c.login(QStringLiteral("mario"), QStringLiteral("mario")));
    // The PostScript has two showpage calls, i.e. two pages. 2 + 2 + 3 TIFF pages make the 7
    // checked below.
    const QByteArray ps = "%!PS\n/Helvetica findfont 24 scalefont setfont\n"
                          "72 700 moveto (Pagina PostScript) show showpage\n"
                          "72 700 moveto (Seconda pagina) show showpage\n";

    // qdgroupnew opens the group. Each store is then added with qdgroupadd and the type of the
    // bytes.
    QVERIFY(c.command(QStringLiteral("qdgroupnew")).ok);
    QVERIFY(c.store(testTiff(f.dir(), QStringLiteral("a.tif"), 2)).ok);
    QVERIFY(c.command(QStringLiteral("qdgroupadd tiff")).ok);
    QVERIFY(c.store(ps).ok);
    QVERIFY(c.command(QStringLiteral("qdgroupadd ps")).ok);
    QVERIFY(c.store(testTiff(f.dir(), QStringLiteral("b.tif"), 3)).ok);
    QVERIFY(c.command(QStringLiteral("qdgroupadd tiff")).ok);
    // qdgroupcat (with its trailing space) returns the whole group as one TIFF.
    const auto joined = c.download(QStringLiteral("qdgroupcat "));
    QVERIFY(joined.has_value());
    QCOMPARE(testtiff::pageCount(*joined), 7);

    // A new group starts empty; an empty group gives no document.
    QVERIFY(c.command(QStringLiteral("qdgroupnew")).ok);
    WireReply first;
    // Passing &first gets the reply even though no document comes back.
    QVERIFY(!c.download(QStringLiteral("qdgroupcat "), &first).has_value());
    QVERIFY(!first.ok);
    // A document that is not what its type says is refused and leaves the group as it was.
    QVERIFY(c.store("non un tiff").ok);
    QVERIFY(!c.command(QStringLiteral("qdgroupadd tiff")).ok);
    QVERIFY(c.store("%!PS\n this is not postscript ( \n").ok);
    QVERIFY(!c.command(QStringLiteral("qdgroupadd ps")).ok);
    // After the two refusals the group holds only this one-page TIFF.
    QVERIFY(c.store(testTiff(f.dir(), QStringLiteral("c.tif"), 1)).ok);
    QVERIFY(c.command(QStringLiteral("qdgroupadd tiff")).ok);
    const auto single = c.download(QStringLiteral("qdgroupcat "));
    QVERIFY(single.has_value());
    QCOMPARE(testtiff::pageCount(*single), 1);
}

void TestDevserverFaxes::faxCommandsChangeTheDatabase()
{
    ServerFixture f;
    QVERIFY2(f.ready(), qPrintable(f.error()));
    const QString doc = f.dir() + QStringLiteral("/stored.tif");
    QVERIFY(writeTestTiff(doc, 2));
    // A received fax owned by mario, with qdhandled "F" and a two-page document.
    const qint64 sto = f.addFax(QStringLiteral("qdhistory"),
                                {{"qduser", "mario"}, {"qdtype", "R"}, {"qdstat", "R"}, {"qdhandled", "F"},
                                 {"qdspool", doc}, {"qdqpag", 2}});
    QVERIFY(sto > 0);
    WireClient c;
    QVERIFY(c.connectTo(f.port()) && c.login(QStringLiteral("mario"), QStringLiteral("mario")));
    qint64 last = counter(c);
    // Compares the counter with the last value seen and stores the new one, so each call tells
    // whether the step since the previous call moved it.
    const auto moved = [&] {
        const qint64 now = counter(c);
        const bool m = now > last;
        last = now;
        return m;
    };
    // Reads one column of the fax, from qdhistory unless another table is named.
    const auto column = [&](const char *col, const char *table = "qdhistory") {
        return f.value(QStringLiteral("select %1 from %2 where qdsto = ?").arg(QLatin1String(col), QLatin1String(table)),
                       {sto}).toString();
    };

    // Each state written through qdchghandle is stored as given and moves the counter.
    for (const char *state : {"T", "C", "F"}) {
        QVERIFY(c.command(layoutQQ(QStringLiteral("qdchghandle"), {QLatin1String(state), QString::number(sto)})).ok);
        QCOMPARE(column("qdhandled"), QLatin1String(state));
        QVERIFY(moved());
    }
    QVERIFY(c.command(layoutQQ(QStringLiteral("qdchgtydocu"), {QStringLiteral("ORDINI"), QString::number(sto)})).ok);
    QCOMPARE(column("qdtydocu"), QStringLiteral("ORDINI"));
    // "ORDINI" is accepted, "NESSUNO" is refused, and qdtydocu keeps "ORDINI".
    QVERIFY(!c.command(layoutQQ(QStringLiteral("qdchgtydocu"), {QStringLiteral("NESSUNO"), QString::number(sto)})).ok);

    // "A" moves the row from qdhistory into qdhistorysto with its columns intact.
    QVERIFY(c.command(layoutQ(QStringLiteral("qdswapsto"), {QStringLiteral("A"), QString::number(sto)})).ok);
    QCOMPARE(f.value(QStringLiteral("select count(*) from qdhistory where qdsto = ?"), {sto}).toInt(), 0);
    QCOMPARE(column("qdtydocu", "qdhistorysto"), QStringLiteral("ORDINI"));
    QVERIFY(moved());
    // Already there: refused, nothing changes.
    QVERIFY(!c.command(layoutQ(QStringLiteral("qdswapsto"), {QStringLiteral("A"), QString::number(sto)})).ok);
    // The document follows the row.
    const auto fromHistoric = c.download(QStringLiteral("retrieveid %1").arg(sto));
    QVERIFY(fromHistoric.has_value());
    QCOMPARE(testtiff::pageCount(*fromHistoric), 2);
    // "O" moves it back, still with qdhandled "F".
    QVERIFY(c.command(layoutQ(QStringLiteral("qdswapsto"), {QStringLiteral("O"), QString::number(sto)})).ok);
    QCOMPARE(column("qdhandled"), QStringLiteral("F"));
    QVERIFY(moved());

    // delete removes the row from both sections and its document file.
    QVERIFY(c.command(layoutQ(QStringLiteral("delete"), {QString::number(sto)})).ok);
    QCOMPARE(f.value(QStringLiteral("select count(*) from qdhistory where qdsto = ?"), {sto}).toInt(), 0);
    QCOMPARE(f.value(QStringLiteral("select count(*) from qdhistorysto where qdsto = ?"), {sto}).toInt(), 0);
    QVERIFY(!QFile::exists(doc));
    QVERIFY(moved());
    // A second delete finds nothing; it is refused and the counter stays where it was.
    QVERIFY(!c.command(layoutQ(QStringLiteral("delete"), {QString::number(sto)})).ok);
    QVERIFY(!moved());
}

void TestDevserverFaxes::rights_data()
{
    QTest::addColumn<QString>("actor");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("command");    // %1 = fax id
    QTest::addColumn<bool>("allowed");
    // Each template takes the fax id as %1. qdchghandle takes "C", "T" or "F" as its first
    // argument.
    const QString trash = QStringLiteral("qdchghandle \"C\"\"%1\"");
    const QString seen = QStringLiteral("qdchghandle \"T\"\"%1\"");
    const QString unseen = QStringLiteral("qdchghandle \"F\"\"%1\"");
    const QString del = QStringLiteral("delete \"%1\"");
    const QString archive = QStringLiteral("qdswapsto \"A\" \"%1\"");
    const QString get = QStringLiteral("retrieveid %1");
    QTest::newRow("user, own fax") << "mario" << "mario" << del << true;
    QTest::newRow("user, colleague's fax") << "mario" << "lucia" << trash << false;
    QTest::newRow("user, colleague's document") << "mario" << "lucia" << get << false;
    // "capo" may act on lucia's faxes but not on anna's.
    QTest::newRow("department head, own department") << "capo" << "lucia" << del << true;
    QTest::newRow("department head, other department") << "capo" << "anna" << seen << false;
    QTest::newRow("administrator, any fax") << "admin" << "lucia" << archive << true;
    // "ospite" may mark its own fax as seen and retrieve it, and nothing else listed here.
    QTest::newRow("consult only: mark as seen") << "ospite" << "ospite" << seen << true;
    QTest::newRow("consult only: mark as not seen") << "ospite" << "ospite" << unseen << false;
    QTest::newRow("consult only: trash") << "ospite" << "ospite" << trash << false;
    QTest::newRow("consult only: delete") << "ospite" << "ospite" << del << false;
    QTest::newRow("consult only: archive") << "ospite" << "ospite" << archive << false;
    QTest::newRow("consult only: retrieve") << "ospite" << "ospite" << get << true;
}

void TestDevserverFaxes::rights()
{
    QFETCH(QString, actor);
    QFETCH(QString, owner);
    QFETCH(QString, command);
    QFETCH(bool, allowed);
    ServerFixture f;
    QVERIFY2(f.ready(), qPrintable(f.error()));
    const QString doc = f.dir() + QStringLiteral("/r.tif");
    QVERIFY(writeTestTiff(doc, 1));
    // The fax starts with qdhandled "T", so a refused command can be seen to leave it unchanged.
    const qint64 sto = f.addFax(QStringLiteral("qdhistory"), {{"qduser", owner}, {"qdtype", "R"}, {"qdstat", "R"},
                                                               {"qdhandled", "T"}, {"qdspool", doc}, {"qdqpag", 1}});
    WireClient c;
    QVERIFY(c.connectTo(f.port()) && c.login(actor, actor));
    const QString text = command.arg(sto);
    const qint64 before = counter(c);
    // A retrieval is judged only by whether data came back, with no counter check.
    if (text.startsWith(QLatin1String("retrieveid"))) {
        QCOMPARE(c.download(text).has_value(), allowed);
        return;
    }
    const WireReply r = c.command(text);
    QCOMPARE(r.ok, allowed);
    // The counter moves exactly when the command is allowed.
    QCOMPARE(counter(c) > before, allowed);
    // A refused command leaves qdhandled at "T".
    if (!allowed)
        QCOMPARE(f.value(QStringLiteral("select qdhandled from qdhistory where qdsto = ?"), {sto}).toString(),
                 QStringLiteral("T"));
}

void TestDevserverFaxes::injectedInboundFax()
{
    ServerFixture f;
    QVERIFY2(f.ready(), qPrintable(f.error()));
    WireClient c;
    QVERIFY(c.connectTo(f.port()) && c.login(QStringLiteral("lucia"), QStringLiteral("lucia")));
    const qint64 before = counter(c);

    // A separate process writes the fax; the running server's counter moves all the same.
    QString db;
    // The separate process gets the fixture's own database: an SQLite path, or a postgres URL
    // built from the target's user, host, port and name.
    const qdschema::Target &t = f.target();
    if (t.dialect == qdschema::Dialect::SQLite)
        db = QStringLiteral("sqlite:") + t.sqlitePath;
    else
        db = QStringLiteral("postgres://%1@%2:%3/%4").arg(t.user, t.host).arg(t.port).arg(t.database);
    QProcess p;
    // The build supplies the server program's path through QDMX_DEVSERVER_PROGRAM.
    // --inject-inbound names the user who receives the fax.
    p.start(QStringLiteral(QDMX_DEVSERVER_PROGRAM),
            {QStringLiteral("--db"), db, QStringLiteral("--spool"), f.spool(), QStringLiteral("--inject-inbound"),
             QStringLiteral("lucia")});
    QVERIFY(p.waitForFinished(60000));
    // On a nonzero exit the process's error output becomes the failure message.
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    // The running server's counter moves even though another process wrote the row.
    QVERIFY(counter(c) > before);

    QSqlQuery q(f.db());
    // Only the injected fax exists, so the first row is it: received, not yet handled, owned by
    // lucia, with a page count that matches its file.
    QVERIFY(q.exec(QStringLiteral("select qdsto, qdtype, qdstat, qdhandled, qduser, qdqpag, qdspool from qdhistory")));
    QVERIFY(q.next());
    QCOMPARE(q.value(1).toString(), QStringLiteral("R"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("R"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("F"));
    QCOMPARE(q.value(4).toString(), QStringLiteral("lucia"));
    QVERIFY(q.value(5).toInt() >= 1);
    QCOMPARE(testtiff::pageCount(q.value(6).toString()), q.value(5).toInt());
    const qint64 sto = q.value(0).toLongLong();
    q.finish();
    const auto image = c.download(QStringLiteral("retrieveid %1").arg(sto));
    QVERIFY(image.has_value());
    QVERIFY(testtiff::pageCount(*image) >= 1);

    // A user that does not exist gets nothing.
    QProcess bad;
    bad.start(QStringLiteral(QDMX_DEVSERVER_PROGRAM),
              {QStringLiteral("--db"), db, QStringLiteral("--spool"), f.spool(), QStringLiteral("--inject-inbound"),
               QStringLiteral("nessuno")});
    QVERIFY(bad.waitForFinished(60000));
    QVERIFY(bad.exitCode() != 0);
    // A failed injection leaves the single row there was.
    QCOMPARE(f.value(QStringLiteral("select count(*) from qdhistory")).toInt(), 1);

    // A sender in the phonebook with a destination user: the fax goes to him — the number's user
    // first, else its contact's; a user that does not exist routes nowhere.
    const auto injectFor = [&](const QString &user) -> QString {
        QProcess routed;
        routed.start(QStringLiteral(QDMX_DEVSERVER_PROGRAM),
                     {QStringLiteral("--db"), db, QStringLiteral("--spool"), f.spool(),
                      QStringLiteral("--inject-inbound"), user});
        if (!routed.waitForFinished(60000) || routed.exitCode() != 0)
            return QStringLiteral("failed");
        return f.value(QStringLiteral("select qduser from qdhistory where qdsto = (select max(qdsto) from qdhistory)"))
            .toString();
    };
    // Phonebook rows start at index 900 so the updates below can select them by qdindex >= 900.
    int index = 900;
    // Every number in inboundSenderNumbers gets its own phonebook head and row, so whichever
    // sender the injection uses is found.
    for (const QString &number : qdserver::inboundSenderNumbers()) {
        const QString name = QStringLiteral("Mittente ") + number;
        // The head's user is mario and the row's user is empty, so the contact's user decides the
        // owner.
        QVERIFY(f.exec(QStringLiteral("insert into qdbookhead (qdname, qdtyown, qdowner, qduser) values (?, 'A', '==', "
                                      "'mario')"),
                       {name}));
        QVERIFY(f.exec(QStringLiteral("insert into qdbookrow (qdindex, qdname, qdtyown, qdowner, qdnumfax, qduser, qdout) "
                                      "values (?, ?, 'A', '==', ?, '', 'T')"),
                       {index++, name, number}));
    }
    // The fax was injected for lucia, yet it goes to mario.
    QCOMPARE(injectFor(QStringLiteral("lucia")), QStringLiteral("mario"));
    // A user on the number's row takes precedence over the contact's user.
    QVERIFY(f.exec(QStringLiteral("update qdbookrow set qduser = 'anna' where qdindex >= 900")));
    QCOMPARE(injectFor(QStringLiteral("lucia")), QStringLiteral("anna"));
    QVERIFY(f.exec(QStringLiteral("update qdbookrow set qduser = 'nessuno' where qdindex >= 900")));
    QVERIFY(f.exec(QStringLiteral("update qdbookhead set qduser = '' where qdname like 'Mittente %'")));
    // The row's user does not exist and the head's is cleared, so the fax stays with lucia, the
    // user it was injected for.
    QCOMPARE(injectFor(QStringLiteral("lucia")), QStringLiteral("lucia"));
}

QTEST_MAIN(TestDevserverFaxes)
#include "tst_devserver_faxes.moc"
