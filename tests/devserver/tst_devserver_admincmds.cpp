// The administrator's commands over real TCP, answered from the routing tables of a real database:
// how an incoming fax would be recognised ("numtestnew"), how a number would be dialled
// ("dialtest", "dialtestnew"), a client's notice in the event log ("qderrorcli"); the simulated line
// dialling by the same properties, received faxes assigned by the same patterns; and the refusal of
// all four for a user who is not an administrator.
#include "devservertest.h"
#include "framing.h"
#include "inbound.h"
#include "serverdb.h"
#include "serverfixture.h"
#include "spool.h"
#include "wireclient.h"

#include <QFile>
#include <QtTest>

#include <sys/stat.h>

using devservertest::readFile;
using qdframing::layoutQ;
using qdframing::layoutQQ;

namespace {

// Lines, dial-out types and properties, rules, patterns and a remote server, as an administrator
// would have entered them.
const char *const RoutingTables[] = {
    "insert into qdgroups (qdgroup, qddesc, qdrule, qdtydial) values ('AMM', 'Amministrazione', '', 'STD'), "
    "('VEN', 'Vendite', 'vendite', 'STD')",
    "update qdusers set qdtydial = 'ECO' where qduser = 'mario'",
    "insert into qdlines (qdname, qddescr, qdline, qdin, qdout) values ('Linea 1', '', 'ttyS0', 'S', 'S'), "
    "('Linea 2', '', 'ttyS1', 'S', 'N'), ('Linea 3', '', 'ttyS2', 'N', 'S')",
    "insert into qdtydial (qdtydial, qddescr) values ('STD', 'Standard'), ('ECO', 'Economica')",
    "insert into qddialout (qdname, qddescr, qdpattern, qdvalue, qdpri, qdflagrem, qdtydial) values "
    "('Esterna', '', '0*', '0,0*', '10', 'F', 'STD'), ('Internazionale', '', '00*', '+*', '20', 'F', 'STD'), "
    "('Via Milano', '', '02*', 'MILANO', '20', 'T', 'ECO'), ('Gsm', '', 'SMS:3*', 'GSM:+39$0', '30', 'F', 'STD')",
    "insert into qdremote (qdremote, qdaddress, qdport, qdpassin, qdpassout) values ('MILANO', '10.0.0.1', 7000, "
    "'a', 'b')",
    "insert into qdtyrule (qdtycode, qdtydesc) values ('MA', 'Assegna agli utenti'), ('IS', 'Esegui comando')",
    "insert into qdrulehead (qdrule, qddesc) values ('qdmx', 'Standard'), ('vendite', 'Vendite')",
    "insert into qdrulerow (qdrule, qdrow, qdeinput, qdesubmit, qdesendok, qdesendko, qdesendrq, qdetransfin, "
    "qdetransfout, qdtype, qdcmdname, qdparam, qdtest) values "
    "('qdmx', 1, 'T', 'F', 'F', 'T', 'F', 'F', 'F', 'MA', '', 'PROPR,admin', ''), "
    "('vendite', 3, 'T', 'F', 'F', 'F', 'F', 'F', 'F', 'IS', 'stampa', '-copie 2', 'ora > 18'), "
    "('vendite', 1, 'F', 'F', 'F', 'F', 'F', 'F', 'T', 'MA', '', 'capo', '')",
    "insert into qdpattern (qdpattern, qdfirstcheck, qdactive, qdpri, qdregmdm, qdregext, qduser, qdrule, qdremote, "
    "qdregrem) values ('Acme', 'S', 'S', '5', '', '0212345678', 'anna', '', '', ''), "
    "('Linea ricezione', 'N', 'S', '1', 'ttyS1', '*', '', 'vendite', 'MILANO', ''), "
    "('Spento', 'S', 'N', '99', '', '*', 'mario', '', '', ''), "
    "('Da Milano', 'N', 'S', '50', '', '*', 'lucia', '', '', 'MILANO')",
};

// Builds the server options every fixture here uses: those of TestServer::testOptions, minus every
// entry "COO" in the module list, with the given line delay. The shared fixture and
// receivedFaxFollowsPatterns keep the default of 3600 * 1000 = 3 600 000; only lineDialsByProperty
// passes 50, and it then waits up to 20 000 ms for its history rows to change.
qdserver::Options options(int lineDelayMs = 3600 * 1000)
{
    qdserver::Options o = TestServer::testOptions();
    o.modules.removeAll(QStringLiteral("COO"));
    o.lineDelayMs = lineDelayMs;
    return o;
}

// Runs the RoutingTables statements in array order on the fixture's database. It stops at the
// first statement that fails and returns false, so no later statement is run. It is called once on
// each fresh fixture.
bool fillRoutingTables(ServerFixture &f)
{
    for (const char *sql : RoutingTables)
        if (!f.exec(QString::fromUtf8(sql)))
            return false;
    return true;
}

} // namespace

// The first four tests and clientNoticeInEventLog share the single server made in initTestCase.
// lineDialsByProperty and receivedFaxFollowsPatterns each start a private ServerFixture with
// freshly filled tables, so their simulated faxes do not reach the shared history or event log.
class TestDevserverAdminCmds : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void incomingTest_data();
    void incomingTest();
    void dialTests_data();
    void dialTests();
    void refusedToOthers_data();
    void refusedToOthers();
    void clientNoticeInEventLog();
    void lineDialsByProperty();
    void receivedFaxFollowsPatterns();

private:
    // Created in initTestCase and destroyed in cleanupTestCase, so the shared server lives for
    // exactly one run of the test object.
    std::unique_ptr<ServerFixture> m_fixture;
};

void TestDevserverAdminCmds::initTestCase()
{
    m_fixture = std::make_unique<ServerFixture>(options());
    // If initTestCase fails, Qt Test runs none of the test functions, so no later test sees a
    // half-built server or empty routing tables.
    QVERIFY2(m_fixture->ready(), qPrintable(m_fixture->error()));
    QVERIFY(fillRoutingTables(*m_fixture));
}

void TestDevserverAdminCmds::cleanupTestCase()
{
    // Destroys the shared fixture at the end of the run rather than when the test object itself is
    // destroyed.
    m_fixture.reset();
}

// The arguments are the caller's number, the line and the remote server. In the first row,
// 0212345678 equals Acme's qdregext, and Acme's qdfirstcheck 'S' is reported as PRE. Rule row 1 of
// qdmx has qdeinput and qdesendko set to 'T', giving "Input, Send KO". Its parameter "PROPR,admin"
// is split into two users.
void TestDevserverAdminCmds::incomingTest_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("expected");   // lines the reply holds, in this order
    QTest::newRow("pre-pattern with its user, the standard rule")
        << QStringList{"0212345678", "Linea 1", ""}
        << QStringList{"Pattern: Acme (PRE, priorità 5)", "Utente: anna (dal pattern)",
                       "Regola: qdmx (regola standard)",
                       "  1. MA - Assegna agli utenti; eventi: Input, Send KO; utenti: PROPR (proprietario del fax), admin"};
    // Linea 2 is device ttyS1, which is the qdregmdm of "Linea ricezione" (qdfirstcheck 'N', hence
    // POST). The rows of rule vendite must come out by qdrow, 1 before 3, although row 3 was
    // inserted first.
    QTest::newRow("post-pattern by device, its rule in row order, forwarded")
        << QStringList{"0499999", "Linea 2", ""}
        << QStringList{"Pattern: Linea ricezione (POST, priorità 1)", "Utente: nessuno (il fax va al destinatario predefinito della linea)",
                       "Regola: vendite (del pattern)", "  1. MA - Assegna agli utenti; eventi: Trasf. OUT; utenti: capo",
                       "  3. IS - Esegui comando; eventi: Input; comando: stampa -copie 2; condizione: ora > 18",
                       "Server remoto: MILANO"};
    // Here the device and remote server are given directly. The expected pattern is "Da Milano"
    // (priority 50, qdregrem MILANO), not "Linea ricezione" (priority 1), although ttyS1 is also
    // its device. Lucia's rule comes from her department VEN, whose qdrule is vendite.
    QTest::newRow("pattern of a remote server; the user's department rule")
        << QStringList{"0499999", "ttyS1", "MILANO"}
        << QStringList{"Pattern: Da Milano (POST, priorità 50)", "Utente: lucia (dal pattern)",
                       "Regola: vendite (del reparto VEN di lucia)"};
    // "Spento" has qdregext '*' and would accept any number, but its qdactive is 'N'.
    QTest::newRow("no pattern; inactive ones never match")
        << QStringList{"0499999", "Linea 1", ""}
        << QStringList{"Nessun pattern attivo corrisponde: il fax segue la rubrica e la regola standard",
                       "Utente: nessuno (il fax va al destinatario predefinito della linea)",
                       "Regola: qdmx (regola standard)"};
}

void TestDevserverAdminCmds::incomingTest()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expected);
    WireClient c;
    QVERIFY(c.connectTo(m_fixture->port()) && c.login(QStringLiteral("admin"), QStringLiteral("admin")));
    const WireReply r = c.command(layoutQ(QStringLiteral("numtestnew"), arguments));
    QVERIFY2(r.ok, qPrintable(r.lines.join(QLatin1Char('|'))));
    qsizetype at = 0;
    // Checks that the expected lines appear in this order, though not necessarily next to each
    // other. Each search starts one past the previous match: a line found at index 2 makes the
    // next search start at index 3.
    for (const QString &line : expected) {
        const qsizetype found = r.lines.indexOf(line, at);
        QVERIFY2(found >= 0, qPrintable(line + QStringLiteral("\n in \n") + r.lines.join(QLatin1Char('\n'))));
        at = found + 1;
    }
    // The matching rules are part of the answer.
    QVERIFY(r.lines.join(QLatin1Char(' ')).contains(QStringLiteral("* = qualsiasi sequenza")));
    // numtestnew needs three values; the same call with only number and line must be refused.
    QVERIFY(!c.command(layoutQ(QStringLiteral("numtestnew"), {"0212345678", "Linea 1"})).ok);
}

void TestDevserverAdminCmds::dialTests_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("expected");
    // "(02) 1234-5678" reduces to 0212345678. For admin's STD type this matches Esterna's 0* but
    // not Internazionale's 00*. The '*' captures 212345678, and the value "0,0*" then gives
    // "0,0212345678". The outgoing lines are those with qdout 'S'.
    QTest::newRow("dialtest: the session user's department type")
        << layoutQ(QStringLiteral("dialtest"), {"(02) 1234-5678", "FAX"}) << true
        << QStringList{"Tipo dial-out: STD (del reparto AMM di admin)", "Proprietà: Esterna (priorità 10)", "Pattern: 0*",
                       "Numero composto: 0,0212345678", "Linee in uscita: Linea 1 (ttyS0), Linea 3 (ttyS2)"};
    // Mario's own qdtydial ECO overrides his department's type. Via Milano has qdflagrem 'T', so
    // its value MILANO is reported as the remote server.
    QTest::newRow("by user: his own type sends through a remote server")
        << layoutQ(QStringLiteral("dialtestnew"), {"U", "mario", "02 1234 5678", "FAX"}) << true
        << QStringList{"Tipo dial-out: ECO (dell'utente mario)", "Proprietà: Via Milano (priorità 20)",
                       "Server remoto: MILANO"};
    // "SMS:3*" is shown as "3*". "$0" in "GSM:+39$0" stands for the whole number: 3351234567 gives
    // +393351234567, and the "GSM:" prefix is reported as the transport.
    QTest::newRow("by type: SMS with its transport")
        << layoutQ(QStringLiteral("dialtestnew"), {"D", "STD", "335 123 4567", "SMS"}) << true
        << QStringList{"Proprietà: Gsm (priorità 30)", "Pattern: 3*", "Numero composto: +393351234567", "Transport: GSM"};
    // 004122 matches both 0* (priority 10) and 00* (priority 20). The larger number wins, and "+*"
    // turns the captured 4122 into +4122.
    QTest::newRow("by type: higher priority wins")
        << layoutQ(QStringLiteral("dialtestnew"), {"D", "STD", "0041 22", "FAX"}) << true
        << QStringList{"Proprietà: Internazionale (priorità 20)", "Numero composto: +4122"};
    // ECO's only property is 02*, so 06 123 matches nothing and is dialled with its blanks kept.
    QTest::newRow("no property: as typed")
        << layoutQ(QStringLiteral("dialtestnew"), {"D", "ECO", "06 123", "FAX"}) << true
        << QStringList{"Nessuna proprietà corrisponde: il numero viene composto così com'è", "Numero composto: 06 123"};
    QTest::newRow("unknown user") << layoutQ(QStringLiteral("dialtestnew"), {"U", "nessuno", "06", "FAX"}) << false
                                  << QStringList{"utente sconosciuto: nessuno"};
    QTest::newRow("unknown type") << layoutQ(QStringLiteral("dialtestnew"), {"D", "XX", "06", "FAX"}) << false
                                  << QStringList{"tipo dial-out sconosciuto: XX"};
    QTest::newRow("bad subject kind") << layoutQ(QStringLiteral("dialtestnew"), {"X", "STD", "06", "FAX"}) << false
                                      << QStringList{"tipo di test non valido (U o D): X"};
    QTest::newRow("bad medium") << layoutQ(QStringLiteral("dialtest"), {"06", "MAIL"}) << false
                                << QStringList{"mezzo non valido (FAX o SMS): MAIL"};
    // A number made only of a blank counts as missing.
    QTest::newRow("no number") << layoutQ(QStringLiteral("dialtest"), {" ", "FAX"}) << false
                               << QStringList{"numero mancante o troppo lungo"};
    QTest::newRow("argument count") << layoutQ(QStringLiteral("dialtestnew"), {"D", "STD", "06"}) << false
                                    << QStringList{"argomenti non validi: attesi 4 valori tra virgolette"};
}

// Unlike incomingTest, the expected lines only need to be present, in any order. The success flag
// must match exactly, so failure rows also prove the reply is an error.
void TestDevserverAdminCmds::dialTests()
{
    QFETCH(QString, command);
    QFETCH(bool, ok);
    QFETCH(QStringList, expected);
    WireClient c;
    QVERIFY(c.connectTo(m_fixture->port()) && c.login(QStringLiteral("admin"), QStringLiteral("admin")));
    const WireReply r = c.command(command);
    QCOMPARE(r.ok, ok);
    for (const QString &line : expected)
        QVERIFY2(r.lines.contains(line), qPrintable(line + QStringLiteral("\n in \n") + r.lines.join(QLatin1Char('\n'))));
}

// Two users times four commands gives eight rows, named by the user and the command word before
// the first blank, for example "capo numtestnew".
void TestDevserverAdminCmds::refusedToOthers_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("command");
    const QStringList commands{layoutQ(QStringLiteral("numtestnew"), {"0212345678", "Linea 1", ""}),
                               layoutQ(QStringLiteral("dialtest"), {"0212345678", "FAX"}),
                               layoutQ(QStringLiteral("dialtestnew"), {"U", "mario", "0212345678", "FAX"}),
                               layoutQQ(QStringLiteral("qderrorcli"), {"2", "tydocu", "type:ORDINI ggSTO:30"})};
    for (const char *user : {"capo", "mario"})
        for (const QString &command : commands)
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(user), command.section(' ', 0, 0))))
                << QString::fromLatin1(user) << command;
}

void TestDevserverAdminCmds::refusedToOthers()
{
    QFETCH(QString, user);
    QFETCH(QString, command);
    // The event log is read before the refused command and again after it. The two reads must be
    // byte for byte equal, so a refused qderrorcli writes nothing.
    const QByteArray logBefore = readFile(m_fixture->spool() + QStringLiteral("/log/events.log"));
    WireClient c;
    // Each test user's password is the same as the user name.
    QVERIFY(c.connectTo(m_fixture->port()) && c.login(user, user));
    const WireReply r = c.command(command);
    QVERIFY(!r.ok);
    QCOMPARE(r.lines, QStringList{QStringLiteral("operazione riservata agli amministratori")});
    QCOMPARE(readFile(m_fixture->spool() + QStringLiteral("/log/events.log")), logBefore);
}

void TestDevserverAdminCmds::clientNoticeInEventLog()
{
    const QString log = m_fixture->spool() + QStringLiteral("/log/events.log");
    // The server's start is in the log already.
    QVERIFY(readFile(log).contains(" - 0 server avviato QDMX-TEST sulla porta "));
    WireClient c;
    QVERIFY(c.connectTo(m_fixture->port()) && c.login(QStringLiteral("admin"), QStringLiteral("admin")));
    QVERIFY(c.command(layoutQQ(QStringLiteral("qderrorcli"), {"2", "tydocu", "type:FATTURE ggSTO:30"})).ok);
    // A notice that tries to look like more than one entry: the source loses its blanks, the text
    // is cut, the doubled quotes arrive as one.
    const QString hostile = QStringLiteral("type:\"X\" ggSTO:1 ") + QString(60, QLatin1Char('z'));
    QVERIFY(c.command(layoutQQ(QStringLiteral("qderrorcli"), {"3", "ty time", hostile})).ok);
    // A level that is not a number, and a call with only two values, must both be refused. Since
    // refused notices leave the log untouched, the last two log lines are the two accepted
    // notices.
    QVERIFY(!c.command(layoutQQ(QStringLiteral("qderrorcli"), {"due", "tydocu", "x"})).ok);
    QVERIFY(!c.command(layoutQQ(QStringLiteral("qderrorcli"), {"2", "tydocu"})).ok);

    const QList<QByteArray> lines = readFile(log).trimmed().split('\n');
    QVERIFY(lines.size() >= 3);
    // Every entry must start with a date and time in the form 2024-01-31T12:00:00 followed by a
    // blank.
    const QRegularExpression entry(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d "));
    QVERIFY(entry.match(QString::fromUtf8(lines[lines.size() - 2])).hasMatch());
    QVERIFY(lines[lines.size() - 2].endsWith(" admin 2 tydocu type:FATTURE ggSTO:30"));
    const QString last = QString::fromUtf8(lines.last());
    // The source "ty time" must arrive as "tytime". The doubled quotes written by layoutQQ arrive
    // as single quotes around X, and the z run is kept at least in part.
    QVERIFY2(last.contains(QStringLiteral(" admin 3 tytime type:\"X\" ggSTO:1 zzz")), qPrintable(last));
    QVERIFY(last.size() < 600);
    struct stat st {};
    QVERIFY(::stat(QFile::encodeName(log).constData(), &st) == 0);
    // Masking with 0777 drops the file type bits; 0600 means only the owner may read and write the
    // log.
    QCOMPARE(int(st.st_mode & 0777), 0600);
}

void TestDevserverAdminCmds::lineDialsByProperty()
{
    ServerFixture f(options(50));
    QVERIFY2(f.ready(), qPrintable(f.error()));
    QVERIFY(fillRoutingTables(f));
    const QString document = f.dir() + QStringLiteral("/one.tif");
    QVERIFY(writeTestTiff(document, 1));
    // Submits one fax with one dest per number, the chosen line and the TIFF document. Only the
    // result of sfstart is returned; the earlier replies are not checked.
    const auto submit = [&](const QString &user, const QStringList &numbers, const QString &line) {
        WireClient c;
        if (!c.connectTo(f.port()) || !c.login(user, user))
            return false;
        c.command(layoutQ(QStringLiteral("object"), {QString()}));
        for (const QString &n : numbers)
            c.command(layoutQ(QStringLiteral("dest"), {n, "", "", "", "0"}));
        c.command(layoutQ(QStringLiteral("line"), {line}));
        c.store(readFile(document));
        c.command(layoutQ(QStringLiteral("faxfile"), {QStringLiteral("TIFF")}));
        return c.command(QStringLiteral("sfstart")).ok;
    };
    // lucia (department type STD) asks for a line that only receives; mario (type ECO) sends
    // through the remote server.
    QVERIFY(submit(QStringLiteral("lucia"), {"051 234 5699", "0511111111"}, QStringLiteral("Linea 2")));
    QVERIFY(submit(QStringLiteral("mario"), {"02 1234 5678"}, QStringLiteral("Linea 3")));
    // An SMS by the GSM property (the number with the country code), on a number that fails.
    WireClient sms;
    QVERIFY(sms.connectTo(f.port()) && sms.login(QStringLiteral("lucia"), QStringLiteral("lucia")));
    QVERIFY(sms.command(layoutQ(QStringLiteral("dest"), {"335 12345 99", "", "", "", "0"})).ok);
    QVERIFY(sms.command(layoutQ(QStringLiteral("comment"), {QStringLiteral("Ciao")})).ok);
    QVERIFY(sms.command(QStringLiteral("smsstart")).ok);
    // The column name is pasted into the SQL text, while the number is bound as a parameter. Rows
    // are looked up by the number exactly as it was typed, so each number here must be used only
    // once.
    const auto row = [&f](const char *number, const char *column) {
        return f.value(QStringLiteral("select %1 from qdhistory where qdfaxnum = ?").arg(QLatin1String(column)),
                       {QString::fromLatin1(number)})
            .toString();
    };
    QTRY_COMPARE_WITH_TIMEOUT(row("051 234 5699", "qdstat"), QStringLiteral("F"), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(row("0511111111", "qdstat"), QStringLiteral("S"), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(row("02 1234 5678", "qdstat"), QStringLiteral("S"), 20000);
    // The number as typed stays; the failed fax tells the number dialled; the first line that sends.
    QCOMPARE(row("051 234 5699", "qdqstat"), QStringLiteral("Nessuna risposta dal numero chiamato: 0,0512345699"));
    QCOMPARE(row("051 234 5699", "qdline"), QStringLiteral("Linea 1"));
    QCOMPARE(row("0511111111", "qdline"), QStringLiteral("Linea 1"));
    QCOMPARE(row("0511111111", "qdremote"), QString());
    QTRY_COMPARE_WITH_TIMEOUT(row("335 12345 99", "qdstat"), QStringLiteral("F"), 20000);
    // The SMS is dialled as +39 followed by the whole number, and no line is recorded for it.
    QCOMPARE(row("335 12345 99", "qdqstat"), QStringLiteral("Nessuna risposta dal numero chiamato: +393351234599"));
    QCOMPARE(row("335 12345 99", "qdline"), QString());
    // The remote server's fax records it and keeps its line.
    QCOMPARE(row("02 1234 5678", "qdremote"), QStringLiteral("MILANO"));
    // Mario's ECO type sends 02 numbers through MILANO. The history keeps both the remote server
    // and the line he asked for.
    QCOMPARE(row("02 1234 5678", "qdline"), QStringLiteral("Linea 3"));
}

void TestDevserverAdminCmds::receivedFaxFollowsPatterns()
{
    ServerFixture f(options());
    QVERIFY2(f.ready(), qPrintable(f.error()));
    QVERIFY(fillRoutingTables(f));
    // Every made-up sender's number begins with 0; the pattern takes them on the first line that
    // receives ("Linea 1").
    QVERIFY(f.exec(QStringLiteral("insert into qdpattern (qdpattern, qdfirstcheck, qdactive, qdpri, qdregmdm, qdregext, "
                                  "qduser, qdrule, qdremote, qdregrem) values "
                                  "('Ingresso', 'S', 'S', '100', 'Linea ?', '0*', 'capo', '', 'MILANO', '')")));
    qdserver::Database db;
    QString error;
    // The test opens a database connection of its own on the fixture's target to inject a received
    // fax as lucia. The stored id comes back in sto, and the connection is closed before the
    // fixture queries the history.
    QVERIFY2(db.open(f.target(), false, &error), qPrintable(error));
    qdserver::Spool spool(f.spool());
    qint64 sto = 0;
    QVERIFY2(qdserver::injectInbound(db, spool, QStringLiteral("lucia"), &sto, &error), qPrintable(error));
    db.close();
    const QString number = f.value(QStringLiteral("select qdfaxnum from qdhistory where qdsto = ?"), {sto}).toString();
    QCOMPARE(f.value(QStringLiteral("select qduser from qdhistory where qdsto = ?"), {sto}).toString(), QStringLiteral("capo"));
    QCOMPARE(f.value(QStringLiteral("select qdremote from qdhistory where qdsto = ?"), {sto}).toString(), QStringLiteral("MILANO"));
    QCOMPARE(f.value(QStringLiteral("select qdline from qdhistory where qdsto = ?"), {sto}).toString(), QStringLiteral("Linea 1"));

    // The test says the same of that fax.
    WireClient c;
    QVERIFY(c.connectTo(f.port()) && c.login(QStringLiteral("admin"), QStringLiteral("admin")));
    // The number recorded for the injected fax, tested on Linea 1, must be answered with the same
    // pattern, user and remote server that the received fax was given.
    const WireReply r = c.command(layoutQ(QStringLiteral("numtestnew"), {number, "Linea 1", ""}));
    QVERIFY(r.ok);
    QVERIFY(r.lines.contains(QStringLiteral("Pattern: Ingresso (PRE, priorità 100)")));
    QVERIFY(r.lines.contains(QStringLiteral("Utente: capo (dal pattern)")));
    QVERIFY(r.lines.contains(QStringLiteral("Server remoto: MILANO")));
}

QTEST_MAIN(TestDevserverAdminCmds)
#include "tst_devserver_admincmds.moc"
