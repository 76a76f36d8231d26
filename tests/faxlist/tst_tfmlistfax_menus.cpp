// The fax list window's menus, toolbar and buttons: which items each user may use by access
// type, rights, server modules and section; the items that open windows or act at once; the
// buttons' names for screen readers; the grid's own gestures.
#include "tst_tfmlistfax_support.h"

#include "tfmlistfax_grid.h"
#include "faxlistmodel.h"
#include "qdutil.h"
#include "tfmlistfax.h"
#include "tfmuseralone.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// Each test logs a fixture user in, builds a TfmListFax on that user's data and reads which
// actions, timers and buttons the window sets up. The window's dialogs, questions and desktop
// opens are answered by expectations queued on m_ui, and cleanup checks that every one of them was
// used.
class TestTfmListFaxMenus : public QObject
{
    Q_OBJECT

private slots:
    // Runs once for the whole class. If it fails, Qt Test runs none of the test functions, and
    // QVERIFY2 reports the fixture's own error text.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void itemRules_data();
    void itemRules();
    void windowsOfTheMenus();
    void userSettingsApplyTheInterval();
    void refreshInterval_data();
    void refreshInterval();
    void clearGroup();
    void buttonsHaveNames();
    void gridGestures();

private:
    // One fixture is shared by every test, from initTestCase to cleanupTestCase. A test that
    // changes files outside the user's login, as clearGroup does with the group file, must undo
    // that itself.
    ListWinFixture m_fixture;
    // Rebuilt in init for each test function and each data row, so the expectations and recorded
    // prompts of one run never reach the next.
    std::unique_ptr<ScriptedUi> m_ui;
};

namespace {

// The order matters. itemRules collects the names it finds off in this order and joins them with
// spaces, so each "denied" string in itemRules_data must list its names in this same order.
const QStringList RuledItems{
    "mnAmministratore", "miTipiDialOut", "miStoricizzazioni", "miServerRemoti", "miRecuperaFax",
    "miRistrutturaFax", "miImportaFax", "miRubrica", "miReport", "miInviaSMS", "mnServerRemoto",
    "miCestina", "miVisto", "miPriorita", "miPassaStorico", "miEsportaXML", "miReinvia", "miElimina"};

// Module codes handed to login. Of these, only STO and REM change the column menus checked at the
// end of itemRules.
const QStringList AllModules{"SMS", "STO", "REM", "DIA", "COV", "COO", "TIF"};

// The rule of an item: its "allowed" property, or whether it is enabled when it has none.
bool allowed(QAction *action)
{
    const QVariant rule = action->property("allowed");
    return rule.isValid() ? rule.toBool() : action->isEnabled();
}

} // namespace

void TestTfmListFaxMenus::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.start(&error), qPrintable(error));
}

void TestTfmListFaxMenus::cleanupTestCase()
{
    m_fixture.stop();
}

void TestTfmListFaxMenus::init()
{
    m_ui = std::make_unique<ScriptedUi>();
}

// Unused expectations are checked only after a passing test, so a failure is not followed by a
// second, misleading one. The reset then drops any leftover expectations.
void TestTfmListFaxMenus::cleanup()
{
    if (!QTest::currentTestFailed())
        QVERIFY(m_ui->verifyAllUsed());
    m_ui.reset();
}

// One row per case: the user, the server modules, whether the historic section is chosen, and the
// RuledItems names expected off. An empty "denied" means every ruled item is allowed.
void TestTfmListFaxMenus::itemRules_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QStringList>("modules");
    QTest::addColumn<bool>("historic");
    QTest::addColumn<QString>("denied");   // the items of RuledItems that the rules turn off

    QTest::newRow("administrator, every module") << "admin" << AllModules << false << "";
    QTest::newRow("administrator, historic section")
        << "admin" << AllModules << true << "miRecuperaFax miRistrutturaFax miVisto miPriorita miReinvia";
    QTest::newRow("administrator, no module")
        << "admin" << QStringList() << false
        << "miTipiDialOut miStoricizzazioni miServerRemoti miRistrutturaFax miImportaFax miInviaSMS mnServerRemoto "
           "miPassaStorico miEsportaXML";
    QTest::newRow("supervisor") << "bianchi" << AllModules << false << "mnAmministratore";
    QTest::newRow("department head, sms and dial-out only")
        << "rossi" << QStringList{"SMS", "DIA"} << false
        << "mnAmministratore miStoricizzazioni miServerRemoti miRistrutturaFax miImportaFax mnServerRemoto "
           "miPassaStorico miEsportaXML";
    QTest::newRow("user who may not delete") << "neri" << AllModules << false
                                             << "mnAmministratore miCestina miElimina";
    QTest::newRow("user who may not modify")
        << "verdi" << AllModules << false
        << "mnAmministratore miStoricizzazioni miRistrutturaFax miImportaFax miRubrica miReport miCestina miVisto "
           "miPriorita miPassaStorico miEsportaXML miElimina";
    QTest::newRow("user who may not modify, historic section")
        << "verdi" << AllModules << true
        << "mnAmministratore miStoricizzazioni miRecuperaFax miRistrutturaFax miImportaFax miRubrica miReport "
           "miCestina miVisto miPriorita miPassaStorico miEsportaXML miReinvia miElimina";
}

void TestTfmListFaxMenus::itemRules()
{
    QFETCH(QString, user);
    QFETCH(QStringList, modules);
    QFETCH(bool, historic);
    QFETCH(QString, denied);

    auto dm = m_fixture.login(*m_ui, user, modules);
    TfmListFax w(*dm);
    w.show();
    // The section is switched before any rule is read, so the historic rows see the rules of that
    // section.
    if (historic)
        listwin::click(w, QStringLiteral("sbStorico"));

    // For the administrator with every module nothing is added, off.join gives an empty string,
    // and it matches the empty "denied" of that row.
    QStringList off;
    for (const QString &name : RuledItems) {
        QAction *a = listwin::action(w, name);
        QVERIFY2(a, qPrintable(name));
        if (!allowed(a))
            off << name;
    }
    QCOMPARE(off.join(QLatin1Char(' ')), denied);

    // The items that work are enabled as their rules allow.
    for (const char *name : {"miParametri", "miIniLocale", "miIniServer", "miImpostazioni", "miGuida", "miInfo",
                             "miMessaggi"})
        QVERIFY2(listwin::action(w, QLatin1String(name))->isEnabled(), name);
    // For an item without an "allowed" property this comparison always holds. It only tests
    // something where the window sets that property apart from the enabled state.
    for (const char *name : {"miRubrica", "miRicercaId", "miListeDistrib", "miImport", "miInviaFax", "miInviaSMS",
                             "miStatus", "miCestina", "miReinvia", "miElimina", "miRecuperaFax", "miPassaStorico",
                             "miUtenti", "miReparti", "miRegole", "miRegolaStandard", "miPattern", "miTestFaxIn",
                             "miTipiDialOut", "miLinee", "miDialOut", "miTestDialOut", "miCataloghi",
                             "miStoricizzazioni", "miServerRemoti", "miReport"}) {
        QAction *a = listwin::action(w, QLatin1String(name));
        QVERIFY2(a->isEnabled() == allowed(a), name);
    }
    // The toolbar follows the menu.
    for (const auto &[button, item] : {std::pair{"tbRubrica", "miRubrica"}, std::pair{"tbInviaSMS", "miInviaSMS"},
                                       std::pair{"tbReport", "miReport"}, std::pair{"tbGuida", "miGuida"},
                                       std::pair{"tbAzzeraGruppo", "miAzzeraGruppo"}})
        QCOMPARE(listwin::action(w, QLatin1String(button))->isEnabled(),
                 listwin::action(w, QLatin1String(item))->isEnabled());

    // The column menus at the opening of the grid menu: shown columns can be removed, the others
    // added, archiving and remote columns only with their modules.
    QWidget *viewport = w.Grid()->viewport();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), viewport->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(viewport, &event);
    auto *menu = w.findChild<QMenu *>(QStringLiteral("PopupMenu2"));
    // The test waits until the popup is actually visible and then hides it, so the open menu does
    // not hold later events. The Add/Del actions keep the states set while it was opening.
    QTRY_VERIFY(menu->isVisible());
    menu->hide();
    QString addable, removable;
    // Codes run from 00 to 17, two digits with zero padding; for example kind 5 gives "05",
    // matching the "miAddCol05" object names.
    for (int kind = 0; kind < 18; ++kind) {
        const QString code = QStringLiteral("%1").arg(kind, 2, 10, QLatin1Char('0'));
        if (listwin::action(w, QStringLiteral("miAddCol") + code)->isEnabled())
            addable += code + QLatin1Char(' ');
        if (listwin::action(w, QStringLiteral("miDelCol") + code)->isEnabled())
            removable += code + QLatin1Char(' ');
    }
    // Every row expects the same removable set, the five optional columns shown from the start.
    QCOMPARE(removable, QStringLiteral("00 01 02 03 08 "));
    // Codes 14 and 15 need STO and 16 and 17 need REM. For the "sms and dial-out only" row the
    // expected list therefore stops at 13.
    QString expectedAdd = QStringLiteral("04 05 06 07 09 10 11 12 13 ");
    if (modules.contains(QStringLiteral("STO")))
        expectedAdd += QStringLiteral("14 15 ");
    if (modules.contains(QStringLiteral("REM")))
        expectedAdd += QStringLiteral("16 17 ");
    QCOMPARE(addable, expectedAdd);
}

// The items whose windows exist open them, modally, each with what it needs.
void TestTfmListFaxMenus::windowsOfTheMenus()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    dm->HelpUrl = QStringLiteral("www.example.com/manuale");
    TfmListFax w(*dm);

    const auto opened = [](QDialog &) { return int(QDialog::Rejected); };
    // The expectations follow the trigger order of the loop below: both INI items open
    // TfmLocalINI, miGuida and tbGuida both open the help URL, and miRubrica and tbRubrica both
    // open TfmListBook. Every dialog returns Rejected, so nothing is saved.
    m_ui->expectExec(opened, QStringLiteral("TfmParameters"))
        .expectExec(opened, QStringLiteral("TfmLocalINI"))
        .expectExec(opened, QStringLiteral("TfmLocalINI"))
        .expectExec(opened, QStringLiteral("TfmInfo"))
        .expectOpenWithDesktop(QStringLiteral("http://www.example.com/manuale"))
        .expectOpenWithDesktop(QStringLiteral("http://www.example.com/manuale"))
        .expectExec(opened, QStringLiteral("TfmListBook"))
        .expectExec(opened, QStringLiteral("TfmListBook"))
        .expectExec(opened, QStringLiteral("TfmTestBook"))
        .expectExec(opened, QStringLiteral("TfmListDist"))
        .expectExec(opened, QStringLiteral("TfmImport"))
        .expectExec(opened, QStringLiteral("TfmListCover"));
    for (const char *name : {"miParametri", "miIniLocale", "miIniServer", "miInfo", "miGuida", "tbGuida", "miRubrica",
                             "tbRubrica", "miRicercaId", "miListeDistrib", "miImport", "miCopertine"})
        listwin::action(w, QLatin1String(name))->trigger();
    QVERIFY(m_ui->verifyAllUsed());
    // Only Exec prompts are kept, so the two desktop opens leave out and the list has ten
    // captions, one for each dialog expected above.
    QStringList captions;
    for (const ScriptedUi::Prompt &prompt : m_ui->prompts()) {
        if (prompt.kind == ScriptedUi::Kind::Exec)
            captions << prompt.caption;
    }
    QCOMPARE(captions, (QStringList{"Parametri di connessione", "INI locale", "INI server",
                                    "Informazioni sul Prodottto", "Elenco Contatti in Rubrica",
                                    "Elenco Contatti in Rubrica", "Ricerca identificativo Fax",
                                    "Elenco Liste di Distribuzione", "Importa da Outlook/ODBC",
                                    "Elenco Copertine/Sfondi"}));
}

// After "OK" of the user settings the new refresh interval runs at once; without the user's row
// the window does not open.
void TestTfmListFaxMenus::userSettingsApplyTheInterval()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("bianchi"));
    TfmListFax w(*dm);
    auto *timer = w.findChild<QTimer *>(QStringLiteral("Timer1"));
    // 180000 ms is the default interval also expected by refreshInterval when nothing valid is
    // stored.
    QCOMPARE(timer->interval(), 180000);

    // The callback plays the user: it puts 5 in the refresh field and presses OK. It then returns
    // the dialog's result, so the window takes the path it follows after an accepted dialog.
    m_ui->expectExec(
        [](QDialog &dialog) {
            auto &settings = static_cast<TfmUserAlone &>(dialog);
            settings.eRefresh->setValue(5);
            settings.bbOK->click();
            return settings.result();
        },
        QStringLiteral("TfmUserAlone"));
    listwin::action(w, QStringLiteral("miImpostazioni"))->trigger();
    QVERIFY(m_ui->verifyAllUsed());
    // 5 in the field becomes 5 × 60000 = 300000 ms, applied to the running timer without reopening
    // the window.
    QCOMPARE(timer->interval(), 300000);

    const qsizetype prompts = m_ui->prompts().size();
    // With a user name that has no row, the unchanged prompt count shows that no dialog was shown.
    dm->User = QStringLiteral("nessuno");
    listwin::action(w, QStringLiteral("miImpostazioni"))->trigger();
    QCOMPARE(m_ui->prompts().size(), prompts);
}

void TestTfmListFaxMenus::refreshInterval_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("interval");
    QTest::newRow("one minute") << 60000 << 60000;
    // Zero and negative stored values both fall back to 180000 ms. Only a positive value such as
    // 60000 is used as it is.
    QTest::newRow("none: the default") << 0 << 180000;
    QTest::newRow("negative: the default") << -5 << 180000;
}

void TestTfmListFaxMenus::refreshInterval()
{
    QFETCH(int, stored);
    QFETCH(int, interval);
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    dm->UserConfig.RefreshMs = stored;
    TfmListFax w(*dm);
    auto *timer = w.findChild<QTimer *>(QStringLiteral("Timer1"));
    QCOMPARE(timer->interval(), interval);
    // The timer is checked as active only after show, once the interval has already been read.
    w.show();
    QVERIFY(timer->isActive());
}

// "Azzera gruppo" is there while the document group has documents; it empties the group and
// goes away; the next poll brings it back when documents were added meanwhile.
void TestTfmListFaxMenus::clearGroup()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("rossi"));
    // Each line of the group file is a document name and its kind joined by "=". Two lines make
    // the group non-empty at the window's start.
    QVERIFY(qdutil::SaveListToFile(dm->GroupFile, {QStringLiteral("qdmxfile1.tif=tiff"),
                                                   QStringLiteral("qdmxfile2.ps=ps")}));
    TfmListFax w(*dm);
    QAction *item = listwin::action(w, QStringLiteral("miAzzeraGruppo"));
    auto *button = w.findChild<QToolButton *>(QStringLiteral("tbAzzeraGruppo"));
    QVERIFY(item->isEnabled());
    QVERIFY(button->isEnabled());

    QTest::mouseClick(button, Qt::LeftButton);
    // The list starts non-empty, so isEmpty below can pass only if loading the file really
    // replaced its content with an empty group.
    QStringList group{QStringLiteral("x")};
    QVERIFY(qdutil::LoadListFromFile(dm->GroupFile, group));
    QVERIFY(group.isEmpty());
    QVERIFY(!item->isEnabled());
    QVERIFY(!button->isEnabled());

    QVERIFY(qdutil::SaveListToFile(dm->GroupFile, {QStringLiteral("qdmxfile1.tif=tiff")}));
    // Calling RefreshFaxList directly plays the timer's poll. The group file was refilled in
    // between, so the item and button come back.
    w.RefreshFaxList(0);
    QVERIFY(item->isEnabled());
    QVERIFY(button->isEnabled());
    // The group file is outside the user's login and the fixture is shared, so it is removed to
    // keep later tests from starting with a group.
    QFile::remove(dm->GroupFile);
}

// Buttons shown as pictures carry their hint as tool tip and accessible name; the toolbar's
// buttons their captions.
void TestTfmListFaxMenus::buttonsHaveNames()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    TfmListFax w(*dm);
    // Pairs of object name and expected text. The text goes through fromUtf8 before comparing.
    const QList<std::pair<const char *, const char *>> buttons{
        {"tbRubrica", "Rubrica"},         {"tbInviaFax", "Invia Fax"},           {"tbInviaSMS", "Invia SMS"},
        {"tbStatus", "Status e code"},    {"tbAzzeraGruppo", "Azzera gruppo"},   {"tbMessaggi", "Messaggi"},
        {"tbReport", "Report"},           {"tbGuida", "Guida in linea"},         {"sbClean", "Lista attivi"},
        {"sbTrash", "Cestino"},           {"sbGestione", "Dettaglio"},           {"sbReset", "Refresh"},
        {"nbFirst", "Primo"},             {"nbLast", "Ultimo"},                  {"sbFilter", "Filtro campi"},
        {"sbAttuale", "Attuale"},         {"sbStorico", "Storico"}};
    for (const auto &[name, text] : buttons) {
        auto *button = w.findChild<QToolButton *>(QLatin1String(name));
        QVERIFY2(button, name);
        QCOMPARE(button->accessibleName(), QString::fromUtf8(text));
        // Only icon-only buttons must show their text as tool tip and carry a picture. Buttons
        // showing text need only the accessible name.
        if (button->toolButtonStyle() == Qt::ToolButtonIconOnly) {
            QCOMPARE(button->toolTip(), QString::fromUtf8(text));
            QVERIFY2(!button->icon().isNull(), name);
        }
    }
    // These tool tips differ from the accessible names above, so the loop passes only while these
    // two buttons are not icon-only.
    QCOMPARE(w.findChild<QToolButton *>(QStringLiteral("sbAttuale"))->toolTip(), QStringLiteral("Sezione attuale"));
    QCOMPARE(w.findChild<QToolButton *>(QStringLiteral("sbStorico"))->toolTip(), QStringLiteral("Sezione storica"));

    // The grid's titles.
    QStringList titles;
    // The first eight columns include the hidden ones. Two are titled "Tipo" and one has an empty
    // title.
    for (int column = 0; column < 8; ++column)
        titles << w.Model()->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{"Data", "Ora", "Proprietario", "Esterno", "Tipo", "Tipo", "", "St"}));
}

// A click right of the last column selects every row; first and last row; the Delete key asks
// nothing of a user while the trash action is not there.
void TestTfmListFaxMenus::gridGestures()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    TfmListFax w(*dm);
    // The wide window leaves empty viewport space right of the last column, which the check below
    // requires for the second click.
    w.resize(1600, 600);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    qdfaxlist::FaxGridView *grid = w.Grid();
    const int rows = w.Model()->rowCount();
    QVERIFY(rows > 3);
    const int right = grid->horizontalHeader()->length();
    QVERIFY(right + 20 < grid->viewport()->width());

    // Two pixels inside the second row (index 1) of the viewport.
    const int y = grid->rowViewportPosition(1) + 2;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(10, y));
    QCOMPARE(grid->selectionModel()->selectedRows().size(), 1);
    // CurrentRowNumber counts from 1: the row at index 1 gives 2, nbLast gives rows, and nbFirst
    // gives 1.
    QCOMPARE(w.CurrentRowNumber(), 2);
    // A click past the header's length lands on no column and selects every row. chosenRows must
    // agree with the selection model.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(right + 10, y));
    QCOMPARE(grid->selectionModel()->selectedRows().size(), rows);
    QCOMPARE(grid->chosenRows().size(), rows);

    listwin::click(w, QStringLiteral("nbLast"));
    QCOMPARE(w.CurrentRowNumber(), rows);
    listwin::click(w, QStringLiteral("nbFirst"));
    QCOMPARE(w.CurrentRowNumber(), 1);

    // Delete, on the main block or the keypad, asks for "Cestina"; Shift+Delete does not.
    QSignalSpy deletes(grid, &qdfaxlist::FaxGridView::deleteAsked);
    // Both questions are answered No, so the row count stays the same. Shift+Delete must not raise
    // a third question, or verifyAllUsed and the spy count would differ.
    m_ui->expectQuestion(TfmListFax::TrashQuestion, false).expectQuestion(TfmListFax::TrashQuestion, false);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Delete);
    QTest::keyClick(grid, Qt::Key_Delete, Qt::KeypadModifier);
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ShiftModifier);
    // Two signals, one from the main Delete key and one from the keypad Delete. The shifted press
    // sends none.
    QCOMPARE(deletes.size(), 2);
    QCOMPARE(w.Model()->rowCount(), rows);
}

QTEST_MAIN(TestTfmListFaxMenus)
#include "tst_tfmlistfax_menus.moc"
