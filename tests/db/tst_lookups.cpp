// The lookup lists and trees on the seeded database, with the narrowing by user type and owner
// scope, their messages on database errors, and the combo box text check.

#include "bookrowindex.h"
#include "combotext.h"
#include "dbtestutil.h"
#include "lookups.h"

#include <QTest>

#include <functional>

using namespace qddb;

using Loader = std::function<LookupList(const QDDatabase &)>;
// Registering the std::function type as a metatype is what lets QTest::addColumn<Loader> store one
// loader per data row, so each row can call a different lookup with its own arguments.
Q_DECLARE_METATYPE(Loader)

namespace {

// Users of the seed: one per type.
const UserScope admin{QStringLiteral("admin"), QStringLiteral("AMMINISTRAZIONE"), QStringLiteral("A")};
// Type "S" is expected to see as much as the administrator: all three departments and all five
// users.
const UserScope supervisor{QStringLiteral("bianchi"), QStringLiteral("COMMERCIALE"), QStringLiteral("S")};
// Type "R" is narrowed to its own department: only COMMERCIALE among groups, and only bianchi,
// rossi and verdi among users unless the third argument asks for all.
const UserScope head{QStringLiteral("rossi"), QStringLiteral("COMMERCIALE"), QStringLiteral("R")};
// Type "U" is narrowed furthest: its own department among groups, and only its own name among
// users.
const UserScope user{QStringLiteral("verdi"), QStringLiteral("COMMERCIALE"), QStringLiteral("U")};
// A blank type narrows the user list like "U", giving only neri, and its own department decides
// which group-scope entries of the phonebook and distribution lists it sees.
const UserScope otherUser{QStringLiteral("neri"), QStringLiteral("AMMINISTRAZIONE"), QStringLiteral("")};

// "ROOT{child{grandchild},child}" in tree order.
QString render(const QList<TreeNode> &nodes)
{
    // Recursive: a leaf prints its text alone, a node with children prints text{children}, and
    // siblings are joined by commas; an empty list gives an empty string, e.g. REPARTI with the
    // leaf TECNICO gives "REPARTI{TECNICO}".
    QStringList parts;
    for (const TreeNode &n : nodes)
        parts << (n.children.isEmpty() ? n.text : n.text + QLatin1Char('{') + render(n.children) + QLatin1Char('}'));
    return parts.join(QLatin1Char(','));
}

QStringList split(const char *items)
{
    // SkipEmptyParts makes "" an empty list, which is how a row expects no items at all; an
    // expected item can therefore never contain a comma.
    return QString::fromUtf8(items).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

} // namespace

// The data-driven slots all share one connection, opened before the first slot and closed after
// the last; only errorsKeepWhatWasRead builds its own database.
class TestLookups : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void lists_data();
    void lists();
    void values();
    void trees_data();
    void trees();
    void errorsKeepWhatWasRead();
    void comboText_data();
    void comboText();

private:
    // The seeded database that m_db connects to; its rows decide every expected list below.
    TestDatabase m_fixture;
    QDDatabase m_db;
};

void TestLookups::initTestCase()
{
    // Opened once for the whole class, so each data row queries the same seeded data through the
    // main connection name.
    QD_OPEN(m_db, m_fixture, QString::fromLatin1(MainConnectionName));
}

void TestLookups::cleanupTestCase()
{
    m_db.close();
}

void TestLookups::lists_data()
{
    QTest::addColumn<Loader>("load");
    QTest::addColumn<QStringList>("expected");

    // Each lambda takes auto& so it converts to a Loader taking const QDDatabase&; the expected
    // items are written as one comma-separated string.
    const auto row = [](const char *name, Loader load, const char *items) {
        QTest::newRow(name) << load << split(items);
    };
    const char *departments = "AMMINISTRAZIONE,COMMERCIALE,TECNICO";
    row("groups A", [](auto &db) { return LoadGroups(db, admin, false); }, departments);
    row("groups S", [](auto &db) { return LoadGroups(db, supervisor, false); }, departments);
    row("groups R", [](auto &db) { return LoadGroups(db, head, false); }, "COMMERCIALE");
    row("groups U", [](auto &db) { return LoadGroups(db, user, false); }, "COMMERCIALE");
    // The third argument set to true lifts the narrowing: even a "U" user gets all three
    // departments.
    row("groups U all", [](auto &db) { return LoadGroups(db, user, true); }, departments);

    const char *everybody = "admin,bianchi,neri,rossi,verdi";
    row("users A", [](auto &db) { return LoadUsers(db, admin, false); }, everybody);
    row("users S", [](auto &db) { return LoadUsers(db, supervisor, false); }, everybody);
    row("users R", [](auto &db) { return LoadUsers(db, head, false); }, "bianchi,rossi,verdi");
    row("users R all", [](auto &db) { return LoadUsers(db, head, true); }, everybody);
    row("users U", [](auto &db) { return LoadUsers(db, user, false); }, "verdi");
    row("users blank type", [](auto &db) { return LoadUsers(db, otherUser, false); }, "neri");
    row("users U all", [](auto &db) { return LoadUsers(db, user, true); }, everybody);

    // With false, the names containing ':' are left out, so only archivia and stampa remain.
    row("printers all", [](auto &db) { return LoadPrinters(db, true); }, "archivia,lp:magazzino,lp:ufficio,stampa");
    row("printers", [](auto &db) { return LoadPrinters(db, false); }, "archivia,stampa");

    row("lines I", [](auto &db) { return LoadLines(db, QStringLiteral("I")); }, "linea1,linea2");
    row("lines O", [](auto &db) { return LoadLines(db, QStringLiteral("O")); }, "linea1,linea3");
    row("lines E", [](auto &db) { return LoadLines(db, QStringLiteral("E")); }, "linea1");
    // Each code gives its own subset of the lines; "X" gives all four.
    row("lines X", [](auto &db) { return LoadLines(db, QStringLiteral("X")); }, "linea1,linea2,linea3,linea4");

    // With the owner flag each item reads "name | scope | owner", where company entries show "=="
    // as owner; the empty scope means every scope the user may see.
    row("books visible, owner", [](auto &db) { return LoadBooks(db, head, true, QString()); },
        "ACME Spa | A | ==,ACME Spa | P | rossi,Bar dell'Angolo | A | ==,Caffè Città | G | COMMERCIALE,Elettra | P | rossi");
    // Without the owner flag only names are listed, and ACME Spa appears twice because it exists
    // under two scopes.
    row("books visible", [](auto &db) { return LoadBooks(db, head, false, QString()); },
        "ACME Spa,ACME Spa,Bar dell'Angolo,Caffè Città,Elettra");
    // The blank-type user of AMMINISTRAZIONE sees the company entries and Dogana, but not rossi's
    // personal entries or COMMERCIALE's group entry.
    row("books visible, other user", [](auto &db) { return LoadBooks(db, otherUser, false, QString()); },
        "ACME Spa,Bar dell'Angolo,Dogana");
    row("books A", [](auto &db) { return LoadBooks(db, head, true, QStringLiteral("A")); },
        "ACME Spa | A | ==,Bar dell'Angolo | A | ==");
    row("books P", [](auto &db) { return LoadBooks(db, head, false, QStringLiteral("P")); }, "ACME Spa,Elettra");
    row("books G", [](auto &db) { return LoadBooks(db, admin, true, QStringLiteral("G")); },
        "Dogana | G | AMMINISTRAZIONE");
    // An unknown scope gives no items, and lists() still requires it not to count as a failure.
    row("books unknown scope", [](auto &db) { return LoadBooks(db, admin, true, QStringLiteral("X")); }, "");

    row("lists visible, owner", [](auto &db) { return LoadDistribLists(db, head, true, QString()); },
        "Clienti | A | ==,Fornitori | G | COMMERCIALE,Miei | P | rossi");
    row("lists visible", [](auto &db) { return LoadDistribLists(db, user, false, QString()); },
        "Clienti,Fornitori,Privati");
    row("lists A", [](auto &db) { return LoadDistribLists(db, user, false, QStringLiteral("A")); }, "Clienti");
    row("lists P", [](auto &db) { return LoadDistribLists(db, head, true, QStringLiteral("P")); }, "Miei | P | rossi");
    // The group scope for neri yields only Interni, the list of neri's own department.
    row("lists G", [](auto &db) { return LoadDistribLists(db, otherUser, false, QStringLiteral("G")); }, "Interni");

    row("rules", [](auto &db) { return LoadRules(db); }, "qdmx,vendite");
    row("time types", [](auto &db) { return LoadTimeTypes(db); }, "BREVE,LUNGO");
    row("doc types", [](auto &db) { return LoadDocTypes(db); }, "FATTURE,ORDINI");
    row("dial types", [](auto &db) { return LoadDialTypes(db); }, "ESTERNO,INTERNO");
    row("cover file types", [](auto &db) { return LoadCoverFileTypes(db); }, "EPS,TIF,XML");
    row("operation types", [](auto &db) { return LoadOperationTypes(db); },
        "IS - Esegui comando,MA - Invia e-mail,ML - Lista utenti,MM - Messaggio agli utenti");
    row("remote servers", [](auto &db) { return LoadRemoteServers(db); }, "milano,roma");
    row("covers", [](auto &db) { return LoadCovers(db); }, "moderna,standard");
    row("backgrounds", [](auto &db) { return LoadBackgrounds(db); }, "carta,logo");
}

void TestLookups::lists()
{
    QFETCH(Loader, load);
    QFETCH(QStringList, expected);
    const LookupList result = load(m_db);
    // On failure the test output carries the lookup's message followed by its detail.
    QVERIFY2(!result.failed(), qPrintable(result.message + QStringLiteral(": ") + result.detail));
    QCOMPARE(result.items, expected);
}

void TestLookups::values()
{
    QCOMPARE(GetOperationTypeText(m_db, QStringLiteral("MM")).value, QStringLiteral("MM - Messaggio agli utenti"));
    // A code holding a quote is expected to come back as an empty value, not as a failed lookup.
    const LookupValue<QString> unknownType = GetOperationTypeText(m_db, QStringLiteral("X'"));
    QVERIFY(!unknownType.failed());
    QCOMPARE(unknownType.value, QString());

    // The next row number of a rule: 3 for qdmx, 1 for vendite; a name with quotes matches no rule
    // and, like an unknown one, gives 1.
    QCOMPARE(NextRuleRow(m_db, QStringLiteral("qdmx")).value, 3);
    QCOMPARE(NextRuleRow(m_db, QStringLiteral("vendite")).value, 1);
    QCOMPARE(NextRuleRow(m_db, QStringLiteral("qdmx' or '1'='1")).value, 1);

    QCOMPARE(CoverExists(m_db, QStringLiteral("standard")).value, true);
    // "logo" is listed by LoadBackgrounds, not LoadCovers, yet CoverExists reports it as existing.
    QCOMPARE(CoverExists(m_db, QStringLiteral("logo")).value, true);
    QCOMPARE(CoverExists(m_db, QStringLiteral("nessuna")).value, false);
    // Quoted text is matched as a plain name, so it finds nothing and gives false.
    QCOMPARE(CoverExists(m_db, QStringLiteral("x' or 'a'='a")).value, false);

    // The last of two rows with the same number; quotes in the contact's name.
    QCOMPARE(FindBookRowIndex(m_db, QStringLiteral("Elettra"), QStringLiteral("P"), QStringLiteral("rossi"),
                              QStringLiteral("051 555559")).value, 7);
    // The apostrophe in the contact's name must still find row 3.
    QCOMPARE(FindBookRowIndex(m_db, QStringLiteral("Bar dell'Angolo"), QStringLiteral("A"), QStringLiteral("=="),
                              QStringLiteral("051 222229")).value, 3);
    // A row that matches in name, owner and number but not in scope gives 0.
    QCOMPARE(FindBookRowIndex(m_db, QStringLiteral("Elettra"), QStringLiteral("G"), QStringLiteral("rossi"),
                              QStringLiteral("051 555559")).value, 0);
}

void TestLookups::trees_data()
{
    // 0 is the phonebook tree with all entries, 1 is the visible ones for head, 2 is the
    // department tree.
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("expected");
    // Company entries show the bare name, while group and personal entries carry their department
    // or owner in brackets.
    QTest::newRow("book, all") << 0
        << QStringLiteral("AZIENDALE{ACME Spa,Bar dell'Angolo},"
                          "DI GRUPPO{Caffè Città [COMMERCIALE],Dogana [AMMINISTRAZIONE]},"
                          "PERSONALE{ACME Spa [rossi],Elettra [rossi],Fabbri [verdi],Galli [admin]}");
    QTest::newRow("book, visible") << 1
        << QStringLiteral("AZIENDALE{ACME Spa,Bar dell'Angolo},DI GRUPPO{Caffè Città [COMMERCIALE]},"
                          "PERSONALE{ACME Spa [rossi],Elettra [rossi]}");
    // TECNICO has no users, so render prints it without braces.
    QTest::newRow("departments") << 2
        << QStringLiteral("REPARTI{AMMINISTRAZIONE{admin,neri},COMMERCIALE{bianchi,rossi,verdi},TECNICO}");
}

void TestLookups::trees()
{
    QFETCH(int, which);
    QFETCH(QString, expected);
    // The row's number picks the loader; every value other than 0 and 1 falls through to the
    // department tree.
    const LookupTree tree = which == 0 ? FillBookTree(m_db, head, true)
                          : which == 1 ? FillBookTree(m_db, head, false)
                                       : FillDepartmentTree(m_db);
    QVERIFY2(!tree.failed(), qPrintable(tree.detail));
    QCOMPARE(render(tree.roots), expected);
}

// With tables missing, each lookup gives its message and what it read before the failure;
// lookups that need no query still answer.
void TestLookups::errorsKeepWhatWasRead()
{
    // A separate database, so dropping tables here leaves m_fixture intact for the other slots.
    TestDatabase broken;
    QVERIFY2(broken.isValid(), qPrintable(broken.error()));
    QString error;
    QVERIFY2(broken.exec({QStringLiteral("drop table qdusers"), QStringLiteral("drop table qdbookhead"),
                          QStringLiteral("drop table qdrulerow"), QStringLiteral("drop table qdcover"),
                          QStringLiteral("drop table qdbookrow"), QStringLiteral("drop table qdtyrule"),
                          QStringLiteral("drop table qdiscmd"),
                          broken.isPostgres() ? QStringLiteral("drop view qdbookrowprog")
                                              : QStringLiteral("drop table qdbookrowprog")},
                         &error),
             qPrintable(error));
    QDDatabase db;
    // Its own connection name keeps it apart from m_db's main connection, which is still open.
    QD_OPEN(db, broken, QStringLiteral("broken"));

    const LookupTree departments = FillDepartmentTree(db);
    QCOMPARE(departments.message, QStringLiteral("Errore nel caricamento reparti"));
    QVERIFY(!departments.detail.isEmpty());
    // The department roots read before the failure are kept; only the users below them are
    // missing.
    QCOMPARE(render(departments.roots), QStringLiteral("REPARTI{AMMINISTRAZIONE,COMMERCIALE,TECNICO}"));

    const LookupTree book = FillBookTree(db, head, false);
    QCOMPARE(book.message, QStringLiteral("Errore nel caricamento rubrica"));
    // The three scope roots survive without children once reading the entries fails.
    QCOMPARE(render(book.roots), QStringLiteral("AZIENDALE,DI GRUPPO,PERSONALE"));

    LookupList list = LoadUsers(db, admin, false);
    QCOMPARE(list.message, QStringLiteral("Errore nel caricamento utenti"));
    QVERIFY(list.items.isEmpty());
    // A "U" user's list is just its own name, so it needs no query and still succeeds.
    list = LoadUsers(db, user, false);
    QVERIFY(!list.failed());
    QCOMPARE(list.items, QStringList{QStringLiteral("verdi")});
    QCOMPARE(LoadBooks(db, head, true, QString()).message, QStringLiteral("Errore nel caricamento rubrica"));
    QCOMPARE(LoadCovers(db).message, QStringLiteral("Errore nel caricamento copertine"));
    QCOMPARE(LoadBackgrounds(db).message, QStringLiteral("Errore nel caricamento sfondi"));
    QCOMPARE(LoadPrinters(db, false).message, QStringLiteral("Errore nel caricamento stampanti"));
    QCOMPARE(LoadOperationTypes(db).message, QStringLiteral("Errore nel caricamento tipi operazioni"));
    // Groups still load with these tables gone.
    QVERIFY(!LoadGroups(db, admin, false).failed());

    const LookupValue<QString> typeText = GetOperationTypeText(db, QStringLiteral("MM"));
    QCOMPARE(typeText.message, QStringLiteral("Errore nel caricamento desc tipi operazioni"));
    QCOMPARE(typeText.value, QString());
    const LookupValue<int> ruleRow = NextRuleRow(db, QStringLiteral("qdmx"));
    QCOMPARE(ruleRow.message, QStringLiteral("Errore in riga regole"));
    // A failed value lookup gives the type's zero: empty text, 0 or false.
    QCOMPARE(ruleRow.value, 0);
    const LookupValue<bool> cover = CoverExists(db, QStringLiteral("standard"));
    QCOMPARE(cover.message, QStringLiteral("Errore nel check copertine"));
    QCOMPARE(cover.value, false);
    const LookupValue<qlonglong> index = FindBookRowIndex(db, QStringLiteral("Elettra"), QStringLiteral("P"),
                                                          QStringLiteral("rossi"), QStringLiteral("051 555559"));
    QCOMPARE(index.message, QStringLiteral("Errore in check index book"));
    QCOMPARE(index.value, 0);
    const LookupValue<qlonglong> next = NextBookRowIndex(db);
    QCOMPARE(next.message, QStringLiteral("Errore in progressivo rubrica"));
    QCOMPARE(next.value, 0);
    // The connection stays usable after the failures.
    QCOMPARE(LoadRules(db).items, split("qdmx,vendite"));
    db.close();
}

void TestLookups::comboText_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("empty list, empty text") << QStringList() << QString() << false;
    QTest::newRow("empty list, text") << QStringList() << QStringLiteral("a") << false;
    // Empty text passes only when the list has items; with an empty list nothing is valid.
    QTest::newRow("empty text") << split("a,b") << QString() << true;
    QTest::newRow("an item") << split("a,b") << QStringLiteral("b") << true;
    QTest::newRow("other case") << split("a,b") << QStringLiteral("B") << false;
    // Only a whole, case-matching item passes: a prefix, another case or a blank does not.
    QTest::newRow("part of an item") << split("linea1") << QStringLiteral("linea") << false;
    QTest::newRow("blank") << split("a") << QStringLiteral(" ") << false;
}

void TestLookups::comboText()
{
    QFETCH(QStringList, items);
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(IsComboTextValid(items, text), valid);
}

// The lookups need no widgets, so a GUI-less application runs the tests.
QTEST_GUILESS_MAIN(TestLookups)
#include "tst_lookups.moc"
