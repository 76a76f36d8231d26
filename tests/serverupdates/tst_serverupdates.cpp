// The server update package windows against the reference server, on real widgets (offscreen):
// the descriptor and list lines as data, the upload from a descriptor, the list with its enabling
// per state and its actions, the 201-line cap, and the restart of the server's services, which
// ends the client.
#include "tst_tfmlistfax_support.h"

#include "guitest.h"
#include "serverpackagetext.h"
#include "tfmerror.h"
#include "tfmlistfax.h"
#include "tfmlistverserver.h"
#include "tfmverserver.h"
#include "wiretap.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace qdserverupdates;

namespace {

// Lowercase hex MD5 of the bytes, the digest form the uploads and descriptors carry.
QString md5(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

// Truncates before writing; true only when every byte was written.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// True for a field locked in its window: read-only with base colour 192,192,192.
bool silver(QLineEdit *field)
{
    return field->isReadOnly() && field->palette().color(QPalette::Base) == QColor(192, 192, 192);
}

} // namespace

// Each test runs on its own reference server and ScriptedUi; m_dir holds the package, descriptor
// and upload files the tests write.
class TestServerUpdates : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void descriptorText_data();
    void descriptorText();
    void listLines();
    void uploadFromDescriptor();
    void listActionsAndStates();
    void listKeepsFirst201Lines();
    void notAdministrator();
    void rebootEndsTheClient();

private:
    // Uploads a package straight through the protocol, as another administrator's window would.
    void storePackage(TQDMXConn &conn, const QString &name, const QByteArray &data = "payload");
    // The package's state file in the server's spool (the reference server's own layout).
    QString stateFile(const QString &name) const;
    void expectErrorWindow(QString *shown);
    // The restart question, checked and answered (QMessageBox::Ok or Cancel).
    void expectRebootQuestion(int answer);

    ListWinFixture m_fixture;
    std::unique_ptr<ScriptedUi> m_ui;
    QTemporaryDir m_dir;
};

void TestServerUpdates::init()
{
    QString error;
    QVERIFY2(m_fixture.start(&error), qPrintable(error));
    m_ui = std::make_unique<ScriptedUi>();
}

void TestServerUpdates::cleanup()
{
    if (!QTest::currentTestFailed())
        QVERIFY(m_ui->verifyAllUsed());
    m_ui.reset();
    m_fixture.stop();
}

// Every call reuses upload.bin with version "1.0", folder "/opt/qdmx" and a digest of the same
// bytes; on a refusal the failure shows the server's reply lines.
void TestServerUpdates::storePackage(TQDMXConn &conn, const QString &name, const QByteArray &data)
{
    const QString path = m_dir.filePath(QStringLiteral("upload.bin"));
    QVERIFY(writeFile(path, data));
    QVERIFY2(conn.StoreServerPackage(path, QStringLiteral("1.0"), name, md5(data), QStringLiteral("/opt/qdmx")),
             qPrintable(conn.ReplyLines().join(QLatin1Char('|'))));
}

// The folder is the hex of the name's UTF-8 bytes: "a.tgz" gives serverpkg/612e74677a/state under
// the spool.
QString TestServerUpdates::stateFile(const QString &name) const
{
    return m_fixture.spool() + QStringLiteral("/serverpkg/") + QString::fromLatin1(name.toUtf8().toHex())
         + QStringLiteral("/state");
}

// The box must carry the restart caption and question and exactly Ok and Cancel; otherwise the
// check fails and Cancel is answered, so a wrong box never starts a restart.
void TestServerUpdates::expectRebootQuestion(int answer)
{
    m_ui->expectExec(
        [answer](QDialog &d) {
            auto &box = static_cast<QMessageBox &>(d);
            const bool asked = box.windowTitle() == TfmListVerServer::RebootCaption
                && box.text() == TfmListVerServer::RebootQuestion
                && box.standardButtons() == (QMessageBox::Ok | QMessageBox::Cancel);
            QTest::qVerify(asked, "the restart question", qPrintable(box.windowTitle() + u'|' + box.text()),
                           __FILE__, __LINE__);
            return asked ? answer : int(QMessageBox::Cancel);
        },
        QStringLiteral("RebootQuestion"));
}

void TestServerUpdates::expectErrorWindow(QString *shown)
{
    m_ui->expectExec(
        [shown](QDialog &d) {
            *shown = d.windowTitle() + QLatin1Char('|') + static_cast<TfmError &>(d).Memo1->toPlainText();
            return int(QDialog::Accepted);
        },
        QStringLiteral("TfmError"));
}

// Keys match in any case and the first of a key wins (a.tgz, not b.tgz); a value keeps any later
// '=' ("1=2"); lines without '=' and the [qus] header are ignored; bytes are read as windows-1252,
// so 0xF9 becomes 'ù'; absent keys are empty.
void TestServerUpdates::descriptorText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("values");   // file, version, md5, dir
    QTest::newRow("usual") << QByteArray("[qus]\r\nFILE=srv.tgz\r\nVERSION=4.2 beta\r\nMD5=ABC\r\nDIR=c:\\qdmx\\bin\r\n")
                           << QStringList{"srv.tgz", "4.2 beta", "ABC", "c:\\qdmx\\bin"};
    QTest::newRow("keys in any case, first one counts, value with '='")
        << QByteArray("file=a.tgz\nFile=b.tgz\nversion=1=2\nnoise\n") << QStringList{"a.tgz", "1=2", "", ""};
    QTest::newRow("windows-1252 text") << QByteArray("FILE=pi\xf9.tgz\n") << QStringList{"più.tgz", "", "", ""};
    QTest::newRow("empty") << QByteArray() << QStringList{"", "", "", ""};
}

void TestServerUpdates::descriptorText()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, values);
    const ServerDescriptor d = ParseServerDescriptor(text);
    QCOMPARE((QStringList{d.file, d.version, d.md5, d.dir}), values);
}

void TestServerUpdates::listLines()
{
    // The package file lies next to its descriptor; FILE cannot lead elsewhere.
    QCOMPARE(ServerPackagePath(QStringLiteral("/home/a/pkg.qus"), QStringLiteral("srv.tgz")),
             QStringLiteral("/home/a/srv.tgz"));
    // ServerPackagePath joins FILE to the descriptor's folder; each name here (empty, a dot entry,
    // a parent reference, absolute, in a subfolder or with a backslash) gives an empty path.
    for (const char *file : {"", ".", "..", "../srv.tgz", "/etc/passwd", "sub/srv.tgz", "..\\srv.tgz"})
        QVERIFY2(ServerPackagePath(QStringLiteral("/home/a/pkg.qus"), QLatin1String(file)).isEmpty(), file);

    // SplitServerPackageLine takes the first character as the state, the text from the third
    // character to the first comma as the name and the rest as detail; shown() joins them with two
    // spaces. "U-a b,c,d" thus gives name "a b" and detail "c,d"; with no comma the detail is
    // empty.
    const struct {
        const char *line;
        char state;
        const char *name;
        const char *shown;
    } lines[] = {
        {"I srv.tgz,versione 1, dir /opt", 'I', "srv.tgz", "I  srv.tgz  versione 1, dir /opt"},
        {"U-a b,c,d", 'U', "a b", "U  a b  c,d"},
        {"X nocomma", 'X', "nocomma", "X  nocomma  "},
        {"I", 'I', "", "I    "},
    };
    for (const auto &l : lines) {
        const ServerPackageLine p = SplitServerPackageLine(QString::fromUtf8(l.line));
        QCOMPARE(p.state, QLatin1Char(l.state));
        QCOMPARE(p.name, QString::fromUtf8(l.name));
        QCOMPARE(p.shown(), QString::fromUtf8(l.shown));
    }
}

void TestServerUpdates::uploadFromDescriptor()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    // 30,000 bytes (15 × 2000), sent under a name with spaces.
    const QByteArray data = QByteArray("server package\n").repeated(2000);
    const QString name = QStringLiteral("qdmx srv 4.tgz");
    // Descriptors and packages in a folder of their own; one package just outside it.
    const QDir folder(m_dir.filePath(QStringLiteral("qus")));
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    QVERIFY(writeFile(folder.filePath(name), data));
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("outside.tgz")), data));
    // Writes a descriptor naming the package file and digest, with version 3.1 and folder
    // /opt/qdmx; by default every call overwrites pkg.qus.
    const auto descriptor = [&folder](const char *file, const QString &digest, const QString &qus = "pkg.qus") {
        const QString path = folder.filePath(qus);
        writeFile(path, "FILE=" + QByteArray(file) + "\r\nVERSION=3.1\r\nMD5=" + digest.toLatin1()
                            + "\r\nDIR=/opt/qdmx\r\n");
        return path;
    };

    TfmVerServer w(*dm);
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Tabella File qus"));
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QCOMPARE(w.bbApri->text(), QStringLiteral("Apri file qus"));
    QCOMPARE(w.bbApri->toolTip(), QStringLiteral("Apri file"));
    // Before a descriptor is read, all five fields are locked and OK is disabled.
    for (QLineEdit *f : {w.edFile, w.edfilee, w.edVersion, w.edMD5, w.edDir})
        QVERIFY2(silver(f), qPrintable(f->objectName()));
    QVERIFY(!w.bbOK->isEnabled());
    QCOMPARE(qdtest::unnamedControls(&w), QStringList{});

    // Another extension; a package file that is missing or outside the folder: nothing to send.
    m_ui->expectOpenFile(folder.filePath(QStringLiteral("pkg.txt"))).expectMessage(TfmVerServer::BadFormat);
    // A file without the qus extension is refused with BadFormat; the prompt before that message
    // is the file chooser, whose recorded text is the home folder it starts in.
    w.bbApri->click();
    QCOMPARE(m_ui->prompts().value(m_ui->prompts().size() - 2).text, QDir::homePath());
    // A FILE naming a missing package, or one reached through "..", loads nothing: OK stays
    // disabled and the package name empty.
    for (const char *file : {"missing.tgz", "../outside.tgz"}) {
        m_ui->expectOpenFile(descriptor(file, md5(data)));
        w.bbApri->click();
        QVERIFY2(!w.bbOK->isEnabled() && w.edfilee->text().isEmpty(), file);
    }

    // A digest of other bytes: the server refuses, the window stays with its values.
    m_ui->expectOpenFile(descriptor("qdmx srv 4.tgz", md5("other"), QStringLiteral("bad.QUS")));
    // An upper-case ".QUS" extension is accepted. The digest is of other bytes, so the server
    // refuses the upload; the error is shown and the window stays open, not accepted.
    w.bbApri->click();
    QVERIFY(w.bbOK->isEnabled());
    QCOMPARE(w.edfilee->text(), name);
    QString shown;
    expectErrorWindow(&shown);
    w.bbOK->click();
    QVERIFY2(shown.contains(QStringLiteral("MD5 non corrispondente")), qPrintable(shown));
    QVERIFY(w.isVisible() && w.result() != QDialog::Accepted);

    const QString good = descriptor("qdmx srv 4.tgz", md5(data));
    // With the matching digest the fields show the descriptor's values, the upload is confirmed
    // with Uploaded and the server lists the package first, in state 'I'.
    m_ui->expectOpenFile(good).expectMessage(TfmVerServer::Uploaded);
    w.bbApri->click();
    QCOMPARE((QStringList{w.edFile->text(), w.edfilee->text(), w.edVersion->text(), w.edMD5->text(), w.edDir->text()}),
             (QStringList{good, name, "3.1", md5(data), "/opt/qdmx"}));
    w.bbOK->click();
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(dm->Conn.ListServerPackages());
    QVERIFY2(dm->Conn.ReplyLines().value(0).startsWith(QStringLiteral("I qdmx srv 4.tgz,versione 3.1, dir /opt/qdmx")),
             qPrintable(dm->Conn.ReplyLines().value(0)));
}

void TestServerUpdates::listActionsAndStates()
{
    // Packages are stored over a second administrator connection; installing b.tgz puts it in
    // state 'U', as the rows below expect.
    auto other = m_fixture.connect(QStringLiteral("admin"));
    const QString quoted = QStringLiteral("x\"y.tgz");
    for (const QString &name : {QStringLiteral("a.tgz"), QStringLiteral("b.tgz"), QStringLiteral("c.tgz"),
                                QStringLiteral("d.tgz")})
        storePackage(*other, name);
    QVERIFY(other->InstallServerPackage(QStringLiteral("b.tgz")));
    // On the server's side: c.tgz in a state this client does not act on; d.tgz renamed to a name
    // with a quote (an upload cannot carry one: the name is not the last of its quoted values).
    const auto rewrite = [](const QString &path, const QByteArray &from, const QByteArray &to) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll().replace(from, to);
        f.close();
        QVERIFY(writeFile(path, text));
    };
    // The state files are edited on disk; for d.tgz the folder is also renamed to the hex of the
    // new name so the server finds the package as x"y.tgz.
    rewrite(stateFile(QStringLiteral("c.tgz")), "state=I", "state=T");
    rewrite(stateFile(QStringLiteral("d.tgz")), "name=d.tgz", "name=" + quoted.toUtf8());
    QVERIFY(QDir().rename(QFileInfo(stateFile(QStringLiteral("d.tgz"))).path(), QFileInfo(stateFile(quoted)).path()));

    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    // The session is reconnected through a WireTap on the server's port, so every command the
    // windows send can be read back in order.
    WireTap tap(m_fixture.port());
    dm->Conn.Disconnect();
    dm->ServerPort = tap.port();
    QString error;
    QVERIFY2(dm->ConnectServer(&error), qPrintable(error));

    TfmListVerServer w(*dm);
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Aggiornamenti  server"));
    QVERIFY(w.minimumWidth() >= 430);
    QCOMPARE(qdtest::unnamedControls(&w), QStringList{});
    const struct {
        QPushButton *button;
        const char *caption, *hint;
    } buttons[] = {{w.bbStore, "Nuovo", "Aggiungi versione"}, {w.bbCanc, "Elimina", "Elimina versione"},
                   {w.bbInst, "Installa", "Installa versione"}, {w.bbDeinst, "Deinstalla", "Deinstalla versione"},
                   {w.bbTest, "Test", "Testa versione"}, {w.BitBtn4, "Reboot QDMX", "Fai ripartire QDMX"}};
    for (const auto &b : buttons) {
        QCOMPARE(b.button->text(), QLatin1String(b.caption));
        QCOMPARE(b.button->toolTip(), QLatin1String(b.hint));
    }
    QListWidget *list = w.lbVersioni;
    QCOMPARE(list->count(), 4);
    QVERIFY2(list->item(0)->text().startsWith(QStringLiteral("I  a.tgz  versione 1.0, dir /opt/qdmx, caricato il ")),
             qPrintable(list->item(0)->text()));
    // Four digits for Elimina, Installa, Deinstalla and Test; "0001" means only Test is enabled,
    // as with nothing chosen.
    const auto enabled = [&w] {
        return QString::fromLatin1("%1%2%3%4").arg(w.bbCanc->isEnabled()).arg(w.bbInst->isEnabled())
            .arg(w.bbDeinst->isEnabled()).arg(w.bbTest->isEnabled());
    };
    QVERIFY(!list->currentItem());
    QCOMPARE(enabled(), QStringLiteral("0001"));

    // Nothing chosen: the actions send nothing.
    const qsizetype sent = tap.commands().size();
    // Test with no line chosen sends no command at all.
    w.bbTest->click();
    QCOMPARE(tap.commands().size(), sent);

    // Per state: "I" delete and install, "U" uninstall, another state none; "Test" always.
    const struct {
        int row;
        const char *state;
        const char *enabled;
    } rows[] = {{0, "I", "1101"}, {1, "U", "0011"}, {2, "T", "0001"}, {3, "I", "1101"}};
    // Rows are clicked with the mouse: state 'I' enables delete, install and test (1101), 'U'
    // uninstall and test (0011), 'T' only test (0001).
    for (const auto &r : rows) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(r.row)).center());
        QVERIFY(list->item(r.row)->text().startsWith(QLatin1String(r.state)));
        QCOMPARE(enabled(), QLatin1String(r.enabled));
    }

    // Each action with its message, then the list again with nothing chosen. The name with a
    // quote reaches the server with the quote doubled.
    const auto choose = [list](const QString &name) {
        // Picks the line whose name, after the state and its two spaces, is followed by two
        // spaces, so "a.tgz" cannot match a longer name that starts the same.
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().mid(3).startsWith(name + QStringLiteral("  ")))
                list->setCurrentRow(i);
    };
    // Each action sends its command and then "qdquslist" to reload, leaving nothing chosen.
    // Installing a.tgz turns IUTI into UUTI, uninstalling b.tgz gives UITI, deleting x"y.tgz
    // leaves three lines; the quote travels doubled, as "x""y.tgz".
    const struct {
        QString name;
        QPushButton *button;
        QString message;
        const char *command;
        const char *listAfter;   // states of the four lines (or fewer) afterwards
    } actions[] = {
        {quoted, w.bbTest, TfmListVerServer::TestDone, "qdqustest \"x\"\"y.tgz\"", "IUTI"},
        {QStringLiteral("a.tgz"), w.bbInst, TfmListVerServer::InstallDone, "qdqusinst \"a.tgz\"", "UUTI"},
        {QStringLiteral("b.tgz"), w.bbDeinst, TfmListVerServer::UninstallDone, "qdqusdeinst \"b.tgz\"", "UITI"},
        {quoted, w.bbCanc, TfmListVerServer::DeleteDone, "qdqusdel \"x\"\"y.tgz\"", "UIT"},
    };
    for (const auto &a : actions) {
        choose(a.name);
        QVERIFY2(list->currentItem(), qPrintable(a.name));
        m_ui->expectMessage(a.message);
        a.button->click();
        QCOMPARE(tap.commands().last(), QStringLiteral("qdquslist"));
        QCOMPARE(tap.commands().value(tap.commands().size() - 2), QLatin1String(a.command));
        QString states;
        for (int i = 0; i < list->count(); ++i)
            states += list->item(i)->text().at(0);
        QCOMPARE(states, QLatin1String(a.listAfter));
        QVERIFY(!list->currentItem());
        QCOMPARE(enabled(), QStringLiteral("0001"));
    }

    // A refusal opens the error window and reloads too: a damaged file fails its test.
    QVERIFY(writeFile(QFileInfo(stateFile(QStringLiteral("b.tgz"))).path() + QStringLiteral("/package"), "x"));
    // b.tgz's stored package now holds one byte, so its test fails; the window shows the server's
    // reason and still reloads the list.
    choose(QStringLiteral("b.tgz"));
    QString shown;
    expectErrorWindow(&shown);
    w.bbTest->click();
    QVERIFY2(shown.startsWith(QStringLiteral("Errore di trasmissione|pacchetto b.tgz danneggiato")), qPrintable(shown));
    QCOMPARE(tap.commands().last(), QStringLiteral("qdquslist"));
    QCOMPARE(list->count(), 3);

    // Cancelling the restart sends nothing.
    const qsizetype before = tap.commands().size();
    // Answering Cancel sends no command and leaves the client running.
    expectRebootQuestion(QMessageBox::Cancel);
    w.BitBtn4->click();
    QCOMPARE(tap.commands().size(), before);
    QVERIFY(!w.ClientEnds());
}

void TestServerUpdates::listKeepsFirst201Lines()
{
    auto other = m_fixture.connect(QStringLiteral("admin"));
    // 250 packages with zero-padded names p000 to p249; the window keeps 201 lines, the last being
    // p200.
    for (int i = 0; i < 250; ++i)
        storePackage(*other, QStringLiteral("p%1.tgz").arg(i, 3, 10, QLatin1Char('0')));
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    TfmListVerServer w(*dm);
    w.show();
    QCOMPARE(w.lbVersioni->count(), 201);
    QVERIFY(w.lbVersioni->item(200)->text().startsWith(QStringLiteral("I  p200.tgz  ")));
}

void TestServerUpdates::notAdministrator()
{
    // A package stored by an administrator gives the list a line to show; rossi's request is
    // refused, the error shown and the list left empty.
    storePackage(*m_fixture.connect(QStringLiteral("admin")), QStringLiteral("a.tgz"));
    // The server's refusal leaves the list empty.
    auto user = m_fixture.login(*m_ui, QStringLiteral("rossi"));
    QString shown;
    expectErrorWindow(&shown);
    TfmListVerServer refused(*user);
    refused.show();
    QCOMPARE(shown, QStringLiteral("Errore di trasmissione|operazione riservata agli amministratori"));
    QCOMPARE(refused.lbVersioni->count(), 0);
}

void TestServerUpdates::rebootEndsTheClient()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    TfmListFax main(*dm);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // From the administrator's menu: the settings are kept while the server still listens, the
    // restart is asked for, and the program is asked to end.
    bool connectedBefore = false;
    // The list window is opened from the main menu; the scripted answer wraps BeforeReboot to
    // record whether the connection still answers GetRevision, calls the original hook, then
    // presses the restart button and reports ClientEnds.
    m_ui->expectExec(
        [&](QDialog &d) {
            auto &w = static_cast<TfmListVerServer &>(d);
            connectedBefore = false;
            const auto keep = w.BeforeReboot;
            w.BeforeReboot = [&, keep] {
                connectedBefore = dm->Conn.GetRevision();
                keep();
            };
            w.BitBtn4->click();
            return w.ClientEnds() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        },
        QStringLiteral("fmListVerServer"));
    // Scripted after the list window, since the question opens from inside it.
    expectRebootQuestion(QMessageBox::Ok);
    QAction *item = listwin::action(main, QStringLiteral("miAggServer"));
    QVERIFY(item->isEnabled());
    item->trigger();
    QVERIFY(connectedBefore);
    // The main window closed as at the end of a run: its settings were stored already, so nothing
    // went to the dropped connection and nothing was shown; the session is ended.
    QVERIFY(!main.isVisible());
    // The main window is closed and the session disconnected.
    QVERIFY(!dm->Conn.IsConnected());
    // The server listens again.
    const auto listening = [this] {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_fixture.port());
        return probe.waitForConnected(1000);
    };
    // Probes the server's port with a one-second connect; QTRY repeats it for up to ten seconds
    // while the services restart.
    QTRY_VERIFY_WITH_TIMEOUT(listening(), 10000);
    auto again = m_fixture.connect(QStringLiteral("admin"));
    QVERIFY(again->IsConnected() && again->GetRevision());
}

QTEST_MAIN(TestServerUpdates)
#include "tst_serverupdates.moc"
