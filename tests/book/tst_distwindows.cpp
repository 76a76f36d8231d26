// The distribution list windows on real widgets (offscreen) over a real database: the list of
// lists per user, the list form with its phonebook tree (keyboard and drag and drop), and the
// printed lists read back from a real PDF.
#include "bookui.h"
#include "disttree.h"
#include "reportpainter.h"
#include "reporttestkit.h"
#include "rowgridview.h"
#include "tfmdist.h"
#include "tfmlistdist.h"
#include "tfmreportpreview.h"
#include "tfmrpdist.h"
#include "tst_distfixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace qdbook;

namespace {

// Expected texts are taken from the code under test, so the tests follow its wording.
const QString Duplicate = QString::fromUtf8(qddb::DuplicateMemberMessage);
const QString Refused = QStringLiteral("Errore in aggiornamento lista distribuzione");
const QString Question = QString::fromUtf8(qdbook::DeleteQuestion);
const QString QuestionCaption = QString::fromUtf8(qdbook::DeleteCaption);
const qddb::OwnedKey Clienti{QStringLiteral("Clienti"), QStringLiteral("A"), QStringLiteral("==")};
const qddb::OwnedKey Miei{QStringLiteral("Miei"), QStringLiteral("P"), QStringLiteral("rossi")};
const qddb::OwnedKey Fornitori{QStringLiteral("Fornitori"), QStringLiteral("G"), QStringLiteral("COMMERCIALE")};
const qddb::OwnedKey Interni{QStringLiteral("Interni"), QStringLiteral("G"), QStringLiteral("AMMINISTRAZIONE")};

// The list names in the window's model, in row order, as the grid shows them.
QStringList shownNames(const TfmListDist &window)
{
    QStringList names;
    for (int row = 0; row < window.Model()->rowCount(); ++row)
        names << window.Model()->keyAt(row).name;
    return names;
}

QStringList items(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// Column 0 text of each top-level node; the tree has one top-level node per contact.
QStringList topLabels(const QTreeWidget *tree)
{
    QStringList labels;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        labels << tree->topLevelItem(i)->text(0);
    return labels;
}

// A missing item counts as an empty cell, so each row gives one string per column.
QStringList rowCells(const QTableWidget *grid, int row)
{
    QStringList cells;
    for (int column = 0; column < grid->columnCount(); ++column)
        cells << (grid->item(row, column) ? grid->item(row, column)->text() : QString());
    return cells;
}

// Turns a brace list into a QList<qlonglong>, the type QCOMPARE needs against MemberIndexes().
QList<qlonglong> indexes(std::initializer_list<qlonglong> list)
{
    return QList<qlonglong>(list);
}

// The drag of a tree node, as the tree makes it when a drag starts on it.
std::unique_ptr<QMimeData> dragOf(DistTree *tree, const QModelIndex &node)
{
    // The model's mimeData for the node, as a drag start would ask for it; the caller owns the
    // result.
    return std::unique_ptr<QMimeData>(tree->model()->mimeData({node}));
}

// Drags `data` over the members' grid and drops it there; whether the grid took the drop.
bool dropOnMembers(TfmDist &form, const QMimeData *data)
{
    QWidget *target = form.Members()->viewport();
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

template <typename T>
T *child(QWidget &window, const char *name)
{
    return window.findChild<T *>(QLatin1String(name));
}

// Waits until the window is active, so the key clicks sent afterwards reach its widgets.
void showActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

} // namespace

// Every test starts from a fresh seeded database; the user is chosen inside the test through as(),
// since the rows compare different users.
class TestDistWindows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void listOfListsPerUser_data();
    void listOfListsPerUser();
    void listWindowOpensAndDeletes();
    void newListWithTheKeyboard();
    void dropOnTheMembers();
    void cancelledNewListLeavesNothing();
    void nameIsRequired();
    void removedMemberStaysInOtherLists();
    void printedLists_data();
    void printedLists();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<DistSession> m_session;

    // Replaces any earlier session with a new one as that user; open reports its own failure to
    // the test framework.
    DistSession &as(const QString &user)
    {
        m_session = std::make_unique<DistSession>();
        m_session->open(*m_db, user);
        return *m_session;
    }
};

// Only checks the database here; no one is logged in until the test calls as().
void TestDistWindows::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
}

void TestDistWindows::cleanup()
{
    m_session.reset();
    m_db.reset();
}

// Per row: the user, the scope radio button to click (empty leaves the default) and the list names
// expected in that order; admin and neri see Interni, the COMMERCIALE users see Fornitori, and
// only rossi and verdi see a personal list, each his own.
void TestDistWindows::listOfListsPerUser_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("A admin") << "admin" << "" << QStringList{"Clienti", "Interni"};
    QTest::newRow("S bianchi") << "bianchi" << "" << QStringList{"Clienti", "Fornitori"};
    QTest::newRow("R rossi") << "rossi" << "" << QStringList{"Clienti", "Fornitori", "Miei"};
    QTest::newRow("U neri") << "neri" << "" << QStringList{"Clienti", "Interni"};
    QTest::newRow("U verdi") << "verdi" << "" << QStringList{"Clienti", "Fornitori", "Privati"};
    QTest::newRow("rossi Personale") << "rossi" << "rbPersonale" << QStringList{"Miei"};
    QTest::newRow("rossi Di gruppo") << "rossi" << "rbGruppo" << QStringList{"Fornitori"};
    QTest::newRow("verdi Aziendale") << "verdi" << "rbAziendale" << QStringList{"Clienti"};
}

// Every user sees the company lists, his department's and his own, whatever his type.
void TestDistWindows::listOfListsPerUser()
{
    QFETCH(QString, user);
    QFETCH(QString, scope);
    QFETCH(QStringList, names);
    DistSession &s = as(user);
    TfmListDist window(*s.dm);
    window.show();
    if (!scope.isEmpty())
        clickButton(window, scope);
    QCOMPARE(shownNames(window), names);
    // The count label shows how many lists the grid holds.
    QCOMPARE(child<QLabel>(window, "lblNumero")->text(), QString::number(names.size()));
    // The search box offers the same names in the same order as the grid.
    QCOMPARE(items(window.SearchBox()), names);
    // No expectation scripted on the UI is left unused.
    QVERIFY(s.ui.verifyAllUsed());
}

void TestDistWindows::listWindowOpensAndDeletes()
{
    DistSession &s = as("rossi");
    TfmListDist window(*s.dm);
    showActive(window);
    QCOMPARE(window.windowTitle(), QStringLiteral("Elenco Liste di Distribuzione"));
    QCOMPARE(window.minimumSize(), QSize(500, 300));
    QStringList titles;
    for (int c = 0; c < window.Model()->columnCount(); ++c)
        titles << window.Model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{"Nome Lista", "Tipo", "Proprietario", "Descrizione"}));
    QCOMPARE(child<QLabel>(window, "lblCount")->text(), QStringLiteral("Liste in elenco:"));
    QCOMPARE(child<QWidget>(window, "sbStampa")->toolTip(), QStringLiteral("Stampa elenco liste"));

    // The current list opens in the form; a new one starts empty and company-wide.
    QString mode, owner;
    QList<qlonglong> members;
    qddb::OwnedKey key;
    // Stands in for the form's exec: it records the form's mode, key and members, then returns
    // Rejected, so the window under test sees a cancelled form and saves nothing.
    const auto look = [&](QDialog &dialog) {
        auto &form = static_cast<TfmDist &>(dialog);
        mode = form.Mode();
        key = form.Key();
        members = form.MemberIndexes();
        return int(QDialog::Rejected);
    };
    // The next exec of a dialog named TfmDist runs look instead.
    s.ui.expectExec(look, QStringLiteral("TfmDist"));
    clickButton(window, "sbGestione");
    // "M" for an existing list and "I" for a new one; the current row is Clienti, with members 1
    // and 3.
    QCOMPARE(mode, QStringLiteral("M"));
    QCOMPARE(key, Clienti);
    QCOMPARE(members, indexes({1, 3}));
    s.ui.expectExec(look, QStringLiteral("TfmDist"));
    clickButton(window, "sbNuovo");
    QCOMPARE(mode, QStringLiteral("I"));
    QCOMPARE(key.owner, QStringLiteral("=="));

    // Deleting "Miei", the last row: No keeps it, Yes (by the Delete key) takes head and members.
    window.Grid()->setCurrentIndex(window.Model()->index(2, 0));
    // Answering No leaves Miei's members as they were.
    s.ui.expectQuestion(Question, false, QuestionCaption);
    clickButton(window, "sbCancella");
    QCOMPARE(s.members("Miei", "P", "rossi"), (QStringList{"2", "5"}));
    s.ui.expectQuestion(Question, true, QuestionCaption);
    window.Grid()->setFocus();
    // The Delete key on the grid asks the same question and, answered Yes, removes the head and
    // the members.
    QTest::keyClick(window.Grid(), Qt::Key_Delete);
    QCOMPARE(s.members("Miei", "P", "rossi"), QStringList());
    QCOMPARE(s.rows("select qdname from qddistribhead where qdname = 'Miei'"), QStringList());
    QCOMPARE(shownNames(window), (QStringList{"Clienti", "Fornitori"}));
    QCOMPARE(child<QLabel>(window, "lblNumero")->text(), QStringLiteral("2"));
    // With the last row gone, the current row moves to the new last one, row 1.
    QCOMPARE(window.Grid()->currentIndex().row(), 1);
    QVERIFY(s.ui.verifyAllUsed());
}

// A new list made without the mouse: the tree's contact or number goes in with "Aggiungi", the
// current member out with "Rimuovi".
void TestDistWindows::newListWithTheKeyboard()
{
    DistSession &s = as("rossi");
    TfmDist form(*s.dm);
    showActive(form);
    QCOMPARE(form.windowTitle(), QStringLiteral("Tabella Lista di distribuzione"));
    QCOMPARE(form.minimumSize(), QSize(630, 450));
    auto *name = child<QLineEdit>(form, "edNome");
    auto *owner = child<QLineEdit>(form, "edProprietario");
    // A new form starts in "I" mode, company-wide, with owner "==".
    QCOMPARE(form.Mode(), QStringLiteral("I"));
    QVERIFY(child<QRadioButton>(form, "rbAziendale")->isChecked());
    QCOMPARE(owner->text(), QStringLiteral("=="));
    QTest::keyClicks(name, "Clienti Sud");
    QTest::keyClicks(child<QLineEdit>(form, "edDescrizione"), "Nuova");
    // Choosing the personal scope sets the owner to the logged-in user.
    clickButton(form, "rbPersonale");
    QCOMPARE(owner->text(), QStringLiteral("rossi"));

    // The tree holds outgoing numbers only (Caffè Città's is not), a node per contact.
    DistTree *tree = form.Tree();
    // Labels are "contact - [owner]", with an empty owner part for company contacts; ACME Spa
    // shows twice, once as a company contact and once as rossi's.
    QCOMPARE(topLabels(tree), (QStringList{"ACME Spa - ", "ACME Spa - [rossi]", "Bar dell'Angolo - ", "Elettra - [rossi]"}));
    // The personal phonebook filter keeps only rossi's contacts; rbRubTutto brings all back for
    // the steps below.
    clickButton(form, "rbRubPersonale");
    QCOMPARE(topLabels(tree), (QStringList{"ACME Spa - [rossi]", "Elettra - [rossi]"}));
    clickButton(form, "rbRubTutto");

    auto *add = child<QPushButton>(form, "bbAggiungi");
    tree->setFocus();
    // End makes the last contact current.
    QTest::keyClick(tree, Qt::Key_End);
    QCOMPARE(tree->currentItem()->text(0), QStringLiteral("Elettra - [rossi]"));
    // Space on the focused button clicks it. Adding a contact adds all its numbers, 6, 5 and 7,
    // and this first add writes the list's head with the name, scope and description typed so far.
    QTest::keyClick(add, Qt::Key_Space);
    // The list was written with its first members; its name and scope are now fixed.
    QCOMPARE(s.rows("select qdname, qdtyown, qdowner, qddescr from qddistribhead where qdname = 'Clienti Sud'"),
             QStringList{"Clienti Sud|P|rossi|Nuova"});
    QVERIFY(name->isReadOnly());
    QVERIFY(!child<QRadioButton>(form, "rbAziendale")->isEnabled());
    // The form lists members in the order they were added (6, 5, 7), while members() reads them
    // back ascending.
    QCOMPARE(form.MemberIndexes(), indexes({6, 5, 7}));
    QCOMPARE(rowCells(form.Members(), 0), (QStringList{"Elettra", "P", "rossi", "", "+39 333 5555555"}));

    // One number: the second contact opened with Right, its number below it.
    QTest::keyClick(tree, Qt::Key_Home);
    QTest::keyClick(tree, Qt::Key_Down);
    QTest::keyClick(tree, Qt::Key_Right);
    QTest::keyClick(tree, Qt::Key_Down);
    QCOMPARE(tree->currentItem()->text(0), QStringLiteral("051 111118 - Sig. Bruni"));
    QTest::keyClick(add, Qt::Key_Space);
    // The new member goes to the top of the form's members.
    QCOMPARE(form.MemberIndexes(), indexes({2, 6, 5, 7}));

    // The whole contact again: each of its numbers is told apart, nothing is added.
    QTest::keyClick(tree, Qt::Key_End);
    // One duplicate message for each of the contact's three numbers.
    s.ui.expectMessage(Duplicate).expectMessage(Duplicate).expectMessage(Duplicate);
    QTest::keyClick(add, Qt::Key_Space);
    QCOMPARE(form.MemberIndexes(), indexes({2, 6, 5, 7}));

    // Row 0 holds member 2, the one added last; confirming the question removes it.
    form.Members()->setCurrentCell(0, 0);
    s.ui.expectQuestion(Question, true, QuestionCaption);
    QTest::keyClick(child<QPushButton>(form, "bbRimuovi"), Qt::Key_Space);
    QCOMPARE(form.MemberIndexes(), indexes({6, 5, 7}));

    auto *descr = child<QLineEdit>(form, "edDescrizione");
    descr->clear();
    QTest::keyClicks(descr, "Sud Italia");
    // OK writes the changed description to the existing head; the members stay 5, 6 and 7.
    clickButton(form, "bbOK");
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(s.rows("select qddescr from qddistribhead where qdname = 'Clienti Sud'"), QStringList{"Sud Italia"});
    QCOMPARE(s.members("Clienti Sud", "P", "rossi"), (QStringList{"5", "6", "7"}));
    QVERIFY(s.ui.verifyAllUsed());
}

void TestDistWindows::dropOnTheMembers()
{
    DistSession &s = as("rossi");
    TfmDist form(*s.dm);
    QVERIFY(form.SetList(Miei));
    form.show();
    DistTree *tree = form.Tree();
    QAbstractItemModel *nodes = tree->model();
    // Node 3 is Elettra, whose numbers are 5, 6 and 7.
    QCOMPARE(nodes->index(3, 0).data().toString(), QStringLiteral("Elettra - [rossi]"));

    // A contact brings its numbers; the one already there is told and the others still come.
    s.ui.expectMessage(Duplicate);
    QVERIFY(dropOnMembers(form, dragOf(tree, nodes->index(3, 0)).get()));
    QCOMPARE(s.members("Miei", "P", "rossi"), (QStringList{"2", "5", "6", "7"}));
    // Dropped again, each of the three numbers is a duplicate and the count stays 4.
    s.ui.expectMessage(Duplicate).expectMessage(Duplicate).expectMessage(Duplicate);
    QVERIFY(dropOnMembers(form, dragOf(tree, nodes->index(3, 0)).get()));
    QCOMPARE(form.MemberIndexes().size(), 4);

    // A number node brings that number.
    QVERIFY(dropOnMembers(form, dragOf(tree, nodes->index(0, 0, nodes->index(2, 0))).get()));
    QCOMPARE(s.members("Miei", "P", "rossi"), (QStringList{"2", "3", "5", "6", "7"}));
    QCOMPARE(form.MemberIndexes().size(), 5);

    // Data from elsewhere is not taken; indexes the tree does not offer (a number not used for
    // sending, another user's number) are refused one by one.
    QMimeData text;
    text.setText(QStringLiteral("4"));
    QVERIFY(!dropOnMembers(form, &text));
    s.ui.expectMessage(Refused).expectMessage(Refused);
    // Indexes 4 and 8 in the tree's own format: the grid takes the drop but each index is refused
    // with its own message.
    QVERIFY(dropOnMembers(form, std::unique_ptr<QMimeData>(DistTree::MimeFor({4, 8})).get()));
    QCOMPARE(s.members("Miei", "P", "rossi"), (QStringList{"2", "3", "5", "6", "7"}));

    // A member whose number is no longer used for sending stays listed.
    TfmDist other(*s.dm);
    QVERIFY(other.SetList(Fornitori));
    // Fornitori's member 4 stays listed although its number is no longer used for sending.
    QCOMPARE(rowCells(other.Members(), 0), (QStringList{QString::fromUtf8("Caffè Città"), "G", "COMMERCIALE", "", "051 333339"}));
    QVERIFY(s.ui.verifyAllUsed());
}

// "Annulla" on a new list takes back what the form wrote for it; on an existing list the
// members added stay, as they were written.
void TestDistWindows::cancelledNewListLeavesNothing()
{
    // neri is a U user in AMMINISTRAZIONE; every member row is kept to compare after the cancel.
    DistSession &s = as("neri");
    const QStringList before = s.rows("select qdname, qdindex from qddistribrow order by qdname, qdindex");
    {
        TfmDist form(*s.dm);
        form.show();
        // neri's tree offers only the company contacts.
        QCOMPARE(topLabels(form.Tree()), (QStringList{"ACME Spa - ", "Bar dell'Angolo - "}));
        QTest::keyClicks(child<QLineEdit>(form, "edNome"), "Temporanea");
        // Aggiungi writes the new head and its first member, 1.
        clickButton(form, "bbAggiungi");
        QCOMPARE(s.members("Temporanea", "A", "=="), QStringList{"1"});
        // Annulla deletes the head and the members this form wrote for the new list.
        clickButton(form, "bbAnnulla");
        QCOMPARE(form.result(), int(QDialog::Rejected));
    }
    QCOMPARE(s.rows("select qdname from qddistribhead where qdname = 'Temporanea'"), QStringList());
    QCOMPARE(s.rows("select qdname, qdindex from qddistribrow order by qdname, qdindex"), before);

    TfmDist form(*s.dm);
    QVERIFY(form.SetList(Interni));
    form.show();
    clickButton(form, "bbAggiungi");
    // Escape rejects like Annulla; on an existing list the member already written stays.
    QTest::keyClick(&form, Qt::Key_Escape);
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QCOMPARE(s.members("Interni", "G", "AMMINISTRAZIONE"), QStringList{"1"});
    QCOMPARE(s.rows("select qdname from qddistribhead where qdname = 'Interni'"), QStringList{"Interni"});
    QVERIFY(s.ui.verifyAllUsed());
}

void TestDistWindows::nameIsRequired()
{
    DistSession &s = as("verdi");
    const QString missing = TfmDist::MissingNameMessage;
    TfmDist form(*s.dm);
    form.show();
    // Both OK and Aggiungi check the name before writing anything: the seed's 5 heads and 5 member
    // rows stay.
    s.ui.expectMessage(missing);
    clickButton(form, "bbOK");
    s.ui.expectMessage(missing);
    clickButton(form, "bbAggiungi");
    QVERIFY(form.isVisible());
    QCOMPARE(s.rows("select count(*) from qddistribhead"), QStringList{"5"});
    QCOMPARE(s.rows("select count(*) from qddistribrow"), QStringList{"5"});

    // A name taken by a list of the same scope is refused and the form stays, with what was typed.
    auto *name = child<QLineEdit>(form, "edNome");
    // With the default company scope, "Clienti" clashes with the seed's Clienti list.
    QTest::keyClicks(name, "Clienti");
    s.ui.expectMessage(Refused);
    clickButton(form, "bbOK");
    QVERIFY(form.isVisible());
    QCOMPARE(s.rows("select count(*) from qddistribhead"), QStringList{"5"});

    name->clear();
    QTest::keyClicks(name, "Nuova");
    clickButton(form, "bbOK");
    QCOMPARE(form.result(), int(QDialog::Accepted));
    // The new list keeps the default company scope and an empty description.
    QCOMPARE(s.rows("select qdname, qdtyown, qdowner, qddescr from qddistribhead where qdname = 'Nuova'"),
             QStringList{"Nuova|A|==|"});
    QVERIFY(s.ui.verifyAllUsed());
}

void TestDistWindows::removedMemberStaysInOtherLists()
{
    // Members 1 and 3 go into Miei too, so removing them from Clienti can be seen to leave Miei
    // alone.
    QVERIFY(m_db->exec({"insert into qddistribrow (qdname, qdtyown, qdowner, qdindex) values ('Miei', 'P', 'rossi', 1)",
                        "insert into qddistribrow (qdname, qdtyown, qdowner, qdindex) values ('Miei', 'P', 'rossi', 3)"}));
    DistSession &s = as("rossi");
    TfmDist form(*s.dm);
    QVERIFY(form.SetList(Clienti));
    showActive(form);
    QCOMPARE(form.MemberIndexes(), indexes({1, 3}));
    form.Members()->setCurrentCell(0, 0);
    s.ui.expectQuestion(Question, false, QuestionCaption);
    // The menu action, the button and the Delete key each remove the current member once the
    // question is answered Yes.
    child<QAction>(form, "miCancella")->trigger();
    QCOMPARE(form.MemberIndexes(), indexes({1, 3}));
    s.ui.expectQuestion(Question, true, QuestionCaption);
    clickButton(form, "sbCancella");
    QCOMPARE(s.members("Clienti", "A", "=="), QStringList{"3"});
    form.Members()->setFocus();
    form.Members()->setCurrentCell(0, 0);
    s.ui.expectQuestion(Question, true, QuestionCaption);
    QTest::keyClick(form.Members(), Qt::Key_Delete);
    QCOMPARE(s.members("Clienti", "A", "=="), QStringList());
    QCOMPARE(form.Members()->rowCount(), 0);
    QCOMPARE(s.members("Miei", "P", "rossi"), (QStringList{"1", "2", "3", "5"}));
    QVERIFY(s.ui.verifyAllUsed());
}

void TestDistWindows::printedLists_data()
{
    // Per row: the radio buttons to click, the from and to list indexes (-1 leaves the combos as
    // they are), the texts that must be printed and those that must not.
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("printed");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("Tutte: the lists he sees")
        << QStringList() << -1 << -1
        << QStringList{"Liste di Distribuzione", "Clienti", "Livello: Aziendale", "Descrizione: Tutti i clienti",
                       "051 111119", "Sig.ra D'Amico", "Fornitori", "Miei", "Personale (rossi)", "Sig. Bruni"}
        << QStringList{"Privati", "051 666669", "Interni"};
    // Indexes 1 to 2 choose Fornitori through Miei in rossi's combo.
    QTest::newRow("Selezione") << QStringList{"rbSelezione"} << 1 << 2 << QStringList{"Fornitori", "Miei"}
                               << QStringList{"Clienti", "Privati"};
    QTest::newRow("Personali") << QStringList{"rbPersonali"} << -1 << -1 << QStringList{"Miei", "051 555559"}
                               << QStringList{"Clienti", "Fornitori", "Privati"};
}

// The printed lists show what the list of lists shows: other users' personal lists and other
// departments' lists stay out, also with "Tutte".
void TestDistWindows::printedLists()
{
    QFETCH(QStringList, choices);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, printed);
    QFETCH(QStringList, left);
    // Gives Privati and Interni a member each, so they would show up in the PDF if either were
    // printed.
    QVERIFY(m_db->exec({"insert into qddistribrow (qdname, qdtyown, qdowner, qdindex) values ('Privati', 'P', 'verdi', 8)",
                        "insert into qddistribrow (qdname, qdtyown, qdowner, qdindex) "
                        "values ('Interni', 'G', 'AMMINISTRAZIONE', 3)"}));
    DistSession &s = as("rossi");
    TfmrpDist dialog(*s.dm);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Stampa Liste di Distribuzione"));
    auto *fromCombo = child<QComboBox>(dialog, "cbDa");
    // Each item is "name | type | owner", listing only the three lists rossi sees.
    QCOMPARE(items(fromCombo), (QStringList{"Clienti | A | ==", "Fornitori | G | COMMERCIALE", "Miei | P | rossi"}));
    QVERIFY(child<QRadioButton>(dialog, "rbTutte")->isChecked());
    QVERIFY(child<QRadioButton>(dialog, "rbTutteFiltro")->isChecked());
    // The range combos are off while "Tutte" is chosen.
    QVERIFY(!fromCombo->isEnabled());
    for (const QString &choice : choices)
        clickButton(dialog, choice);
    if (from >= 0) {
        fromCombo->setCurrentIndex(from);
        child<QComboBox>(dialog, "cbA")->setCurrentIndex(to);
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("liste.pdf"));
    QString error;
    bool written = false;
    // The preview's exec writes its document to the PDF instead of showing it, then returns
    // Accepted.
    s.ui.expectExec(
        [&](QDialog &preview) {
            written = qdreport::WriteReportPdf(static_cast<TfmReportPreview &>(preview).Document(), path, &error);
            return int(QDialog::Accepted);
        },
        QStringLiteral("TfmReportPreview"));
    clickButton(dialog, "bbOK");
    QVERIFY2(written, qPrintable(error));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Pages are joined and whitespace collapsed, so an expected text is found even when the PDF
    // breaks its line.
    const QString text = reporttest::pdfPages(path).join(QLatin1Char('\n')).simplified();
    QVERIFY(text.contains(s.dm->AppCaption));
    for (const QString &expected : printed)
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" missing in: ") + text));
    for (const QString &other : left)
        QVERIFY2(!text.contains(other), qPrintable(other + QStringLiteral(" printed in: ") + text));
    QVERIFY(s.ui.verifyAllUsed());
}

QTEST_MAIN(TestDistWindows)
#include "tst_distwindows.moc"
