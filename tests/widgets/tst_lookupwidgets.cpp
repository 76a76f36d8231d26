// Lookup lists into combo boxes and trees, and the combo box check, on a real database through
// ODBC and real widgets (offscreen), with the scripted UI services answering their messages.
#include "connection.h"
#include "lookups.h"
#include "lookupwidgets.h"
#include "scriptedui.h"
#include "testdatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using Db = const qddb::QDDatabase &;
using Who = const qddb::UserScope &;
using ComboLoader = std::function<qddb::LookupList(Db, Who)>;
// Lets a std::function that loads a lookup list be stored in a QTest data column and read back
// with QFETCH in comboLoaders.
Q_DECLARE_METATYPE(ComboLoader)

namespace {

// Returns the item texts in list order; the edit text of an editable combo is not among them.
QStringList items(const QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// "ROOT{child{grandchild},child}" in tree order.
QString render(QTreeWidgetItem *item)
{
    QString text = item->text(0);
    if (item->childCount() == 0)
        return text;
    QStringList children;
    for (int i = 0; i < item->childCount(); ++i)
        children << render(item->child(i));
    return text + QLatin1Char('{') + children.join(QLatin1Char(',')) + QLatin1Char('}');
}

// Joins the top-level items with commas, each drawn by the overload above, so a department tree
// gives e.g. "REPARTI{AMMINISTRAZIONE{admin,neri},...}".
QString render(const QTreeWidget &tree)
{
    QStringList roots;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        roots << render(tree.topLevelItem(i));
    return roots.join(QLatin1Char(','));
}

} // namespace

// Every test shares one database connection, opened once for the whole run, and gets a fresh
// ScriptedUi that must see each message it was told to expect.
class TestLookupWidgets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void comboLoaders_data();
    void comboLoaders();
    void lookupErrorShowsMessageAndKeepsItems();
    void trees();
    void comboCheckOnFocusLeave();

private:
    TestDatabase m_database;
    qddb::QDDatabase m_db;
    std::unique_ptr<ScriptedUi> m_ui;
};

void TestLookupWidgets::initTestCase()
{
    // With no test database the whole run stops here, with the database's own error as the reason.
    QVERIFY2(m_database.isValid(), qPrintable(m_database.error()));
    QString error;
    QVERIFY2(m_db.open(m_database.odbcConnectionString(), QStringLiteral("lookupwidgets"), &error), qPrintable(error));
}

void TestLookupWidgets::cleanupTestCase()
{
    m_db.close();
}

void TestLookupWidgets::init()
{
    // A new ScriptedUi for each test, so that expectations left by one test cannot answer
    // another's messages.
    m_ui = std::make_unique<ScriptedUi>();
}

void TestLookupWidgets::cleanup()
{
    // Checked only after a passing test, so a failure is reported once and not followed by a
    // second report about the unused expectations it left.
    if (!QTest::currentTestFailed())
        QVERIFY(m_ui->verifyAllUsed());
    m_ui.reset();
}

void TestLookupWidgets::comboLoaders_data()
{
    // Each row gives the user as name, type, department; comboLoaders reorders them into a
    // UserScope.
    QTest::addColumn<QStringList>("who");      // user, type, department
    QTest::addColumn<ComboLoader>("load");
    QTest::addColumn<QStringList>("expected");

    const QStringList user{"verdi", "U", "COMMERCIALE"};
    const QStringList head{"rossi", "R", "COMMERCIALE"};
    const QStringList admin{"admin", "A", "AMMINISTRAZIONE"};

    // The expected lists come in the order the combo shows them, which is alphabetical in every
    // row.
    QTest::newRow("departments of an ordinary user")
        << user << ComboLoader([](Db db, Who who) { return qddb::LoadGroups(db, who, false); })
        << QStringList{"COMMERCIALE"};
    QTest::newRow("every department")
        << user << ComboLoader([](Db db, Who who) { return qddb::LoadGroups(db, who, true); })
        << QStringList{"AMMINISTRAZIONE", "COMMERCIALE", "TECNICO"};
    QTest::newRow("users of a department head")
        << head << ComboLoader([](Db db, Who who) { return qddb::LoadUsers(db, who, false); })
        << QStringList{"bianchi", "rossi", "verdi"};
    QTest::newRow("users of an ordinary user")
        << user << ComboLoader([](Db db, Who who) { return qddb::LoadUsers(db, who, false); })
        << QStringList{"verdi"};
    // An administrator's list holds every user of the test data except one named PROPR.
    QTest::newRow("every user, never PROPR")
        << admin << ComboLoader([](Db db, Who who) { return qddb::LoadUsers(db, who, false); })
        << QStringList{"admin", "bianchi", "neri", "rossi", "verdi"};
    QTest::newRow("books with owner, what the user sees")
        << head << ComboLoader([](Db db, Who who) { return qddb::LoadBooks(db, who, true, QString()); })
        << QStringList{"ACME Spa | A | ==", "ACME Spa | P | rossi", "Bar dell'Angolo | A | ==",
                       QString::fromUtf8("Caffè Città | G | COMMERCIALE"), "Elettra | P | rossi"};
    QTest::newRow("personal distribution lists")
        << user
        << ComboLoader([](Db db, Who who) { return qddb::LoadDistribLists(db, who, false, QStringLiteral("P")); })
        << QStringList{"Privati"};
    // A direction other than the ones LoadLines singles out gives every line.
    QTest::newRow("lines of any other direction: every line")
        << user << ComboLoader([](Db db, Who) { return qddb::LoadLines(db, QStringLiteral("X")); })
        << QStringList{"linea1", "linea2", "linea3", "linea4"};
    QTest::newRow("printers without server commands")
        << user << ComboLoader([](Db db, Who) { return qddb::LoadPrinters(db, false); })
        << QStringList{"archivia", "stampa"};
    QTest::newRow("operation types")
        << user << ComboLoader([](Db db, Who) { return qddb::LoadOperationTypes(db); })
        << QStringList{"IS - Esegui comando", "MA - Invia e-mail", "ML - Lista utenti", "MM - Messaggio agli utenti"};
    QTest::newRow("cover pages") << user << ComboLoader([](Db db, Who) { return qddb::LoadCovers(db); })
                                 << QStringList{"moderna", "standard"};
}

void TestLookupWidgets::comboLoaders()
{
    QFETCH(QStringList, who);
    QFETCH(ComboLoader, load);
    QFETCH(QStringList, expected);

    // The combo starts with an old item and typed text, so the test shows that FillCombo drops
    // both.
    QComboBox combo;
    combo.setEditable(true);
    combo.addItem(QStringLiteral("vecchio"));
    combo.setEditText(QStringLiteral("testo"));
    // UserScope takes name, department, type, so row {"verdi","U","COMMERCIALE"} becomes
    // UserScope{"verdi","COMMERCIALE","U"}.
    qdwidgets::FillCombo(&combo, load(m_db, qddb::UserScope{who[0], who[2], who[1]}), *m_ui);
    QCOMPARE(items(&combo), expected);
    // Nothing is chosen: the window sets the value it wants.
    QCOMPARE(combo.currentIndex(), -1);
    // currentIndex -1 alone could still leave the typed "testo" visible; this proves the edit text
    // was cleared as well.
    QCOMPARE(combo.currentText(), QString());
}

void TestLookupWidgets::lookupErrorShowsMessageAndKeepsItems()
{
    const qddb::UserScope admin{QStringLiteral("admin"), QStringLiteral("AMMINISTRAZIONE"), QStringLiteral("A")};
    // Renaming the users table makes every query that reads it fail, while the departments still
    // load.
    QVERIFY(m_database.exec({QStringLiteral("alter table qdusers rename to qdusers_via")}));

    // The users query fails: its message, and the departments already read stay in the tree.
    m_ui->expectMessage(QStringLiteral("Errore nel caricamento reparti"));
    QTreeWidget tree;
    qdwidgets::FillTree(&tree, qddb::FillDepartmentTree(m_db), *m_ui);
    QCOMPARE(render(tree), QStringLiteral("REPARTI{AMMINISTRAZIONE,COMMERCIALE,TECNICO}"));

    m_ui->expectMessage(QStringLiteral("Errore nel caricamento utenti"));
    QComboBox combo;
    combo.addItem(QStringLiteral("vecchio"));
    qdwidgets::FillCombo(&combo, qddb::LoadUsers(m_db, admin, true), *m_ui);
    // Even when the load fails the old "vecchio" item is gone, so the combo is left empty rather
    // than stale.
    QCOMPARE(combo.count(), 0);

    // The table gets its name back so later tests find it.
    QVERIFY(m_database.exec({QStringLiteral("alter table qdusers_via rename to qdusers")}));
    QVERIFY(m_ui->verifyAllUsed());
}

void TestLookupWidgets::trees()
{
    const qddb::UserScope head{QStringLiteral("rossi"), QStringLiteral("COMMERCIALE"), QStringLiteral("R")};
    QTreeWidget tree;
    // A leftover top-level item, to show that FillTree replaces the tree instead of adding to it.
    tree.addTopLevelItem(new QTreeWidgetItem({QStringLiteral("vecchio")}));
    qdwidgets::FillTree(&tree, qddb::FillBookTree(m_db, head, false), *m_ui);
    QCOMPARE(render(tree), QString::fromUtf8("AZIENDALE{ACME Spa,Bar dell'Angolo},DI GRUPPO{Caffè Città [COMMERCIALE]},"
                                             "PERSONALE{ACME Spa [rossi],Elettra [rossi]}"));
    // Filling the same tree again replaces the whole book tree; TECNICO has no children because no
    // user belongs to it.
    qdwidgets::FillTree(&tree, qddb::FillDepartmentTree(m_db), *m_ui);
    QCOMPARE(render(tree), QStringLiteral("REPARTI{AMMINISTRAZIONE{admin,neri},COMMERCIALE{bianchi,rossi,verdi},TECNICO}"));
}

void TestLookupWidgets::comboCheckOnFocusLeave()
{
    const qddb::UserScope admin{QStringLiteral("admin"), QStringLiteral("AMMINISTRAZIONE"), QStringLiteral("A")};
    QWidget window;
    auto *combo = new QComboBox(&window);
    combo->setObjectName(QStringLiteral("cbReparto"));
    combo->setEditable(true);
    // The line edit is where the focus goes when a combo is left.
    auto *other = new QLineEdit(&window);
    // An editable combo that is never filled, to check the empty-list case.
    auto *empty = new QComboBox(&window);
    empty->setEditable(true);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(combo);
    layout->addWidget(other);
    layout->addWidget(empty);
    qdwidgets::FillCombo(combo, qddb::LoadGroups(m_db, admin, true), *m_ui);
    qdwidgets::InstallComboCheck(combo, *m_ui);
    qdwidgets::InstallComboCheck(empty, *m_ui);
    // The window must be shown and active, otherwise setFocus does nothing and no focus leave
    // would ever reach the combo check.
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // Gives the box the focus, types the text, moves the focus away and processes events so that
    // the check's answer to the focus loss has run before the test looks.
    const auto leave = [&](QComboBox *box, const QString &text) {
        box->setFocus();
        box->setEditText(text);
        other->setFocus();
        QCoreApplication::processEvents();
    };

    // A value outside the list: the message, and the focus goes back.
    m_ui->expectMessage(QStringLiteral("Valore non corretto. Scegli dall'elenco"));
    leave(combo, QStringLiteral("VENDITE"));
    QVERIFY(m_ui->verifyAllUsed());
    // A refused value takes the focus back from the line edit.
    QVERIFY(combo->hasFocus());

    // One of the items, or nothing at all: accepted, the focus moves on.
    leave(combo, QStringLiteral("TECNICO"));
    QVERIFY(other->hasFocus());
    leave(combo, QString());
    QVERIFY(other->hasFocus());
    // An empty text counts as valid when the combo has items.
    QVERIFY(qdwidgets::IsComboTextValid(combo));

    // An empty list holds no valid value, not even an empty one.
    m_ui->expectMessage(QStringLiteral("Valore non corretto. Scegli dall'elenco"));
    // With no items, even empty text is refused and the focus returns to the empty combo.
    leave(empty, QString());
    QVERIFY(empty->hasFocus());
}

QTEST_MAIN(TestLookupWidgets)
#include "tst_lookupwidgets.moc"
