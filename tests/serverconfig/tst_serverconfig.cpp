// The server configuration editor against the reference server: the file read into the tree,
// edited (modify, new section, new line, delete line, delete section) and saved back; an upload
// the server refuses leaves its file as it was; only administrators get at it. The release and
// modules pages.
#include "tst_tfmlistfax_support.h"

#include "modules.h"
#include "tfmcfgserver.h"
#include "tfmdati.h"
#include "tfmerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Written over the server's file before most tests so the editor loads a known shape: a loose line
// ahead of any section, a blank line, a one-line section "linee" and a last line with no '='.
// Every line ends in CRLF, as the saved file does.
const QByteArray StartFile = "versione=4\r\n"
                             "[server]\r\n"
                             "nome=QDMX\r\n"
                             "porta=7300\r\n"
                             "log=S\r\n"
                             "\r\n"
                             "[linee]\r\n"
                             "nome=ISDN1\r\n"
                             "[archivio]\r\n"
                             "giorni=365\r\n"
                             "solo testo\r\n";

// Searches the whole tree for an exact text and returns an item only when exactly one matches;
// none or several give nullptr, so a check through it also shows the text is not duplicated.
QTreeWidgetItem *findItem(QTreeWidget *tree, const QString &text)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.size() == 1 ? found.first() : nullptr;
}

// True for a field the editor has locked in its current mode: read-only and painted with base
// colour 192,192,192; a read-only field in another colour does not count.
bool silver(QLineEdit *field)
{
    return field->isReadOnly() && field->palette().color(QPalette::Base) == QColor(192, 192, 192);
}

} // namespace

// Each test gets its own reference server from the fixture and a fresh ScriptedUi that answers, in
// scripted order, the dialogs the windows open.
class TestServerConfig : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void editAndSave();
    void refusedUploadKeepsTheFile();
    void notAdministrator();
    void releaseAndModules();

private:
    QString configPath() const { return m_fixture.spool() + QStringLiteral("/qdmx.cfg"); }
    // Returns "(unreadable)" when the file cannot be opened, so a comparison with expected bytes
    // fails on a visible value instead of an empty array.
    QByteArray configBytes() const;
    // Truncates first, so the file holds exactly the given bytes; a failed open or short write
    // records a test failure.
    void writeConfig(const QByteArray &bytes);
    // Answers the error window, keeping its caption and text.
    void expectErrorWindow(QString *shown);

    ListWinFixture m_fixture;
    std::unique_ptr<ScriptedUi> m_ui;
};

void TestServerConfig::init()
{
    QString error;
    QVERIFY2(m_fixture.start(&error), qPrintable(error));
    m_ui = std::make_unique<ScriptedUi>();
}

// Unused scripted answers are reported only for a test that has passed so far, since a failed
// check can end a test before its scripted windows open; the server is stopped either way.
void TestServerConfig::cleanup()
{
    if (!QTest::currentTestFailed())
        QVERIFY(m_ui->verifyAllUsed());
    m_ui.reset();
    m_fixture.stop();
}

QByteArray TestServerConfig::configBytes() const
{
    QFile f(configPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

void TestServerConfig::writeConfig(const QByteArray &bytes)
{
    QFile f(configPath());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The window is accepted at once; its caption and memo text are kept joined by '|', the form the
// tests compare against.
void TestServerConfig::expectErrorWindow(QString *shown)
{
    m_ui->expectExec(
        [shown](QDialog &d) {
            *shown = d.windowTitle() + QLatin1Char('|') + static_cast<TfmError &>(d).Memo1->toPlainText();
            return int(QDialog::Accepted);
        },
        QStringLiteral("TfmError"));
}

void TestServerConfig::editAndSave()
{
    // The server made its file at start: owner-only, with sections of name=value lines.
    QCOMPARE(QFileInfo(configPath()).permissions() & 0x0077, QFileDevice::Permissions());
    // The server's own file has no group or other permission bits (mask 0x0077) and already holds
    // a "[server]" section; only after this check is it replaced.
    QVERIFY(configBytes().contains("[server]\r\n"));
    writeConfig(StartFile);

    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    TfmCFGserver w(*dm);
    QCOMPARE(w.windowTitle(), QStringLiteral("CFG Server"));
    QVERIFY(w.minimumWidth() >= 450);
    w.show();
    QTreeWidget *tree = w.TreeView1;
    // Four top-level items, the loose "versione=4" first; the editor opens in mode 'M', where
    // Aggiorna rewrites the chosen line.
    QCOMPARE(tree->topLevelItemCount(), 4);
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("versione=4"));
    QCOMPARE(w.Mode(), QLatin1Char('M'));

    // A line: its section shown read-only and silver, name and value editable.
    tree->setCurrentItem(findItem(tree, QStringLiteral("porta=7300")));
    QVERIFY(silver(w.edGruppo));
    QCOMPARE(w.edGruppo->text(), QStringLiteral("server"));
    QVERIFY(!w.edVariabile->isReadOnly() && !silver(w.edValore));
    QCOMPARE(w.edVariabile->text(), QStringLiteral("porta"));
    QCOMPARE(w.edValore->text(), QStringLiteral("7300"));
    QVERIFY(w.btDelVariabile->isEnabled());
    w.edValore->setText(QStringLiteral("7400"));
    // Aggiorna writes name and value back into the chosen line as "name=value"; the check finds
    // the new text exactly once.
    w.btAggiorna->click();
    QVERIFY(findItem(tree, QStringLiteral("porta=7400")));

    // A section: its name editable, name and value silver and empty, no line to delete.
    tree->setCurrentItem(findItem(tree, QStringLiteral("linee")));
    QVERIFY(!w.edGruppo->isReadOnly());
    QCOMPARE(w.edGruppo->text(), QStringLiteral("linee"));
    QVERIFY(silver(w.edVariabile) && silver(w.edValore) && w.edValore->text().isEmpty());
    QVERIFY(!w.btDelVariabile->isEnabled());

    // A line without "=": empty name, the whole line as value; "Aggiorna" puts "=" in front.
    tree->setCurrentItem(findItem(tree, QStringLiteral("solo testo")));
    QCOMPARE(w.edVariabile->text(), QString());
    QCOMPARE(w.edValore->text(), QStringLiteral("solo testo"));
    w.btAggiorna->click();
    // The name is empty, so the rewritten line is "=" followed by the old text.
    QVERIFY(findItem(tree, QStringLiteral("=solo testo")));

    // A new section after the last one, then a new line in it.
    w.btGruppo->click();
    // "Nuovo gruppo" switches to mode 'G' with an empty, editable section name; Aggiorna appends
    // the section and returns to mode 'M'.
    QCOMPARE(w.Mode(), QLatin1Char('G'));
    QVERIFY(w.edGruppo->text().isEmpty() && !w.edGruppo->isReadOnly() && silver(w.edVariabile));
    QTest::keyClicks(w.edGruppo, QStringLiteral("modem"));
    w.btAggiorna->click();
    QCOMPARE(w.Mode(), QLatin1Char('M'));
    QCOMPARE(tree->topLevelItem(tree->topLevelItemCount() - 1)->text(0), QStringLiteral("modem"));
    // In mode 'V' the section field is locked and Aggiorna adds the line under the section just
    // made.
    w.btVariabile->click();
    QCOMPARE(w.Mode(), QLatin1Char('V'));
    QVERIFY(silver(w.edGruppo) && !w.edVariabile->isReadOnly());
    QTest::keyClicks(w.edVariabile, QStringLiteral("porta"));
    QTest::keyClicks(w.edValore, QStringLiteral("COM1"));
    w.btAggiorna->click();
    QCOMPARE(findItem(tree, QStringLiteral("porta=COM1"))->parent()->text(0), QStringLiteral("modem"));

    // Delete one line; delete a section from one of its lines: the same name elsewhere stays.
    tree->setCurrentItem(findItem(tree, QStringLiteral("log=S")));
    w.btDelVariabile->click();
    tree->setCurrentItem(findItem(tree, QStringLiteral("nome=ISDN1")));
    // "nome=ISDN1" sits in "linee", so all of "linee" goes, while "nome=QDMX" in "server" stays.
    w.btDelGruppo->click();
    QVERIFY(!findItem(tree, QStringLiteral("linee")) && !findItem(tree, QStringLiteral("log=S")));
    QVERIFY(findItem(tree, QStringLiteral("nome=QDMX")));

    // Nothing selected in "V" mode: "Aggiorna" adds nothing.
    tree->setCurrentItem(nullptr);
    w.btVariabile->click();
    QTest::keyClicks(w.edVariabile, QStringLiteral("perso"));
    // With no current item there is no section to add to, so the typed "perso" is dropped.
    w.btAggiorna->click();
    QVERIFY(!findItem(tree, QStringLiteral("perso=")));

    m_ui->expectMessage(TfmCFGserver::SavedMessage);
    w.bbSalva->click();
    QCOMPARE(w.result(), int(QDialog::Accepted));
    // Saved with CRLF and one blank line ahead of each section; "linee" and "log=S" are gone and
    // the edited lines appear in their new form.
    QCOMPARE(configBytes(), QByteArray("versione=4\r\n"
                                       "\r\n[server]\r\nnome=QDMX\r\nporta=7400\r\n"
                                       "\r\n[archivio]\r\ngiorni=365\r\n=solo testo\r\n"
                                       "\r\n[modem]\r\nporta=COM1\r\n"));
    // Saving keeps the file owner-only, and the server's event log records the upload for user
    // admin.
    QCOMPARE(QFileInfo(configPath()).permissions() & 0x0077, QFileDevice::Permissions());
    QFile log(m_fixture.spool() + QStringLiteral("/log/events.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().contains(" admin 1 qdsrvputini "));
}

void TestServerConfig::refusedUploadKeepsTheFile()
{
    writeConfig(StartFile);
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));

    // From the window: a control character typed into a value.
    {
        TfmCFGserver w(*dm);
        w.show();
        w.TreeView1->setCurrentItem(findItem(w.TreeView1, QStringLiteral("giorni=365")));
        // The literal is split so the escape stays the single character 0x01; written as one
        // literal, "\x015" would be read as a single hex escape.
        w.edValore->setText(QStringLiteral("36\x01" "5"));
        QString shown;
        expectErrorWindow(&shown);
        w.bbSalva->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY2(shown.startsWith(QStringLiteral("Errore di trasmissione|")), qPrintable(shown));
        // The window sends its re-serialized lines, with a blank line before each section, so
        // "giorni" is the twelfth: versione, blank, [server], three lines, blank, [linee], one
        // line, blank, [archivio], giorni.
        QVERIFY2(shown.contains(QStringLiteral("carattere di controllo alla riga 12")), qPrintable(shown));
        QCOMPARE(configBytes(), StartFile);
    }

    // Straight through the protocol: each fault named, the file untouched, no upload left over.
    const struct {
        QStringList lines;
        const char *reason;
    } refused[] = {
        {{"[a]", "solo testo"}, "riga senza '=' fuori da un'intestazione di sezione alla riga 2"},
        {{"", "[aperto", "k=v"}, "intestazione di sezione senza ']' alla riga 2"},
        {{"[a]", "k=a\tb"}, "carattere di controllo alla riga 2"},
        {{"[a]", "k=" + QString(130, QLatin1Char('x'))}, "riga troppo lunga"},
        {QStringList(700, "k=" + QString(100, QLatin1Char('x'))), "troppo grande"},
    };
    // Each case goes straight through PutServerIni and its reason is looked for in the first reply
    // line. The last case sends 700 lines of 102 characters, 71,400 characters before line ends.
    for (const auto &c : refused) {
        QVERIFY(!dm->Conn.PutServerIni(c.lines));
        QVERIFY2(dm->Conn.ReplyLines().value(0).contains(QString::fromUtf8(c.reason)),
                 qPrintable(dm->Conn.ReplyLines().join(QLatin1Char('|'))));
        QCOMPARE(configBytes(), StartFile);
    }
    // No temporary upload is left in the spool's tmp folder after the refusals.
    QCOMPARE(QDir(m_fixture.spool() + QStringLiteral("/tmp")).entryList(QDir::Files), QStringList());

    // Loose lines and an empty name are sound.
    QVERIFY(dm->Conn.PutServerIni({"globale=1", "", "[s]", "=valore"}));
    // GetServerIni returns the four lines just sent, unchanged, including the line before any
    // section and the empty name.
    QVERIFY(dm->Conn.GetServerIni());
    QCOMPARE(dm->Conn.ReplyLines(), (QStringList{"globale=1", "", "[s]", "=valore"}));
}

void TestServerConfig::notAdministrator()
{
    writeConfig(StartFile);
    // "rossi" is refused by the server, and the file keeps its bytes.
    auto dm = m_fixture.login(*m_ui, QStringLiteral("rossi"));
    QVERIFY(!dm->Conn.PutServerIni({"[server]", "nome=MIO"}));
    QCOMPARE(dm->Conn.ReplyLines(), QStringList{QStringLiteral("operazione riservata agli amministratori")});
    QCOMPARE(configBytes(), StartFile);

    // The window shows the refusal and has nothing to save.
    TfmCFGserver w(*dm);
    QString shown;
    // Scripted before show, since the refused read happens as the window is shown; with nothing
    // loaded the tree is empty and saving is disabled.
    expectErrorWindow(&shown);
    w.show();
    QCOMPARE(shown, QStringLiteral("Errore di trasmissione|operazione riservata agli amministratori"));
    QCOMPARE(w.TreeView1->topLevelItemCount(), 0);
    QVERIFY(!w.bbSalva->isEnabled());
}

void TestServerConfig::releaseAndModules()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    // The backend's name decides which database the release text must name.
    const bool postgres = m_fixture.database().backendName().contains(QLatin1String("postgres"), Qt::CaseInsensitive);

    TfmDati release(*dm, TfmDati::Kind::Release);
    QCOMPARE(release.windowTitle(), QStringLiteral("Release"));
    const QString text = release.Memo1->toPlainText();
    QVERIFY2(text.startsWith(QStringLiteral("qdmx-devserver ")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Data build ")));
    QVERIFY2(text.contains(postgres ? QStringLiteral("Database PostgreSQL") : QStringLiteral("Database SQLite")),
             qPrintable(text));
    QVERIFY(release.Memo1->isReadOnly());

    TfmDati modules(*dm, TfmDati::Kind::Modules);
    QCOMPARE(modules.windowTitle(), QStringLiteral("Moduli e funzioni abilitati"));
    QStringList expected;
    // The modules page must list, line for line and in order, the description of each code
    // GetModules returns; the reference server has the SMS module among them.
    QVERIFY(dm->Conn.GetModules());
    for (const QString &code : dm->Conn.ReplyLines())
        expected << qdcore::GetModuleDescription(code);
    QVERIFY(expected.contains(QStringLiteral("SMS - Modulo invio/ricezione messaggi SMS")));
    QCOMPARE(modules.Memo1->toPlainText().split(QLatin1Char('\n')), expected);
}

QTEST_MAIN(TestServerConfig)
#include "tst_serverconfig.moc"
