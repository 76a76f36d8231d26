// The send dialogs' address tree and recipient list over the standard seed, on SQLite and on
// PostgreSQL, with a vCard address book and an SQLite file reached as an external ODBC source.
//
// Seed phonebook (name | scope | owner: outgoing numbers by row index):
//   ACME Spa|A|==: 1 "051 111119" Ufficio acquisti   ACME Spa|P|rossi: 2 "051 111118" Sig. Bruni
//   Bar dell'Angolo|A|==: 3 "051 222229" Sig.ra D'Amico   Caffè Città|G|COMMERCIALE: 4 (not outgoing)
//   Dogana|G|AMMINISTRAZIONE: none   Elettra|P|rossi: 5 "051 555559", 6 "+39 333 5555555",
//   7 "051 555559" Seconda sede   Fabbri|P|verdi: 8 "051 666669"   Galli|P|admin: none
// Lists: Clienti (A: 1, 3), Fornitori (G COMMERCIALE: 4), Interni (G AMMINISTRAZIONE: none),
// Miei (P rossi: 2, 5), Privati (P verdi: none).
// Users: admin and neri in AMMINISTRAZIONE; rossi and verdi in COMMERCIALE.
#include "addresstree.h"
#include "dmdb.h"
#include "localsettings.h"
#include "recipientlist.h"
#include "recipients.h"
#include "scriptedui.h"
#include "testdatabase.h"

#include <QDropEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace qdsend;
using Flavour = AddressTree::Flavour;

namespace {

// Two vCards for the address-book root. Rossi Mario has two fax numbers, a mobile and an e-mail;
// Verdi Anna has one fax number and no mobile. The fax tree is expected to offer the fax numbers
// and the e-mail, and the SMS tree only the mobile, so Verdi Anna gives nothing in SMS.
const QByteArray VCardFixture =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Rossi;Mario;;;\r\nTEL;TYPE=WORK,FAX:051 111\r\nTEL;TYPE=HOME,FAX:051 222\r\n"
    "TEL;TYPE=CELL:333 444\r\nEMAIL:m@a.it\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Verdi;Anna;;;\r\nTEL;TYPE=FAX:051 999\r\nEND:VCARD\r\n";

// Returns the column-0 text of each direct child, in order. A node that has not been loaded gives
// an empty list, which is how the tests check that reading is lazy.
QStringList texts(const QTreeWidgetItem *item)
{
    QStringList out;
    for (int i = 0; i < item->childCount(); ++i)
        out << item->child(i)->text(0);
    return out;
}

// Flattens recipients to "text|index" so one comparison checks both the shown text and the
// phonebook row. Typed, address-book and external entries carry index 0.
QStringList lines(const QList<Recipient> &recipients)
{
    QStringList out;
    for (const Recipient &r : recipients)
        out << r.text + QLatin1Char('|') + QString::number(r.index);
    return out;
}

// Returns the first direct child whose text matches exactly, or nullptr. Callers verify the result
// before using it.
QTreeWidgetItem *child(QTreeWidgetItem *parent, const QString &text)
{
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == text)
            return parent->child(i);
    return nullptr;
}

} // namespace

// QTest runs init before and cleanup after every slot, so each test gets a fresh seeded database,
// temporary directory, scripted UI and TDmDB, logged in as rossi.
class TestSendTree : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rootsAndLazyChildren_data();
    void rootsAndLazyChildren();
    void recipientsOfEachNode();
    void outlookAndExternalSources();
    void dropAndKeyboardIntoList();
    void typedLinesRemovalAndCap();
    void resolveRecipients_data();
    void resolveRecipients();

private:
    // Sets the user and reads that user's record, which changes the scope used by the tree and by
    // the resolve functions.
    void login(const QString &user);

    std::unique_ptr<TestDatabase> m_db;
    // The temporary directory holds the vCard, the external SQLite file and the settings file. It
    // is released last because everything else may still refer to those files.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedUi> m_ui;
    // Built on *m_ui, so it must be destroyed before m_ui, as cleanup does.
    std::unique_ptr<TDmDB> m_dm;
    // Full path of the vCard, kept so outlookAndExternalSources can move the file away and back.
    QString m_vcard;
};

void TestSendTree::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
    m_dir = std::make_unique<QTemporaryDir>();
    // The bare name "rubrica.vcf" matches the "vcard=" setting below. The missing-file message
    // expected later carries this full path.
    m_vcard = m_dir->filePath(QStringLiteral("rubrica.vcf"));
    {
        // The inner scope closes the file, so its bytes are on disk before any tree reads them.
        QFile f(m_vcard);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(VCardFixture) == VCardFixture.size());
    }
    const QString external = m_dir->filePath(QStringLiteral("esterna.db"));
    {
        // Uses its own connection name so it does not touch the default connection. Beta is
        // inserted before Alfa, yet the tree is expected to list Alfa first, and Beta's empty cell
        // value should give it one child only.
        QSqlDatabase ext = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("esterna"));
        ext.setDatabaseName(external);
        QVERIFY(ext.open());
        QSqlQuery q(ext);
        for (const char *sql : {"create table clienti (ragsoc text, fax text, cell text)",
                                "insert into clienti values ('Beta', '051 2', '')",
                                "insert into clienti values ('Alfa', '051 1', '333 1')"})
            QVERIFY2(q.exec(QLatin1String(sql)), qPrintable(q.lastError().text()));
        // Finishing the query and closing, and then leaving the scope so q and ext are gone, keeps
        // the connection unused when removeDatabase runs. Qt warns about a connection that is
        // still in use.
        q.finish();
        ext.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("esterna"));

    // Sources: the SQLite file (with a password in its connection string, which the tree must
    // not show), one that does not exist and one whose table does not exist.
    const QString file = QStringLiteral("DRIVER=SQLite3;Database=") + external;
    // ODBC=3 declares sources 1 to 3. Source 1 is the file with a password, table clienti, name
    // column ragsoc and two number columns. Source 2 names a source that does not exist. Source 3
    // is the same file with a table that was never created. Together they become the three
    // external roots after the fixed three.
    qdcore::LocalSettings settings;
    settings.SetLines({QStringLiteral("vcard=rubrica.vcf"), QStringLiteral("ODBC=3"),
                       QStringLiteral("ODBCname-1=") + file + QStringLiteral(";PWD=segreta"),
                       QStringLiteral("table-1=clienti"), QStringLiteral("desc-1=ragsoc"),
                       QStringLiteral("numfields-1=2"), QStringLiteral("field-1-1=fax"),
                       QStringLiteral("field-1-2=cell"), QStringLiteral("ODBCname-2=qdmx_no_such_source"),
                       QStringLiteral("table-2=t"), QStringLiteral("desc-2=n"),
                       QStringLiteral("ODBCname-3=") + file, QStringLiteral("table-3=manca"),
                       QStringLiteral("desc-3=n")});
    // Saved next to the other files; LocalIniFile points at the same path below.
    QVERIFY(settings.Save(m_dir->filePath(QStringLiteral("qdmx.ini"))));

    m_ui = std::make_unique<ScriptedUi>();
    // Messages raised by TDmDB go to the scripted UI. Each must have been announced with
    // expectMessage, and cleanup checks that none was left unused.
    m_dm = std::make_unique<TDmDB>(*m_ui);
    // The connection string comes from TestDatabase, so the same tests run on whichever engine it
    // provides.
    m_dm->DataSource = m_db->odbcConnectionString();
    m_dm->WorkDir = m_dir->path();
    m_dm->LocalIniFile = m_dir->filePath(QStringLiteral("qdmx.ini"));
    m_dm->ApplyLocalSettings(settings);
    QString error;
    QVERIFY2(m_dm->OpenDatabases(&error), qPrintable(error));
    // Default user; tests that need another user call login again.
    login(QStringLiteral("rossi"));
}

void TestSendTree::login(const QString &user)
{
    QString error;
    m_dm->User = user;
    QVERIFY2(m_dm->ReadUser(user, &error), qPrintable(error));
}

void TestSendTree::cleanup()
{
    // Guarded because init may have stopped before creating m_ui. Otherwise every queued expected
    // message must have been shown.
    if (m_ui)
        QVERIFY(m_ui->verifyAllUsed());
    // Reverse order of dependence: m_dm uses m_ui and the database, and all of them may use files
    // in m_dir.
    m_dm.reset();
    m_ui.reset();
    m_db.reset();
    m_dir.reset();
}

void TestSendTree::rootsAndLazyChildren_data()
{
    QTest::addColumn<QString>("user");
    // Kept as int and cast back to Flavour in the test, so QTest needs no extra metatype.
    QTest::addColumn<int>("flavour");
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QStringList>("contacts");
    QTest::addColumn<QStringList>("firstNumbers");
    QTest::addColumn<QStringList>("lists");
    QTest::addColumn<QStringList>("firstMembers");

    // With no scope filter, rossi's fax view of ACME Spa holds the company row 1 and his personal
    // row 2. Fax lines end in " - " after the attention field; SMS lines below do not.
    const QStringList acmeRossiFax{"051 111119 - Ufficio acquisti - ", "051 111118 - Sig. Bruni - "};
    const QStringList clientiFax{"ACME Spa - 051 111119 - Ufficio acquisti - ",
                                 "Bar dell'Angolo - 051 222229 - Sig.ra D'Amico - "};
    // Caffè Città's only number is not outgoing, Dogana and Galli have none, Fornitori holds
    // only a number that is not outgoing: none of them shows.
    QTest::newRow("rossi fax, everything")
        << "rossi" << int(Flavour::Fax) << "" << QStringList{"ACME Spa", "Bar dell'Angolo", "Elettra"} << acmeRossiFax
        << QStringList{"Clienti", "Miei"} << clientiFax;
    // With the SMS flavour, scope "P" is expected to give the same names, numbers and lists as the
    // fax row with no scope, including the company rows of Bar dell'Angolo and Clienti.
    QTest::newRow("rossi sms, no department")
        << "rossi" << int(Flavour::Sms) << "P" << QStringList{"ACME Spa", "Bar dell'Angolo", "Elettra"}
        << QStringList{"051 111119 - Ufficio acquisti", "051 111118 - Sig. Bruni"} << QStringList{"Clienti", "Miei"}
        << QStringList{"ACME Spa - 051 111119 - Ufficio acquisti", "Bar dell'Angolo - 051 222229 - Sig.ra D'Amico"};
    // In fax, "P" keeps only rossi's rows: ACME Spa row 2 and Elettra rows 5 to 7. Elettra row 5
    // has an empty attention field, which leaves two spaces in "051 555559 -  - ".
    QTest::newRow("rossi fax, personal")
        << "rossi" << int(Flavour::Fax) << "P" << QStringList{"ACME Spa", "Elettra"}
        << QStringList{"051 111118 - Sig. Bruni - "} << QStringList{"Miei"}
        << QStringList{"ACME Spa - 051 111118 - Sig. Bruni - ", "Elettra - 051 555559 -  - "};
    QTest::newRow("rossi fax, company")
        << "rossi" << int(Flavour::Fax) << "A" << QStringList{"ACME Spa", "Bar dell'Angolo"}
        << QStringList{"051 111119 - Ufficio acquisti - "} << QStringList{"Clienti"} << clientiFax;
    // COMMERCIALE's only contact, Caffè Città, has no outgoing number, and Fornitori holds only
    // that number, so rossi's department scope shows nothing.
    QTest::newRow("rossi fax, department") << "rossi" << int(Flavour::Fax) << "G" << QStringList{} << QStringList{}
                                           << QStringList{} << QStringList{};
    // verdi sees company rows and his own Fabbri. ACME Spa shows only row 1 because row 2 belongs
    // to rossi. Privati has no members, so only Clienti appears.
    QTest::newRow("verdi fax") << "verdi" << int(Flavour::Fax) << "" << QStringList{"ACME Spa", "Bar dell'Angolo", "Fabbri"}
                               << QStringList{"051 111119 - Ufficio acquisti - "} << QStringList{"Clienti"} << clientiFax;
    // admin's department rows (Dogana, Interni) and personal Galli have no numbers, so only the
    // company part remains.
    QTest::newRow("admin fax") << "admin" << int(Flavour::Fax) << "" << QStringList{"ACME Spa", "Bar dell'Angolo"}
                               << QStringList{"051 111119 - Ufficio acquisti - "} << QStringList{"Clienti"} << clientiFax;
}

void TestSendTree::rootsAndLazyChildren()
{
    QFETCH(QString, user);
    QFETCH(int, flavour);
    QFETCH(QString, scope);
    login(user);
    AddressTree tree(*m_dm, Flavour(flavour));
    tree.Build(scope);
    tree.show();

    // The object name the rest of the dialog code finds the tree by.
    QCOMPARE(tree.objectName(), QStringLiteral("TreeView1"));
    QStringList roots;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        roots << tree.topLevelItem(i)->text(0);
    // The source's password is not shown.
    QCOMPARE(roots.mid(0, 3), (QStringList{"RUBRICA DI QDMX", "LISTE DISTRIBUZIONE", "OUTLOOK"}));
    // Three fixed roots plus one per configured source. Root 3 is source 1, whose connection
    // string held the password; root 5 is source 3.
    QCOMPARE(roots.size(), 6);
    QVERIFY(!roots.at(3).contains(QStringLiteral("segreta")));
    QVERIFY(roots.at(5).contains(QStringLiteral("esterna.db")));

    // Nothing is read before a root is opened.
    QTreeWidgetItem *book = tree.topLevelItem(AddressTree::PhonebookRoot);
    QTreeWidgetItem *listsRoot = tree.topLevelItem(AddressTree::ListsRoot);
    QCOMPARE(book->childCount(), 0);
    QCOMPARE(listsRoot->childCount(), 0);

    // Names come two rows at a time here (a name kept in two scopes is two rows): the first page
    // at once, the rest while the loop runs, in order and each once.
    tree.SetNamesPage(2);
    book->setExpanded(true);
    QFETCH(QStringList, contacts);
    const QStringList firstPage = texts(book);
    // The first page must be a prefix of the final list, so later pages only append.
    QVERIFY(firstPage.size() <= 2 && firstPage == contacts.mid(0, firstPage.size()));
    // An empty result shows nothing at once, and a non-empty one shows at least one name at once.
    QCOMPARE(firstPage.isEmpty(), contacts.isEmpty());
    QTRY_VERIFY(!tree.ReadingNames());
    QCOMPARE(texts(book), contacts);
    if (!contacts.isEmpty()) {
        // A contact's numbers are also read only when that contact is opened.
        QCOMPARE(book->child(0)->childCount(), 0);
        book->child(0)->setExpanded(true);
        QFETCH(QStringList, firstNumbers);
        QCOMPARE(texts(book->child(0)), firstNumbers);
    }
    listsRoot->setExpanded(true);
    QFETCH(QStringList, lists);
    QCOMPARE(texts(tree.topLevelItem(AddressTree::ListsRoot)), lists);
    if (!lists.isEmpty()) {
        QTreeWidgetItem *first = tree.topLevelItem(AddressTree::ListsRoot)->child(0);
        first->setExpanded(true);
        QFETCH(QStringList, firstMembers);
        QCOMPARE(texts(first), firstMembers);
    }
    // Opening again reads nothing twice.
    book->setExpanded(false);
    book->setExpanded(true);
    QCOMPARE(book->childCount(), contacts.size());

    // A tree built again while names are still coming drops the pages of the old one.
    tree.Build(scope);
    tree.topLevelItem(AddressTree::PhonebookRoot)->setExpanded(true);
    tree.Build(scope);
    QTest::qWait(50);
    QVERIFY(!tree.ReadingNames());
    QCOMPARE(tree.topLevelItem(AddressTree::PhonebookRoot)->childCount(), 0);
}

void TestSendTree::recipientsOfEachNode()
{
    AddressTree tree(*m_dm, Flavour::Fax);
    tree.Build();
    QTreeWidgetItem *book = tree.topLevelItem(AddressTree::PhonebookRoot);
    QTreeWidgetItem *lists = tree.topLevelItem(AddressTree::ListsRoot);
    // Roots and a null node yield no recipients.
    QVERIFY(tree.recipientsOf(book).isEmpty());
    QVERIFY(tree.recipientsOf(nullptr).isEmpty());
    // Load fills a node directly, without showing or expanding the tree.
    tree.Load(book);
    tree.Load(lists);

    // A contact taken unopened: its outgoing numbers, read on the spot.
    QTreeWidgetItem *elettra = child(book, QStringLiteral("Elettra"));
    QVERIFY(elettra);
    QCOMPARE(elettra->childCount(), 0);
    // Elettra is taken while still unopened, and all three outgoing rows are read on the spot. In
    // fax the mobile row 6 counts too.
    QCOMPARE(lines(tree.recipientsOf(elettra)),
             (QStringList{"Elettra - 051 555559 -  - |5", "Elettra - +39 333 5555555 -  - |6",
                          "Elettra - 051 555559 - Seconda sede - |7"}));
    // This reaches child(2) right after the call above, so reading a contact's recipients also
    // filled its children.
    QCOMPARE(lines(tree.recipientsOf(elettra->child(2))), (QStringList{"Elettra - 051 555559 - Seconda sede - |7"}));

    // A list, and one member.
    QTreeWidgetItem *miei = child(lists, QStringLiteral("Miei"));
    QVERIFY(miei);
    // List recipients carry the list name in brackets. A member gives just its own line with the
    // same prefix.
    QCOMPARE(lines(tree.recipientsOf(miei)),
             (QStringList{"[Miei] - ACME Spa - 051 111118 - Sig. Bruni - |2", "[Miei] - Elettra - 051 555559 -  - |5"}));
    QCOMPARE(lines(tree.recipientsOf(miei->child(1))), (QStringList{"[Miei] - Elettra - 051 555559 -  - |5"}));
}

void TestSendTree::outlookAndExternalSources()
{
    AddressTree fax(*m_dm, Flavour::Fax);
    fax.Build();
    fax.show();
    // A double click on the root reads the address book.
    QTreeWidgetItem *outlook = fax.topLevelItem(AddressTree::OutlookRoot);
    // (the events of a real double click: a click, then the double click)
    const QPoint at = fax.visualItemRect(outlook).center();
    // A real double click delivers a click before the double click, so both are sent here.
    QTest::mouseClick(fax.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(fax.viewport(), Qt::LeftButton, {}, at);
    QVERIFY(outlook->isExpanded());
    // The address book is read on the double click, and the root is open afterwards.
    QCOMPARE(texts(outlook), (QStringList{"Rossi Mario", "Verdi Anna"}));
    QCOMPARE(texts(outlook->child(0)), (QStringList{"051 111", "051 222", "m@a.it"}));
    // Address-book entries have no phonebook row, so the index is 0. The contact yields every
    // number it shows, including the e-mail.
    QCOMPARE(lines(fax.recipientsOf(outlook->child(0))), (QStringList{"051 111|0", "051 222|0", "m@a.it|0"}));
    QCOMPARE(lines(fax.recipientsOf(outlook->child(1)->child(0))), (QStringList{"051 999|0"}));

    // The SMS tree offers the mobile number only.
    AddressTree sms(*m_dm, Flavour::Sms);
    sms.Build();
    QTreeWidgetItem *smsOutlook = sms.topLevelItem(AddressTree::OutlookRoot);
    sms.Load(smsOutlook);
    QCOMPARE(lines(sms.recipientsOf(smsOutlook->child(0))), (QStringList{"333 444|0"}));
    QVERIFY(sms.recipientsOf(smsOutlook->child(1)).isEmpty());

    // The external source, by name, each non-empty column a child.
    QTreeWidgetItem *source = fax.topLevelItem(AddressTree::FirstExternalRoot);
    source->setExpanded(true);
    QCOMPARE(texts(source), (QStringList{"Alfa", "Beta"}));
    QCOMPARE(lines(fax.recipientsOf(source->child(0))), (QStringList{"051 1|0", "333 1|0"}));
    QCOMPARE(lines(fax.recipientsOf(source->child(1))), (QStringList{"051 2|0"}));

    // Failures: the node stays empty and closed, and the next opening tries again.
    QTreeWidgetItem *nowhere = fax.topLevelItem(AddressTree::FirstExternalRoot + 1);
    QTreeWidgetItem *noTable = fax.topLevelItem(AddressTree::FirstExternalRoot + 2);
    // The message is announced before opening. A failed connection leaves the node collapsed and
    // without children.
    m_ui->expectMessage(QStringLiteral("Connessione ODBC non riuscita"));
    nowhere->setExpanded(true);
    QVERIFY(!nowhere->isExpanded());
    QCOMPARE(nowhere->childCount(), 0);
    // The missing table gives its message on both openings, which shows that a failure is not
    // remembered and each opening tries again.
    m_ui->expectMessage(QStringLiteral("Errore in apertura ODBC"));
    noTable->setExpanded(true);
    m_ui->expectMessage(QStringLiteral("Errore in apertura ODBC"));
    noTable->setExpanded(true);
    QCOMPARE(noTable->childCount(), 0);

    // A missing address book: its message, and a later try reads the file once it is there.
    AddressTree again(*m_dm, Flavour::Fax);
    again.Build();
    QVERIFY(QFile::rename(m_vcard, m_vcard + QStringLiteral(".via")));
    m_ui->expectMessage(QStringLiteral("Outlook registration failed\n") + m_vcard
                        + QStringLiteral(": il file dei contatti non esiste"));
    QTreeWidgetItem *book = again.topLevelItem(AddressTree::OutlookRoot);
    // With the file moved away, loading shows the expected message and adds nothing.
    again.Load(book);
    QCOMPARE(book->childCount(), 0);
    QVERIFY(QFile::rename(m_vcard + QStringLiteral(".via"), m_vcard));
    // The file is back, and the same root now reads both contacts, so the earlier failure left it
    // open to a retry.
    again.Load(book);
    QCOMPARE(book->childCount(), 2);
}

void TestSendTree::dropAndKeyboardIntoList()
{
    AddressTree tree(*m_dm, Flavour::Fax);
    tree.Build();
    RecipientList list(*m_ui);
    list.setAddressTree(&tree);
    // Counts emissions of changed, which is expected once per drop, not once per line.
    QSignalSpy changed(&list, &RecipientList::changed);
    QListWidget *box = list.findChild<QListWidget *>(QStringLiteral("lbxDest"));
    QVERIFY(box);
    // listBox() returns the same child widget that is named lbxDest.
    QCOMPARE(box, list.listBox());
    tree.show();
    list.show();

    QTreeWidgetItem *book = tree.topLevelItem(AddressTree::PhonebookRoot);
    tree.Load(book);
    QTreeWidgetItem *acme = child(book, QStringLiteral("ACME Spa"));

    // A drop of the tree's node (as the tree's own drag makes it).
    auto drop = [&](QMimeData *data) {
        const QPoint at = box->viewport()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box->viewport(), &enter);
        const bool accepted = enter.isAccepted();
        QDropEvent dropEvent(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box->viewport(), &dropEvent);
        delete data;
        return accepted;
    };
    // Model index of the first contact under the phonebook root, checked to be ACME Spa before its
    // drag data is built.
    const QModelIndex acmeIndex = tree.model()->index(0, 0, tree.model()->index(AddressTree::PhonebookRoot, 0));
    QCOMPARE(acmeIndex.data().toString(), acme->text(0));
    // Dropping a contact adds all of its outgoing rows, 1 and 2, and emits changed once.
    QVERIFY(drop(tree.model()->mimeData({acmeIndex})));
    QCOMPARE(lines(list.recipients()),
             (QStringList{"ACME Spa - 051 111119 - Ufficio acquisti - |1", "ACME Spa - 051 111118 - Sig. Bruni - |2"}));
    QCOMPARE(box->count(), 2);
    QCOMPARE(changed.count(), 1);

    // Text from elsewhere, or another tree's node, is refused.
    auto *text = new QMimeData;
    text->setText(QStringLiteral("051 000"));
    QVERIFY(!drop(text));
    AddressTree other(*m_dm, Flavour::Fax);
    other.Build();
    other.Load(other.topLevelItem(AddressTree::PhonebookRoot));
    // A node from a second tree carries the same kind of data but is refused: the list takes drops
    // only from the tree set with setAddressTree.
    QVERIFY(!drop(other.model()->mimeData({other.model()->index(0, 0, other.model()->index(0, 0))})));
    QCOMPARE(list.count(), 2);

    // A root adds nothing; the keyboard: Enter in the tree, and the "Aggiungi" button.
    tree.setCurrentItem(book);
    QTest::keyClick(&tree, Qt::Key_Return);
    QCOMPARE(list.count(), 2);
    QTreeWidgetItem *lists = tree.topLevelItem(AddressTree::ListsRoot);
    tree.Load(lists);
    tree.setCurrentItem(child(lists, QStringLiteral("Clienti")));
    // Enter on a list adds both Clienti members with their bracketed prefix.
    QTest::keyClick(&tree, Qt::Key_Enter);
    // A single number child becomes current, and the "Aggiungi" button is enabled for it.
    tree.setCurrentItem(acme->child(1));
    auto *add = list.findChild<QPushButton *>(QStringLiteral("bbAggiungi"));
    QVERIFY(add && add->isEnabled());
    QTest::mouseClick(add, Qt::LeftButton);
    // The first two lines are the dropped ones; these three follow in the order they were added.
    QCOMPARE(lines(list.recipients()).mid(2),
             (QStringList{"[Clienti] - ACME Spa - 051 111119 - Ufficio acquisti - |1",
                          "[Clienti] - Bar dell'Angolo - 051 222229 - Sig.ra D'Amico - |3",
                          "ACME Spa - 051 111118 - Sig. Bruni - |2"}));
    QStringList shown;
    for (int i = 0; i < box->count(); ++i)
        shown << box->item(i)->text();
    QStringList expected;
    for (const Recipient &r : list.recipients())
        expected << r.text;
    // The box must show exactly the recipients' texts, in the same order.
    QCOMPARE(shown, expected);
}

void TestSendTree::typedLinesRemovalAndCap()
{
    RecipientList list(*m_ui);
    list.show();
    auto *entry = list.findChild<QLineEdit *>(QStringLiteral("eDestitem"));
    auto *add = list.findChild<QToolButton *>(QStringLiteral("sbNuovo"));
    auto *remove = list.findChild<QToolButton *>(QStringLiteral("sbCancella"));
    QListWidget *box = list.listBox();
    QVERIFY(entry && add && remove);
    QCOMPARE(add->toolTip(), QStringLiteral("Aggiungi all'elenco"));
    QCOMPARE(remove->toolTip(), QStringLiteral("Cancella dall'elenco"));
    QCOMPARE(add->accessibleName(), add->toolTip());
    // The add button is off while the entry is empty and the remove button while nothing is
    // selected. No address tree is set here, and "Aggiungi" is off.
    QVERIFY(!add->isEnabled());
    QVERIFY(!remove->isEnabled());
    QVERIFY(!list.findChild<QPushButton *>(QStringLiteral("bbAggiungi"))->isEnabled());

    QTest::keyClicks(entry, QStringLiteral("051 1"));
    QVERIFY(add->isEnabled());
    QTest::mouseClick(add, Qt::LeftButton);
    // A typed line is added with index 0, the entry is cleared, and the add button turns off
    // again.
    QVERIFY(entry->text().isEmpty());
    QVERIFY(!add->isEnabled());
    // A batch is appended in order after the typed line, and add returns true when it fits.
    QVERIFY(list.add({{QStringLiteral("ACME Spa - 051 111118 - Sig. Bruni - "), 2}, {QStringLiteral("051 3"), 0}}));
    QCOMPARE(lines(list.recipients()),
             (QStringList{"051 1|0", "ACME Spa - 051 111118 - Sig. Bruni - |2", "051 3|0"}));

    // Removing the middle line keeps the indexes with their lines; the button goes off again.
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->visualItemRect(box->item(1)).center());
    QVERIFY(remove->isEnabled());
    QTest::mouseClick(remove, Qt::LeftButton);
    QVERIFY(!remove->isEnabled());
    // The remaining lines keep their own indexes: 051 3 stays index 0 and does not take row 2 from
    // the removed line.
    QCOMPARE(lines(list.recipients()), (QStringList{"051 1|0", "051 3|0"}));
    QCOMPARE(box->count(), 2);
    QCOMPARE(box->item(1)->text(), QStringLiteral("051 3"));
    // Without a selection nothing goes; the Delete key and the pop-up remove the selected line.
    list.removeSelected();
    QTest::keyClick(box, Qt::Key_Delete);
    QCOMPARE(list.count(), 2);
    box->item(0)->setSelected(true);
    QTest::keyClick(box, Qt::Key_Delete);
    QCOMPARE(lines(list.recipients()), (QStringList{"051 3|0"}));
    box->item(0)->setSelected(true);
    // The pop-up's action lives on the list box and removes the selected line just as Delete does.
    QAction *cancel = box->findChild<QAction *>(QStringLiteral("miCancella"));
    QVERIFY(cancel);
    QCOMPARE(cancel->text(), QStringLiteral("Cancella"));
    cancel->trigger();
    QCOMPARE(list.count(), 0);

    // The cap: a batch that does not fit is refused whole, with the message.
    QList<Recipient> many;
    // One short of the cap, so the next two-line batch overflows by one. For example, with a cap
    // of N, N-1 plus 2 is N+1.
    for (int i = 0; i < RecipientList::MaxRecipients - 1; ++i)
        many << Recipient{QString::number(i), 0};
    QVERIFY(list.add(many));
    m_ui->expectMessage(RecipientList::TooManyMessage);
    // The whole batch is refused with the message, not cut to fit, so the count is unchanged.
    QVERIFY(!list.add({{QStringLiteral("a"), 0}, {QStringLiteral("b"), 0}}));
    QCOMPARE(list.count(), RecipientList::MaxRecipients - 1);
    QTest::keyClicks(entry, QStringLiteral("051 9"));
    // A single typed line still fits and brings the list exactly to the cap.
    QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(list.count(), RecipientList::MaxRecipients);
    QTest::keyClicks(entry, QStringLiteral("051 10"));
    m_ui->expectMessage(RecipientList::TooManyMessage);
    QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(list.count(), RecipientList::MaxRecipients);
    // A refused typed line stays in the entry, so nothing the user typed is lost.
    QCOMPARE(entry->text(), QStringLiteral("051 10"));
}

void TestSendTree::resolveRecipients_data()
{
    QTest::addColumn<int>("flavour");
    QTest::addColumn<QList<Recipient>>("recipients");
    // Three overrides: attention, department and name, in that order, as FaxOverrides receives
    // them.
    QTest::addColumn<QStringList>("overrides");
    // Each command is written as number|attention|department|name|index.
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QString>("message");

    const Recipient bruni{QStringLiteral("ACME Spa - 051 111118 - Sig. Bruni - "), 2};
    const Recipient elettra{QStringLiteral("[Miei] - Elettra - 051 555559 -  - "), 5};
    const Recipient typed{QStringLiteral("051 7777"), 0};
    const QStringList over{"Dott. Neri", "Acquisti", "ACME"};
    const QStringList none{"", "", ""};
    // With several recipients the overrides are ignored. Each phonebook line takes its row's
    // number and attention plus the contact name; a typed line gives only its number.
    QTest::newRow("fax, several: the rows' values and names")
        << int(Flavour::Fax) << QList<Recipient>{bruni, elettra, typed} << over
        << QStringList{"051 111118|Sig. Bruni||ACME Spa|2", "051 555559|||Elettra|5", "051 7777||||0"} << "";
    // A single phonebook line without overrides keeps the row's attention, but the name stays
    // empty.
    QTest::newRow("fax, one from the phonebook, no override: no name")
        << int(Flavour::Fax) << QList<Recipient>{bruni} << none << QStringList{"051 111118|Sig. Bruni|||2"} << "";
    QTest::newRow("fax, one from the phonebook, overrides")
        << int(Flavour::Fax) << QList<Recipient>{bruni} << over
        << QStringList{"051 111118|Dott. Neri|Acquisti|ACME|2"} << "";
    // Only the given override replaces the row's value; the empty department and name stay empty.
    QTest::newRow("fax, one from the phonebook, addressee only")
        << int(Flavour::Fax) << QList<Recipient>{elettra} << QStringList{"Sig. Verdi", "", ""}
        << QStringList{"051 555559|Sig. Verdi|||5"} << "";
    QTest::newRow("fax, one typed: the fields") << int(Flavour::Fax) << QList<Recipient>{typed} << over
                                                << QStringList{"051 7777|Dott. Neri|Acquisti|ACME|0"} << "";
    // The line's number no longer matches row 2. The whole batch yields no commands, and its typed
    // line is dropped too.
    QTest::newRow("fax, number changed since") << int(Flavour::Fax)
                                               << QList<Recipient>{typed, {QStringLiteral("ACME Spa - 051 000 - x"), 2}}
                                               << none << QStringList{} << WrongRecipientMessage;
    QTest::newRow("fax, row gone") << int(Flavour::Fax) << QList<Recipient>{{QStringLiteral("X - 051 1"), 999}} << none
                                   << QStringList{} << WrongRecipientMessage;
    // Row 8 is verdi's personal row, outside rossi's scope, so it counts as wrong just as a
    // missing row does.
    QTest::newRow("fax, another user's row") << int(Flavour::Fax)
                                             << QList<Recipient>{{QStringLiteral("Fabbri - 051 666669 -  - "), 8}}
                                             << none << QStringList{} << WrongRecipientMessage;
    // SMS keeps the row's number and attention but never fills in a name or department and takes
    // no overrides.
    QTest::newRow("sms: no names, no overrides")
        << int(Flavour::Sms) << QList<Recipient>{bruni, typed} << none
        << QStringList{"051 111118|Sig. Bruni|||2", "051 7777||||0"} << "";
    QTest::newRow("sms, one line") << int(Flavour::Sms) << QList<Recipient>{bruni} << none
                                   << QStringList{"051 111118|Sig. Bruni|||2"} << "";
    // The text's number differs from row 6's, so the check also applies to SMS.
    QTest::newRow("sms, number changed since")
        << int(Flavour::Sms) << QList<Recipient>{{QStringLiteral("Elettra - 333"), 6}} << none << QStringList{}
        << WrongRecipientMessage;
}

void TestSendTree::resolveRecipients()
{
    QFETCH(int, flavour);
    QFETCH(QList<Recipient>, recipients);
    QFETCH(QStringList, overrides);
    // The scope comes from the user logged in by init, rossi, so the row-ownership cases depend on
    // that user.
    const ResolvedRecipients result =
        Flavour(flavour) == Flavour::Fax
            ? ResolveFaxRecipients(m_dm->ODBCqdmx, m_dm->Scope(), recipients,
                                   FaxOverrides{overrides.at(0), overrides.at(1), overrides.at(2)})
            : ResolveSmsRecipients(m_dm->ODBCqdmx, m_dm->Scope(), recipients);
    QStringList commands;
    for (const RecipientCommand &c : result.commands)
        commands << QStringList{c.number, c.attention, c.department, c.name, QString::number(c.index)}.join('|');
    // QTEST compares each value with the data column of the same name.
    QTEST(commands, "commands");
    QTEST(result.message, "message");
}

QTEST_MAIN(TestSendTree)
#include "tst_sendtree.moc"
