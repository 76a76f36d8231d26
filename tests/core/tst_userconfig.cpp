// The user configuration loaded from and saved to the reference server over a real connection:
// the column block fix-up, the defaults, reading values by position, and storing only changes.
#include "qdmxconn.h"
#include "qdutil.h"
#include "testdatabase.h"
#include "testserver.h"
#include "userconfig.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using qdcore::UserConfig;

namespace {

// The lines every loading appends when they are missing, in order.
const QStringList defaultLines = {"##REFR000180000", "##PRID120", "##TEND03", "##SERD01", "##ANSEprop",
                                  "##ANDEprop", "##FFI1T", "##FFI2T", "##FFI3T"};

// A configuration as a saving leaves it: nothing to add at loading or at the next saving.
QStringList complete()
{
    // Default column block, default lines and the four filter lines a saving writes. A
    // configuration like this makes loading append nothing and saving find nothing new.
    return UserConfig::DefaultColumnBlock() + defaultLines + QStringList{"##FCAM 0", "##FSTR", "##FDDA", "##FDAL"};
}

// What loading and saving told the user.
struct Told {
    // Messages are kept in the order loading and saving sent them.
    QStringList messages;
    int transmissionErrors = 0;

    // Both callbacks capture this, so the Told must outlive the Load or Save it is passed to.
    qdcore::UserConfigNotices notices()
    {
        qdcore::UserConfigNotices n;
        n.message = [this](const QString &text) { messages << text; };
        n.transmissionError = [this] { ++transmissionErrors; };
        return n;
    }
};

// "-" marks a window place that was not found, and "a,b" gives its two numbers.
QString place(bool found, int a, int b)
{
    return found ? QStringLiteral("%1,%2").arg(a).arg(b) : QStringLiteral("-");
}

// The whole derived state in one line, so a table row can state it.
QString state(const UserConfig &c)
{
    // flag gives the short name when the setting is on and "-" when it is off.
    const auto flag = [](bool on, const char *name) { return on ? QString::fromLatin1(name) : QStringLiteral("-"); };
    QStringList places;
    // Windows are listed as list, detail, send, each giving its position and then its size as
    // height,width, six entries in all. For example, "##LSIZ 600- 800" shows as 600,800.
    for (auto w : {UserConfig::ListWindow, UserConfig::DetailWindow, UserConfig::SendWindow}) {
        places << place(c.Pos(w).Found, c.Pos(w).Left, c.Pos(w).Top)
               << place(c.Size(w).Found, c.Size(w).Height, c.Size(w).Width);
    }
    // Each arg call fills the lowest placeholders left. The numbers take %1..%5, the nine strings
    // %6..%14, and so on, so the order of these calls must follow %1..%21.
    return QStringLiteral("refr=%1/%2 prid=%3 tend=%4 serd=%5 modes=%6,%7 list=%8%9%10 preview=%11%12 "
                          "filter=%13%14%15%16 fcam=%17 fstr=[%18] dates=[%19][%20] places=%21")
        .arg(c.RefreshMs).arg(c.RefreshMinutes).arg(c.DefaultPriority).arg(c.DefaultTries).arg(c.DefaultSeries)
        .arg(c.SendPreviewMode, c.DetailPreviewMode, c.ListScope, c.ListDirection, c.ListSeen,
             flag(c.SendPreview, "S"), flag(c.DetailPreview, "D"), flag(c.FilterOn, "on"), flag(c.FilterToday, "og"))
        .arg(flag(c.FilterCaseSensitive, "ma"), flag(c.FilterWholeField, "in"))
        .arg(c.FilterField)
        .arg(c.FilterText, c.FilterDateFrom, c.FilterDateTo, places.join(QLatin1Char(' ')));
}

// ##REFR000180000 reads as 180000 ms, which is 180000 / 60000 = 3 minutes. The list letters are
// TTT, both previews are on, the filter is all off, and no window has a place.
const QString defaultState = QStringLiteral(
    "refr=180000/3 prid=120 tend=3 serd=1 modes=prop,prop list=TTT preview=SD filter=---- fcam=0 fstr=[] "
    "dates=[][] places=- - - - - -");

} // namespace

class TestUserConfig : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void noConfigurationGetsDefaultBlockAtOnce();
    void columnBlock_data();
    void columnBlock();
    void readsValues_data();
    void readsValues();
    void storesOnlyChanges();
    void presenceLinesAddedAndRemoved();
    void writersFormatAndReadBack();
    void serverFailures();

private:
    std::unique_ptr<TQDMXConn> login(const QString &user);
    void put(const QString &user, const QStringList &lines);
    QStringList stored(const QString &user);

    // The database lives for the whole test case. The spool and server are rebuilt for each test
    // function.
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<QTemporaryDir> m_spool;
    std::unique_ptr<TestServer> m_server;
};

void TestUserConfig::initTestCase()
{
    // The database is built once; every server made in init points at it.
    m_database = std::make_unique<TestDatabase>();
    QVERIFY2(m_database->isValid(), qPrintable(m_database->error()));
}

// A fresh server with an empty spool for each test: nobody has a configuration yet.
void TestUserConfig::init()
{
    // The spool is made first because the server is given its path; a new one per test means
    // nobody starts with a stored configuration.
    m_spool = std::make_unique<QTemporaryDir>();
    m_server = std::make_unique<TestServer>(m_database->target(), m_spool->path());
    QVERIFY2(m_server->isListening(), qPrintable(m_server->errorString()));
}

void TestUserConfig::cleanup()
{
    // The server goes before the spool directory it was given. DeleteTempFiles then clears the
    // temporary files put and stored left behind.
    m_server.reset();
    m_spool.reset();
    qdutil::DeleteTempFiles();
}

void TestUserConfig::cleanupTestCase()
{
    m_database.reset();
}

std::unique_ptr<TQDMXConn> TestUserConfig::login(const QString &user)
{
    // Every login connects to the local test server on its own port. The password is the user
    // name, except for verdi.
    auto conn = std::make_unique<TQDMXConn>();
    conn->SetServer(QStringLiteral("127.0.0.1"));
    conn->SetPort(m_server->port());
    conn->SetUser(user);
    conn->SetPassword(user == QLatin1String("verdi") ? QStringLiteral("perché") : user);
    QString error;
    // A failed connection is only logged. The returned connection stays unconnected, so the test's
    // own checks fail later.
    if (!conn->Connect(&error))
        qWarning() << "login of" << user << "failed:" << error;
    return conn;
}

// Stores a configuration for the user as the administrator.
void TestUserConfig::put(const QString &user, const QStringList &lines)
{
    // Each call logs in a new administrator. PutUserIni takes a file, so the lines go through a
    // temporary file first.
    auto admin = login(QStringLiteral("admin"));
    const QString file = qdutil::MakeTempFile(QStringLiteral("cfg"), QStringLiteral("ini"));
    QVERIFY(qdutil::SaveListToFile(file, lines));
    // On failure, the server's reply lines are printed as the reason.
    QVERIFY2(admin->PutUserIni(user, file), qPrintable(admin->ReplyLines().join(u'\n')));
}

// The user's configuration as the server holds it now.
QStringList TestUserConfig::stored(const QString &user)
{
    auto admin = login(QStringLiteral("admin"));
    QStringList lines;
    // GetUserIni gives a file name, whose lines are then read into the list.
    qdutil::LoadListFromFile(admin->GetUserIni(user), lines);
    return lines;
}

void TestUserConfig::noConfigurationGetsDefaultBlockAtOnce()
{
    // verdi has no stored configuration in the fresh spool.
    auto conn = login(QStringLiteral("verdi"));
    QVERIFY(conn->IsConnected());
    UserConfig config;
    Told told;
    config.Load(*conn, QStringLiteral("verdi"), told.notices());

    // The default block is stored at once; the default lines only with the next saving.
    QCOMPARE(told.messages, QStringList{"Configurazione salvata"});
    QCOMPARE(told.transmissionErrors, 0);
    // Only the column block reaches the server at loading; the default lines stay in memory.
    QCOMPARE(stored(QStringLiteral("verdi")), UserConfig::DefaultColumnBlock());
    QCOMPARE(config.Lines, UserConfig::DefaultColumnBlock() + defaultLines);
    QCOMPARE(state(config), defaultState);

    // The first saving stores the default lines and also adds the four filter lines.
    QVERIFY(config.Save(*conn, QStringLiteral("verdi"), told.notices()));
    const QStringList filter = {"##FCAM 0", "##FSTR", "##FDDA", "##FDAL"};
    QCOMPARE(stored(QStringLiteral("verdi")), UserConfig::DefaultColumnBlock() + defaultLines + filter);
    // Still one message: the one from loading.
    QCOMPARE(told.messages.size(), 1);      // saving says nothing
}

void TestUserConfig::columnBlock_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("fixed");
    QTest::addColumn<bool>("storedAtOnce");

    // These are the column lines loading inserts right after the opening ##CL when the block does
    // not start with them.
    const QStringList fixedColumns = {"B0-70", "B1-60", "B2-70", "B3-160"};
    // Here only the B4 line inside the block is removed. That alone leaves the server copy as it
    // was until the next saving.
    QTest::newRow("B4 line removed, not stored at once")
        << QStringList{"##CL", "B0-70", "B1-60", "B2-70", "B3-160", "B4-90", "08-150", "B4-10", "##CL"}
        << QStringList{"##CL", "B0-70", "B1-60", "B2-70", "B3-160", "08-150", "B4-10", "##CL"} << false;
    // Inserting the B lines stores the fixed configuration at once and shows "Configurazione
    // salvata".
    QTest::newRow("block starting with 08-150 gains the B lines")
        << QStringList{"##REFR   60000", "##CL", "08-150", "01-80", "##CL", "altro"}
        << QStringList{"##REFR   60000", "##CL"} + fixedColumns + QStringList{"08-150", "01-80", "##CL", "altro"}
        << true;
    QTest::newRow("B4 first: removed, then the B lines")
        << QStringList{"##CL", "B4-90", "05-200", "##CL"}
        << QStringList{"##CL"} + fixedColumns + QStringList{"05-200", "##CL"} << true;
    // A B4 line after the closing ##CL is outside the block and untouched.
    QTest::newRow("B4 after the block stays")
        << QStringList{"##CL", "B0-70", "B1-60", "B2-70", "B3-160", "##CL", "B4-90"}
        << QStringList{"##CL", "B0-70", "B1-60", "B2-70", "B3-160", "##CL", "B4-90"} << false;
    QTest::newRow("empty block") << QStringList{"##CL", "##CL"}
                                 << QStringList{"##CL"} + fixedColumns + QStringList{"##CL"} << true;
    // With no closing ##CL, the B lines go after the last line.
    QTest::newRow("opening line last") << QStringList{"##PRID 80", "##CL"}
                                       << QStringList{"##PRID 80", "##CL"} + fixedColumns << true;
}

void TestUserConfig::columnBlock()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, fixed);
    QFETCH(bool, storedAtOnce);

    put(QStringLiteral("rossi"), lines);
    auto conn = login(QStringLiteral("rossi"));
    UserConfig config;
    Told told;
    config.Load(*conn, QStringLiteral("rossi"), told.notices());

    // Only the head is compared, because the default lines of missing codes are appended after it.
    QCOMPARE(config.Lines.mid(0, fixed.size()), fixed);
    QCOMPARE(stored(QStringLiteral("rossi")), storedAtOnce ? fixed : lines);
    QCOMPARE(told.messages, storedAtOnce ? QStringList{"Configurazione salvata"} : QStringList{});
    // SavedLines follows what the server holds: the fixed lines when they were stored at once, the
    // lines as put otherwise.
    QCOMPARE(config.SavedLines, storedAtOnce ? fixed : lines);

    // Whatever loading left unsaved reaches the server with the next saving.
    QVERIFY(config.Save(*conn, QStringLiteral("rossi"), told.notices()));
    QCOMPARE(stored(QStringLiteral("rossi")), config.Lines);
}

void TestUserConfig::readsValues_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("expected");

    QTest::newRow("defaults") << QStringList{} << defaultState;
    // For example, ##REFR 300000 gives 300000 ms, or 5 minutes. ##DAS turns send preview off,
    // ##FION and ##FIMA turn the filter and case matching on, and ##FSTR takes the rest of its
    // line, "##FION" included. The trailing blank of ##FDAL is dropped.
    QTest::newRow("every setting")
        << QStringList{"##LPOS  10-  20", "##LSIZ 600- 800", "##DPOS  -5-   0", "##SSIZ 480-9999",
                       "##REFR   300000", "##PRID 90", "##TEND10", "##SERD 2", "##ANSEfill", "##ANDEscro",
                       "##FFI1G", "##FFI2R", "##FFI3N", "##DAS", "##FION", "##FIMA", "##FCAM 5",
                       "##FSTRl'offerta ##FION", "##FDDA01/02/24", "##FDAL28 Dec 2024 "}
        << QStringLiteral("refr=300000/5 prid=90 tend=10 serd=2 modes=fill,scro list=GRN preview=-D "
                          "filter=on-ma- fcam=5 fstr=[l'offerta ##FION] dates=[01/02/24][28 Dec 2024] "
                          "places=10,20 600,800 -5,0 - - 480,9999");
    // The first ##PRID wins. ##DADX, ##FIOGsì and ##FIINT count as ##DAD, ##FIOG and ##FIIN, and
    // "7extra" reads as 7.
    QTest::newRow("first line of a code counts; codes by their first characters")
        << QStringList{"##PRID 80", "##PRID 90", "##DADX", "##FIOGsì", "##FIINT", "##TEND 7extra"}
        << QStringLiteral("refr=180000/3 prid=80 tend=7 serd=1 modes=prop,prop list=TTT preview=S- "
                          "filter=-og-in fcam=0 fstr=[] dates=[][] places=- - - - - -");
    // A value that is not a number where one is expected takes the default, and loading goes on
    // to read everything after it.
    QTest::newRow("values that are not numbers")
        << QStringList{"##REFRtre minuti", "##PRIDalta", "##TEND", "##SERD x", "##LPOS  ab-  20",
                       "##LSIZ 600-", "##FCAMzz", "##FFI1P", "##FFI2S", "##FFI3V"}
        << QStringLiteral("refr=180000/3 prid=120 tend=3 serd=1 modes=prop,prop list=PSV preview=SD "
                          "filter=---- fcam=0 fstr=[] dates=[][] places=- - - - - -");
    // Choices are matched by case, so PROP and t are refused and the defaults stay.
    QTest::newRow("letters outside their choices")
        << QStringList{"##ANSEPROP", "##ANDEzoom", "##FFI1X", "##FFI2", "##FFI3t"} << defaultState;
    // A leading sign is read, so "-999" and "+4" give -999 and 4. The '-' after the first field
    // separates the two numbers.
    QTest::newRow("signed positions")
        << QStringList{"##LPOS-999-  +4", "##DSIZ   1-   2"}
        << QStringLiteral("refr=180000/3 prid=120 tend=3 serd=1 modes=prop,prop list=TTT preview=SD "
                          "filter=---- fcam=0 fstr=[] dates=[][] places=-999,4 - - 1,2 - -");
}

void TestUserConfig::readsValues()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, expected);

    // The stored lines start with the default column block, so loading needs no fix-up and stores
    // nothing; that is why no message is expected.
    put(QStringLiteral("bianchi"), UserConfig::DefaultColumnBlock() + lines);
    auto conn = login(QStringLiteral("bianchi"));
    UserConfig config;
    Told told;
    config.Load(*conn, QStringLiteral("bianchi"), told.notices());
    QCOMPARE(state(config), expected);
    QVERIFY(told.messages.isEmpty());
    // The lines as they were, then the default lines of the codes that were missing.
    QCOMPARE(config.Lines.mid(0, UserConfig::DefaultColumnBlock().size() + lines.size()),
             UserConfig::DefaultColumnBlock() + lines);
}

void TestUserConfig::storesOnlyChanges()
{
    // A line whose code the configuration does not know is kept and written back.
    const QStringList lines = complete() + QStringList{"##XYZ riga di un'altra versione"};
    put(QStringLiteral("rossi"), lines);
    auto conn = login(QStringLiteral("rossi"));
    UserConfig config;
    Told told;
    config.Load(*conn, QStringLiteral("rossi"), told.notices());
    QCOMPARE(config.Lines, lines);

    // Nothing changed: nothing is stored (the server's copy, changed meanwhile, stays).
    put(QStringLiteral("rossi"), {"##CL", "altrove", "##CL"});
    QVERIFY(config.Save(*conn, QStringLiteral("rossi"), told.notices()));
    QCOMPARE(stored(QStringLiteral("rossi")), QStringList({"##CL", "altrove", "##CL"}));

    // Only the list's scope changed: the whole configuration is stored, its "##FFI1" line now G.
    config.ListScope = QStringLiteral("G");
    QVERIFY(config.Save(*conn, QStringLiteral("rossi"), told.notices()));
    QStringList expected = lines;
    expected.replace(expected.indexOf(QStringLiteral("##FFI1T")), QStringLiteral("##FFI1G"));
    QCOMPARE(stored(QStringLiteral("rossi")), expected);
    QVERIFY(told.messages.isEmpty());
    QCOMPARE(told.transmissionErrors, 0);
}

void TestUserConfig::presenceLinesAddedAndRemoved()
{
    put(QStringLiteral("neri"), complete());
    auto conn = login(QStringLiteral("neri"));
    UserConfig config;
    Told told;
    config.Load(*conn, QStringLiteral("neri"), told.notices());
    // Saves and gives what the server holds then; an empty list when the saving failed.
    const auto save = [&] {
        if (!config.Save(*conn, QStringLiteral("neri"), told.notices()))
            return QStringList();
        return stored(QStringLiteral("neri"));
    };

    // Send preview off adds "##DAS"; on again removes it, and that reaches the server too,
    // although the lines are then the ones loaded.
    config.SendPreview = false;
    config.FilterOn = true;
    config.FilterWholeField = true;
    QStringList lines = save();
    QCOMPARE(lines.count(QStringLiteral("##DAS")), 1);
    QCOMPARE(lines.count(QStringLiteral("##FION")), 1);
    QCOMPARE(lines.count(QStringLiteral("##FIIN")), 1);
    QVERIFY(!lines.contains(QStringLiteral("##DAD")));

    config.SendPreview = true;
    config.FilterOn = false;
    config.FilterWholeField = false;
    // The lines now equal the loaded ones but differ from SavedLines, which is the version just
    // saved, so the saving is still sent.
    QCOMPARE(save(), complete());

    config.DetailPreview = false;
    config.FilterWholeField = true;
    lines = save();
    QVERIFY(!lines.contains(QStringLiteral("##DAS")));
    QCOMPARE(lines.count(QStringLiteral("##DAD")), 1);
    QCOMPARE(lines.count(QStringLiteral("##FIIN")), 1);

    // A duplicated presence line does not keep the setting on.
    put(QStringLiteral("neri"), lines + QStringList{"##DAD"});
    config.Load(*conn, QStringLiteral("neri"), told.notices());
    QVERIFY(!config.DetailPreview);
    config.DetailPreview = true;
    // Turning the setting on removes every copy of the line, not just one.
    QVERIFY(!save().contains(QStringLiteral("##DAD")));
    QVERIFY(told.messages.isEmpty());
}

void TestUserConfig::writersFormatAndReadBack()
{
    auto conn = login(QStringLiteral("verdi"));
    UserConfig config;
    Told told;
    config.Load(*conn, QStringLiteral("verdi"), told.notices());

    // Minutes are stored as milliseconds, 5 × 60000 = 300000, in the form "##REFR   300000".
    config.SetRefreshMinutes(5);
    config.SetDefaultPriority(90);
    config.SetDefaultTries(5);
    config.SetWindowPos(UserConfig::ListWindow, -8, 20);
    // 12000 is written as 9999 and -1920 as -999, the values the read-back expects. The numbers
    // are right-aligned, so -8 and 20 appear as "  -8" and "  20".
    config.SetWindowSize(UserConfig::ListWindow, 600, 12000);
    config.SetWindowPos(UserConfig::SendWindow, -1920, 0);
    config.FilterField = 7;
    // The line end in the filter text is written as a space, so the stored line stays one line.
    config.FilterText = QStringLiteral("due\nrighe");
    config.FilterDateFrom = QStringLiteral("01/03/24");
    QVERIFY(config.Save(*conn, QStringLiteral("verdi"), told.notices()));

    const QStringList lines = stored(QStringLiteral("verdi"));
    // ##FDAL is written even with no date, as the bare code.
    for (const char *line : {"##REFR   300000", "##PRID 90", "##TEND 5", "##LPOS  -8-  20", "##LSIZ 600-9999",
                             "##SPOS-999-   0", "##FCAM 7", "##FSTRdue righe", "##FDDA01/03/24", "##FDAL"})
        QVERIFY2(lines.contains(QLatin1String(line)), line);
    // The default ##REFR line is replaced, not joined by a second one.
    QCOMPARE(lines.filter(QStringLiteral("##REFR")).size(), 1);

    // A new object reads everything back from the server, not from the one just saved.
    UserConfig again;
    again.Load(*conn, QStringLiteral("verdi"), told.notices());
    QCOMPARE(state(again),
             QStringLiteral("refr=300000/5 prid=90 tend=5 serd=1 modes=prop,prop list=TTT preview=SD filter=---- "
                            "fcam=7 fstr=[due righe] dates=[01/03/24][] places=-8,20 600,9999 - - -999,0 -"));
}

void TestUserConfig::serverFailures()
{
    // Not connected: the configuration cannot be read. The defaults serve the run, the
    // transmission error is shown instead of "Configurazione salvata", and nothing is stored:
    // not at loading, and not later over the copy the server keeps.
    const QStringList kept = complete() + QStringList{"##LPOS  10-  20"};
    put(QStringLiteral("rossi"), kept);
    TQDMXConn offline;
    UserConfig config;
    Told told;
    // The connection never connected, so the reading fails: one transmission error and no message.
    config.Load(offline, QStringLiteral("rossi"), told.notices());
    QCOMPARE(told.transmissionErrors, 1);
    QVERIFY(told.messages.isEmpty());
    QCOMPARE(config.Lines, UserConfig::DefaultColumnBlock() + defaultLines);
    QCOMPARE(state(config), defaultState);
    auto conn = login(QStringLiteral("rossi"));
    config.ListSeen = QStringLiteral("N");
    // After a failed reading, Save refuses even over a working connection, so the kept copy is not
    // overwritten by defaults.
    QVERIFY(!config.Save(*conn, QStringLiteral("rossi"), told.notices()));
    QCOMPARE(stored(QStringLiteral("rossi")), kept);

    // A failed store of a configuration that was read keeps the lines; the next saving tries
    // again.
    UserConfig loaded;
    // This time the configuration was read, so its SavedLines match the server.
    loaded.Load(*conn, QStringLiteral("rossi"), told.notices());
    loaded.ListSeen = QStringLiteral("N");
    // The store fails over the unconnected connection. The change stays in Lines and counts a
    // second transmission error.
    QVERIFY(!loaded.Save(offline, QStringLiteral("rossi"), told.notices()));
    QCOMPARE(told.transmissionErrors, 2);
    // The next saving over the real connection sends the held change; the count stays at two
    // because success reports nothing.
    QVERIFY(loaded.Save(*conn, QStringLiteral("rossi"), told.notices()));
    QVERIFY(stored(QStringLiteral("rossi")).contains(QStringLiteral("##FFI3N")));
    QVERIFY(stored(QStringLiteral("rossi")).contains(QStringLiteral("##LPOS  10-  20")));
    QCOMPARE(told.transmissionErrors, 2);
}

// GUILESS main is enough: these tests use the connection and files, not widgets.
QTEST_GUILESS_MAIN(TestUserConfig)
#include "tst_userconfig.moc"
