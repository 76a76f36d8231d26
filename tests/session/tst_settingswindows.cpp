// The settings windows on real widgets (offscreen), a real database through ODBC and the
// reference server: the raw settings viewer, the user settings, the connection parameters, the
// information window, and what every window offers a screen reader.
#include "commandline.h"
#include "connectionstring.h"
#include "dmdb.h"
#include "keyedtable.h"
#include "localsettings.h"
#include "qdlogo.h"
#include "qdresize.h"
#include "qdutil.h"
#include "guitest.h"
#include "scriptedui.h"
#include "serveddatabase.h"
#include "tfminfo.h"
#include "tfmlocalini.h"
#include "tfmlogin.h"
#include "tfmparameters.h"
#include "tfmselfax.h"
#include "tfmuseralone.h"
#include "speech.h"
#include "qdsound.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

using WindowFactory = std::function<QDialog *(TDmDB &)>;
// Each test builds a TDmDB through module(), aimed at the reference server's ODBC database and a
// fresh temporary working directory, opens one window on it, drives it with simulated clicks and
// typing, then checks the window, the row read back by userColumn, the server-side configuration
// or the local file. The server starts once for the whole run, while init and cleanup rebuild the
// scripted UI and the working directory around every test function. Any message a window raises
// must first be announced to the ScriptedUi with expectMessage, and cleanup requires every
// announcement to be consumed. screenReaderNames takes one window factory per data row, which is
// why WindowFactory is registered as a metatype.
Q_DECLARE_METATYPE(WindowFactory)

using qdtest::readLines;
using qdtest::typeText;

namespace {

// Returns an empty string when Qt gives no accessible interface for the widget, so such a widget
// counts as unnamed in screenReaderNames.
QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// The silver of read-only fields.
bool isSilver(const QWidget *w)
{
    // Only the Base role is compared, and the match must be exact: a nearby grey, or grey set on
    // another palette role, does not count as silver.
    return w->palette().color(QPalette::Base) == QColor(192, 192, 192);
}

} // namespace

// QTest runs these private slots in the order they are declared, and each *_data slot supplies the
// rows for the slot of the same name without the suffix.
class TestSettingsWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void localIniEditsTheLocalFile();
    void localIniShowsTheServerCopy();
    void userSettingsChangePassword_data();
    void userSettingsChangePassword();
    void userSettingsOK();
    void userSettingsWithoutRow();
    void userSettingsVoice_data();
    void userSettingsVoice();
    void parameters_data();
    void parameters();
    void infoWindow_data();
    void infoWindow();
    void loginWindow();
    void screenReaderNames_data();
    void screenReaderNames();

private:
    // A data module for the user, with the test's working directory and the databases open.
    std::unique_ptr<TDmDB> module(const QString &user, const QString &password);
    // Opens its own connection, named check, so the value comes from the table itself and not from
    // anything the module holds in memory; returns an invalid QVariant when the connection fails
    // or the user has no row, and callers then compare its toString() as an empty string.
    QVariant userColumn(const QString &user, const QString &column);

    // Shared by every test, from initTestCase to cleanupTestCase, so a row changed by one test
    // stays changed for the next unless the test puts it back, as userSettingsChangePassword does.
    ServedDatabase m_served;
    // Recreated before every test and deleted after it, so nothing a test writes under its path
    // reaches the next test.
    std::unique_ptr<QTemporaryDir> m_work;
    // Recreated per test, so one test's expected messages can never be consumed by another test's
    // windows.
    std::unique_ptr<ScriptedUi> m_ui;
};

void TestSettingsWindows::initTestCase()
{
    QString error;
    // The server's own error text becomes the failure message; if it does not start, every test in
    // the run is skipped by QTest.
    QVERIFY2(m_served.start(&error), qPrintable(error));
}

void TestSettingsWindows::cleanupTestCase()
{
    m_served.stop();
    qdutil::DeleteTempFiles();
}

void TestSettingsWindows::init()
{
    m_ui = std::make_unique<ScriptedUi>();
    m_work = std::make_unique<QTemporaryDir>();
}

void TestSettingsWindows::cleanup()
{
    // Checked only on success: a test that stopped early may leave announced messages unused, and
    // a second failure would hide the first.
    if (!QTest::currentTestFailed())
        QVERIFY(m_ui->verifyAllUsed());
    m_ui.reset();
    m_work.reset();
}

std::unique_ptr<TDmDB> TestSettingsWindows::module(const QString &user, const QString &password)
{
    // The module reports through m_ui, so every message it or its windows raise is matched against
    // the current test's expectations.
    auto dm = std::make_unique<TDmDB>(*m_ui);
    qdcore::CommandLine line;
    line.DataSource = m_served.database().odbcConnectionString();
    line.WorkDir = m_work->path();
    line.ServerHost = QStringLiteral("127.0.0.1");
    line.ServerPort = m_served.port();
    // The command line is applied before User, Password and OpenDatabases, so the databases open
    // against the served data source and this test's working directory.
    dm->ApplyCommandLine(line);
    dm->User = user;
    dm->Password = password;
    QString error;
    // A failed open only warns and the module is still returned; tests then fail on what the
    // windows show instead of here.
    if (!dm->OpenDatabases(&error))
        qWarning() << "cannot open the databases:" << error;
    // Runs even for a user with no row, which is the case userSettingsWithoutRow relies on.
    dm->ReadUser(user);
    return dm;
}

QVariant TestSettingsWindows::userColumn(const QString &user, const QString &column)
{
    qddb::QDDatabase db;
    if (!db.open(m_served.database().odbcConnectionString(), QStringLiteral("check")))
        return {};
    qddb::KeyedTable users(db, QStringLiteral("qdusers"));
    const std::optional<QSqlRecord> row = users.locate({user});
    return row ? row->value(column) : QVariant();
}

void TestSettingsWindows::localIniEditsTheLocalFile()
{
    auto dm = module(QStringLiteral("rossi"), QStringLiteral("rossi"));
    // A comment line sits between two settings, so the memo must reproduce the file line for line,
    // joined by newlines with no trailing one.
    QVERIFY(qdutil::SaveListToFile(dm->LocalIniFile, {"user=rossi", "; nota", "mantieni=N"}));

    // L opens the local file for editing; localIniShowsTheServerCopy opens the server copy with S.
    TfmLocalINI window(*dm, QStringLiteral("L"));
    QCOMPARE(window.windowTitle(), QStringLiteral("INI locale"));
    QCOMPARE(window.Memo1->toPlainText(), QStringLiteral("user=rossi\n; nota\nmantieni=N"));
    QVERIFY(window.bbOK->isEnabled());
    QVERIFY(!window.Memo1->isReadOnly());
    QCOMPARE(window.findChild<TQDResize *>()->Active(), false);

    window.show();
    window.Memo1->selectAll();
    // selectAll first so the typed text replaces everything; the expected three lines at the next
    // check show that the final typed newline leaves no empty fourth line.
    typeText(window.Memo1, QStringLiteral("user=rossi\nmantieni=S\nextbase=esterno\n"));
    QTest::mouseClick(window.bbOK, Qt::LeftButton);
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(readLines(dm->LocalIniFile), (QStringList{"user=rossi", "mantieni=S", "extbase=esterno"}));
    // 0x0077 masks the group and other permission bits of QFileDevice, so the saved file must
    // grant nothing to anyone but its owner.
    QCOMPARE(QFileInfo(dm->LocalIniFile).permissions() & 0x0077, QFileDevice::Permissions());

    // A file that cannot be written: the message, then the window closes.
    dm->LocalIniFile = m_work->path() + QStringLiteral("/cartella mancante/qdmx.ini");
    // The folder in this path does not exist, so saving fails; the window still ends Accepted
    // after showing the message.
    TfmLocalINI broken(*dm, QStringLiteral("L"));
    m_ui->expectMessage(TfmLocalINI::SaveErrorMessage);
    broken.bbOK->click();
    QCOMPARE(broken.result(), int(QDialog::Accepted));

    // A file that is there but cannot be read is only shown (empty): OK would wipe it.
    dm->LocalIniFile = m_work->path();
    TfmLocalINI unreadable(*dm, QStringLiteral("L"));
    QVERIFY(unreadable.Memo1->isReadOnly());
    QVERIFY(!unreadable.bbOK->isEnabled());
}

void TestSettingsWindows::localIniShowsTheServerCopy()
{
    auto dm = module(QStringLiteral("rossi"), QStringLiteral("rossi"));
    // SavedLines is the copy the server holds; Lines adds an unsaved ##FION, and the memo must
    // leave it out, which shows the window displays SavedLines only.
    dm->UserConfig.SavedLines = QStringList{"##CL", "B0-70", "##CL", "##REFR000180000"};
    dm->UserConfig.Lines = dm->UserConfig.SavedLines + QStringList{"##FION"};
    TfmLocalINI window(*dm, QStringLiteral("S"));
    QCOMPARE(window.windowTitle(), QStringLiteral("INI server"));
    QCOMPARE(window.Memo1->toPlainText(), QStringLiteral("##CL\nB0-70\n##CL\n##REFR000180000"));
    QVERIFY(!window.bbOK->isEnabled());
    QVERIFY(window.Memo1->isReadOnly());
    QVERIFY(isSilver(window.Memo1));
}

void TestSettingsWindows::userSettingsChangePassword_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("again");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored");

    // The stored password is neri, so neri! is wrong by one character and nothing may change.
    QTest::newRow("wrong current password") << "neri!" << "nuova" << "nuova" << "Dati non corretti" << "neri";
    QTest::newRow("new passwords differ") << "neri" << "nuova" << "nuovo" << "Dati non corretti" << "neri";
    QTest::newRow("same password") << "neri" << "neri" << "neri" << "Dati non corretti" << "neri";
    // An accented letter and an apostrophe check that the new password reaches the row unchanged,
    // quote included.
    QTest::newRow("changed") << "neri" << QString::fromUtf8("più'sicura") << QString::fromUtf8("più'sicura")
                             << "Password modificata" << QString::fromUtf8("più'sicura");
}

void TestSettingsWindows::userSettingsChangePassword()
{
    QFETCH(QString, current);
    QFETCH(QString, chosen);
    QFETCH(QString, again);
    QFETCH(QString, message);
    QFETCH(QString, stored);

    auto dm = module(QStringLiteral("neri"), QStringLiteral("neri"));
    TfmUserAlone window(*dm);
    QVERIFY(window.rowFound());
    window.show();
    typeText(window.edPass, current);
    typeText(window.edNewPass, chosen);
    typeText(window.edRePass, again);
    QCOMPARE(window.edNewPass->echoMode(), QLineEdit::Password);
    m_ui->expectMessage(message);
    QTest::mouseClick(window.bbCambia, Qt::LeftButton);

    // Every row ends the same way: the table and the module's Password both hold the expected
    // value, and all three fields are cleared, even after an error.
    QCOMPARE(userColumn(QStringLiteral("neri"), QStringLiteral("qdpass")).toString(), stored);
    QCOMPARE(dm->Password, stored);
    QVERIFY(window.edPass->text().isEmpty() && window.edNewPass->text().isEmpty() && window.edRePass->text().isEmpty());
    QVERIFY(window.isVisible());
    // Puts the shared row back so the next data row starts again from the password neri.
    QVERIFY(m_served.database().exec({QStringLiteral("update qdusers set qdpass = 'neri' where qduser = 'neri'")}));
}

void TestSettingsWindows::userSettingsOK()
{
    auto dm = module(QStringLiteral("rossi"), QStringLiteral("rossi"));
    QVERIFY(dm->ConnectServer());
    // LoadUserConfig is expected to raise the saved-configuration message, so it is announced
    // before the call.
    m_ui->expectMessage(qdcore::UserConfig::SavedMessage);
    dm->LoadUserConfig();

    TfmUserAlone window(*dm);
    QCOMPARE(window.windowTitle(), QStringLiteral("Impostazioni Utente"));
    QVERIFY(window.rowFound());
    // As the row and the configuration hold them.
    QCOMPARE(window.dbeNome->text(), QStringLiteral("Mario Rossi"));
    QCOMPARE(window.dbeMail->text(), QStringLiteral("rossi@example.com"));
    QCOMPARE(window.eRefresh->value(), 3);
    QCOMPARE(window.eTempt->value(), 3);
    QCOMPARE(window.TrackBar1->value(), 120);
    QCOMPARE(window.priorityNumber->text(), QStringLiteral("120"));
    QVERIFY(!window.cbxVacation->isChecked());
    QVERIFY(!window.cbUserTemp->isEnabled());
    QVERIFY(isSilver(window.cbUserTemp));
    QVERIFY(isSilver(window.eRefresh) && isSilver(window.eTempt));
    // The voice panel is in use; its list and test button follow the check box.
    QVERIFY(window.gbVoice->isEnabled());
    QVERIFY(!window.cbxTTS->isChecked());
    QVERIFY(!window.cbTTS->isEnabled() && !window.sbTTS->isEnabled());
    QCOMPARE(window.sbTTS->toolTip(), QStringLiteral("Prova messaggio"));

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The numbers move with their arrows only; typing is ignored.
    window.eRefresh->setFocus();
    QTest::keyClicks(window.eRefresh, QStringLiteral("9"));
    QCOMPARE(window.eRefresh->value(), 3);
    QTest::keyClick(window.eRefresh, Qt::Key_Up);
    QTest::keyClick(window.eRefresh, Qt::Key_Up);
    QCOMPARE(window.eRefresh->value(), 5);
    // Four steps from 3 make 7, which the server copy must hold as ##TEND 7.
    for (int i = 0; i < 4; ++i)
        window.eTempt->stepUp();
    // The label follows the slider at once, with no click on OK needed.
    window.TrackBar1->setValue(150);
    QCOMPARE(window.priorityNumber->text(), QStringLiteral("150"));
    window.dbeNome->clear();
    typeText(window.dbeNome, QString::fromUtf8("Mario Rossi d'Aragona"));

    // The transfer: the combo opens with the check box, offers every user and closes again.
    QTest::mouseClick(window.cbxVacation, Qt::LeftButton, {}, QPoint(4, window.cbxVacation->height() / 2));
    QVERIFY(window.cbxVacation->isChecked());
    QVERIFY(window.cbUserTemp->isEnabled());
    QVERIFY(!isSilver(window.cbUserTemp));
    QVERIFY(window.cbUserTemp->findText(QStringLiteral("bianchi")) >= 0);
    window.cbUserTemp->setCurrentIndex(window.cbUserTemp->findText(QStringLiteral("bianchi")));

    QTest::mouseClick(window.bbOK, Qt::LeftButton);
    QCOMPARE(window.result(), int(QDialog::Accepted));

    // The configuration on the server, and at once in the module for the list's timer.
    QCOMPARE(dm->UserConfig.RefreshMs, 300000);
    const QStringList server = readLines(dm->Conn.GetUserIni(QStringLiteral("rossi")));
    // On failure the whole server copy is printed, joined with |, to show which line differs.
    QVERIFY2(server.contains(QStringLiteral("##REFR   300000")), qPrintable(server.join(QLatin1Char('|'))));
    QVERIFY(server.contains(QStringLiteral("##PRID150")));
    QVERIFY(server.contains(QStringLiteral("##TEND 7")));
    // The row, and the run's own copy of name and e-mail.
    QCOMPARE(userColumn(QStringLiteral("rossi"), QStringLiteral("qdname")).toString(), QString::fromUtf8("Mario Rossi d'Aragona"));
    QCOMPARE(userColumn(QStringLiteral("rossi"), QStringLiteral("qdvacatok")).toString(), QStringLiteral("T"));
    QCOMPARE(userColumn(QStringLiteral("rossi"), QStringLiteral("qdvacation")).toString(), QStringLiteral("bianchi"));
    QCOMPARE(userColumn(QStringLiteral("rossi"), QStringLiteral("qdemail")).toString(), QStringLiteral("rossi@example.com"));
    // The module's UserName takes the new name at once, with no reload.
    QCOMPARE(dm->UserName, QString::fromUtf8("Mario Rossi d'Aragona"));
    // The voice settings in the local file.
    qdcore::LocalSettings settings;
    QVERIFY(settings.Load(dm->LocalIniFile));
    QCOMPARE(settings.Value(QStringLiteral("tts")), QStringLiteral("N"));
    // The voice box was never checked, so tts is N, yet the voice key is still written.
    QVERIFY(settings.Contains(QStringLiteral("ttsnome")));

    // Opened again: the transfer as stored; unchecking empties and disables the combo.
    TfmUserAlone again(*dm);
    QVERIFY(again.cbxVacation->isChecked());
    QCOMPARE(again.cbUserTemp->currentText(), QStringLiteral("bianchi"));
    again.cbxVacation->setChecked(false);
    QVERIFY(!again.cbUserTemp->isEnabled());
    QVERIFY(again.cbUserTemp->currentText().isEmpty());
    // "Annulla" changes nothing.
    again.bbAnnulla->click();
    QCOMPARE(userColumn(QStringLiteral("rossi"), QStringLiteral("qdvacatok")).toString(), QStringLiteral("T"));
    // Closes the server connection opened at the start of this test.
    dm->Conn.Disconnect();
}

void TestSettingsWindows::userSettingsWithoutRow()
{
    auto dm = module(QStringLiteral("nessuno"), QStringLiteral("x"));
    TfmUserAlone window(*dm);
    QVERIFY(!window.rowFound());
}

void TestSettingsWindows::userSettingsVoice_data()
{
    QTest::addColumn<QString>("engine");        // "" = the machine's default engine
    QTest::addColumn<QString>("stored");        // "ttsnome" as the local file holds it; "*" = a voice of the engine
    QTest::addColumn<QString>("state");         // what the panel says
    QTest::addColumn<QString>("testMessage");   // what the test button says; empty = it speaks

    QTest::newRow("no engine") << QStringLiteral("nessuno") << QStringLiteral("Paola")
                               << QDSpeech::NotInitializedMessage << QDSpeech::NotInitializedMessage;
    QTest::newRow("engine, its voice") << QString() << QStringLiteral("*") << QString() << QString();
    QTest::newRow("engine, voice missing") << QString() << QStringLiteral("Paola")
                                           << QDSpeech::VoiceNotFoundMessage << QDSpeech::VoiceNotFoundMessage;
    QTest::newRow("engine, no voice chosen") << QString() << QString() << QString() << QDSpeech::NotSelectedMessage;
}

void TestSettingsWindows::userSettingsVoice()
{
    QFETCH(QString, engine);
    QFETCH(QString, stored);
    QFETCH(QString, state);
    QFETCH(QString, testMessage);
    // The voices come from the machine's default engine, independently of the window; rows that
    // need an engine are skipped where it has no voices.
    const QStringList voices = QDSpeech().VoiceNames();
    if (engine.isEmpty() && voices.isEmpty())
        QSKIP("this machine has no speech engine with voices");
    if (stored == QLatin1String("*"))
        stored = voices.last();

    auto dm = module(QStringLiteral("rossi"), QStringLiteral("rossi"));
    QVERIFY(qdcore::LocalSettings::Update(dm->LocalIniFile, {{qdcore::LocalSettings::KeyTts, QStringLiteral("S")},
                                                              {qdcore::LocalSettings::KeyTtsVoice, stored}}));
    // The third argument picks the engine; an empty string means the machine's default.
    TfmUserAlone window(*dm, nullptr, engine);
    QVERIFY(window.rowFound());
    QVERIFY(window.cbxTTS->isChecked());
    QVERIFY(window.cbTTS->isEnabled() && window.sbTTS->isEnabled());
    QCOMPARE(window.cbTTS->currentText(), stored);
    // The engine's voices, and a stored voice the engine lacks, so that it is kept.
    for (const QString &voice : voices)
        QVERIFY(engine.isEmpty() == (window.cbTTS->findText(voice) >= 0));
    QCOMPARE(window.lbTTSState->text(), state);
    // The state label is shown only when it has something to say.
    QCOMPARE(window.lbTTSState->isVisibleTo(&window), !state.isEmpty());

    // The test: a message where it cannot speak; otherwise it speaks in the background.
    if (!testMessage.isEmpty())
        m_ui->expectMessage(testMessage);
    QTest::mouseClick(window.sbTTS, Qt::LeftButton);
    // Checked right after the click, so an expected message must have been raised before the click
    // returns.
    QVERIFY(m_ui->verifyAllUsed());
    // Without a sound card nothing is heard, and the panel says why when the engine gives up.
    if (testMessage.isEmpty() && !TQDSound::HasOutputDevice())
        QTRY_COMPARE_WITH_TIMEOUT(window.lbTTSState->text(), TQDSound::NoOutputMessage, 10000);

    // Off: list and button closed; on again: open.
    window.cbxTTS->setChecked(false);
    QVERIFY(!window.cbTTS->isEnabled() && !window.sbTTS->isEnabled());
    window.cbxTTS->setChecked(true);
    QVERIFY(window.cbTTS->isEnabled() && window.sbTTS->isEnabled());

    // A voice of the engine chosen is what "OK" stores; without an engine the stored one stays.
    const QString chosen = engine.isEmpty() ? voices.first() : stored;
    if (engine.isEmpty()) {
        window.cbTTS->setCurrentIndex(window.cbTTS->findText(chosen));
        QVERIFY(window.lbTTSState->text().isEmpty());
    }
    QTest::mouseClick(window.bbOK, Qt::LeftButton);
    qdcore::LocalSettings settings;
    QVERIFY(settings.Load(dm->LocalIniFile));
    QCOMPARE(settings.Value(qdcore::LocalSettings::KeyTts), QStringLiteral("S"));
    QCOMPARE(settings.Value(qdcore::LocalSettings::KeyTtsVoice), chosen);
    // Read back by the next opening.
    TfmUserAlone again(*dm, nullptr, engine);
    QCOMPARE(again.cbTTS->currentText(), chosen);
}

void TestSettingsWindows::parameters_data()
{
    QTest::addColumn<QStringList>("typed");         // server, port, help
    QTest::addColumn<bool>("stored");

    QTest::newRow("new address") << QStringList{"fax.example.com", "7001", "www.example.com/aiuto"} << true;
    QTest::newRow("port not a number") << QStringList{"altro", "sette", "altro/aiuto"} << false;
}

void TestSettingsWindows::parameters()
{
    QFETCH(QStringList, typed);
    QFETCH(bool, stored);

    auto dm = module(QStringLiteral("admin"), QStringLiteral("admin"));
    // Known starting values are written before the window opens, so every row starts from the same
    // three fields.
    QVERIFY(m_served.database().exec({QStringLiteral("update qdparam set qdserver = '127.0.0.1', qdport = 6500, "
                                             "qdhelpurl = 'www.example.com/manuale'")}));
    TfmParameters window(*dm);
    QCOMPARE(window.windowTitle(), QStringLiteral("Parametri di connessione"));
    QVERIFY(window.minimumWidth() >= 430);
    QCOMPARE(window.dbeServer->text(), QStringLiteral("127.0.0.1"));
    QCOMPARE(window.dbePort->text(), QStringLiteral("6500"));
    QCOMPARE(window.dbeHelp->text(), QStringLiteral("www.example.com/manuale"));
    // The connection's parameters, one per line, never a password.
    QStringList parameters;
    for (int i = 0; i < window.odbcParameters->count(); ++i)
        parameters << window.odbcParameters->item(i)->text();
    // Exactly one line may start with DRIVER=, in any case; on failure all the lines are printed,
    // joined with |.
    QVERIFY2(parameters.filter(QRegularExpression(QStringLiteral("^DRIVER="), QRegularExpression::CaseInsensitiveOption))
                 .size() == 1,
             qPrintable(parameters.join(QLatin1Char('|'))));
    // Each password found in the connection string is searched for in all lines joined, so it can
    // hide neither in a single line nor across two.
    for (const QString &secret : qddb::connectionStringPasswords(m_served.database().odbcConnectionString()))
        QVERIFY(!parameters.join(QLatin1Char(';')).contains(secret));

    window.show();
    for (int i = 0; i < 3; ++i) {
        // The order matches the typed column: server, port, help.
        QLineEdit *edit = QList<QLineEdit *>{window.dbeServer, window.dbePort, window.dbeHelp}.at(i);
        edit->clear();
        typeText(edit, typed.at(i));
    }
    // A port that is not a number makes the update fail with this message, and the window closes
    // either way.
    if (!stored)
        m_ui->expectMessage(TfmParameters::UpdateErrorMessage);
    QTest::mouseClick(window.bbOK, Qt::LeftButton);
    QVERIFY(!window.isVisible());

    TfmParameters reread(*dm);
    const QStringList now{reread.dbeServer->text(), reread.dbePort->text(), reread.dbeHelp->text()};
    const QStringList before{"127.0.0.1", "6500", "www.example.com/manuale"};
    // After a failed update all three fields, the server included, read back as they were before.
    QCOMPARE(now, stored ? typed : before);
    // The running program keeps the address it started with.
    QCOMPARE(dm->ServerPort, int(m_served.port()));
}

void TestSettingsWindows::infoWindow_data()
{
    QTest::addColumn<QString>("homepage");      // empty: not set
    QTest::addColumn<QString>("opened");

    // With no homepage in the local settings the window falls back to DefaultHomePage.
    QTest::newRow("default site") << "" << qdform::DefaultHomePage;
    QTest::newRow("site from the local settings") << "https://fax.example.com/qdmx" << "https://fax.example.com/qdmx";
}

void TestSettingsWindows::infoWindow()
{
    QFETCH(QString, homepage);
    QFETCH(QString, opened);

    auto dm = module(QStringLiteral("rossi"), QStringLiteral("rossi"));
    if (!homepage.isEmpty())
        QVERIFY(qdcore::LocalSettings::Update(dm->LocalIniFile, {{QStringLiteral("homepage"), homepage}}));
    TfmInfo window(*dm);
    QCOMPARE(window.windowTitle(), QStringLiteral("Informazioni sul Prodottto"));
    QCOMPARE(window.lbProdotto->text(), QStringLiteral("QDMX"));
    QCOMPARE(window.lbDescrizione->text(), QStringLiteral("fax, sms, mail & voice"));
    QCOMPARE(window.releaseLabel->text(), QStringLiteral("Release " QDMX_VERSION));
    QVERIFY(window.Memo1->isReadOnly());
    QVERIFY(window.Memo1->toPlainText().contains(opened));

    window.show();
    // The opening is announced before the click on the logo, which must open exactly this address.
    m_ui->expectOpenWithDesktop(opened);
    QTest::mouseClick(window.imLogo, Qt::LeftButton);
}

void TestSettingsWindows::loginWindow()
{
    auto dm = module(QStringLiteral("rossi"), QString::fromUtf8("segreto"));
    // With KeepPassword set to S, cbxMantieni is expected to start checked and cbxSalvaPass
    // unchecked.
    dm->KeepPassword = QStringLiteral("S");
    TfmLogin window(*dm);
    QCOMPARE(window.windowTitle(), QStringLiteral("CONNESSIONE A  QDMX"));
    QCOMPARE(window.releaseLabel->text(), QStringLiteral("Release " QDMX_VERSION));
    QCOMPARE(window.lbSottotitolo->text(), QStringLiteral("Fax, SMS, Mail & Voice"));
    QCOMPARE(window.teLogin->text(), QStringLiteral("rossi"));
    QCOMPARE(window.tePassword->text(), QStringLiteral("segreto"));
    QCOMPARE(window.tePassword->echoMode(), QLineEdit::Password);
    QVERIFY(!window.cbxSalvaPass->isChecked());
    QVERIFY(window.cbxMantieni->isChecked());
    QCOMPARE(window.bbAvvia->text(), QStringLiteral("Connetti"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Focus starts on the connect button, not on an input field.
    QCOMPARE(QApplication::focusWidget(), window.bbAvvia);
    // The inputs carry their captions for a screen reader; the logo its hint.
    QCOMPARE(accessibleName(window.teLogin), QStringLiteral("Login:"));
    QCOMPARE(accessibleName(window.tePassword), QStringLiteral("Password:"));
    QCOMPARE(accessibleName(window.imLogo), TQDLogo::Hint);
    // Closing it any other way than "Connetti" reports cancelled and writes nothing.
    window.reject();
    QCOMPARE(window.result(), int(QDialog::Rejected));
    // Rejecting leaves the local file empty, so none of the login choices are saved.
    QVERIFY(readLines(dm->LocalIniFile).isEmpty());
}

void TestSettingsWindows::screenReaderNames_data()
{
    QTest::addColumn<WindowFactory>("create");

    QTest::newRow("TfmLogin") << WindowFactory([](TDmDB &dm) -> QDialog * { return new TfmLogin(dm); });
    QTest::newRow("TfmSelFax") << WindowFactory([](TDmDB &dm) -> QDialog * {
        // ExtBase is set before TfmSelFax is built, as the window reads it on construction.
        dm.ExtBase = QStringLiteral("esterno");
        return new TfmSelFax(dm);
    });
    QTest::newRow("TfmLocalINI") << WindowFactory([](TDmDB &dm) -> QDialog * { return new TfmLocalINI(dm, QStringLiteral("L")); });
    QTest::newRow("TfmUserAlone") << WindowFactory([](TDmDB &dm) -> QDialog * { return new TfmUserAlone(dm); });
    QTest::newRow("TfmParameters") << WindowFactory([](TDmDB &dm) -> QDialog * { return new TfmParameters(dm); });
    QTest::newRow("TfmInfo") << WindowFactory([](TDmDB &dm) -> QDialog * { return new TfmInfo(dm); });
}

void TestSettingsWindows::screenReaderNames()
{
    QFETCH(WindowFactory, create);
    auto dm = module(QStringLiteral("rossi"), QStringLiteral("rossi"));
    std::unique_ptr<QDialog> window(create(*dm));
    // Each row's data tag is also the expected objectName of its window, so a window built from
    // the wrong class fails here.
    QCOMPARE(window->objectName(), QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(window->findChild<TQDResize *>(QStringLiteral("QDResize1")));

    // Every input and every picture-only button has a name a screen reader can read.
    QStringList unnamed;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // Inputs are line edits, combos, spin boxes, lists, plain-text memos and sliders; labels,
        // group boxes and captioned buttons are not checked.
        const bool input = qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)
            || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QListWidget *>(w)
            || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QSlider *>(w);
        // The line edit inside a spin or combo box is named through its owner.
        if (qobject_cast<QLineEdit *>(w) && (qobject_cast<QAbstractSpinBox *>(w->parent())
                                             || qobject_cast<QComboBox *>(w->parent())))
            continue;
        const auto *button = qobject_cast<QAbstractButton *>(w);
        // Any button with empty text counts, check boxes included, since a screen reader then has
        // only the accessible name to read.
        const bool pictureOnly = button && button->text().isEmpty();
        if ((input || pictureOnly) && accessibleName(w).isEmpty())
            unnamed << w->metaObject()->className() + QStringLiteral(" ") + w->objectName();
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
}

QTEST_MAIN(TestSettingsWindows)
#include "tst_settingswindows.moc"
