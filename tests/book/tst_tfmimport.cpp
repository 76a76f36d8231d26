// The contact import window on real widgets over a real database (SQLite and PostgreSQL through
// ODBC): a vCard address book and an external SQLite source reached through the SQLite ODBC
// driver, copied by dragging and from the keyboard, whole sources twice, the pick list, deleting
// from the phonebook tree, and the failures.
//
// The user is rossi (department COMMERCIALE). His phonebook before each test (standard seed):
// "ACME Spa" P with 051 111118 (index 2, in his list "Miei"), "Elettra" P with 051 555559
// (indexes 5, in "Miei", and 7) and +39 333 5555555 (6); the company and COMMERCIALE contacts.
#include "dmdb.h"
#include "localsettings.h"
#include "scriptedui.h"
#include "testdatabase.h"
#include "tfmimport.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

using qdbook::TfmImport;

namespace {

const QByteArray VCardFixture =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Rossi;Mario;;;\r\nTEL;TYPE=WORK,FAX:051 100\r\nEMAIL:mario@rossi.it\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Solo Mail\r\nEMAIL:solo@mail.it\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Elettra;;;;\r\nTEL;TYPE=FAX:051 555559\r\nTEL;TYPE=HOME,FAX:051 555000\r\n"
    "END:VCARD\r\n";

// Answers the scope menu that the window is about to open with the item of that caption, chosen
// from the keyboard. The flag turns true once the menu was answered; a menu that does not come
// within two seconds is not waited for any longer.
std::shared_ptr<bool> answerScopeMenu(const QString &caption)
{
    auto answered = std::make_shared<bool>(false);
    auto *timer = new QTimer(qApp);
    timer->setInterval(5);
    auto deadline = std::make_shared<QElapsedTimer>();
    deadline->start();
    QObject::connect(timer, &QTimer::timeout, [timer, caption, answered, deadline] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu && deadline->elapsed() < 2000)
            return;
        timer->stop();
        timer->deleteLater();
        if (!menu)
            return;
        for (QAction *action : menu->actions()) {
            if (action->text() == caption) {
                menu->setActiveAction(action);
                *answered = true;
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        menu->close();
    });
    timer->start();
    return answered;
}

QTreeWidgetItem *findItem(QTreeWidget *tree, const QString &text)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

QStringList childTexts(const QTreeWidgetItem *item)
{
    QStringList out;
    for (int i = 0; item && i < item->childCount(); ++i) {
        QStringList numbers;
        for (int k = 0; k < item->child(i)->childCount(); ++k)
            numbers << item->child(i)->child(k)->text(0);
        out << item->child(i)->text(0) + QStringLiteral(": ") + numbers.join(QStringLiteral(", "));
    }
    return out;
}

QModelIndex indexOf(QAbstractItemModel *model, QTreeWidgetItem *item)
{
    if (!item)
        return {};
    QTreeWidgetItem *parent = item->parent();
    const int row = parent ? parent->indexOfChild(item) : item->treeWidget()->indexOfTopLevelItem(item);
    return model->index(row, 0, indexOf(model, parent));
}

} // namespace

class TestTfmImport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void vcardWholeSourceTwiceWithPickList();
    void odbcSourceByDragging();
    void keyboardNumberCopy();
    void deleteFromPhonebook();
    void failedCopyKeepsNothing();
    void sourcesThatCannotBeRead();

private:
    // The window's user is rossi; the settings name the vCard file and the external sources.
    std::unique_ptr<TfmImport> openWindow();
    // Drags a node of the source tree onto the phonebook tree (onto `target`, or onto the empty
    // space below the contacts) and lets the window handle it, answering the scope menu.
    void drop(TfmImport &window, QTreeWidgetItem *source, QTreeWidgetItem *target, const QString &scope = QString());
    QStringList rows(const QString &sql, const QVariantList &values = {});

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedUi> m_ui;
    std::unique_ptr<TDmDB> m_dm;
    QString m_vcard;
    QString m_external;
};

void TestTfmImport::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
    m_dir = std::make_unique<QTemporaryDir>();
    m_vcard = m_dir->filePath(QStringLiteral("rubrica.vcf"));
    {
        QFile f(m_vcard);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(VCardFixture) == VCardFixture.size());
    }
    // The external source: an SQLite file reached through the SQLite ODBC driver.
    m_external = m_dir->filePath(QStringLiteral("esterna.db"));
    {
        QSqlDatabase ext = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("esterna"));
        ext.setDatabaseName(m_external);
        QVERIFY(ext.open());
        QSqlQuery q(ext);
        for (const char *sql : {"create table clienti (ragsoc text, fax text, mail text)",
                                "insert into clienti values ('Beta', '051 2', '')",
                                "insert into clienti values ('Alfa', '051 1', 'alfa@x.it')"})
            QVERIFY2(q.exec(QLatin1String(sql)), qPrintable(q.lastError().text()));
        q.finish();
        ext.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("esterna"));

    qdcore::LocalSettings settings;
    settings.SetLines({QStringLiteral("vcard=rubrica.vcf"), QStringLiteral("ODBC=2"),
                       QStringLiteral("ODBCname-1=DRIVER=SQLite3;Database=") + m_external,
                       QStringLiteral("table-1=clienti"), QStringLiteral("desc-1=ragsoc"),
                       QStringLiteral("numfields-1=2"), QStringLiteral("field-1-1=fax"),
                       QStringLiteral("field-1-2=mail"), QStringLiteral("ODBCname-2=qdmx_no_such_source"),
                       QStringLiteral("table-2=t"), QStringLiteral("desc-2=n")});
    QVERIFY(settings.Save(m_dir->filePath(QStringLiteral("qdmx.ini"))));

    m_ui = std::make_unique<ScriptedUi>();
    m_dm = std::make_unique<TDmDB>(*m_ui);
    m_dm->DataSource = m_db->odbcConnectionString();
    m_dm->WorkDir = m_dir->path();
    m_dm->LocalIniFile = m_dir->filePath(QStringLiteral("qdmx.ini"));
    m_dm->ApplyLocalSettings(settings);
    QString error;
    QVERIFY2(m_dm->OpenDatabases(&error), qPrintable(error));
    QVERIFY2(m_dm->ReadUser(QStringLiteral("rossi"), &error), qPrintable(error));
    m_dm->User = QStringLiteral("rossi");
}

void TestTfmImport::cleanup()
{
    if (m_ui)
        QVERIFY(m_ui->verifyAllUsed());
    m_dm.reset();
    m_ui.reset();
    m_db.reset();
    m_dir.reset();
}

std::unique_ptr<TfmImport> TestTfmImport::openWindow()
{
    auto window = std::make_unique<TfmImport>(*m_dm);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        QTest::qFail("the window was not shown", __FILE__, __LINE__);
    return window;
}

QStringList TestTfmImport::rows(const QString &sql, const QVariantList &values)
{
    QStringList out;
    QSqlQuery q(m_dm->ODBCqdmx.db);
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        out << QStringLiteral("error: ") + q.lastError().text();
        return out;
    }
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < q.record().count(); ++i)
            fields << q.value(i).toString();
        out << fields.join(QLatin1Char('|'));
    }
    return out;
}

void TestTfmImport::drop(TfmImport &window, QTreeWidgetItem *source, QTreeWidgetItem *target, const QString &scope)
{
    QTreeWidget *from = window.SourceTree();
    QTreeWidget *to = window.BookTree();
    std::unique_ptr<QMimeData> data(from->model()->mimeData({indexOf(from->model(), source)}));
    QVERIFY(data);
    QPoint at = target ? to->visualItemRect(target).center() : QPoint(5, to->viewport()->height() - 3);
    if (!target)
        QVERIFY(!to->itemAt(at));
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(to->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent dropped(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(to->viewport(), &dropped);
    QVERIFY(dropped.isAccepted());
    const auto answered = scope.isEmpty() ? nullptr : answerScopeMenu(scope);
    // The window handles the drop after the drag has ended.
    QCoreApplication::processEvents();
    if (answered)
        QVERIFY(*answered);
}

void TestTfmImport::vcardWholeSourceTwiceWithPickList()
{
    auto window = openWindow();
    QCOMPARE(window->windowTitle(), QStringLiteral("Importa da Outlook/ODBC"));
    QVERIFY(window->minimumWidth() >= 365 && window->minimumHeight() >= 410);
    QVERIFY(window->findChild<QRadioButton *>(QStringLiteral("rbTutto"))->isChecked());
    QTreeWidget *sources = window->SourceTree();
    QCOMPARE(sources->topLevelItemCount(), 3);   // OUTLOOK and the two sources
    QCOMPARE(sources->topLevelItem(1)->text(0), QStringLiteral("DRIVER=SQLite3;Database=") + m_external);

    // The keyboard all the way: Enter loads the address book, "Copia in rubrica" copies it.
    QTreeWidgetItem *outlook = sources->topLevelItem(0);
    sources->setFocus();
    sources->setCurrentItem(outlook);
    QTest::keyClick(sources, Qt::Key_Return);
    QCOMPARE(childTexts(outlook), (QStringList{"Rossi Mario: 051 100, mario@rossi.it", "Solo Mail: solo@mail.it",
                                               "Elettra: 051 555000, 051 555559"}));
    auto *makeList = window->findChild<QCheckBox *>(QStringLiteral("cbxLista"));
    auto *listName = window->findChild<QLineEdit *>(QStringLiteral("eLista"));
    QVERIFY(!listName->isEnabled());
    makeList->setChecked(true);
    QVERIFY(listName->isEnabled());
    listName->setText(QStringLiteral("Prelievo"));

    const QString numbers = QStringLiteral("select qdname, qdnumfax, qdout from qdbookrow where qdtyown = 'P' "
                                           "and qdowner = 'rossi' order by qdname, qdnumfax, qdindex");
    const QStringList expected{"ACME Spa|051 111118|T",   "Elettra|+39 333 5555555|T",
                               "Elettra|051 555000|T",    "Elettra|051 555559|T",
                               "Elettra|051 555559|T",    "Rossi Mario|051 100|T",
                               "Rossi Mario|mario@rossi.it|T", "Solo Mail|solo@mail.it|T"};
    const QString members = QStringLiteral("select B.qdname, B.qdnumfax from qddistribrow A, qdbookrow B "
                                           "where A.qdindex = B.qdindex and A.qdname = 'Prelievo' "
                                           "and A.qdtyown = 'P' and A.qdowner = 'rossi' order by B.qdname, B.qdnumfax");
    const QStringList expectedMembers{"Elettra|051 555000", "Elettra|051 555559", "Rossi Mario|051 100",
                                      "Rossi Mario|mario@rossi.it", "Solo Mail|solo@mail.it"};
    for (int pass = 1; pass <= 2; ++pass) {
        const auto answered = answerScopeMenu(QStringLiteral("Personale"));
        auto *copy = window->findChild<QPushButton *>(QStringLiteral("bbCopia"));
        copy->setFocus();
        QTest::keyClick(copy, Qt::Key_Space);
        QVERIFY(*answered);
        QCOMPARE(rows(numbers), expected);
        QCOMPARE(rows(QStringLiteral("select qdname from qdbookhead where qdtyown = 'P' and qdowner = 'rossi' "
                                     "order by qdname")),
                 (QStringList{"ACME Spa", "Elettra", "Rossi Mario", "Solo Mail"}));
        // The list holds every number, also the one Elettra had already (the highest of its two rows).
        QCOMPARE(rows(members), expectedMembers);
        QCOMPARE(rows(QStringLiteral("select qdindex from qddistribrow where qdname = 'Prelievo'")).contains("5"), false);
        QCOMPARE(rows(QStringLiteral("select qdname, qdtyown, qdowner from qddistribhead where qdname = 'Prelievo'")),
                 QStringList{"Prelievo|P|rossi"});
    }
    // The phonebook tree shows the new contacts with all their numbers.
    QTreeWidgetItem *mario = findItem(window->BookTree(), QStringLiteral("Rossi Mario - [rossi]"));
    QVERIFY(mario);
    QCOMPARE(mario->childCount(), 2);
}

void TestTfmImport::odbcSourceByDragging()
{
    auto window = openWindow();
    QTreeWidget *sources = window->SourceTree();
    QTreeWidgetItem *external = sources->topLevelItem(1);
    QTest::mouseClick(sources->viewport(), Qt::LeftButton, {}, sources->visualItemRect(external).center());
    QTest::mouseDClick(sources->viewport(), Qt::LeftButton, {}, sources->visualItemRect(external).center());
    QCOMPARE(childTexts(external), (QStringList{"Alfa: 051 1, alfa@x.it", "Beta: 051 2"}));
    // Loaded once: another double click reads nothing again.
    QTest::mouseDClick(sources->viewport(), Qt::LeftButton, {}, sources->visualItemRect(external).center());
    QCOMPARE(external->childCount(), 2);

    // A drag of anything else is refused.
    QMimeData text;
    text.setText(QStringLiteral("Alfa"));
    QDragEnterEvent foreign(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->BookTree()->viewport(), &foreign);
    QVERIFY(!foreign.isAccepted());

    // The whole source, as company contacts.
    drop(*window, external, nullptr, QStringLiteral("Aziendale"));
    const QString company = QStringLiteral("select B.qdname, B.qdnumfax from qdbookhead A, qdbookrow B "
                                           "where A.qdname = B.qdname and A.qdtyown = B.qdtyown and A.qdowner = B.qdowner "
                                           "and A.qdtyown = ? and A.qdowner = ? and A.qdname in ('Alfa', 'Beta') "
                                           "order by B.qdname, B.qdnumfax");
    QCOMPARE(rows(company, {"A", "=="}), (QStringList{"Alfa|051 1", "Alfa|alfa@x.it", "Beta|051 2"}));

    // One contact, as a department contact, twice: the second time the contact exists already and
    // its numbers are added again.
    QTreeWidgetItem *alfa = external->child(0);
    drop(*window, alfa, nullptr, QStringLiteral("Di gruppo"));
    QCOMPARE(rows(company, {"G", "COMMERCIALE"}), (QStringList{"Alfa|051 1", "Alfa|alfa@x.it"}));
    m_ui->expectMessage(QString::fromUtf8("Elemento già inserito"));
    drop(*window, alfa, nullptr, QStringLiteral("Di gruppo"));
    QCOMPARE(rows(company, {"G", "COMMERCIALE"}).size(), 4);

    // A number onto a number of a phonebook contact joins that contact.
    QTreeWidgetItem *target = findItem(window->BookTree(), QStringLiteral("Alfa - [COMMERCIALE]"));
    QVERIFY(target);
    target->setExpanded(true);
    drop(*window, external->child(1)->child(0), target->child(0));
    QCOMPARE(rows(company, {"G", "COMMERCIALE"}).size(), 5);
    QVERIFY(rows(company, {"G", "COMMERCIALE"}).contains(QStringLiteral("Alfa|051 2")));
    // Dropped beside the contacts, a number goes nowhere.
    drop(*window, external->child(1)->child(0), nullptr);
    QCOMPARE(rows(QStringLiteral("select count(*) from qdbookrow where qdnumfax = '051 2'")), QStringList{"2"});
}

void TestTfmImport::keyboardNumberCopy()
{
    auto window = openWindow();
    QTreeWidget *sources = window->SourceTree();
    window->LoadSource(sources->topLevelItem(0));
    QTreeWidgetItem *mail = findItem(sources, QStringLiteral("solo@mail.it"));
    sources->setCurrentItem(mail);
    auto *copy = window->findChild<QPushButton *>(QStringLiteral("bbCopia"));

    // Without a contact chosen on the right the number has nowhere to go.
    window->BookTree()->setCurrentItem(nullptr);
    m_ui->expectMessage(TfmImport::ChooseContact);
    QTest::mouseClick(copy, Qt::LeftButton);

    window->BookTree()->setCurrentItem(findItem(window->BookTree(), QStringLiteral("ACME Spa - [rossi]")));
    QTest::mouseClick(copy, Qt::LeftButton);
    QCOMPARE(rows(QStringLiteral("select qdnumfax, qdout from qdbookrow where qdname = 'ACME Spa' and qdtyown = 'P' "
                                 "order by qdnumfax")),
             (QStringList{"051 111118|T", "solo@mail.it|T"}));
}

void TestTfmImport::deleteFromPhonebook()
{
    auto window = openWindow();
    QTreeWidget *book = window->BookTree();
    // Under "Tutto" rossi sees his contacts, the company's and his department's.
    QVERIFY(findItem(book, QStringLiteral("ACME Spa - ")));
    QVERIFY(findItem(book, QStringLiteral("Caffè Città - [COMMERCIALE]")));
    QVERIFY(!findItem(book, QStringLiteral("Fabbri - [verdi]")));
    window->findChild<QRadioButton *>(QStringLiteral("rbPersonale"))->click();
    QCOMPARE(book->topLevelItemCount(), 2);

    // A contact, with the Delete key: its numbers and their list rows go too.
    book->setFocus();
    book->setCurrentItem(findItem(book, QStringLiteral("Elettra - [rossi]")));
    QTest::keyClick(book, Qt::Key_Delete);
    QCOMPARE(rows(QStringLiteral("select count(*) from qdbookrow where qdname = 'Elettra'")), QStringList{"0"});
    QCOMPARE(rows(QStringLiteral("select count(*) from qdbookhead where qdname = 'Elettra'")), QStringList{"0"});
    QCOMPARE(rows(QStringLiteral("select qdindex from qddistribrow where qdname = 'Miei'")), QStringList{"2"});
    QVERIFY(!findItem(book, QStringLiteral("Elettra - [rossi]")));

    // A number, with the pop-up menu.
    book->setCurrentItem(findItem(book, QStringLiteral("051 111118 - Sig. Bruni")));
    auto *remove = window->findChild<QAction *>(QStringLiteral("miCancella"));
    QCOMPARE(remove->text(), QStringLiteral("Cancella da rubrica"));
    remove->trigger();
    QCOMPARE(rows(QStringLiteral("select count(*) from qdbookrow where qdindex = 2")), QStringList{"0"});
    QCOMPARE(rows(QStringLiteral("select count(*) from qddistribrow where qdname = 'Miei'")), QStringList{"0"});
    // The contact without numbers is no longer shown.
    QCOMPARE(book->topLevelItemCount(), 0);
}

void TestTfmImport::failedCopyKeepsNothing()
{
    // The database refuses the last number of the source: nothing of the copy is kept.
    QString error;
    const QStringList refuse = m_db->isPostgres()
        ? QStringList{QStringLiteral("create function refuse_boom() returns trigger as $$ begin "
                                     "if new.qdnumfax = 'BOOM' then raise exception 'boom'; end if; return new; end "
                                     "$$ language plpgsql"),
                      QStringLiteral("create trigger refuse_boom before insert on qdbookrow for each row "
                                     "execute function refuse_boom()")}
        : QStringList{QStringLiteral("create trigger refuse_boom before insert on qdbookrow "
                                     "when new.qdnumfax = 'BOOM' begin select raise(abort, 'boom'); end")};
    QVERIFY2(m_db->exec(refuse, &error), qPrintable(error));
    QFile f(m_vcard);
    QVERIFY(f.open(QIODevice::Append));
    f.write("BEGIN:VCARD\r\nN:Zeta;\r\nTEL;TYPE=FAX:BOOM\r\nEND:VCARD\r\n");
    f.close();

    auto window = openWindow();
    const QStringList before = rows(QStringLiteral("select qdindex, qdname, qdnumfax from qdbookrow order by qdindex"));
    window->SourceTree()->setCurrentItem(window->SourceTree()->topLevelItem(0));
    window->findChild<QCheckBox *>(QStringLiteral("cbxLista"))->setChecked(true);
    window->findChild<QLineEdit *>(QStringLiteral("eLista"))->setText(QStringLiteral("Prelievo"));
    const auto answered = answerScopeMenu(QStringLiteral("Aziendale"));
    m_ui->expectMessage(QString::fromUtf8("Errore in aggiornamento dettaglio rubrica\n"
                                          "Copia annullata: la rubrica non è stata modificata"));
    window->CopyCurrent();
    QVERIFY(*answered);
    QCOMPARE(rows(QStringLiteral("select qdindex, qdname, qdnumfax from qdbookrow order by qdindex")), before);
    QCOMPARE(rows(QStringLiteral("select count(*) from qdbookhead where qdname in ('Rossi Mario', 'Zeta')")),
             QStringList{"0"});
    QCOMPARE(rows(QStringLiteral("select count(*) from qddistribhead where qdname = 'Prelievo'")), QStringList{"0"});

    // A pick list without a name is asked for before anything is copied.
    window->findChild<QLineEdit *>(QStringLiteral("eLista"))->clear();
    m_ui->expectMessage(TfmImport::ListNameMissing);
    window->CopyCurrent();
}

void TestTfmImport::sourcesThatCannotBeRead()
{
    QVERIFY(QFile::remove(m_vcard));
    auto window = openWindow();
    QTreeWidget *sources = window->SourceTree();
    QTreeWidgetItem *outlook = sources->topLevelItem(0);
    m_ui->expectMessage(QStringLiteral("Outlook registration failed\n") + m_vcard
                        + QString::fromUtf8(": il file dei contatti non esiste"));
    window->LoadSource(outlook);
    QCOMPARE(outlook->childCount(), 0);
    // It may be tried again once the file is there.
    QFile f(m_vcard);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("BEGIN:VCARD\nN:Uno;\nEND:VCARD\nBEGIN:VCARD\nN:Due;");
    f.close();
    m_ui->expectMessage(TOutlookConnect::TruncatedWarning);
    window->LoadSource(outlook);
    QCOMPARE(childTexts(outlook), QStringList{"Uno: "});

    m_ui->expectMessage(QStringLiteral("Connessione ODBC non riuscita"));
    window->LoadSource(sources->topLevelItem(2));
    QCOMPARE(sources->topLevelItem(2)->childCount(), 0);
}

QTEST_MAIN(TestTfmImport)
#include "tst_tfmimport.moc"
