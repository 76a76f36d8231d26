// The distribution lists' data access on a real database: who may add what to which list, and
// that no member outlives its phonebook number.
#include "distlists.h"
#include "tst_distfixture.h"

#include <QTest>

using namespace qddb;

namespace {

// Seed lists: Miei is rossi's personal list (members 2 and 5), Clienti the company list (1 and 3),
// Privati verdi's personal list, which rossi does not see.
const OwnedKey Miei{QStringLiteral("Miei"), QStringLiteral("P"), QStringLiteral("rossi")};
const OwnedKey Clienti{QStringLiteral("Clienti"), QStringLiteral("A"), QStringLiteral("==")};
const OwnedKey Privati{QStringLiteral("Privati"), QStringLiteral("P"), QStringLiteral("verdi")};

} // namespace

// Each test gets a fresh database with the standard seed and a session logged in as rossi, so no
// test sees another's changes.
class TestDistLists : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void onlyOutgoingNumbersTheUserSeesBecomeMembers_data();
    void onlyOutgoingNumbersTheUserSeesBecomeMembers();
    void listsOfOthersStayUntouched();
    void deletedNumbersLeaveEveryList();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<DistSession> m_session;
};

void TestDistLists::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_session = std::make_unique<DistSession>();
    QVERIFY(m_session->open(*m_db, QStringLiteral("rossi")));
}

void TestDistLists::cleanup()
{
    // The session goes first: its data module opened its connections on the database that is reset
    // next.
    m_session.reset();
    m_db.reset();
}

// Each row adds one number to Miei: the message expected (empty for none) and Miei's members
// afterwards; only index 1 gets in, the others leave 2 and 5 as they were.
void TestDistLists::onlyOutgoingNumbersTheUserSeesBecomeMembers_data()
{
    QTest::addColumn<qlonglong>("index");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("members");
    const QString refused = QStringLiteral("Errore in aggiornamento lista distribuzione");
    QTest::newRow("company number") << 1LL << QString() << QStringList{"1", "2", "5"};
    QTest::newRow("already a member") << 2LL << QString::fromUtf8(DuplicateMemberMessage) << QStringList{"2", "5"};
    QTest::newRow("not outgoing") << 4LL << refused << QStringList{"2", "5"};
    QTest::newRow("another user's contact") << 8LL << refused << QStringList{"2", "5"};
    QTest::newRow("no such number") << 99LL << refused << QStringList{"2", "5"};
}

void TestDistLists::onlyOutgoingNumbersTheUserSeesBecomeMembers()
{
    QFETCH(qlonglong, index);
    QFETCH(QString, message);
    QFETCH(QStringList, members);
    const ChangeResult result = AddDistMember(m_session->dm->ODBCqdmx, m_session->dm->Scope(), Miei, index);
    // messages.value(0) is an empty string when there is no message, so an empty expected message
    // matches no message at all; the next line checks there is at most one.
    QCOMPARE(result.messages.value(0), message);
    QCOMPARE(result.messages.size(), message.isEmpty() ? 0 : 1);
    QCOMPARE(m_session->members(Miei.name, Miei.tyown, Miei.owner), members);
}

// A key passed in for a list the user does not see changes nothing.
void TestDistLists::listsOfOthersStayUntouched()
{
    // Writes member 8 straight into verdi's list, so there is a row whose survival shows that
    // RemoveDistMember left it.
    QVERIFY(m_db->exec({"insert into qddistribrow (qdname, qdtyown, qdowner, qdindex) values ('Privati', 'P', 'verdi', 8)"}));
    const auto &db = m_session->dm->ODBCqdmx;
    const UserScope rossi = m_session->dm->Scope();
    QVERIFY(!ReadDistList(db, rossi, Privati).value);
    QVERIFY(ReadDistMembers(db, rossi, Privati).value.isEmpty());
    QVERIFY(!AddDistMember(db, rossi, Privati, 1).ok());
    QVERIFY(!RemoveDistMember(db, rossi, Privati, 8).ok());
    QVERIFY(!SaveDistList(db, rossi, {Privati, QStringLiteral("preso")}, false).ok());
    QVERIFY(!DeleteDistList(db, rossi, Privati).ok());
    // Privati's description still reads empty: the save with "preso" wrote nothing.
    QCOMPARE(m_session->rows("select qddescr from qddistribhead where qdname = 'Privati'"), QStringList{""});
    QCOMPARE(m_session->members(Privati.name, Privati.tyown, Privati.owner), QStringList{"8"});
}

// A number deleted from the phonebook, alone or with its contact, leaves every list.
void TestDistLists::deletedNumbersLeaveEveryList()
{
    const auto &db = m_session->dm->ODBCqdmx;
    const UserScope rossi = m_session->dm->Scope();
    // Index 5 goes into Clienti as well as Miei, and 1 into Miei as well as Clienti, so each
    // deletion has to clear rows in two lists.
    QVERIFY(AddDistMember(db, rossi, Clienti, 5).ok());
    QVERIFY(AddDistMember(db, rossi, Miei, 1).ok());
    QVERIFY(DeleteNumber(db, rossi, 5).ok());
    QCOMPARE(m_session->rows("select qdname, qdindex from qddistribrow where qdindex = 5"), QStringList());
    // Deleting the contact must take index 1 from both lists; Clienti keeps 3 and Miei keeps 2.
    QVERIFY(DeleteContact(db, rossi, {QStringLiteral("ACME Spa"), QStringLiteral("A"), QStringLiteral("==")}).ok());
    QCOMPARE(m_session->rows("select qdname, qdindex from qddistribrow where qdindex = 1"), QStringList());
    QCOMPARE(m_session->members(Clienti.name, Clienti.tyown, Clienti.owner), QStringList{"3"});
    QCOMPARE(m_session->members(Miei.name, Miei.tyown, Miei.owner), QStringList{"2"});
}

QTEST_MAIN(TestDistLists)
#include "tst_distlists.moc"
