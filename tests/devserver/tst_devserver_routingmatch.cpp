// The matching of the routing tables as data: wildcards, which incoming-fax pattern recognises a
// fax, how a number is dialled by the dial-out properties, and what an event log line looks like.
#include "dialplan.h"
#include "eventlog.h"
#include "incomingpattern.h"
#include "wildcard.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace qdserver;

// Data-driven tests: each *_data method fills a table, and the slot of the same name runs once per
// row through QFETCH. eventLogFileIsPrivateAndBounded runs once, on a real file.
class TestDevserverRoutingMatch : public QObject {
    Q_OBJECT

private slots:
    void wildcards_data();
    void wildcards();
    void incomingPatterns_data();
    void incomingPatterns();
    void dialPlans_data();
    void dialPlans();
    void eventLogLines_data();
    void eventLogLines();
    void eventLogFileIsPrivateAndBounded();
};

// Each row gives the pattern, the text, whether they match and the captures. There is one capture
// per wildcard, in pattern order, each the text that wildcard took.
void TestDevserverRoutingMatch::wildcards_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matches");
    QTest::addColumn<QStringList>("captures");
    QTest::newRow("exact") << "0212345678" << "0212345678" << true << QStringList{};
    QTest::newRow("whole string only") << "02123" << "0212345678" << false << QStringList{};
    // "02*" on "0212345678": the star takes everything after "02", so the one capture is
    // "12345678".
    QTest::newRow("prefix star") << "02*" << "0212345678" << true << QStringList{"12345678"};
    QTest::newRow("star matches nothing") << "02*" << "02" << true << QStringList{""};
    QTest::newRow("lone star matches empty") << "*" << "" << true << QStringList{""};
    // An empty pattern has no wildcard, so it matches only the empty text and yields no captures.
    QTest::newRow("empty pattern, empty text") << "" << "" << true << QStringList{};
    QTest::newRow("empty pattern, some text") << "" << "1" << false << QStringList{};
    // A question mark is a wildcard too and gets its own capture: "0?1" on "021" captures "2".
    QTest::newRow("question marks count") << "0?1" << "021" << true << QStringList{"2"};
    QTest::newRow("question mark needs a character") << "02?" << "02" << false << QStringList{};
    QTest::newRow("case does not matter") << "acme*" << "ACME Spa" << true << QStringList{" Spa"};
    // Case is ignored, accented letters included, and the capture keeps the text's own case: "
    // SRL".
    QTest::newRow("accented letters fold") << "l'òrafo*" << "L'ÒRAFO SRL" << true << QStringList{" SRL"};
    // The star must give back characters: on "787878" it ends up with "7878", so that the last two
    // characters meet the literal "78".
    QTest::newRow("star backtracks") << "*78" << "787878" << true << QStringList{"7878"};
    // With two stars the first takes as little as it can. "*5*" on "15253" splits at the first 5,
    // giving "1" and "253", not "152" and "3".
    QTest::newRow("shortest first star") << "*5*" << "15253" << true << QStringList{"1", "253"};
    QTest::newRow("two stars") << "*9*9" << "1929" << true << QStringList{"1", "2"};
    QTest::newRow("suffix missing") << "*99" << "0212345698" << false << QStringList{};
    // Thirty "*a" pairs against 200 a's and a final b can never match, since the pattern ends in
    // a. A matcher that retried every split of the stars would not finish, so this row bounds the
    // work.
    QTest::newRow("many stars stay fast") << QString("*a").repeated(30) << QString(200, QLatin1Char('a')) + "b" << false
                                          << QStringList{};
}

void TestDevserverRoutingMatch::wildcards()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(bool, matches);
    QFETCH(QStringList, captures);
    // got starts non-empty, so a match that appended to the list instead of replacing it fails the
    // comparison. On a mismatch the captures are not checked at all.
    QStringList got{"stale"};
    QCOMPARE(wildcardMatch(pattern, text, &got), matches);
    if (matches)
        QCOMPARE(got, captures);
}

namespace {

// Builds an IncomingPattern from C strings. By default it names no modem and no remote and is
// active.
IncomingPattern pattern(const char *name, bool pre, const char *priority, const char *ident, const char *modem = "",
                        const char *remote = "", bool active = true)
{
    IncomingPattern p;
    p.name = QString::fromUtf8(name);
    p.pre = pre;
    p.active = active;
    p.priority = QString::fromUtf8(priority);
    p.identification = QString::fromUtf8(ident);
    p.modem = QString::fromUtf8(modem);
    p.remoteFrom = QString::fromUtf8(remote);
    return p;
}

} // namespace

// Each row lists the patterns, the incoming identification, the line as its name then its device,
// and the remote the fax came from (empty for a modem fax). It also gives the name recognise must
// return.
void TestDevserverRoutingMatch::incomingPatterns_data()
{
    QTest::addColumn<QList<IncomingPattern>>("patterns");
    QTest::addColumn<QString>("identification");
    QTest::addColumn<QStringList>("line");
    QTest::addColumn<QString>("remote");
    QTest::addColumn<QString>("winner");   // empty: none
    const QStringList line1{"Linea 1", "ttyS0"};
    // Pre patterns are tried before post ones, so "pre" wins with priority 1 against 100.
    QTest::newRow("pre before post, whatever the priority")
        << QList{pattern("post", false, "100", "02*"), pattern("pre", true, "1", "02*")} << "0212" << line1 << ""
        << "pre";
    // Priorities compare as numbers, highest first: 10 beats 9, although as text "9" would sort
    // after "10".
    QTest::newRow("priority is a number, not text")
        << QList{pattern("nine", true, "9", "*"), pattern("ten", true, "10", "*")} << "x" << line1 << "" << "ten";
    // "alta" reads as 0, which is above -1, so "word" wins.
    QTest::newRow("a priority that is not a number counts as 0")
        << QList{pattern("word", true, "alta", "*"), pattern("minus", true, "-1", "*")} << "x" << line1 << ""
        << "word";
    // " 5" and "5" are the same number, so the tie goes to the lower name, "a".
    QTest::newRow("equal priorities: by name")
        << QList{pattern("b", true, "5", "*"), pattern("a", true, " 5", "*")} << "x" << line1 << "" << "a";
    // The inactive pattern would win on both pre and priority 99, yet "on" is chosen.
    QTest::newRow("inactive patterns are skipped")
        << QList{pattern("off", true, "99", "*", "", "", false), pattern("on", false, "0", "*")} << "x" << line1 << ""
        << "on";
    QTest::newRow("identification must match")
        << QList{pattern("acme", true, "5", "0212345678")} << "0498765432" << line1 << "" << "";
    // The identification is compared after the blanks at both of its ends are dropped.
    QTest::newRow("identification without its padding")
        << QList{pattern("acme", true, "5", "0212345678")} << "  0212345678  " << line1 << "" << "acme";
    // The modem field may name the device, compared without case: "TTYS0" fits ttyS0 even as a
    // post pattern, while "ttyS1" does not.
    QTest::newRow("modem by device")
        << QList{pattern("s1", true, "5", "*", "ttyS1"), pattern("s0", false, "5", "*", "TTYS0")} << "x" << line1 << ""
        << "s0";
    // The modem field may also name the line, with wildcards: "Linea ?" fits "Linea 1".
    QTest::newRow("modem by line name with a wildcard")
        << QList{pattern("l", true, "5", "*", "Linea ?")} << "x" << line1 << "" << "l";
    QTest::newRow("empty modem: any line") << QList{pattern("any", true, "5", "*")} << "x" << QStringList{""} << ""
                                          << "any";
    // A pattern with a remote takes only faxes from that remote. "milano" loses to the lower
    // "rest" when the fax comes from ROMA.
    QTest::newRow("remote must be equal")
        << QList{pattern("milano", true, "9", "*", "", "MILANO"), pattern("rest", false, "1", "*")} << "x" << line1
        << "ROMA" << "rest";
    QTest::newRow("remote matched")
        << QList{pattern("milano", true, "9", "*", "", "MILANO")} << "x" << line1 << "MILANO" << "milano";
    // With no remote, as for a modem fax, the remote pattern does not apply and nothing is
    // recognised.
    QTest::newRow("remote pattern does not take modem faxes")
        << QList{pattern("milano", true, "9", "*", "", "MILANO")} << "x" << line1 << "" << "";
}

void TestDevserverRoutingMatch::incomingPatterns()
{
    QFETCH(QList<IncomingPattern>, patterns);
    QFETCH(QString, identification);
    QFETCH(QStringList, line);
    QFETCH(QString, remote);
    QFETCH(QString, winner);
    // recognise gives a pointer into patterns, or null when none fits; null is compared as the
    // empty name.
    const IncomingPattern *p = recognise(patterns, identification, line, remote);
    QCOMPARE(p ? p->name : QString(), winner);
}

namespace {

// Builds a DialProperty from name, pattern, value and priority. The type defaults to "STD" and the
// remote flag to false.
DialProperty dialProperty(const char *name, const char *pattern, const char *value, const char *priority,
                      const char *type = "STD", bool remote = false)
{
    return {QString::fromUtf8(name), QString::fromUtf8(pattern), QString::fromUtf8(value),
            QString::fromUtf8(priority), remote, QString::fromUtf8(type)};
}

} // namespace

// Each row gives the properties, the type, the number and whether it is an SMS. It then gives the
// property expected to apply, the number dialled, the transport and the remote server.
void TestDevserverRoutingMatch::dialPlans_data()
{
    QTest::addColumn<QList<DialProperty>>("properties");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("sms");
    QTest::addColumn<QString>("property");   // empty: none applies
    QTest::addColumn<QString>("dialled");
    QTest::addColumn<QString>("transport");
    QTest::addColumn<QString>("remote");
    // In a value, a star stands for what the pattern's star took, $0 for the whole number and $n
    // for the n-th wildcard. For a remote property the value names the server and the number
    // passes on unchanged.
    const QList<DialProperty> standard{dialProperty("Esterna", "0*", "0,0*", "10"),
                                       dialProperty("Internazionale", "00*", "+*", "20"),
                                       dialProperty("Interni", "2??", "$0", "5"),
                                       dialProperty("Gsm", "SMS:3*", "GSM:+393*", "30"),
                                       dialProperty("Sms altri", "xSMS:*", "$0", "1"),
                                       dialProperty("Milano", "02*", "MILANO", "15", "STD", true),
                                       dialProperty("Economica", "0*", "1055,0*", "10", "ECO"),
                                       dialProperty("Senza tipo", "*", "9$0", "1", "")};
    // "0041 22 123" becomes "004122123". Both "0*" (10) and "00*" (20) match, the higher wins, and
    // "+*" puts the star's "4122123" after the plus.
    QTest::newRow("highest priority first") << standard << "STD" << "0041 22 123" << false << "Internazionale"
                                            << "+4122123" << "" << "";
    // Blanks, brackets, dashes and dots are dropped before matching. "0512345678" matches "0*",
    // and "0,0*" gives "0,0" plus "512345678".
    QTest::newRow("blanks and punctuation ignored")
        << standard << "STD" << "(051) 234-56.78" << false << "Esterna" << "0,0512345678" << "" << "";
    // Milano (15) outranks Esterna (10). Being remote, its value becomes the remote server and the
    // number goes on as typed, blanks included.
    QTest::newRow("remote server sends it") << standard << "STD" << "02 1234 5678" << false << "Milano"
                                            << "02 1234 5678" << "" << "MILANO";
    QTest::newRow("whole number placeholder") << standard << "STD" << "212" << false << "Interni" << "212" << ""
                                              << "";
    // Nothing of type STD matches "33512", because the SMS properties and those of other types do
    // not count. The number is dialled as typed, blanks kept.
    QTest::newRow("no property: dialled as typed") << standard << "STD" << "3 35 12" << false << "" << "3 35 12"
                                                   << "" << "";
    QTest::newRow("another type, other properties") << standard << "ECO" << "0212345678" << false << "Economica"
                                                    << "1055,0212345678" << "" << "";
    // An empty type chooses only the properties whose type is empty: "9$0" puts 9 before the whole
    // number.
    QTest::newRow("empty type: the properties without type")
        << standard << "" << "123" << false << "Senza tipo" << "9123" << "" << "";
    // For an SMS only patterns with the SMS: mark apply, matched on what follows the mark. The
    // value "GSM:+393*" splits into the transport GSM and "+393" plus the star's "351234567".
    QTest::newRow("SMS: pattern after the mark, transport")
        << standard << "STD" << "335 1234567" << true << "Gsm" << "+393351234567" << "GSM" << "";
    // "xSMS:*" still counts as an SMS pattern. Its value has no transport, so the transport stays
    // empty.
    QTest::newRow("SMS mark anywhere in the pattern")
        << standard << "STD" << "0612345" << true << "Sms altri" << "0612345" << "" << "";
    QTest::newRow("SMS properties never dial faxes") << QList{dialProperty("Gsm", "SMS:*", "GSM:*", "9")} << "STD"
                                                     << "3351234567" << false << "" << "3351234567" << "" << "";
    QTest::newRow("fax properties never dial SMS") << QList{dialProperty("Tutti", "*", "0*", "9")} << "STD"
                                                   << "3351234567" << true << "" << "3351234567" << "" << "";
    QTest::newRow("SMS value without transport")
        << QList{dialProperty("Nudo", "SMS:*", "99*", "1")} << "STD" << "3351234567" << true << "Nudo" << "993351234567"
        << "" << "";
    // "5.0" and "5" tie as numbers, so the name decides, and A's "1*" gives "155".
    QTest::newRow("equal priority: by name")
        << QList{dialProperty("B", "*", "2*", "5"), dialProperty("A", "*", "1*", "5.0")} << "STD" << "55" << false << "A"
        << "155" << "" << "";
    // "0?*" on "0123": ? takes "1" and * takes "23". In the value, $* is a literal star and $$ a
    // literal dollar, while $2 is "23" and $1 is "1", giving "*31#$23-1".
    QTest::newRow("literal star and dollar, later wildcards")
        << QList{dialProperty("Codice", "0?*", "$*31#$$$2-$1", "5")} << "STD" << "0123" << false << "Codice"
        << "*31#$23-1" << "" << "";
    // An empty value dials the number itself, cleaned of blanks.
    QTest::newRow("empty value dials the number") << QList{dialProperty("Vuoto", "0*", "", "5")} << "STD" << "02 12"
                                                  << false << "Vuoto" << "0212" << "" << "";
}

void TestDevserverRoutingMatch::dialPlans()
{
    QFETCH(QList<DialProperty>, properties);
    QFETCH(QString, type);
    QFETCH(QString, number);
    QFETCH(bool, sms);
    QFETCH(QString, property);
    QFETCH(QString, dialled);
    QFETCH(QString, transport);
    QFETCH(QString, remote);
    // planDial returns the chosen property as a pointer, null when none applies, together with the
    // dialled number, the transport and the remote.
    const DialPlan plan = planDial(properties, type, number, sms ? Medium::Sms : Medium::Fax);
    QCOMPARE(plan.property ? plan.property->name : QString(), property);
    QCOMPARE(plan.dialled, dialled);
    QCOMPARE(plan.transport, transport);
    QCOMPARE(plan.remote, remote);
}

// The expected line is what follows the time stamp: user, level number, source and text. Each
// field is cleaned so that one entry stays one line.
void TestDevserverRoutingMatch::eventLogLines_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");   // after the time
    QTest::newRow("plain") << "admin" << "tydocu" << "type:ORDINI ggSTO:30" << "admin 2 tydocu type:ORDINI ggSTO:30";
    // A newline in the text becomes a blank, so text cannot begin an entry of its own.
    QTest::newRow("forged second entry") << "admin" << "tydocu" << "ok\n2026-01-01T00:00:00 root 9 x forged"
                                         << "admin 2 tydocu ok 2026-01-01T00:00:00 root 9 x forged";
    // Escape and bell characters are dropped, and a carriage return becomes a blank.
    QTest::newRow("terminal escapes and carriage return")
        << "admin" << "ty\x1b[2Jdocu" << "a\rb\x1b]0;t\x07" << "admin 2 ty[2Jdocu a b ]0;t";
    // Blanks inside the source are removed so it stays one word. An empty user or text shows as
    // "-".
    QTest::newRow("blanks in the words, empty fields")
        << "" << "due parole" << "" << "- 2 dueparole -";
    // U+2028 and U+202E become blanks as well.
    QTest::newRow("unicode line separators") << "admin" << "x" << QString::fromUtf8("a\u2028b\u202Ec")
                                             << "admin 2 x a b c";
}

void TestDevserverRoutingMatch::eventLogLines()
{
    QFETCH(QString, user);
    QFETCH(QString, source);
    QFETCH(QString, text);
    QFETCH(QString, line);
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
    // The time is written in ISO form with seconds, followed by a blank and the cleaned fields.
    QCOMPARE(EventLog::entryLine(when, user, 2, source, text), QStringLiteral("2026-03-04T05:06:07 ") + line);
    // Long fields are bounded: the whole line stays short.
    const QString longLine = EventLog::entryLine(when, QString(5000, 'u'), 2, QString(5000, 's'), QString(100000, 't'));
    // Fields of 5000, 5000 and 100000 characters still give a line under 700, so each field is cut
    // short.
    QVERIFY(longLine.size() < 700);
}

void TestDevserverRoutingMatch::eventLogFileIsPrivateAndBounded()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("events.log"));
    // 1000 bytes is the limit, and 30 entries of about 60 characters pass it several times. A full
    // file is moved aside to ".1".
    EventLog log(path, 1000);
    for (int i = 0; i < 30; ++i)
        QVERIFY(log.write(QStringLiteral("admin"), 2, QStringLiteral("test"), QStringLiteral("voce %1 ").arg(i) + QString(50, 'x')));
    struct stat st {};
    QVERIFY(::stat(QFile::encodeName(path).constData(), &st) == 0);
    // Only the owner may read and write the log; every group and other bit is off.
    QCOMPARE(int(st.st_mode & 0777), 0600);
    QVERIFY(st.st_size <= 1000);
    QVERIFY(QFileInfo(path + QStringLiteral(".1")).size() <= 1000);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    // The file ends in a newline, so split leaves an empty last element and the last entry sits at
    // size-2.
    QVERIFY(lines.value(lines.size() - 2).contains("voce 29 "));
    // Nothing but whole lines, in order, across the two files.
    QFile old(path + QStringLiteral(".1"));
    QVERIFY(old.open(QIODevice::ReadOnly));
    // The older file's content comes first, so joining it before the current one rebuilds the
    // order of writing.
    const QByteArray all = old.readAll() + lines.join('\n');
    QVERIFY(all.indexOf("voce 28 ") < all.indexOf("voce 29 "));
    // A file that cannot be written is reported.
    EventLog nowhere(dir.filePath(QStringLiteral("missing/events.log")));
    QVERIFY(!nowhere.write(QStringLiteral("admin"), 2, QStringLiteral("test"), QStringLiteral("x")));
}

QTEST_MAIN(TestDevserverRoutingMatch)
#include "tst_devserver_routingmatch.moc"
