// The fax list window on a real database through ODBC and the reference server over TCP:
// which faxes each user sees for each choice of the radio groups, the field filter, the sections
// and the trash with their captions and colours, the order by title clicks, and the server poll
// with its change number and user messages.
#include "tst_tfmlistfax_support.h"

#include "faxcelldelegate.h"
#include "tfmlistfax_grid.h"
#include "faxlistcolumns.h"
#include "faxlistmodel.h"
#include "tfmerror.h"
#include "tfmfiltrofax.h"
#include "tfmlistfax.h"
#include "limitedmemo.h"
#include "tfmmessagg.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QToolButton>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

using namespace qdfaxlist;

class TestTfmListFax : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void firstPollBuildsTheList();
    void listForUserAndChoices_data();
    void listForUserAndChoices();
    void radiosRequeryAfterCreation();
    void headerShowsUser_data();
    void headerShowsUser();
    void screenReaderReadsAndToggles();
    void screenReaderReadsTheGrid();
    void fieldFilter();
    void filterOnTodaysDate();
    void sectionsAndTrash();
    void captionsWithoutArchiving();
    void titleClicksSort();
    void pollSeesNewFax();
    void pollShowsMessagesTogether();
    void failuresKeepTheList();

private:
    std::unique_ptr<TfmListFax> window(TDmDB &dm);
    static void openContextMenu(TfmListFax &window);

    ListWinFixture m_fixture;
    std::unique_ptr<ScriptedUi> m_ui;
};

void TestTfmListFax::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.start(&error), qPrintable(error));
}

void TestTfmListFax::cleanupTestCase()
{
    m_fixture.stop();
}

void TestTfmListFax::init()
{
    m_ui = std::make_unique<ScriptedUi>();
}

void TestTfmListFax::cleanup()
{
    if (!QTest::currentTestFailed())
        QVERIFY(m_ui->verifyAllUsed());
    m_ui.reset();
}

std::unique_ptr<TfmListFax> TestTfmListFax::window(TDmDB &dm)
{
    auto w = std::make_unique<TfmListFax>(dm);
    QCoreApplication::processEvents();
    return w;
}

void TestTfmListFax::openContextMenu(TfmListFax &window)
{
    QWidget *viewport = window.Grid()->viewport();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), viewport->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(viewport, &event);
}

// The server's change number is still 0, as the window's own is at start: the list is built
// all the same, and the window knows the number.
void TestTfmListFax::firstPollBuildsTheList()
{
    QCOMPARE(m_fixture.changeNumber(), 0);
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    auto w = window(*dm);
    QCOMPARE(w->LastTransNumber(), 0);
    QVERIFY(w->Model()->hasQuery());
    QCOMPARE(listwin::labelText(*w, QStringLiteral("Label7")), QStringLiteral("10"));
    // The next poll without a change does not query again.
    const int queries = w->Model()->queryCount();
    w->RefreshFaxList(0);
    QCOMPARE(w->Model()->queryCount(), queries);
}

// Each row: who, the choices stored in the settings ("##FFI1" scope, "##FFI2" direction, "##FFI3"
// seen), the view, and what the list then shows.
void TestTfmListFax::listForUserAndChoices_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("stored");        // scope, direction, seen codes
    QTest::addColumn<QString>("view");          // "" active list, "trash", "historic", "historic trash"
    QTest::addColumn<QString>("checked");       // object name of the scope radio shown checked
    QTest::addColumn<QString>("where");         // the where clause, values written in
    QTest::addColumn<int>("count");

    const QString all = QStringLiteral("rbTuttiAmbito");
    QTest::newRow("administrator, all Tutti: only the trash condition")
        << "admin" << "TTT" << "" << all << "where qdhistory.qdhandled <> 'C'" << 10;
    QTest::newRow("administrator, own department")
        << "admin" << "GTT" << "" << "rbDiGruppo"
        << "where qdusers.qdgroup = 'AMMINISTRAZIONE' and qdhistory.qduser = qdusers.qduser and "
           "qdhistory.qdhandled <> 'C'"
        << 3;
    QTest::newRow("administrator, own, sent")
        << "admin" << "PST" << "" << "rbPersonali"
        << "where qdhistory.qduser = 'admin' and qdhistory.qdtype = 'S' and qdhistory.qdhandled <> 'C'" << 1;
    QTest::newRow("administrator, received not seen")
        << "admin" << "TRN" << "" << all
        << "where qdhistory.qdtype = 'R' and qdhistory.qdhandled = 'F' and qdhistory.qdhandled <> 'C'" << 3;
    QTest::newRow("administrator, seen")
        << "admin" << "TTV" << "" << all << "where qdhistory.qdhandled = 'T' and qdhistory.qdhandled <> 'C'" << 6;
    QTest::newRow("supervisor keeps Tutti") << "bianchi" << "TTT" << "" << all << "where qdhistory.qdhandled <> 'C'"
                                            << 10;
    QTest::newRow("department head: Tutti becomes the department")
        << "rossi" << "TTT" << "" << "rbDiGruppo"
        << "where qdusers.qdgroup = 'COMMERCIALE' and qdhistory.qduser = qdusers.qduser and "
           "qdhistory.qdhandled <> 'C'"
        << 6;
    QTest::newRow("user: Tutti becomes the own faxes")
        << "verdi" << "TTT" << "" << "rbPersonali"
        << "where qdhistory.qduser = 'verdi' and qdhistory.qdhandled <> 'C'" << 3;
    QTest::newRow("user: the department becomes the own faxes")
        << "verdi" << "GRT" << "" << "rbPersonali"
        << "where qdhistory.qduser = 'verdi' and qdhistory.qdtype = 'R' and qdhistory.qdhandled <> 'C'" << 2;
    QTest::newRow("administrator, trash") << "admin" << "TTT" << "trash" << all
                                          << "where qdhistory.qdhandled = 'C'" << 2;
    QTest::newRow("department head, trash of the department")
        << "rossi" << "GTT" << "trash" << "rbDiGruppo"
        << "where qdusers.qdgroup = 'COMMERCIALE' and qdhistory.qduser = qdusers.qduser and "
           "qdhistory.qdhandled = 'C'"
        << 1;
    QTest::newRow("user, empty trash") << "verdi" << "PTT" << "trash" << "rbPersonali"
                                       << "where qdhistory.qduser = 'verdi' and qdhistory.qdhandled = 'C'" << 0;
    QTest::newRow("administrator, historic section")
        << "admin" << "TTT" << "historic" << all << "where qdhistorysto.qdhandled <> 'C'" << 2;
    QTest::newRow("administrator, historic trash")
        << "admin" << "TTT" << "historic trash" << all << "where qdhistorysto.qdhandled = 'C'" << 1;
    QTest::newRow("user, historic section")
        << "verdi" << "TTT" << "historic" << "rbPersonali"
        << "where qdhistorysto.qduser = 'verdi' and qdhistorysto.qdhandled <> 'C'" << 1;
}

void TestTfmListFax::listForUserAndChoices()
{
    QFETCH(QString, user);
    QFETCH(QString, stored);
    QFETCH(QString, view);
    QFETCH(QString, checked);
    QFETCH(QString, where);
    QFETCH(int, count);

    auto dm = m_fixture.login(*m_ui, user);
    dm->UserConfig.ListScope = stored.mid(0, 1);
    dm->UserConfig.ListDirection = stored.mid(1, 1);
    dm->UserConfig.ListSeen = stored.mid(2, 1);
    auto w = window(*dm);
    w->show();
    if (view.contains(QLatin1String("historic")))
        listwin::click(*w, QStringLiteral("sbStorico"));
    if (view.contains(QLatin1String("trash")))
        listwin::click(*w, QStringLiteral("sbTrash"));

    QVERIFY(w->findChild<QRadioButton *>(checked)->isChecked());
    QCOMPARE(w->ListQuery().whereText(), where);
    QTRY_COMPARE(listwin::labelText(*w, QStringLiteral("Label7")), QString::number(count));
    QCOMPARE(w->Model()->rowCount(), count);

    // Whatever the choice, an ordinary user never sees another user's fax, nor a department
    // head one of another department.
    for (int row = 0; row < w->Model()->rowCount(); ++row) {
        const QString owner = w->Model()->value(row, QStringLiteral("qduser")).toString();
        if (dm->UserType == QLatin1String("U"))
            QCOMPARE(owner, user);
        if (dm->UserType == QLatin1String("R"))
            QCOMPARE(w->Model()->value(row, QStringLiteral("qdgroup")).toString(), dm->UserGroup);
    }
    // The scopes the user may not choose are disabled.
    QCOMPARE(w->findChild<QRadioButton *>(QStringLiteral("rbTuttiAmbito"))->isEnabled(),
             dm->UserType == QLatin1String("A") || dm->UserType == QLatin1String("S"));
    QCOMPARE(w->findChild<QRadioButton *>(QStringLiteral("rbDiGruppo"))->isEnabled(),
             dm->UserType != QLatin1String("U"));
    w->hide();
}

void TestTfmListFax::radiosRequeryAfterCreation()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    auto w = window(*dm);
    QCOMPARE(listwin::labelText(*w, QStringLiteral("Label7")), QStringLiteral("10"));

    listwin::click(*w, QStringLiteral("rbSpediti"));
    QTRY_COMPARE(listwin::labelText(*w, QStringLiteral("Label7")), QStringLiteral("4"));
    listwin::click(*w, QStringLiteral("rbNonVisti"));
    QTRY_COMPARE(listwin::labelText(*w, QStringLiteral("Label7")), QStringLiteral("1"));
    listwin::click(*w, QStringLiteral("rbDiGruppo"));
    QTRY_COMPARE(listwin::labelText(*w, QStringLiteral("Label7")), QStringLiteral("0"));
    QCOMPARE(w->ListQuery().whereText(),
             QStringLiteral("where qdusers.qdgroup = 'AMMINISTRAZIONE' and qdhistory.qduser = qdusers.qduser and "
                            "qdhistory.qdtype = 'S' and qdhistory.qdhandled = 'F' and qdhistory.qdhandled <> 'C'"));
}

void TestTfmListFax::headerShowsUser_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("access");
    QTest::newRow("administrator") << "admin" << "Amministratore";
    QTest::newRow("supervisor") << "bianchi" << "Supervisore";
    QTest::newRow("department head") << "rossi" << "Capo reparto";
    QTest::newRow("user") << "verdi" << "Utente";
}

void TestTfmListFax::headerShowsUser()
{
    QFETCH(QString, user);
    QFETCH(QString, access);
    auto dm = m_fixture.login(*m_ui, user);
    auto w = window(*dm);
    QCOMPARE(listwin::labelText(*w, QStringLiteral("utente")), user);
    QCOMPARE(listwin::labelText(*w, QStringLiteral("gruppo")), dm->UserGroup);
    QCOMPARE(listwin::labelText(*w, QStringLiteral("tipo")), access);
    QCOMPARE(listwin::labelText(*w, QStringLiteral("nome")), dm->UserName);
    QCOMPARE(listwin::labelText(*w, QStringLiteral("lblutente")), QStringLiteral("Utente:"));
    QCOMPARE(listwin::labelText(*w, QStringLiteral("lblgruppo")), QStringLiteral("Gruppo:"));
    QCOMPARE(listwin::labelText(*w, QStringLiteral("lbltipo")), QStringLiteral("Accesso:"));
    QCOMPARE(listwin::labelText(*w, QStringLiteral("lblnome")), QStringLiteral("Nome:"));
    QCOMPARE(listwin::labelText(*w, QStringLiteral("Label6")), QStringLiteral("FAX in elenco: "));
}

namespace {

QAccessibleInterface *accessible(TfmListFax &w, const char *name)
{
    return QAccessible::queryAccessibleInterface(w.findChild<QWidget *>(QLatin1String(name)));
}

// What a screen reader reads for a label that shows a value: its caption (the label it is
// labelled by), then the value itself as the label's name.
QStringList readAloud(TfmListFax &w, const char *name)
{
    QAccessibleInterface *value = accessible(w, name);
    QStringList read;
    for (const auto &[other, relation] : value->relations(QAccessible::Label))
        read << other->text(QAccessible::Name);
    return read << value->text(QAccessible::Name);
}

// A screen reader's "Toggle" on the control with that name.
void toggle(TfmListFax &w, const char *name)
{
    QAccessibleActionInterface *actions = accessible(w, name)->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    actions->doAction(QAccessibleActionInterface::toggleAction());
}

} // namespace

// Through the accessibility interfaces, as a screen reader reads and operates the window: the
// header's values and the count are read with their captions; toggling a radio button, a section
// or the trash applies the choice as a click does.
void TestTfmListFax::screenReaderReadsAndToggles()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    auto w = window(*dm);
    w->show();
    QCOMPARE(readAloud(*w, "utente"), (QStringList{"Utente:", "admin"}));
    QCOMPARE(readAloud(*w, "gruppo"), (QStringList{"Gruppo:", "AMMINISTRAZIONE"}));
    QCOMPARE(readAloud(*w, "tipo"), (QStringList{"Accesso:", "Amministratore"}));
    QCOMPARE(readAloud(*w, "nome"), (QStringList{"Nome:", dm->UserName}));
    QCOMPARE(readAloud(*w, "Label7"), (QStringList{"FAX in elenco: ", "10"}));

    toggle(*w, "rbSpediti");
    QVERIFY(w->findChild<QRadioButton *>(QStringLiteral("rbSpediti"))->isChecked());
    QCOMPARE(readAloud(*w, "Label7").last(), QStringLiteral("4"));
    toggle(*w, "sbStorico");
    QVERIFY(w->HistoricView());
    QCOMPARE(w->ListTable(), QStringLiteral("qdhistorysto"));
    QCOMPARE(w->Grid()->palette().color(QPalette::Base), TfmListFax::HistoricSectionColor);
    toggle(*w, "sbTrash");
    QVERIFY(w->TrashView());
    QVERIFY(w->windowTitle().contains(QStringLiteral("CESTINO")));
    toggle(*w, "sbAttuale");
    toggle(*w, "sbClean");
    QVERIFY(!w->HistoricView() && !w->TrashView());
    QCOMPARE(readAloud(*w, "Label7").last(), QStringLiteral("4"));
}

// The grid reads as a table: the titles of the shown columns, each row cell by cell (the kind
// pictures as words), the row a reader selects is the list's selection, and the cells are found
// again by their place.
void TestTfmListFax::screenReaderReadsTheGrid()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    auto w = window(*dm);
    w->show();
    QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(w->Grid());
    QVERIFY(grid);
    QCOMPARE(grid->role(), QAccessible::Table);
    QAccessibleTableInterface *table = grid->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->rowCount(), 10);
    QStringList titles;
    for (int column = 0; column < table->columnCount(); ++column)
        titles << table->columnDescription(column);
    QCOMPARE(titles.mid(0, 6), (QStringList{"Data", "Ora", "Proprietario", "Esterno", "Tipo", "St"}));

    const auto read = [&](int row, int column) { return table->cellAt(row, column)->text(QAccessible::Name); };
    FaxListModel *model = w->Model();
    for (int row : {0, 9}) {
        QCOMPARE(read(row, 2), model->value(row, QStringLiteral("qduser")).toString());
        QCOMPARE(read(row, 3), model->value(row, QStringLiteral("qdext")).toString());
        QCOMPARE(read(row, 5), model->value(row, QStringLiteral("qdstat")).toString());
        const QString kind = model->value(row, QStringLiteral("qdtysend")).toString();
        QVERIFY2(read(row, 4).startsWith(kind == QLatin1String("S") ? QLatin1String("SMS") : QLatin1String("Fax")),
                 qPrintable(read(row, 4)));
    }
    QAccessibleInterface *cell = table->cellAt(3, 1);
    QCOMPARE(cell->role(), QAccessible::Cell);
    QCOMPARE(cell->tableCellInterface()->columnHeaderCells().value(0)->text(QAccessible::Name), QStringLiteral("Ora"));
    QCOMPARE(grid->child(grid->indexOfChild(cell)), cell);
    QCOMPARE(grid->child(1)->role(), QAccessible::ColumnHeader);

    w->Grid()->clearSelection();
    QVERIFY(table->selectRow(2));
    QCOMPARE(table->selectedRows(), QList<int>{2});
    QVERIFY(w->Grid()->selectionModel()->isRowSelected(2, {}));
    QVERIFY(table->cellAt(2, 0)->state().selected);
    QVERIFY(!table->cellAt(3, 0)->state().selected);

}

// The field filter: "Filtro campi" opens the filter window for the list's table; its "OK" turns
// the filter on and the list follows; the check box turns it off again.
void TestTfmListFax::fieldFilter()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    auto w = window(*dm);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QVERIFY(!w->findChild<QCheckBox *>(QStringLiteral("cbxFiltro"))->isChecked());

    m_ui->expectExec(
        [](QDialog &dialog) {
            auto &filter = static_cast<TfmFiltroFax &>(dialog);
            for (int i = 0; i < filter.fieldList->count(); ++i) {
                if (filter.fieldList->item(i)->data(Qt::UserRole).toInt() == 3)   // qdext
                    filter.fieldList->setCurrentRow(i);
            }
            filter.edTesto->setText(QStringLiteral("ditta 1"));
            filter.bbOK->click();
            return filter.result();
        },
        QStringLiteral("TfmFiltroFax"));
    listwin::click(*w, QStringLiteral("sbFilter"));
    QVERIFY(m_ui->verifyAllUsed());

    // "Ditta 1", "Ditta 10", "Ditta 11", "Ditta 12" outside the trash.
    QVERIFY(w->findChild<QCheckBox *>(QStringLiteral("cbxFiltro"))->isChecked());
    QVERIFY(dm->UserConfig.FilterOn);
    QTRY_COMPARE(listwin::labelText(*w, QStringLiteral("Label7")), QStringLiteral("4"));
    QVERIFY(w->ListQuery().whereText().endsWith(
        QLatin1String("qdhistory.qdhandled <> 'C' and upper(qdhistory.qdext) like upper('%ditta 1%')")));

    listwin::click(*w, QStringLiteral("cbxFiltro"));
    QVERIFY(!dm->UserConfig.FilterOn);
    QTRY_COMPARE(listwin::labelText(*w, QStringLiteral("Label7")), QStringLiteral("10"));

    // A stored date range that is no date: the message, and the filter goes off.
    dm->UserConfig.FilterField = 0;
    dm->UserConfig.FilterDateFrom = QStringLiteral("ieri");
    dm->UserConfig.FilterDateTo = QStringLiteral("oggi");
    m_ui->expectMessage(QString::fromUtf8("'oggi' non è una data valida"));
    listwin::click(*w, QStringLiteral("cbxFiltro"));
    QVERIFY(!w->findChild<QCheckBox *>(QStringLiteral("cbxFiltro"))->isChecked());
    QVERIFY(!dm->UserConfig.FilterOn);
    QCOMPARE(listwin::labelText(*w, QStringLiteral("Label7")), QStringLiteral("10"));
}

// "Data fax oggi" stored: the filter's dates become today's at each start.
void TestTfmListFax::filterOnTodaysDate()
{
    m_ui->setNow(QDateTime(QDate(2024, 3, 30), QTime(9, 15)));
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    dm->UserConfig.FilterField = 0;
    dm->UserConfig.FilterToday = true;
    dm->UserConfig.FilterOn = true;
    dm->UserConfig.FilterDateFrom = QStringLiteral("ieri");
    auto w = window(*dm);
    QVERIFY(w->findChild<QCheckBox *>(QStringLiteral("cbxFiltro"))->isChecked());
    QCOMPARE(listwin::labelText(*w, QStringLiteral("Label7")), QStringLiteral("1"));
    QCOMPARE(w->Model()->idAt(0), qlonglong(1));
    QVERIFY(w->ListQuery().whereText().endsWith(
        QLatin1String("qdhistory.qddate <= '2024-03-30' and qdhistory.qddate >= '2024-03-30'")));
}

// The four views: captions, the grid's colour and empty-cell picture, the context menu and the
// item that moves faxes between the sections.
void TestTfmListFax::sectionsAndTrash()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    auto w = window(*dm);
    w->show();
    auto *delegate = w->Grid()->findChild<FaxCellDelegate *>();
    QVERIFY(delegate);
    QCOMPARE(w->windowTitle(), QStringLiteral("ELENCO FAX - SEZIONE: ATTUALE - Connesso a QDMX-TEST"));
    // The grid starts in the colour of its section.
    QCOMPARE(delegate->section(), ListSection::Current);
    QCOMPARE(w->Grid()->palette().color(QPalette::Base), TfmListFax::CurrentSectionColor);
    QVERIFY(w->findChild<QToolButton *>(QStringLiteral("sbAttuale"))->isChecked());
    QVERIFY(w->findChild<QToolButton *>(QStringLiteral("sbClean"))->isChecked());
    QAction *move = listwin::action(*w, QStringLiteral("miPassaStorico"));
    QCOMPARE(move->text(), QStringLiteral("Porta in storico"));

    struct Step {
        const char *button;
        const char *caption;
        QColor color;
        ListSection section;
        const char *table;
        const char *menu;       // the context menu that opens
        const char *moveText;
    };
    const QColor silver(192, 192, 192), grey(128, 128, 128);
    const Step steps[] = {
        {"sbStorico", "ELENCO FAX - SEZIONE: STORICA - Connesso a QDMX-TEST", grey, ListSection::Historic,
         "qdhistorysto", "PopupMenu2", "Riporta in attuale"},
        {"sbTrash", "ELENCO FAX - SEZIONE: STORICA - CESTINO - Connesso a QDMX-TEST", grey, ListSection::Historic,
         "qdhistorysto", "PopupMenu3", "Riporta in attuale"},
        {"sbAttuale", "ELENCO FAX - SEZIONE: ATTUALE - CESTINO - Connesso a QDMX-TEST", silver, ListSection::Current,
         "qdhistory", "PopupMenu3", "Porta in storico"},
        {"sbClean", "ELENCO FAX - SEZIONE: ATTUALE - Connesso a QDMX-TEST", silver, ListSection::Current, "qdhistory",
         "PopupMenu2", "Porta in storico"},
    };
    for (const Step &step : steps) {
        listwin::click(*w, QLatin1String(step.button));
        QCOMPARE(w->windowTitle(), QLatin1String(step.caption));
        QCOMPARE(w->Grid()->palette().color(QPalette::Base), step.color);
        QCOMPARE(delegate->section(), step.section);
        QCOMPARE(w->ListTable(), QLatin1String(step.table));
        QCOMPARE(move->text(), QLatin1String(step.moveText));
        // The items that act on the current section only.
        const bool current = step.section == ListSection::Current;
        for (const char *name : {"miReinvia", "miVisto", "miNonVisto", "miKill", "miRecuperaFax", "miRicalcolaMD5",
                                 "miRistrutturaFax"})
            QCOMPARE(listwin::action(*w, QLatin1String(name))->property("allowed").toBool(), current);

        openContextMenu(*w);
        auto *menu = w->findChild<QMenu *>(QLatin1String(step.menu));
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        menu->hide();
        const char *other = QLatin1String(step.menu) == QLatin1String("PopupMenu2") ? "PopupMenu3" : "PopupMenu2";
        QVERIFY(!w->findChild<QMenu *>(QLatin1String(other))->isVisible());
    }
}

void TestTfmListFax::captionsWithoutArchiving()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("rossi"), QStringList{QStringLiteral("SMS")});
    auto w = window(*dm);
    w->show();
    QCOMPARE(w->windowTitle(), QStringLiteral("ELENCO FAX - Connesso a QDMX-TEST"));
    for (const char *name : {"sbAttuale", "sbStorico"}) {
        auto *button = w->findChild<QToolButton *>(QLatin1String(name));
        QVERIFY(!button->isEnabled());
        QCOMPARE(button->toolTip(), QStringLiteral("Funzione disponibile con il modulo Storicizzazione"));
    }
    listwin::click(*w, QStringLiteral("sbTrash"));
    QCOMPARE(w->windowTitle(), QStringLiteral("ELENCO FAX - CESTINO - Connesso a QDMX-TEST"));
    listwin::click(*w, QStringLiteral("sbClean"));
    QCOMPARE(w->windowTitle(), QStringLiteral("ELENCO FAX - Connesso a QDMX-TEST"));
}

// Title clicks sort by the four sortable columns; date or time alone always becomes date then
// time; other titles do nothing.
void TestTfmListFax::titleClicksSort()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    auto w = window(*dm);
    w->show();
    QCOMPARE(w->ListOrder(), QStringLiteral("order by qdhistory.qddate DESC, qdhistory.qdtime DESC"));
    QCOMPARE(w->Model()->idAt(0), qlonglong(1));

    QHeaderView *titles = w->Grid()->horizontalHeader();
    const auto clickTitle = [&](int column) {
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                          QPoint(titles->sectionViewportPosition(column) + 5, titles->height() / 2));
    };
    // "Ora" belongs to the date order: it turns it round, and so does "Data".
    clickTitle(TimeColumn);
    QCOMPARE(w->ListOrder(), QStringLiteral("order by qdhistory.qddate, qdhistory.qdtime"));
    QCOMPARE(w->Model()->idAt(0), qlonglong(12));
    clickTitle(DateColumn);
    QCOMPARE(w->ListOrder(), QStringLiteral("order by qdhistory.qddate DESC, qdhistory.qdtime DESC"));
    QCOMPARE(w->Model()->idAt(0), qlonglong(1));
    clickTitle(DateColumn);
    QCOMPARE(w->ListOrder(), QStringLiteral("order by qdhistory.qddate, qdhistory.qdtime"));
    clickTitle(OwnerColumn);
    QCOMPARE(w->ListOrder(), QStringLiteral("order by qdhistory.qduser"));
    QCOMPARE(w->Model()->value(0, QStringLiteral("qduser")).toString(), QStringLiteral("admin"));
    clickTitle(StateColumn);
    QCOMPARE(w->ListOrder(), QStringLiteral("order by qdhistory.qduser"));
}

// A fax sent from another workstation shows after the next poll; a poll without a change does
// not query.
void TestTfmListFax::pollSeesNewFax()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    auto w = window(*dm);
    QCOMPARE(w->LastTransNumber(), m_fixture.changeNumber());
    const int before = listwin::labelText(*w, QStringLiteral("Label7")).toInt();

    const int queries = w->Model()->queryCount();
    w->RefreshFaxList(0);
    QCOMPARE(w->Model()->queryCount(), queries);

    auto other = m_fixture.connect(QStringLiteral("admin"));
    const QDateTime now = QDateTime::currentDateTime();
    other->AddDest(QStringLiteral("3331234567"), QString(), QString(), QString(), 0);
    other->SendComment(QStringLiteral("Consegna domani"));
    other->SendDateTime(QStringLiteral("R"), TQDMXConn::WireDate(now.date()), TQDMXConn::WireTime(now.time()), 0);
    other->SendDateTime(QStringLiteral("W"), TQDMXConn::WireDate(now.date()), TQDMXConn::WireTime(now.time()), 0);
    QVERIFY2(other->StartSms(), qPrintable(other->ReplyLines().join(u'\n')));
    const int changed = m_fixture.changeNumber();
    QVERIFY(changed != w->LastTransNumber());

    // The row number is kept, within the list.
    w->Grid()->goToRow(2);
    w->RefreshFaxList(w->CurrentRowNumber());
    QVERIFY(w->LastTransNumber() >= changed);
    QCOMPARE(listwin::labelText(*w, QStringLiteral("Label7")), QString::number(before + 1));
    QCOMPARE(w->CurrentRowNumber(), 3);
    QCOMPARE(w->Model()->value(0, QStringLiteral("qdfaxnum")).toString(), QStringLiteral("3331234567"));

    // Restoring a row number beyond the list lands on its last row.
    listwin::click(*w, QStringLiteral("rbSpediti"));
    w->RebuildFaxQuery(50);
    QCOMPARE(w->CurrentRowNumber(), w->Model()->rowCount());
}

// Two messages waiting for the user come in one poll and show in one editor, in order, ready to
// answer the sender of the last one; the answer reaches that connection only.
void TestTfmListFax::pollShowsMessagesTogether()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("rossi"));
    auto w = window(*dm);
    auto first = m_fixture.connect(QStringLiteral("neri"));
    auto other = m_fixture.connect(QStringLiteral("neri"));
    QVERIFY(first->SendUserMessage(QStringLiteral("rossi"), QStringLiteral("ALL"), QStringLiteral("Prima")));
    QVERIFY(other->SendUserMessage(QStringLiteral("rossi"), QStringLiteral("ALL"),
                                   QStringLiteral("Seconda, con una virgola")));

    QStringList shown;
    QString button;
    m_ui->expectExec(
        [&shown, &button](QDialog &dialog) {
            auto &editor = static_cast<qdmessages::TfmMessagg &>(dialog);
            shown = editor.MemoMess->toPlainText().split(QLatin1Char('\n'));
            button = editor.bbInvia->text();
            QTest::mouseClick(editor.sbCleanOUT, Qt::LeftButton);
            QTest::keyClicks(editor.MemoMess, QStringLiteral("Ricevuto"));
            QTest::mouseClick(editor.bbInvia, Qt::LeftButton);
            return editor.result();
        },
        QStringLiteral("TfmMessagg"));
    w->RefreshFaxList(0);
    QVERIFY(m_ui->verifyAllUsed());
    QCOMPARE(button, QStringLiteral("Rispondi"));
    QCOMPARE(shown.size(), 4);
    const QRegularExpression from(QStringLiteral("^Messaggio ricevuto da: neri \\(PID: \\d+\\):$"));
    QVERIFY2(from.match(shown[0]).hasMatch(), qPrintable(shown[0]));
    QCOMPARE(shown[1], QStringLiteral("Prima"));
    QVERIFY2(from.match(shown[2]).hasMatch(), qPrintable(shown[2]));
    QCOMPARE(shown[3], QStringLiteral("Seconda, con una virgola"));
    QVERIFY(shown[0] != shown[2]);
    QCOMPARE(w->findChild<QPlainTextEdit *>(QStringLiteral("M"))->toPlainText(), shown.join(QLatin1Char('\n')));

    // The answer went to the second sender's connection.
    const auto messages = [](TQDMXConn &conn) {
        conn.GetNewTransmissions();
        return conn.ReplyLines().filter(QRegularExpression(QStringLiteral("^M rossi,\\d+,[^,]*,Ricevuto$"))).size();
    };
    QCOMPARE(messages(*other), 1);
    QCOMPARE(messages(*first), 0);

    // Taken once: the next poll has none.
    w->RefreshFaxList(0);
}

// A failed poll or a failed query ends in its message; the list stays as it was.
void TestTfmListFax::failuresKeepTheList()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    auto w = window(*dm);
    w->show();
    const int rows = w->Model()->rowCount();
    const QString where = w->ListWhere();

    QVERIFY(m_fixture.database().exec({QStringLiteral("alter table qdhistory rename to qdhistory_via")}));
    m_ui->expectMessage(QStringLiteral("Errore Lista Fax"));
    listwin::click(*w, QStringLiteral("rbSpediti"));
    QTRY_COMPARE(m_ui->pending(), 0);
    QVERIFY(m_fixture.database().exec({QStringLiteral("alter table qdhistory_via rename to qdhistory")}));
    QCOMPARE(w->Model()->rowCount(), rows);
    QCOMPARE(w->ListWhere(), where);
    QCOMPARE(listwin::labelText(*w, QStringLiteral("Label7")), QString::number(rows));

    // A section or trash view that cannot be read: the window stays in the view it lists.
    const QString caption = w->windowTitle();
    QVERIFY(m_fixture.database().exec({QStringLiteral("alter table qdhistorysto rename to qdhistorysto_via")}));
    m_ui->expectMessage(QStringLiteral("Errore Lista Fax")).expectMessage(QStringLiteral("Errore Lista Fax"));
    listwin::click(*w, QStringLiteral("sbStorico"));
    QVERIFY(m_fixture.database().exec({QStringLiteral("alter table qdhistory rename to qdhistory_via")}));
    listwin::click(*w, QStringLiteral("sbTrash"));
    QTRY_COMPARE(m_ui->pending(), 0);
    QVERIFY(m_fixture.database().exec({QStringLiteral("alter table qdhistory_via rename to qdhistory"),
                                       QStringLiteral("alter table qdhistorysto_via rename to qdhistorysto")}));
    QVERIFY(!w->HistoricView());
    QVERIFY(!w->TrashView());
    QCOMPARE(w->ListTable(), QStringLiteral("qdhistory"));
    QCOMPARE(w->windowTitle(), caption);
    QVERIFY(w->findChild<QToolButton *>(QStringLiteral("sbAttuale"))->isChecked());
    QVERIFY(w->findChild<QToolButton *>(QStringLiteral("sbClean"))->isChecked());
    QCOMPARE(w->Model()->rowCount(), rows);

    dm->Conn.Disconnect();
    m_ui->expectMessage(QStringLiteral("Errore in refresh lista fax"));
    w->RefreshFaxList(0);
    QCOMPARE(w->Model()->rowCount(), rows);
}

QTEST_MAIN(TestTfmListFax)
#include "tst_tfmlistfax.moc"
