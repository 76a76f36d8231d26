// The data module on a real database through ODBC, the reference server over TCP and real
// widgets (offscreen), with the scripted UI services answering its messages and windows.
#include "dmdb.h"
#include "connectedusers.h"
#include "scriptedui.h"
#include "tempfiles.h"
#include "serveddatabase.h"
#include "tfmerror.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using ComboLoader = std::function<void(TDmDB &, QComboBox *)>;
Q_DECLARE_METATYPE(ComboLoader)

namespace {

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

QString render(const QTreeWidget &tree)
{
    QStringList roots;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        roots << render(tree.topLevelItem(i));
    return roots.join(QLatin1Char(','));
}

} // namespace

class TestDmDB : public QObject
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
    void identification_data();
    void identification();
    void serverSession();
    void connectedUserItem_data();
    void connectedUserItem();
    void connectedUsers();
    void transmissionWindows();
    void userConfigThroughTheModule();

private:
    // A data module for the user, its databases open, answering through m_ui.
    std::unique_ptr<TDmDB> module(const QString &user, const QString &type, const QString &group);

    ServedDatabase m_served;
    std::unique_ptr<ScriptedUi> m_ui;
};

void TestDmDB::initTestCase()
{
    QString error;
    QVERIFY2(m_served.start(&error), qPrintable(error));
}

void TestDmDB::cleanupTestCase()
{
    m_served.stop();
    qdutil::DeleteTempFiles();
}

void TestDmDB::init()
{
    m_ui = std::make_unique<ScriptedUi>();
}

void TestDmDB::cleanup()
{
    if (!QTest::currentTestFailed())
        QVERIFY(m_ui->verifyAllUsed());
    m_ui.reset();
}

std::unique_ptr<TDmDB> TestDmDB::module(const QString &user, const QString &type, const QString &group)
{
    auto dm = std::make_unique<TDmDB>(*m_ui);
    dm->DataSource = m_served.database().odbcConnectionString();
    dm->User = user;
    dm->Password = user == QLatin1String("verdi") ? QStringLiteral("perché") : user;
    dm->UserType = type;
    dm->UserGroup = group;
    dm->ServerHost = QStringLiteral("127.0.0.1");
    dm->ServerPort = m_served.port();
    QString error;
    if (!dm->OpenDatabases(&error))
        qWarning() << "cannot open the databases:" << error;
    return dm;
}

void TestDmDB::comboLoaders_data()
{
    QTest::addColumn<QStringList>("who");      // user, type, department
    QTest::addColumn<ComboLoader>("load");
    QTest::addColumn<QStringList>("expected");

    const QStringList user{"verdi", "U", "COMMERCIALE"};
    const QStringList head{"rossi", "R", "COMMERCIALE"};
    const QStringList admin{"admin", "A", "AMMINISTRAZIONE"};

    QTest::newRow("departments of an ordinary user")
        << user << ComboLoader([](TDmDB &dm, QComboBox *c) { dm.LoadGroups(c, false); }) << QStringList{"COMMERCIALE"};
    QTest::newRow("every department")
        << user << ComboLoader([](TDmDB &dm, QComboBox *c) { dm.LoadGroups(c, true); })
        << QStringList{"AMMINISTRAZIONE", "COMMERCIALE", "TECNICO"};
    QTest::newRow("users of a department head")
        << head << ComboLoader([](TDmDB &dm, QComboBox *c) { dm.LoadUsers(c, false); })
        << QStringList{"bianchi", "rossi", "verdi"};
    QTest::newRow("users of an ordinary user")
        << user << ComboLoader([](TDmDB &dm, QComboBox *c) { dm.LoadUsers(c, false); }) << QStringList{"verdi"};
    QTest::newRow("every user, never PROPR")
        << admin << ComboLoader([](TDmDB &dm, QComboBox *c) { dm.LoadUsers(c, false); })
        << QStringList{"admin", "bianchi", "neri", "rossi", "verdi"};
    QTest::newRow("books with owner, what the user sees")
        << head << ComboLoader([](TDmDB &dm, QComboBox *c) { dm.LoadBooks(c, true, QString()); })
        << QStringList{"ACME Spa | A | ==", "ACME Spa | P | rossi", "Bar dell'Angolo | A | ==",
                       QString::fromUtf8("Caffè Città | G | COMMERCIALE"), "Elettra | P | rossi"};
    QTest::newRow("personal distribution lists")
        << user << ComboLoader([](TDmDB &dm, QComboBox *c) { dm.LoadDistribLists(c, false, QStringLiteral("P")); })
        << QStringList{"Privati"};
    QTest::newRow("lines of any other direction: every line")
        << user << ComboLoader([](TDmDB &dm, QComboBox *c) { dm.LoadLines(c, QStringLiteral("X")); })
        << QStringList{"linea1", "linea2", "linea3", "linea4"};
    QTest::newRow("printers without server commands")
        << user << ComboLoader([](TDmDB &dm, QComboBox *c) { dm.LoadPrinters(c, false); })
        << QStringList{"archivia", "stampa"};
    QTest::newRow("operation types")
        << user << ComboLoader([](TDmDB &dm, QComboBox *c) { dm.LoadOperationTypes(c); })
        << QStringList{"IS - Esegui comando", "MA - Invia e-mail", "ML - Lista utenti", "MM - Messaggio agli utenti"};
    QTest::newRow("cover pages") << user << ComboLoader([](TDmDB &dm, QComboBox *c) { dm.LoadCovers(c); })
                                 << QStringList{"moderna", "standard"};
}

void TestDmDB::comboLoaders()
{
    QFETCH(QStringList, who);
    QFETCH(ComboLoader, load);
    QFETCH(QStringList, expected);

    auto dm = module(who[0], who[1], who[2]);
    QComboBox combo;
    combo.setEditable(true);
    combo.addItem(QStringLiteral("vecchio"));
    combo.setEditText(QStringLiteral("testo"));
    load(*dm, &combo);
    QCOMPARE(items(&combo), expected);
    // Nothing is chosen: the window sets the value it wants.
    QCOMPARE(combo.currentIndex(), -1);
    QCOMPARE(combo.currentText(), QString());
}

void TestDmDB::lookupErrorShowsMessageAndKeepsItems()
{
    auto dm = module(QStringLiteral("admin"), QStringLiteral("A"), QStringLiteral("AMMINISTRAZIONE"));
    QVERIFY(m_served.database().exec({QStringLiteral("alter table qdusers rename to qdusers_via")}));

    // The users query fails: its message, and the departments already read stay in the tree.
    m_ui->expectMessage(QStringLiteral("Errore nel caricamento reparti"));
    QTreeWidget tree;
    dm->FillDepartmentTree(&tree);
    QCOMPARE(render(tree), QStringLiteral("REPARTI{AMMINISTRAZIONE,COMMERCIALE,TECNICO}"));

    m_ui->expectMessage(QStringLiteral("Errore nel caricamento utenti"));
    QComboBox combo;
    combo.addItem(QStringLiteral("vecchio"));
    dm->LoadUsers(&combo, true);
    QCOMPARE(combo.count(), 0);

    QVERIFY(m_served.database().exec({QStringLiteral("alter table qdusers_via rename to qdusers")}));
    QVERIFY(m_ui->verifyAllUsed());
}

void TestDmDB::trees()
{
    auto dm = module(QStringLiteral("rossi"), QStringLiteral("R"), QStringLiteral("COMMERCIALE"));
    QTreeWidget tree;
    tree.addTopLevelItem(new QTreeWidgetItem({QStringLiteral("vecchio")}));
    dm->FillBookTree(&tree, false);
    QCOMPARE(render(tree), QString::fromUtf8("AZIENDALE{ACME Spa,Bar dell'Angolo},DI GRUPPO{Caffè Città [COMMERCIALE]},"
                                             "PERSONALE{ACME Spa [rossi],Elettra [rossi]}"));
    dm->FillDepartmentTree(&tree);
    QCOMPARE(render(tree), QStringLiteral("REPARTI{AMMINISTRAZIONE{admin,neri},COMMERCIALE{bianchi,rossi,verdi},TECNICO}"));
}

void TestDmDB::comboCheckOnFocusLeave()
{
    auto dm = module(QStringLiteral("admin"), QStringLiteral("A"), QStringLiteral("AMMINISTRAZIONE"));
    QWidget window;
    auto *combo = new QComboBox(&window);
    combo->setObjectName(QStringLiteral("cbReparto"));
    combo->setEditable(true);
    auto *other = new QLineEdit(&window);
    auto *empty = new QComboBox(&window);
    empty->setEditable(true);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(combo);
    layout->addWidget(other);
    layout->addWidget(empty);
    dm->LoadGroups(combo, true);
    dm->InstallComboCheck(combo);
    dm->InstallComboCheck(empty);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));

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
    QVERIFY(combo->hasFocus());

    // One of the items, or nothing at all: accepted, the focus moves on.
    leave(combo, QStringLiteral("TECNICO"));
    QVERIFY(other->hasFocus());
    leave(combo, QString());
    QVERIFY(other->hasFocus());
    QVERIFY(TDmDB::IsComboTextValid(combo));

    // An empty list holds no valid value, not even an empty one.
    m_ui->expectMessage(QStringLiteral("Valore non corretto. Scegli dall'elenco"));
    leave(empty, QString());
    QVERIFY(empty->hasFocus());
}

void TestDmDB::identification_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("check");
    QTest::addColumn<QString>("rights");      // type|group|name|email|delete denied|modify denied

    QTest::newRow("administrator") << "admin" << "admin" << int(TDmDB::UserCheck::Verified)
                                   << "A|AMMINISTRAZIONE|Amministratore|admin@example.com|0|0";
    QTest::newRow("accented password, modify denied")
        << "verdi" << QString::fromUtf8("perché") << int(TDmDB::UserCheck::Verified)
        << "U|COMMERCIALE|Giuseppe Verdi||0|1";
    QTest::newRow("delete denied") << "neri" << "neri" << int(TDmDB::UserCheck::Verified)
                                   << "U|AMMINISTRAZIONE|Luca Neri||1|0";
    QTest::newRow("password in another case") << "rossi" << "Rossi" << int(TDmDB::UserCheck::WrongPassword)
                                              << "|||||";
    QTest::newRow("unknown user") << "nessuno" << "nessuno" << int(TDmDB::UserCheck::UnknownUser) << "|||||";
}

void TestDmDB::identification()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(int, check);
    QFETCH(QString, rights);

    auto dm = module(QString(), QString(), QString());
    QCOMPARE(int(dm->VerifyUser(user, password)), check);
    const auto flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    const QString read = dm->UserType.isEmpty()
        ? QStringLiteral("|||||")
        : QStringList{dm->UserType, dm->UserGroup, dm->UserName, dm->UserEmail, flag(dm->DeleteDenied),
                      flag(dm->ModifyDenied)}
              .join(QLatin1Char('|'));
    QCOMPARE(read, rights);
    QCOMPARE(dm->ReadUser(user), check != int(TDmDB::UserCheck::UnknownUser));
}

void TestDmDB::serverSession()
{
    auto dm = module(QStringLiteral("rossi"), QString(), QString());

    // The parameters table gives what the command line did not.
    dm->ServerHost.clear();
    dm->ServerPort = 0;
    QVERIFY(dm->ReadParameters());
    QCOMPARE(dm->ServerHost, QStringLiteral("127.0.0.1"));
    QCOMPARE(dm->ServerPort, 6500);
    QCOMPARE(dm->HelpUrl, QStringLiteral("www.example.com/manuale"));
    QCOMPARE(dm->ConnectFailedMessage(), QStringLiteral("Impossibile connettersi a 127.0.0.1 (Porta: 6500)"));

    dm->ServerHost = QStringLiteral("localhost");
    dm->ServerPort = m_served.port();
    dm->HelpUrl.clear();
    QVERIFY(dm->ReadParameters());
    QCOMPARE(dm->ServerHost, QStringLiteral("localhost"));
    QCOMPARE(dm->ServerPort, int(m_served.port()));
    QCOMPARE(dm->HelpUrl, QStringLiteral("www.example.com/manuale"));

    QString error;
    QVERIFY2(dm->ConnectServer(&error), qPrintable(error));
    QCOMPARE(dm->ServerRevision, 2016);
    QCOMPARE(dm->ServerName, QStringLiteral("QDMX-TEST"));
    dm->LoadModules();
    QVERIFY(dm->HasModule(QStringLiteral("SMS")));
    QVERIFY(!dm->HasModule(QStringLiteral("sms")));

    dm->Password = QStringLiteral("sbagliata");
    QVERIFY(!dm->ConnectServer(&error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!dm->Conn.IsConnected());
}

void TestDmDB::connectedUserItem_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("item");
    QTest::newRow("five fields") << "rossi,12,10.0.0.7,01/03/2024 10:00:00,qdgetntrans"
                                 << "Utente:rossi  PID:12  IP:10.0.0.7  01/03/2024 10:00:00  qdgetntrans";
    QTest::newRow("comma in the last field") << "rossi,12,10.0.0.7,x,qdmsgusrsend \"a\",\"b\""
                                             << "Utente:rossi  PID:12  IP:10.0.0.7  x  qdmsgusrsend \"a\",\"b\"";
    QTest::newRow("fewer fields") << "neri,3" << "Utente:neri  PID:3  IP:    ";
}

void TestDmDB::connectedUserItem()
{
    QFETCH(QString, line);
    QFETCH(QString, item);
    QCOMPARE(qdcore::ConnectedUserItem(line), item);
}

void TestDmDB::connectedUsers()
{
    auto dm = module(QStringLiteral("rossi"), QStringLiteral("R"), QStringLiteral("COMMERCIALE"));
    QListWidget list;
    list.addItem(QStringLiteral("vecchio"));
    QVERIFY(!dm->FillConnectedUsers(&list));    // not connected yet: nothing listed
    QCOMPARE(list.count(), 0);

    QVERIFY(dm->ConnectServer());
    TQDMXConn other;
    other.SetServer(QStringLiteral("127.0.0.1"));
    other.SetPort(m_served.port());
    other.SetUser(QStringLiteral("neri"));
    other.SetPassword(QStringLiteral("neri"));
    QVERIFY(other.Connect());
    QVERIFY(dm->FillConnectedUsers(&list));

    // One item per connection in the item format; neri's connection exactly as the server lists it.
    const QRegularExpression format(QStringLiteral("^Utente:\\S+  PID:\\d+  IP:127\\.0\\.0\\.1  .+  .*$"));
    QStringList users;
    for (int i = 0; i < list.count(); ++i) {
        QVERIFY2(format.match(list.item(i)->text()).hasMatch(), qPrintable(list.item(i)->text()));
        users << list.item(i)->text().section(QLatin1Char(' '), 0, 0);
    }
    QVERIFY(users.contains(QStringLiteral("Utente:rossi")));
    QCOMPARE(users.count(QStringLiteral("Utente:neri")), 1);
    QVERIFY(dm->Conn.ListUsers());
    const QStringList neri = dm->Conn.ReplyLines().filter(QRegularExpression(QStringLiteral("^neri,")));
    QCOMPARE(neri.size(), 1);
    const QStringList f = neri.first().split(QLatin1Char(','));
    QCOMPARE(f.size(), 5);
    const QString expected = QStringLiteral("Utente:%1  PID:%2  IP:%3  %4  %5").arg(f[0], f[1], f[2], f[3], f[4]);
    bool found = false;
    for (int i = 0; i < list.count(); ++i)
        found = found || list.item(i)->text() == expected;
    QVERIFY2(found, qPrintable(expected));
}

void TestDmDB::transmissionWindows()
{
    auto dm = module(QStringLiteral("rossi"), QStringLiteral("R"), QStringLiteral("COMMERCIALE"));
    QVERIFY(dm->ConnectServer());
    QVERIFY(!dm->Conn.SendCommand(QStringLiteral("comandoinesistente")));
    const QStringList reply = dm->Conn.ReplyLines();
    QVERIFY(!reply.isEmpty());

    const auto answer = [](const QString &caption, const QStringList &lines) {
        return [caption, lines](QDialog &dialog) {
            [&] {
                QCOMPARE(dialog.windowTitle(), caption);
                auto *memo = dialog.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
                QVERIFY(memo);
                QCOMPARE(memo->toPlainText(), lines.join(QLatin1Char('\n')));
                QCOMPARE(memo->accessibleName(), caption);
                auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("bbOK"));
                QVERIFY(ok);
                QCOMPARE(ok->text(), QStringLiteral("OK"));
                ok->click();
            }();
            return dialog.result();
        };
    };
    m_ui->expectExec(answer(QStringLiteral("Errore di trasmissione"), reply), QStringLiteral("TfmError"));
    dm->ShowTransmissionError();
    QCOMPARE(dm->Conn.ReplyCount(), 0);

    QVERIFY(dm->Conn.GetServerName());
    m_ui->expectExec(answer(QStringLiteral("Messaggio di trasmissione"), {QStringLiteral("QDMX-TEST")}),
                     QStringLiteral("TfmError"));
    dm->ShowTransmissionMessage();
    QCOMPARE(dm->Conn.ReplyCount(), 0);
    QVERIFY(m_ui->verifyAllUsed());
    QCOMPARE(m_ui->prompts().at(0).caption, QStringLiteral("Errore di trasmissione"));
}

void TestDmDB::userConfigThroughTheModule()
{
    auto dm = module(QStringLiteral("bianchi"), QStringLiteral("S"), QStringLiteral("COMMERCIALE"));
    QVERIFY(dm->ConnectServer());
    m_ui->expectMessage(QStringLiteral("Configurazione salvata"));
    dm->LoadUserConfig();
    QVERIFY(m_ui->verifyAllUsed());
    QCOMPARE(dm->UserConfig.RefreshMs, 180000);

    // The stored filter becomes the list's condition.
    dm->UserConfig.FilterText = QStringLiteral("l'ufficio");
    const qdcore::FilterCondition &condition = dm->BuildFaxFilter(3, QStringLiteral("qdhistory"));
    QCOMPARE(&condition, &dm->FilterCondition);
    QCOMPARE(condition.sql, QStringLiteral("upper(qdhistory.qdext) like upper(?)"));
    QCOMPARE(condition.values, QVariantList{QStringLiteral("%l'ufficio%")});

    // A store that fails shows the server's reply in the transmission error window.
    dm->UserConfig.ListScope = QStringLiteral("P");
    dm->Conn.Disconnect();
    m_ui->expectExec([](QDialog &dialog) { return int(dialog.windowTitle() == TfmError::ErrorCaption); },
                     QStringLiteral("TfmError"));
    QVERIFY(!dm->SaveUserConfig());
    QVERIFY(m_ui->verifyAllUsed());
    QVERIFY(dm->ConnectServer());
    QVERIFY(dm->SaveUserConfig());
}

QTEST_MAIN(TestDmDB)
#include "tst_dmdb.moc"
