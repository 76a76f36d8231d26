// The reference server's handling of stored faxes over real TCP: the queue listing read the way
// the client reads it, aborting, resending through the simulated line, putting stuck faxes back,
// forcing a remote server, copies and transfers with their images, external names from the
// phonebook, server printing, the voice download, and the two maintenance jobs read as the
// client's progress window reads their stream.
#include "devservertest.h"
#include "framing.h"
#include "serverfixture.h"
#include "wireclient.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using qdframing::layoutQ;
using qdframing::layoutQQ;
using devservertest::counter;
using devservertest::readFile;
using devservertest::Progress;
using devservertest::readProgress;

namespace {

// Builds the default test options with a chosen delay for the simulated line. The tests pass an
// hour (3600 * 1000 ms) where queued rows must keep their state for the whole test, and 100 ms
// where the line has to send faxes within the wait timeouts.
qdserver::Options lineDelay(int ms)
{
    qdserver::Options o = TestServer::testOptions();
    o.lineDelayMs = ms;
    return o;
}

// Replaces whatever client the holder had and keeps ownership there, so the returned pointer lives
// exactly as long as the holder. The user name doubles as password; because of the short-circuit,
// login is not tried when the connection fails, and null comes back in either failure so callers
// can QVERIFY it.
WireClient *login(std::unique_ptr<WireClient> &holder, quint16 port, const QString &user)
{
    holder = std::make_unique<WireClient>();
    return holder->connectTo(port) && holder->login(user, user) ? holder.get() : nullptr;
}

// A sent fax of the owner with a one-page image of its own, in the given state.
qint64 sentFax(ServerFixture &f, const QString &owner, const QString &stat, const QString &number = "0211111111",
               const QString &table = QStringLiteral("qdhistory"))
{
    // Static, so the numbering keeps growing across every test function of the run: each call
    // writes a fresh img1.tif, img2.tif and so on, never reusing a name. The maintenance test
    // relies on the img*.tif pattern to see that the old files are gone.
    static int n = 0;
    const QString image = f.dir() + QStringLiteral("/img%1.tif").arg(++n);
    // Returns -1 instead of an id when the image cannot be written.
    if (!writeTestTiff(image, 1))
        return -1;
    // Several fixed values are checked elsewhere. Priority 120 must survive a refused resend,
    // "Acme" is the name a number outside the phonebook keeps, the cover fields must reach a
    // resent copy, and the 2024-03-05 date decides the 2024/03 folder after the path
    // recalculation. One page matches the one-page image.
    return f.addFax(table, {{"qduser", owner}, {"qdfuser", owner}, {"qdtype", "S"}, {"qdstat", stat},
                            {"qdtysend", "F"}, {"qdhandled", "T"}, {"qdfaxnum", number}, {"qdcovobj", "Offerta"},
                            {"qdcovdst", "Ing. Neri"}, {"qdext", "Acme"}, {"qdcron", 120}, {"qdqpag", 1},
                            {"qddate", "2024-03-05"}, {"qdspool", image}});
}

// A line of "qstatus" as the client takes it apart: kind, id (job lines), text.
struct QueueLine {
    // First character of the line: 'T' for the reference-time line, the job kind otherwise; a null
    // QChar for an empty line.
    QChar kind;
    // Text between the two-character prefix and the first comma, e.g. "42" from "K 42,abc  "; left
    // empty for 'T' lines.
    QString id;
    QString text;
};

// Trace for a job line, "K 42,abc  " (size 10): the comma is at 4, so the id is mid(2, 2) = "42"
// and the text is mid(5, 10 - 4 - 3 = 3) = "abc". For "T 12:00  " (size 9) the text is mid(2, 5) =
// "12:00". Either way the two trailing characters are dropped.
QueueLine parseQueueLine(const QString &line)
{
    QueueLine out{line.isEmpty() ? QChar() : line[0], {}, {}};
    // Only used for 'T' lines: drops the two-character prefix at the front and the two characters
    // at the end.
    const QString body = line.mid(2, line.size() - 4);
    if (out.kind == u'T') {
        out.text = body;
    } else {
        const int comma = int(line.indexOf(QLatin1Char(',')));
        out.id = line.mid(2, comma - 2);
        out.text = line.mid(comma + 1, line.size() - comma - 3);
    }
    return out;
}

} // namespace

// Each slot builds its own ServerFixture with its own database and spool, so tests share nothing
// but sentFax's file counter. The _data slots feed rows to the slot of the same name through
// QFETCH.
class TestDevserverHandling : public QObject {
    Q_OBJECT

private slots:
    void queueListing_data();
    void queueListing();
    void queueListingIsBounded();
    void abortAndRefusals_data();
    void abortAndRefusals();
    void resendQueuedFaxInPlace();
    void resendFinishedFaxThroughTheLine();
    void resendRefusals_data();
    void resendRefusals();
    void adjustStuckFaxes();
    void forceRemote_data();
    void forceRemote();
    void copyAndTransfer();
    void deleteKeepsASharedImage();
    void copyRefusals_data();
    void copyRefusals();
    void recheckNamesFromThePhonebook();
    void printOnServerPrinter();
    void voiceDownload();
    void maintenanceStreams();
    void maintenanceRefusedAndEmpty();
};

// Each row lists, in id order, the kind character plus the label the test gives each fax, e.g.
// "Kown". The finished fax ("done") appears in no row, so it must never be listed; "later" appears
// only when the reference time is moved past its deferral.
void TestDevserverHandling::queueListing_data()
{
    QTest::addColumn<QString>("actor");
    QTest::addColumn<bool>("future");        // the reference time is next year
    QTest::addColumn<QStringList>("jobs");   // kind + fax label, in id order
    QTest::newRow("user now") << "mario" << false << QStringList{"Kown", "Jsending"};
    QTest::newRow("user, future reference") << "mario" << true << QStringList{"Kown", "Jsending", "Klater"};
    QTest::newRow("department head") << "capo" << false << QStringList{"Kown", "Jsending", "Kcolleague", "Kguest"};
    QTest::newRow("administrator") << "admin" << true
                                   << QStringList{"Kown", "Jsending", "Klater", "Kcolleague", "Kother", "Kguest"};
    QTest::newRow("consult only") << "ospite" << false << QStringList{"Jguest"};
}

void TestDevserverHandling::queueListing()
{
    QFETCH(QString, actor);
    QFETCH(bool, future);
    QFETCH(QStringList, jobs);
    // The hour-long line delay keeps the queued and in-transmission rows in their states while the
    // listing is read.
    ServerFixture f(lineDelay(3600 * 1000));
    QVERIFY2(f.ready(), qPrintable(f.error()));
    QHash<qint64, QString> label;
    // Labels are keyed by the id sentFax returns, so each job line's id can be mapped back to the
    // fax it names.
    label[sentFax(f, "mario", "Q")] = "own";
    label[sentFax(f, "mario", "T")] = "sending";
    label[sentFax(f, "mario", "S")] = "done";
    // This fax is deferred to 1 January of next year at 10:00. With the reference moved to 1 June
    // of that year it is due and listed; with the real date it is still waiting and must not be.
    const qint64 later = sentFax(f, "mario", "Q");
    label[later] = "later";
    label[sentFax(f, "lucia", "Q")] = "colleague";
    label[sentFax(f, "anna", "Q")] = "other";
    label[sentFax(f, "ospite", "Q")] = "guest";
    // Computed from the real date at run time, so the deferral is always in the future whatever
    // year the test runs in.
    const QString nextYear = QString::number(QDate::currentDate().year() + 1);
    QVERIFY(f.exec(QStringLiteral("insert into qdsrvdefer (qdsto, qdwhen) values (?, ?)"),
                   {later, nextYear + QStringLiteral("-01-01 10:00:00")}));
    std::unique_ptr<WireClient> holder;
    WireClient *c = login(holder, f.port(), actor);
    QVERIFY(c);
    if (future)
        c->command(layoutQ(QStringLiteral("datetime"), {"R", nextYear + ":06:01", "12:00:00", "0"}));
    const WireReply r = c->command(QStringLiteral("qstatus"));
    QVERIFY(r.ok);
    QStringList seen;
    bool referenceShown = false;
    for (const QString &line : r.lines) {
        // Every line ends with the two characters the client drops.
        QVERIFY2(line.endsWith(QLatin1String("  ")), qPrintable(line));
        const QueueLine q = parseQueueLine(line);
        if (q.kind == u'T') {
            // Without a future reference the searched string is empty and contains() is true for
            // any text, so any 'T' line counts. With one, the 'T' line must show the reference
            // that was set.
            referenceShown = referenceShown || q.text.contains(future ? nextYear + "-06-01 12:00:00" : QString());
            continue;
        }
        // Every job line must name one of the faxes created above and carry their fax number.
        QVERIFY2(label.contains(q.id.toLongLong()), qPrintable(line));
        QVERIFY2(q.text.contains(QLatin1String("0211111111")), qPrintable(line));
        // The kind is prepended to the label ('K' + "own" gives "Kown"), and the order of the
        // lines is compared as well as their content.
        seen << q.kind + label.value(q.id.toLongLong());
    }
    QVERIFY(referenceShown);
    QCOMPARE(seen, jobs);
}

void TestDevserverHandling::queueListingIsBounded()
{
    ServerFixture f(lineDelay(3600 * 1000));
    QVERIFY2(f.ready(), qPrintable(f.error()));
    // The recursive select yields i = 1..1003, so 1003 queued faxes of mario's with ids
    // 500001..501003 are inserted directly, with no images.
    QVERIFY(f.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 1003) "
                                  "insert into qdhistory (qdsto, qduser, qdtype, qdstat, qdfaxnum) "
                                  "select 500000 + i, 'mario', 'S', 'Q', '0211111111' from n")));
    std::unique_ptr<WireClient> holder;
    WireClient *c = login(holder, f.port(), "mario");
    QVERIFY(c);
    const WireReply r = c->command(QStringLiteral("qstatus"));
    QVERIFY(r.ok);
    const auto jobs = std::count_if(r.lines.cbegin(), r.lines.cend(), [](const QString &l) { return l.startsWith('K'); });
    // The listing stops at 1000 job lines; the last line must then mention the 1003 - 1000 = 3
    // faxes left out.
    QCOMPARE(jobs, 1000);
    QVERIFY2(parseQueueLine(r.lines.last()).text.contains(QLatin1String(" 3 ")), qPrintable(r.lines.last()));
    // A normal answer after the long listing shows that the whole reply was read and the framing
    // is still in step.
    QVERIFY(c->command(QStringLiteral("getrev")).ok);
}

// Accepted only for the actor's own fax still queued or in transmission, or for a department fax
// handled by its head. A fax already sent, a colleague's fax, or any fax of a consult-only user is
// refused.
void TestDevserverHandling::abortAndRefusals_data()
{
    QTest::addColumn<QString>("actor");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("aborted");
    QTest::newRow("own queued") << "mario" << "mario" << "Q" << true;
    QTest::newRow("own in transmission") << "mario" << "mario" << "T" << true;
    QTest::newRow("department's, by the head") << "capo" << "lucia" << "Q" << true;
    QTest::newRow("own, already sent") << "mario" << "mario" << "S" << false;
    QTest::newRow("colleague's") << "mario" << "lucia" << "Q" << false;
    QTest::newRow("consult only") << "ospite" << "ospite" << "Q" << false;
}

void TestDevserverHandling::abortAndRefusals()
{
    QFETCH(QString, actor);
    QFETCH(QString, owner);
    QFETCH(QString, state);
    QFETCH(bool, aborted);
    ServerFixture f(lineDelay(3600 * 1000));
    QVERIFY2(f.ready(), qPrintable(f.error()));
    const qint64 sto = sentFax(f, owner, state);
    std::unique_ptr<WireClient> holder;
    WireClient *c = login(holder, f.port(), actor);
    QVERIFY(c);
    // Whatever counter reads must grow exactly when the abort is accepted and stay put when it is
    // refused.
    const qint64 before = counter(*c);
    const WireReply r = c->command(layoutQ(QStringLiteral("qabort"), {QString::number(sto)}));
    QCOMPARE(r.ok, aborted);
    QCOMPARE(counter(*c) > before, aborted);
    QSqlQuery q(f.db());
    // On success the state becomes A and qdqstat holds the Italian reason; on refusal the state is
    // the one the row started with.
    QVERIFY(q.exec(QStringLiteral("select qdstat, qdqstat from qdhistory where qdsto = %1").arg(sto)) && q.next());
    QCOMPARE(q.value(0).toString(), aborted ? QStringLiteral("A") : state);
    if (aborted)
        QCOMPARE(q.value(1).toString(), QStringLiteral("Annullato dall'utente"));
}

// Resending a fax still in the queue changes that row rather than adding one. The new priority and
// request time go into it, the original date stays, and a deferral row is written, so the fax
// keeps waiting.
void TestDevserverHandling::resendQueuedFaxInPlace()
{
    ServerFixture f(lineDelay(100));
    QVERIFY2(f.ready(), qPrintable(f.error()));
    const qint64 sto = sentFax(f, "mario", "Q");
    std::unique_ptr<WireClient> holder;
    WireClient *c = login(holder, f.port(), "mario");
    QVERIFY(c);
    // As "Mod. priorità" sends it: the request time empty.
    const QString year = QString::number(QDate::currentDate().year() + 1);
    // The request time "year:02:03" / "04:05:06" reappears as qddatelast "year-02-03", qdtimelast
    // "04:05:06" and the deferral "year-02-03 04:05:06".
    QVERIFY(c->command(layoutQ(QStringLiteral("datetime"), {"R", year + ":02:03", "04:05:06", "0"})).ok);
    QVERIFY(c->command(layoutQ(QStringLiteral("datetime"), {"W", "", "", "0"})).ok);
    QVERIFY(c->command(QStringLiteral("priority 200")).ok);
    const WireReply r = c->command(layoutQ(QStringLiteral("sfresend"), {QString::number(sto)}));
    QVERIFY2(r.ok, qPrintable(r.lines.join('|')));
    QCOMPARE(f.value(QStringLiteral("select count(*) from qdhistory")).toInt(), 1);
    QSqlQuery q(f.db());
    QVERIFY(q.exec(QStringLiteral("select qdcron, qddatelast, qdtimelast, qddate from qdhistory where qdsto = %1").arg(sto))
            && q.next());
    QCOMPARE(q.value(0).toInt(), 200);
    QCOMPARE(q.value(1).toString(), year + "-02-03");
    QCOMPARE(q.value(2).toString(), QStringLiteral("04:05:06"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("2024-03-05"));
    QCOMPARE(f.value(QStringLiteral("select qdwhen from qdsrvdefer where qdsto = ?"), {sto}).toString(),
             year + "-02-03 04:05:06");
    // The line waits for that time: the fax stays queued.
    QTest::qWait(500);
    QCOMPARE(f.value(QStringLiteral("select qdstat from qdhistory where qdsto = ?"), {sto}).toString(),
             QStringLiteral("Q"));
}

// A finished fax is resent as a new row while the old one keeps its F state. The 2020 request time
// is already past, so the line sends the new row; QTRY waits up to 20 s for exactly one other row
// in state S.
void TestDevserverHandling::resendFinishedFaxThroughTheLine()
{
    ServerFixture f(lineDelay(100));
    QVERIFY2(f.ready(), qPrintable(f.error()));
    const qint64 old = sentFax(f, "mario", "F");
    const QString oldImage = f.value(QStringLiteral("select qdspool from qdhistory where qdsto = ?"), {old}).toString();
    std::unique_ptr<WireClient> holder;
    WireClient *c = login(holder, f.port(), "mario");
    QVERIFY(c);
    QVERIFY(c->command(layoutQ(QStringLiteral("datetime"), {"R", "2020:01:01", "10:00:00", "0"})).ok);
    QVERIFY(c->command(layoutQ(QStringLiteral("datetime"), {"W", "2020:01:01", "10:00:00", "0"})).ok);
    QVERIFY(c->command(QStringLiteral("priority 50")).ok);
    const WireReply r = c->command(layoutQ(QStringLiteral("sfresend"), {QString::number(old)}));
    QVERIFY2(r.ok, qPrintable(r.lines.join('|')));

    // A new row goes out; the old one keeps the outcome of its own attempt.
    QTRY_COMPARE_WITH_TIMEOUT(
        f.value(QStringLiteral("select count(*) from qdhistory where qdsto <> ? and qdstat = 'S'"), {old}).toInt(), 1,
        20000);
    // Takes the first row with a different id, which the count above shows to be the single new
    // one.
    QSqlQuery q(f.db());
    QVERIFY(q.exec(QStringLiteral("select qdsto, qduser, qdfaxnum, qdcovobj, qdcovdst, qdcron, qdspool from qdhistory "
                                  "where qdsto <> %1").arg(old)) && q.next());
    QCOMPARE(q.value(1).toString(), QStringLiteral("mario"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("0211111111"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("Offerta"));
    QCOMPARE(q.value(4).toString(), QStringLiteral("Ing. Neri"));
    QCOMPARE(q.value(5).toInt(), 50);
    // The new row gets an image file of its own, at another path but byte for byte the same as the
    // old one.
    QVERIFY(q.value(6).toString() != oldImage);
    QCOMPARE(readFile(q.value(6).toString()), readFile(oldImage));
    QCOMPARE(f.value(QStringLiteral("select qdstat from qdhistory where qdsto = ?"), {old}).toString(),
             QStringLiteral("F"));
}

// Every row must be refused: a received fax, an SMS (whose image is also removed), a fax in
// transmission, a colleague's fax, a sent fax whose image file is gone, and a queued fax of a
// consult-only user.
void TestDevserverHandling::resendRefusals_data()
{
    QTest::addColumn<QString>("actor");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("withImage");
    QTest::newRow("received fax") << "mario" << "mario" << "R" << "F" << "R" << true;
    QTest::newRow("SMS") << "mario" << "mario" << "S" << "S" << "S" << false;
    QTest::newRow("in transmission") << "mario" << "mario" << "S" << "F" << "T" << true;
    QTest::newRow("colleague's") << "mario" << "lucia" << "S" << "F" << "S" << true;
    QTest::newRow("image gone") << "mario" << "mario" << "S" << "F" << "S" << false;
    QTest::newRow("consult only, queued") << "ospite" << "ospite" << "S" << "F" << "Q" << true;
}

void TestDevserverHandling::resendRefusals()
{
    QFETCH(QString, actor);
    QFETCH(QString, owner);
    QFETCH(QString, type);
    QFETCH(QString, kind);
    QFETCH(QString, state);
    QFETCH(bool, withImage);
    ServerFixture f(lineDelay(3600 * 1000));
    QVERIFY2(f.ready(), qPrintable(f.error()));
    const qint64 sto = sentFax(f, owner, state);
    // sentFax always writes a sent fax, type S and kind F, so type and kind are overridden here
    // for each row.
    QVERIFY(f.exec(QStringLiteral("update qdhistory set qdtype = ?, qdtysend = ? where qdsto = ?"), {type, kind, sto}));
    if (!withImage)
        QVERIFY(QFile::remove(f.value(QStringLiteral("select qdspool from qdhistory where qdsto = ?"), {sto}).toString()));
    std::unique_ptr<WireClient> holder;
    WireClient *c = login(holder, f.port(), actor);
    QVERIFY(c);
    // Priority 10 differs from the row's 120, so a resend applied in spite of the error would show
    // up in qdcron.
    QVERIFY(c->command(QStringLiteral("priority 10")).ok);
    const WireReply r = c->command(layoutQ(QStringLiteral("sfresend"), {QString::number(sto)}));
    QVERIFY(!r.ok);
    QVERIFY(!r.lines.value(0).isEmpty());
    // No row was added and, by the next check, none was changed.
    QCOMPARE(f.value(QStringLiteral("select count(*) from qdhistory")).toInt(), 1);
    QCOMPARE(f.value(QStringLiteral("select qdcron from qdhistory")).toInt(), 120);
}

// Asked with nothing stuck, the admin gets the single line "Nessun fax bloccato". Then three rows
// in states P, L and T are put back on the line, while the sent row is left alone. A plain user is
// refused.
void TestDevserverHandling::adjustStuckFaxes()
{
    ServerFixture f(lineDelay(100));
    QVERIFY2(f.ready(), qPrintable(f.error()));
    std::unique_ptr<WireClient> holder;
    WireClient *admin = login(holder, f.port(), "admin");
    QVERIFY(admin);
    WireReply r = admin->command(QStringLiteral("qadjust"));
    QVERIFY(r.ok);
    QCOMPARE(r.lines, QStringList{QStringLiteral("Nessun fax bloccato")});

    // Rows left half-way by a line that stopped: none of them has a step waiting.
    const QList<qint64> stuck = {sentFax(f, "mario", "P"), sentFax(f, "lucia", "L"), sentFax(f, "anna", "T")};
    const qint64 done = sentFax(f, "mario", "S");
    std::unique_ptr<WireClient> userHolder;
    WireClient *mario = login(userHolder, f.port(), "mario");
    QVERIFY(mario);
    QVERIFY(!mario->command(QStringLiteral("qadjust")).ok);
    r = admin->command(QStringLiteral("qadjust"));
    QVERIFY(r.ok);
    // One line per stuck row, in the order they were created, each naming its id; the row already
    // in state S is not listed.
    QCOMPARE(r.lines.size(), 3);
    for (int i = 0; i < stuck.size(); ++i)
        QVERIFY2(r.lines[i].contains(QString::number(stuck[i])), qPrintable(r.lines[i]));
    // Back on the line, which sends them.
    QTRY_COMPARE_WITH_TIMEOUT(f.value(QStringLiteral("select count(*) from qdhistory where qdstat = 'S'")).toInt(), 4,
                              20000);
    QCOMPARE(f.value(QStringLiteral("select qdstat from qdhistory where qdsto = ?"), {done}).toString(),
             QStringLiteral("S"));
}

// Only a known remote with qdcansubmit 'T' is accepted; "parigi" is never inserted into qdremote.
void TestDevserverHandling::forceRemote_data()
{
    QTest::addColumn<QString>("remote");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("accepts submissions") << "milano" << true;
    QTest::newRow("does not accept submissions") << "roma" << false;
    QTest::newRow("unknown") << "parigi" << false;
}

void TestDevserverHandling::forceRemote()
{
    QFETCH(QString, remote);
    QFETCH(bool, accepted);
    ServerFixture f;
    QVERIFY2(f.ready(), qPrintable(f.error()));
    // Two remotes, milano that accepts submissions ('T') and roma that does not ('F').
    for (const auto &[name, can] : {std::pair{"milano", "T"}, std::pair{"roma", "F"}})
        QVERIFY(f.exec(QStringLiteral("insert into qdremote (qdremote, qdaddress, qdport, qdpassin, qdpassout, qdcansubmit) "
                                      "values (?, '10.0.0.2', 6500, 'a', 'b', ?)"),
                       {QString::fromLatin1(name), QString::fromLatin1(can)}));
    const qint64 sto = sentFax(f, "mario", "Q");
    std::unique_ptr<WireClient> holder;
    WireClient *c = login(holder, f.port(), "mario");
    QVERIFY(c);
    // The remote is stored on the fax only when accepted, otherwise qdremote stays empty.
    QCOMPARE(c->command(layoutQQ(QStringLiteral("remforce"), {QString::number(sto), remote})).ok, accepted);
    QCOMPARE(f.value(QStringLiteral("select qdremote from qdhistory where qdsto = ?"), {sto}).toString(),
             accepted ? remote : QString());
}

// A copy makes a new row for lucia. It keeps mario as first owner, is marked not yet seen (F) and
// gets its own image and voice files. A transfer then moves that same row to anna.
void TestDevserverHandling::copyAndTransfer()
{
    ServerFixture f;
    QVERIFY2(f.ready(), qPrintable(f.error()));
    const qint64 sto = sentFax(f, "mario", "S");
    const QString voice = f.dir() + QStringLiteral("/voce.wav");
    QFile v(voice);
    // write() must report all 8 bytes of "RIFFvoce", which are compared after the original is
    // deleted.
    QVERIFY(v.open(QIODevice::WriteOnly) && v.write("RIFFvoce") == 8);
    v.close();
    QVERIFY(f.exec(QStringLiteral("update qdhistory set qdvoicepath = ? where qdsto = ?"), {voice, sto}));
    const QString image = f.value(QStringLiteral("select qdspool from qdhistory where qdsto = ?"), {sto}).toString();
    const QByteArray pages = readFile(image);
    std::unique_ptr<WireClient> holder;
    WireClient *c = login(holder, f.port(), "mario");
    QVERIFY(c);

    // Copy: a row of lucia's, not yet seen, first owner kept, files of its own.
    const qint64 before = counter(*c);
    QVERIFY(c->command(layoutQ(QStringLiteral("copyfax"), {"lucia", "C", QString::number(sto)})).ok);
    QVERIFY(counter(*c) > before);
    QSqlQuery q(f.db());
    QVERIFY(q.exec(QStringLiteral("select qdsto, qdfuser, qdhandled, qdspool, qdvoicepath, qdfaxnum from qdhistory "
                                  "where qduser = 'lucia'")) && q.next());
    // The copy's id is kept to show the transfer moves this row instead of making another.
    const qint64 copy = q.value(0).toLongLong();
    QCOMPARE(q.value(1).toString(), QStringLiteral("mario"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("F"));
    const QString copyImage = q.value(3).toString();
    const QString copyVoice = q.value(4).toString();
    QCOMPARE(q.value(5).toString(), QStringLiteral("0211111111"));
    QVERIFY(copyImage != image && copyVoice != voice);
    // Deleting the original leaves the copy whole.
    QVERIFY(c->command(layoutQ(QStringLiteral("delete"), {QString::number(sto)})).ok);
    // Deleting the original removes its own image file but not the copy's files.
    QVERIFY(!QFile::exists(image));
    QCOMPARE(readFile(copyImage), pages);
    QCOMPARE(readFile(copyVoice), QByteArray("RIFFvoce"));

    // Transfer: lucia's copy goes to anna, and lucia has it no more.
    std::unique_ptr<WireClient> luciaHolder;
    WireClient *lucia = login(luciaHolder, f.port(), "lucia");
    QVERIFY(lucia);
    // Releases the still-open result of the select before the table is written through another
    // statement and q is used again.
    q.finish();
    // The copy is marked as seen first, so the transfer's reset of qdhandled to F can be observed.
    QVERIFY2(f.exec(QStringLiteral("update qdhistory set qdhandled = 'T' where qdsto = ?"), {copy}), qPrintable(f.db().lastError().text()));
    QVERIFY(lucia->command(layoutQ(QStringLiteral("copyfax"), {"anna", "T", QString::number(copy)})).ok);
    QCOMPARE(f.value(QStringLiteral("select count(*) from qdhistory where qduser = 'lucia'")).toInt(), 0);
    QVERIFY(q.exec(QStringLiteral("select qdsto, qdhandled, qdspool from qdhistory where qduser = 'anna'")) && q.next());
    // Same id as lucia's copy: the row changed owner.
    QCOMPARE(q.value(0).toLongLong(), copy);
    QCOMPARE(q.value(1).toString(), QStringLiteral("F"));
    QCOMPARE(readFile(q.value(2).toString()), pages);
    // Exactly one row belongs to anna.
    QVERIFY(!q.next());
}

void TestDevserverHandling::deleteKeepsASharedImage()
{
    // Demo rows share their images: deleting one row leaves the image to the others.
    ServerFixture f;
    QVERIFY2(f.ready(), qPrintable(f.error()));
    const qint64 first = sentFax(f, "mario", "S");
    const QString image = f.value(QStringLiteral("select qdspool from qdhistory where qdsto = ?"), {first}).toString();
    // A received fax that points at the same image file as the first row.
    const qint64 second = f.addFax(QStringLiteral("qdhistory"), {{"qduser", "mario"}, {"qdtype", "R"}, {"qdstat", "R"},
                                                                 {"qdqpag", 1}, {"qdspool", image}});
    std::unique_ptr<WireClient> holder;
    WireClient *c = login(holder, f.port(), "mario");
    QVERIFY(c);
    QVERIFY(c->command(layoutQ(QStringLiteral("delete"), {QString::number(first)})).ok);
    // After the first row is deleted the image is still served through the second; value_or turns
    // a failed download into an empty array, so the comparison fails instead of throwing.
    QCOMPARE(c->download(QStringLiteral("retrieveid %1").arg(second)).value_or(QByteArray()), readFile(image));
    QVERIFY(c->command(layoutQ(QStringLiteral("delete"), {QString::number(second)})).ok);
    // Once the last row using the image is deleted, the file goes as well.
    QVERIFY(!QFile::exists(image));
}

// Each row must be refused: copying to an unknown user, transferring to PROPR, copying to the
// fax's own owner, copying a colleague's fax, a head transferring another department's fax, and a
// consult-only user copying.
void TestDevserverHandling::copyRefusals_data()
{
    QTest::addColumn<QString>("actor");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("mode");
    QTest::newRow("unknown user") << "mario" << "mario" << "nessuno" << "C";
    QTest::newRow("the pseudo-user") << "mario" << "mario" << "PROPR" << "T";
    QTest::newRow("to the owner") << "admin" << "mario" << "mario" << "C";
    QTest::newRow("colleague's fax") << "mario" << "lucia" << "anna" << "C";
    QTest::newRow("transfer of another department's fax") << "capo" << "anna" << "lucia" << "T";
    QTest::newRow("consult only") << "ospite" << "ospite" << "lucia" << "C";
}

void TestDevserverHandling::copyRefusals()
{
    QFETCH(QString, actor);
    QFETCH(QString, owner);
    QFETCH(QString, target);
    QFETCH(QString, mode);
    ServerFixture f;
    QVERIFY2(f.ready(), qPrintable(f.error()));
    const qint64 sto = sentFax(f, owner, "S");
    std::unique_ptr<WireClient> holder;
    WireClient *c = login(holder, f.port(), actor);
    QVERIFY(c);
    const WireReply r = c->command(layoutQ(QStringLiteral("copyfax"), {target, mode, QString::number(sto)}));
    QVERIFY(!r.ok);
    QVERIFY(!r.lines.value(0).isEmpty());
    // Nothing was copied and the fax still belongs to its owner.
    QCOMPARE(f.value(QStringLiteral("select count(*) from qdhistory")).toInt(), 1);
    QCOMPARE(f.value(QStringLiteral("select qduser from qdhistory")).toString(), owner);
}

void TestDevserverHandling::recheckNamesFromThePhonebook()
{
    ServerFixture f;
    QVERIFY2(f.ready(), qPrintable(f.error()));
    // The number is a company contact, a contact of VEN and a personal contact of mario's.
    const char *const contacts[][4] = {{"Acme S.p.A.", "A", "==", "7"},
                                       {"Acme reparto", "G", "VEN", "8"},
                                       {"Acme di Mario", "P", "mario", "9"}};
    // Each contact gets a head row (name, owner type, owner). A book row with the number
    // 0212345678 and the contact's index is added for every contact except index 7.
    for (const auto &c : contacts) {
        QVERIFY(f.exec(QStringLiteral("insert into qdbookhead (qdname, qdtyown, qdowner, qdcompany, qdphone, qduser, qdrule, "
                                      "qdremote) values (?, ?, ?, '', '', '', '', '')"),
                       {QString::fromUtf8(c[0]), QString::fromLatin1(c[1]), QString::fromLatin1(c[2])}));
        if (QByteArray(c[3]) != "7")
            QVERIFY(f.exec(QStringLiteral("insert into qdbookrow (qdindex, qdname, qdtyown, qdowner, qddest, qdbranch, "
                                          "qdnumfax, qdphone, qduser, qdrule, qdout, qdremote) values "
                                          "(?, ?, ?, ?, '', '', '0212345678', '', '', '', 'T', '')"),
                           {QString::fromLatin1(c[3]).toInt(), QString::fromUtf8(c[0]), QString::fromLatin1(c[1]),
                            QString::fromLatin1(c[2])}));
    }
    const qint64 marios = sentFax(f, "mario", "S", "0212345678");
    const qint64 lucias = sentFax(f, "lucia", "S", "0212345678");
    // Anna's fax is written to qdhistorysto, not to qdhistory.
    const qint64 annas = sentFax(f, "anna", "S", "0212345678", QStringLiteral("qdhistorysto"));
    const qint64 unknown = sentFax(f, "mario", "S", "0399999999");
    // Looks for the name in qdhistory first and falls back to qdhistorysto when nothing is found
    // there, which is where anna's row lives.
    const auto ext = [&f](qint64 sto) {
        const QString in = f.value(QStringLiteral("select qdext from qdhistory where qdsto = ?"), {sto}).toString();
        return in.isEmpty() ? f.value(QStringLiteral("select qdext from qdhistorysto where qdsto = ?"), {sto}).toString()
                            : in;
    };
    std::unique_ptr<WireClient> holder, adminHolder;
    WireClient *mario = login(holder, f.port(), "mario");
    WireClient *admin = login(adminHolder, f.port(), "admin");
    QVERIFY(mario && admin);

    // A user renames its own faxes of the number only, under the name it knows.
    QVERIFY(mario->command(layoutQ(QStringLiteral("recheck"), {"0212345678"})).ok);
    QCOMPARE(ext(marios), QStringLiteral("Acme di Mario"));
    QCOMPARE(ext(lucias), QStringLiteral("Acme"));
    QVERIFY(!mario->command(layoutQ(QStringLiteral("recheck"), {"ALL"})).ok);

    // Everything, by an administrator: each owner's name; a number not in the phonebook keeps its.
    QVERIFY(admin->command(layoutQ(QStringLiteral("recheck"), {"ALL"})).ok);
    QCOMPARE(ext(lucias), QStringLiteral("Acme reparto"));
    QCOMPARE(ext(annas), QStringLiteral("Acme S.p.A."));
    QCOMPARE(ext(unknown), QStringLiteral("Acme"));
    QCOMPARE(ext(marios), QStringLiteral("Acme di Mario"));
}

void TestDevserverHandling::printOnServerPrinter()
{
    ServerFixture f;
    QVERIFY2(f.ready(), qPrintable(f.error()));
    // The printer names are stored in qdiscmd; "stampante_sconosciuta" is not among them.
    for (const char *p : {"stampa_ufficio", "laser_magazzino", "lp:ufficio"})
        QVERIFY(f.exec(QStringLiteral("insert into qdiscmd (qdcommand) values (?)"), {QString::fromLatin1(p)}));
    const qint64 sto = sentFax(f, "mario", "S");
    const qint64 lost = sentFax(f, "mario", "S");
    // The second fax loses its image file, so printing it must fail with a message mentioning
    // "immagine".
    QVERIFY(QFile::remove(f.value(QStringLiteral("select qdspool from qdhistory where qdsto = ?"), {lost}).toString()));
    const qint64 colleague = sentFax(f, "lucia", "S");
    std::unique_ptr<WireClient> holder;
    WireClient *c = login(holder, f.port(), "mario");
    QVERIFY(c);
    // Sends qdprint with printer, fax id and option, in that order.
    const auto print = [c](const QString &printer, qint64 id, const QString &option) {
        return c->command(layoutQ(QStringLiteral("qdprint"), {printer, QString::number(id), option}));
    };
    QVERIFY(print("laser_magazzino", sto, "-o").ok);
    const WireReply plain = print("stampa_ufficio", sto, "");
    QVERIFY2(plain.ok, qPrintable(plain.lines.join('|')));
    const WireReply missing = print("stampa_ufficio", lost, "");
    QVERIFY(!missing.ok);
    QVERIFY(missing.lines.value(0).contains(QLatin1String("immagine")));
    QVERIFY(!print("stampante_sconosciuta", sto, "").ok);
    // A colleague's fax cannot be printed even on a known printer.
    QVERIFY(!print("stampa_ufficio", colleague, "").ok);

    QSqlQuery q(f.db());
    // Only the two accepted prints leave a row; sorting by printer puts laser_magazzino before
    // stampa_ufficio to match the expected table.
    QVERIFY(q.exec(QStringLiteral("select qdprinter, qdsto, qdoption, qduser, qdpages, qdwhen from qdsrvprint "
                                  "order by qdprinter")));
    const char *const expected[][2] = {{"laser_magazzino", "-o"}, {"stampa_ufficio", ""}};
    for (const auto &e : expected) {
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString::fromLatin1(e[0]));
        QCOMPARE(q.value(1).toLongLong(), sto);
        QCOMPARE(q.value(2).toString(), QString::fromLatin1(e[1]));
        QCOMPARE(q.value(3).toString(), QStringLiteral("mario"));
        QCOMPARE(q.value(4).toInt(), 1);
        // Each job records the user, the fax's single page and a time starting with today's date
        // in yyyy-MM-dd.
        QVERIFY(q.value(5).toString().startsWith(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    }
    QVERIFY(!q.next());
}

void TestDevserverHandling::voiceDownload()
{
    ServerFixture f;
    QVERIFY2(f.ready(), qPrintable(f.error()));
    const qint64 with = sentFax(f, "mario", "S");
    const qint64 without = sentFax(f, "mario", "S");
    const qint64 colleague = sentFax(f, "lucia", "S");
    const QString voice = f.dir() + QStringLiteral("/v.wav");
    QFile v(voice);
    QVERIFY(v.open(QIODevice::WriteOnly) && v.write("RIFF1234WAVE") == 12);
    v.close();
    // The voice file is attached to mario's first fax and to lucia's fax, not to mario's second.
    QVERIFY(f.exec(QStringLiteral("update qdhistory set qdvoicepath = ? where qdsto in (?, ?)"), {voice, with, colleague}));
    std::unique_ptr<WireClient> holder;
    WireClient *c = login(holder, f.port(), "mario");
    QVERIFY(c);
    QCOMPARE(c->download(QStringLiteral("retrievevoiceid %1").arg(with)).value_or(QByteArray()),
             QByteArray("RIFF1234WAVE"));
    WireReply first;
    // With no voice file, nothing is downloaded and the reply passed back through first reports
    // failure.
    QVERIFY(!c->download(QStringLiteral("retrievevoiceid %1").arg(without), &first).has_value());
    QVERIFY(!first.ok);
    // Lucia's fax has a voice file, so this refusal comes from ownership alone.
    QVERIFY(!c->download(QStringLiteral("retrievevoiceid %1").arg(colleague)).has_value());
    // The connection still answers after the failed downloads.
    QVERIFY(c->command(QStringLiteral("getrev")).ok);
}

// Both maintenance jobs run over three faxes with images, one in qdhistorysto, plus a row sharing
// the first fax's image and an SMS without one. That gives 4 images per run; the checksums must
// match the file bytes, and the recalculated paths must follow each fax's date.
void TestDevserverHandling::maintenanceStreams()
{
    ServerFixture f;
    QVERIFY2(f.ready(), qPrintable(f.error()));
    const QList<qint64> faxes = {sentFax(f, "mario", "S"), sentFax(f, "lucia", "R"),
                                 sentFax(f, "anna", "S", "0211111111", QStringLiteral("qdhistorysto"))};
    // A fourth row shares the first one's image (as demo rows do); an SMS has no image.
    const QString shared = f.value(QStringLiteral("select qdspool from qdhistory where qdsto = ?"), {faxes[0]}).toString();
    // Dated 2023-11-30, so the path recalculation puts it under 2023/11, unlike the others under
    // 2024/03.
    const qint64 sharing = f.addFax(QStringLiteral("qdhistory"), {{"qduser", "mario"}, {"qdtype", "R"}, {"qdstat", "R"},
                                                                  {"qddate", "2023-11-30"}, {"qdspool", shared}});
    f.addFax(QStringLiteral("qdhistory"), {{"qduser", "mario"}, {"qdtype", "S"}, {"qdtysend", "S"}, {"qdstat", "S"}});
    QHash<qint64, QByteArray> content;
    for (qint64 sto : faxes)
        content[sto] = readFile(f.value(QStringLiteral("select qdspool from qdhistory where qdsto = ? union all "
                                                       "select qdspool from qdhistorysto where qdsto = ?"),
                                        {sto, sto}).toString());
    // Same file as the first fax, hence the same expected bytes and checksum.
    content[sharing] = content[faxes[0]];
    std::unique_ptr<WireClient> holder;
    WireClient *admin = login(holder, f.port(), "admin");
    QVERIFY(admin);

    // The checksums: one step per image, read the client's way; a command sent meanwhile is
    // answered after the stream.
    Progress md5 = readProgress(*admin, QStringLiteral("qdmd5recheck"));
    QVERIFY(md5.counted);
    // The stream announces 4 steps, one per image; the SMS is not counted. The reply and advance
    // counts are what readProgress must see for them.
    QCOMPARE(md5.steps, qint64(4));
    QCOMPARE(md5.replies, 5);
    QCOMPARE(md5.advances, 3);
    QVERIFY(md5.last.ok && !md5.last.continues);
    // Each stored checksum must equal the hex MD5 computed here from the bytes read before the
    // run.
    for (auto it = content.cbegin(); it != content.cend(); ++it)
        QCOMPARE(f.value(QStringLiteral("select qdmd5 from qdsrvmd5 where qdsto = ?"), {it.key()}).toString(),
                 QString::fromLatin1(QCryptographicHash::hash(it.value(), QCryptographicHash::Md5).toHex()));

    // Both commands are sent without waiting, so the first reply ("4", the step count) belongs to
    // qdpathrecalc and getrev's "2016" must not appear until the stream has ended.
    admin->sendBlock(QStringLiteral("qdpathrecalc"));
    admin->sendBlock(QStringLiteral("getrev"));
    WireReply r = admin->readReply();
    QCOMPARE(r.lines, QStringList{QStringLiteral("4")});
    int replies = 0;
    while (r.continues) {
        r = admin->readReply();
        QVERIFY(r.complete);
        QVERIFY(r.lines.value(0) != QLatin1String("2016"));
        ++replies;
    }
    // After the count, exactly 5 further replies arrive before getrev is answered.
    QCOMPARE(replies, 5);
    QCOMPARE(admin->readReply().lines, QStringList{QStringLiteral("2016")});

    // Each image in its place by the fax's date, whole; the old names are gone.
    for (auto it = content.cbegin(); it != content.cend(); ++it) {
        const QString path = f.value(QStringLiteral("select qdspool from qdhistory where qdsto = ? union all "
                                                     "select qdspool from qdhistorysto where qdsto = ?"),
                                     {it.key(), it.key()}).toString();
        // The folder follows the fax's date: 2023-11-30 gives 2023/11, the 2024-03-05 of sentFax
        // gives 2024/03; the file is named after the id, e.g. <spool>/fax/2024/03/<id>.tif.
        const QString month = it.key() == sharing ? QStringLiteral("2023/11") : QStringLiteral("2024/03");
        QCOMPARE(path, f.spool() + QStringLiteral("/fax/%1/%2.tif").arg(month).arg(it.key()));
        QCOMPARE(readFile(path), it.value());
    }
    // No img*.tif written by sentFax is left in the fixture directory; the shared image now exists
    // under both rows' new paths, each whole.
    QVERIFY(QDir(f.dir()).entryList({QStringLiteral("img*.tif")}, QDir::Files).isEmpty());
    // Run again: nothing moves, nothing is lost.
    const Progress again = readProgress(*admin, QStringLiteral("qdpathrecalc"));
    QCOMPARE(again.steps, qint64(4));
    QVERIFY(again.last.ok && !again.last.continues);
    for (auto it = content.cbegin(); it != content.cend(); ++it)
        QCOMPARE(readFile(f.value(QStringLiteral("select qdspool from qdhistory where qdsto = ? union all "
                                                 "select qdspool from qdhistorysto where qdsto = ?"),
                                  {it.key(), it.key()}).toString()),
                 it.value());
}

// On an empty database each job is still counted, with 0 steps in a single final reply. A plain
// user is refused without any stream and can go on issuing commands.
void TestDevserverHandling::maintenanceRefusedAndEmpty()
{
    ServerFixture f;
    QVERIFY2(f.ready(), qPrintable(f.error()));
    std::unique_ptr<WireClient> holder, userHolder;
    WireClient *admin = login(holder, f.port(), "admin");
    WireClient *mario = login(userHolder, f.port(), "mario");
    QVERIFY(admin && mario);
    // Each name is copied from the initializer list into command.
    for (const QString command : {QStringLiteral("qdmd5recheck"), QStringLiteral("qdpathrecalc")}) {
        const Progress none = readProgress(*admin, command);
        QVERIFY(none.counted);
        QCOMPARE(none.steps, qint64(0));
        QCOMPARE(none.replies, 1);
        QCOMPARE(none.advances, 0);
        QVERIFY(!none.last.continues);
        const WireReply refused = mario->command(command);
        QVERIFY(!refused.ok && !refused.continues);
        QVERIFY(mario->command(QStringLiteral("getrev")).ok);
    }
}

// QTEST_MAIN supplies main(); the moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestDevserverHandling)
#include "tst_devserver_handling.moc"
