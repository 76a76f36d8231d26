// The fax list's field filter window on real widgets (offscreen) and a real database through
// ODBC: the fields offered by module, the stored filter shown again, "Data fax oggi", and the
// filter that "OK" stores, with the faxes its condition finds in the history table.
#include "dmdb.h"
#include "guitest.h"
#include "scriptedui.h"
#include "testdatabase.h"
#include "tfmfiltrofax.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using qdtest::readLines;
using qdtest::typeText;

namespace {

// Short dates of the Italian locale: "dd/MM/yy".
const QLocale Italian(QLocale::Italian, QLocale::Italy);

// Lists each offered field as its UserRole number, a space, then its caption, e.g. "7 Oggetto
// (copertina)", in list order, so a test can compare both the numbering and the order in one
// comparison.
QStringList captions(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << QStringLiteral("%1 %2").arg(list->item(i)->data(Qt::UserRole).toInt()).arg(list->item(i)->text());
    return out;
}

// The stored filter in one line.
QString stored(const qdcore::UserConfig &c)
{
    // The two-string arg call fills %5 and %6 together; the other calls fill the lowest remaining
    // placeholder in turn. Flags print as 0 or 1, so an untouched config reads "case=0 whole=0 ...
    // today=0".
    return QStringLiteral("field=%1 text=[%2] case=%3 whole=%4 from=[%5] to=[%6] today=%7")
        .arg(c.FilterField)
        .arg(c.FilterText)
        .arg(int(c.FilterCaseSensitive))
        .arg(int(c.FilterWholeField))
        .arg(c.FilterDateFrom, c.FilterDateTo)
        .arg(int(c.FilterToday));
}

// What the window lets the user change, in one line: the chosen field, then each control that
// is enabled.
QString controls(const TfmFiltroFax &w)
{
    // Only enabled controls are listed, so a date field yields "from …, to …" and a text field
    // yields "text […], case n, whole n". "today" is added whenever its box is checked, whether or
    // not it is enabled.
    QStringList on;
    if (w.dpDataDa->isEnabled())
        on << QStringLiteral("from ") + w.dpDataDa->date().toString(Qt::ISODate);
    if (w.dpDataAl->isEnabled())
        on << QStringLiteral("to ") + w.dpDataAl->date().toString(Qt::ISODate);
    if (w.edTesto->isEnabled())
        on << QStringLiteral("text [%1]").arg(w.edTesto->text());
    if (w.cbxMaiu->isEnabled())
        on << QStringLiteral("case %1").arg(int(w.cbxMaiu->isChecked()));
    if (w.cbxIntero->isEnabled())
        on << QStringLiteral("whole %1").arg(int(w.cbxIntero->isChecked()));
    if (w.cbxOggi->isChecked())
        on << QStringLiteral("today");
    const QListWidgetItem *item = w.fieldList->currentItem();
    // With no current item the field shows as "-". A stored field whose module is not loaded gives
    // "-: ".
    const QString field = item ? item->text() : QStringLiteral("-");
    return field + QStringLiteral(": ") + on.join(QStringLiteral(", "));
}

// Requires exactly one item with that exact caption. It scrolls the item into view first, because
// the click goes to the centre of its visual rectangle in the viewport.
void clickField(TfmFiltroFax &w, const QString &caption)
{
    const QList<QListWidgetItem *> found = w.fieldList->findItems(caption, Qt::MatchExactly);
    QVERIFY2(found.size() == 1, qPrintable(caption));
    w.fieldList->scrollToItem(found.first());
    QTest::mouseClick(w.fieldList->viewport(), Qt::LeftButton, {}, w.fieldList->visualItemRect(found.first()).center());
}

} // namespace

class TestFiltroFax : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void fieldsByModule_data();
    void fieldsByModule();
    void showsTheStoredFilter_data();
    void showsTheStoredFilter();
    void okStoresTheFilter_data();
    void okStoresTheFilter();
    void todayChoice();
    void cancelStoresNothing();

private:
    // Builds a data module on the scripted UI against the test database. A failed open is only
    // logged, so the test goes on and fails on its own checks. The module lines decide which extra
    // fields the filter window offers.
    std::unique_ptr<TDmDB> module(const QStringList &modules);
    // The history rows the stored filter's condition finds, by id.
    QString found(TDmDB &dm);

    // Lives for the whole test case and holds the four history rows inserted once. The scripted UI
    // is remade for each test.
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<ScriptedUi> m_ui;
};

void TestFiltroFax::initTestCase()
{
    // Makes the stored filter dates use the Italian short form, e.g. 2024-03-11 is stored as
    // "11/03/24".
    QLocale::setDefault(Italian);
    m_database = std::make_unique<TestDatabase>();
    QVERIFY2(m_database->isValid(), qPrintable(m_database->error()));
    // Ids 1 to 4 differ in subject case ("OFFERTA" and "offerta" both match a whole-field,
    // any-case search: "1,4"), in a doubled quote (stored as l'offerta), in qddatelast, and in
    // qdremote for "Server remoto".
    QVERIFY(m_database->exec({
        QStringLiteral("insert into qdhistory (qdsto, qddate, qddatelast, qduser, qdcovobj, qdremote) "
                       "values (1, '2024-03-10', '2024-03-10', 'rossi', 'OFFERTA', '')"),
        QStringLiteral("insert into qdhistory (qdsto, qddate, qddatelast, qduser, qdcovobj, qdremote) "
                       "values (2, '2024-03-11', '2024-03-11', 'rossi', 'Offerta speciale', '')"),
        QStringLiteral("insert into qdhistory (qdsto, qddate, qddatelast, qduser, qdcovobj, qdremote) "
                       "values (3, '2024-03-12', '2024-03-13', 'verdi', 'l''offerta', 'milano')"),
        QStringLiteral("insert into qdhistory (qdsto, qddate, qddatelast, qduser, qdcovobj, qdremote) "
                       "values (4, '2024-03-15', '2024-03-20', 'verdi', 'offerta', 'roma')"),
    }));
}

void TestFiltroFax::cleanupTestCase()
{
    m_database.reset();
}

void TestFiltroFax::init()
{
    m_ui = std::make_unique<ScriptedUi>();
    // Fixes "today" at 12 March 2024, the qddate of row 3 only.
    m_ui->setNow(QDateTime(QDate(2024, 3, 12), QTime(9, 30)));
}

void TestFiltroFax::cleanup()
{
    // Unused expectations are checked only after a passing test, so a failure is not followed by a
    // second report.
    if (!QTest::currentTestFailed())
        QVERIFY(m_ui->verifyAllUsed());
    m_ui.reset();
}

std::unique_ptr<TDmDB> TestFiltroFax::module(const QStringList &modules)
{
    auto dm = std::make_unique<TDmDB>(*m_ui);
    dm->DataSource = m_database->odbcConnectionString();
    QString error;
    if (!dm->OpenDatabases(&error))
        qWarning() << "cannot open the databases:" << error;
    dm->Modules.setLines(modules);
    return dm;
}

QString TestFiltroFax::found(TDmDB &dm)
{
    // Returns "no condition" when nothing was stored, "error" when the query fails, and an empty
    // string when the condition matches no row, as with "from later than to".
    const qdcore::FilterCondition &condition = dm.FilterCondition;
    if (condition.isEmpty())
        return QStringLiteral("no condition");
    QSqlQuery q(dm.ODBCqdmx.db);
    // The condition's SQL is appended to a fixed select. Its values are bound by position, so
    // their order must follow the placeholders in condition.sql.
    q.prepare(QStringLiteral("select qdsto from qdhistory where ") + condition.sql + QStringLiteral(" order by qdsto"));
    for (const QVariant &v : condition.values)
        q.addBindValue(v);
    if (!q.exec())
        return QStringLiteral("error");
    QStringList ids;
    while (q.next())
        ids << q.value(0).toString();
    return ids.join(QLatin1Char(','));
}

void TestFiltroFax::fieldsByModule_data()
{
    QTest::addColumn<QStringList>("modules");
    QTest::addColumn<QStringList>("extra");     // listed after the eleven fields always offered

    // SMS adds no field, STO adds 11 and 12, and REM adds 13. With REM alone the field keeps
    // number 13 and is not renumbered.
    QTest::newRow("STO and REM") << QStringList{"SMS", "STO", "REM"}
                                 << QStringList{"11 Catalogo", "12 Storicizzazione", "13 Server remoto"};
    QTest::newRow("REM without STO") << QStringList{"REM"} << QStringList{"13 Server remoto"};
    QTest::newRow("none") << QStringList{} << QStringList{};
}

void TestFiltroFax::fieldsByModule()
{
    QFETCH(QStringList, modules);
    QFETCH(QStringList, extra);

    auto dm = module(modules);
    TfmFiltroFax window(*dm, QStringLiteral("qdhistory"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Selezione FAX"));
    const QStringList always{"0 Data fax", "1 Proprietario", "2 Primo proprietario", "3 Esterno", "4 Data spedizione",
                             "5 Identificativo fax", "6 Nome completo (copertina)", "7 Oggetto (copertina)",
                             "8 Destinatario (copertina)", "9 Reparto (copertina)", "10 Commento (copertina)"};
    QCOMPARE(captions(window.fieldList), always + extra);

    // A screen reader reads each input by its caption.
    const auto name = [](QWidget *w) {
        // A missing interface gives an empty name, so the comparison fails instead of
        // dereferencing null.
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
        return iface ? iface->text(QAccessible::Name) : QString();
    };
    QCOMPARE(name(window.fieldList), QStringLiteral("Campo ricerca"));
    QCOMPARE(name(window.dpDataDa), QStringLiteral("Da Data:"));
    QCOMPARE(name(window.dpDataAl), QStringLiteral("A Data:"));
    QCOMPARE(name(window.edTesto), QStringLiteral("Contiene:"));
}

void TestFiltroFax::showsTheStoredFilter_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("today");
    QTest::addColumn<QString>("shown");

    QTest::newRow("text field") << 7 << "offerta" << true << "" << "" << false
                                << "Oggetto (copertina): text [offerta], case 1, whole 0";
    QTest::newRow("date field") << 4 << "offerta" << false << "01/03/24" << "31/03/24" << false
                                << "Data spedizione: from 2024-03-01, to 2024-03-31";
    // Field 0 with no stored dates shows the clock's day, 2024-03-12, in both date boxes.
    QTest::newRow("no dates stored: today") << 0 << "" << false << "" << "" << false
                                            << "Data fax: from 2024-03-12, to 2024-03-12";
    // Stored "today" overrides both field 7 and the stored dates: the window shows Data fax on the
    // clock's day.
    QTest::newRow("Data fax oggi") << 7 << "offerta" << false << "01/03/24" << "02/03/24" << true
                                   << "Data fax: from 2024-03-12, to 2024-03-12, today";
    // Field 11 needs STO, but only REM is loaded, so no item becomes current.
    QTest::newRow("field of a missing module") << 11 << "x" << false << "" << "" << false << "-: ";
}

void TestFiltroFax::showsTheStoredFilter()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(bool, caseSensitive);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, today);
    QFETCH(QString, shown);

    // With REM only, fields 11 and 12 are absent, which the last data row relies on.
    auto dm = module({QStringLiteral("REM")});
    qdcore::UserConfig &config = dm->UserConfig;
    config.FilterField = field;
    config.FilterText = text;
    config.FilterCaseSensitive = caseSensitive;
    config.FilterDateFrom = from;
    config.FilterDateTo = to;
    config.FilterToday = today;
    TfmFiltroFax window(*dm, QStringLiteral("qdhistory"));
    QCOMPARE(controls(window), shown);
    QVERIFY(!window.Confirmed());
    // Disabled fields are silver, enabled ones white.
    QCOMPARE(window.edTesto->palette().color(QPalette::Base) == QColor(192, 192, 192), !window.edTesto->isEnabled());
    QCOMPARE(window.dpDataDa->palette().color(QPalette::Base) == QColor(192, 192, 192), !window.dpDataDa->isEnabled());
}

void TestFiltroFax::okStoresTheFilter_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");          // typed for a text field
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("wholeField");
    QTest::addColumn<QDate>("from");            // chosen for a date field
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("rows");

    // A null date is passed for the text rows, whose branch never reads from and to.
    const QDate none;
    QTest::newRow("whole field, any case")
        << "Oggetto (copertina)" << "offerta" << false << true << none << none
        << "field=7 text=[offerta] case=0 whole=1 from=[] to=[] today=0" << "1,4";
    QTest::newRow("part, any case")
        << "Oggetto (copertina)" << "speciale" << false << false << none << none
        << "field=7 text=[speciale] case=0 whole=0 from=[] to=[] today=0" << "2";
    // Case-sensitive whole field matches only row 4's exact "offerta", not "OFFERTA" (row 1) or
    // "l'offerta" (row 3).
    QTest::newRow("whole field, case-sensitive")
        << "Oggetto (copertina)" << "offerta" << true << true << none << none
        << "field=7 text=[offerta] case=1 whole=1 from=[] to=[] today=0" << "4";
    QTest::newRow("single quote matched literally")
        << "Oggetto (copertina)" << "l'offerta" << false << true << none << none
        << "field=7 text=[l'offerta] case=0 whole=1 from=[] to=[] today=0" << "3";
    QTest::newRow("Server remoto without STO")
        << "Server remoto" << "MILANO" << false << true << none << none
        << "field=13 text=[MILANO] case=0 whole=1 from=[] to=[] today=0" << "3";
    QTest::newRow("fax date range")
        << "Data fax" << "" << false << false << QDate(2024, 3, 11) << QDate(2024, 3, 12)
        << "field=0 text=[] case=0 whole=0 from=[11/03/24] to=[12/03/24] today=0" << "2,3";
    QTest::newRow("from later than to")
        << "Data fax" << "" << false << false << QDate(2024, 3, 12) << QDate(2024, 3, 11)
        << "field=0 text=[] case=0 whole=0 from=[12/03/24] to=[11/03/24] today=0" << "";
    // Data spedizione filters on qddatelast: 13 to 19 March finds row 3 (13th) but not row 4
    // (20th).
    QTest::newRow("last movement range")
        << "Data spedizione" << "" << false << false << QDate(2024, 3, 13) << QDate(2024, 3, 19)
        << "field=4 text=[] case=0 whole=0 from=[13/03/24] to=[19/03/24] today=0" << "3";
}

void TestFiltroFax::okStoresTheFilter()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, wholeField);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, expected);
    QFETCH(QString, rows);

    auto dm = module({QStringLiteral("REM")});
    TfmFiltroFax window(*dm, QStringLiteral("qdhistory"));
    window.show();
    // The window must be exposed before mouse clicks on the list can reach an item.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    clickField(window, field);
    // The chosen field decides which group is filled. The other group must already be disabled.
    if (qdcore::IsDateFilterField(window.ChosenField())) {
        QVERIFY(!window.edTesto->isEnabled() && !window.cbxMaiu->isEnabled() && !window.cbxIntero->isEnabled());
        window.dpDataDa->setDate(from);
        window.dpDataAl->setDate(to);
    } else {
        QVERIFY(!window.dpDataDa->isEnabled() && !window.dpDataAl->isEnabled());
        typeText(window.edTesto, text);
        window.cbxMaiu->setChecked(caseSensitive);
        window.cbxIntero->setChecked(wholeField);
    }
    QTest::mouseClick(window.bbOK, Qt::LeftButton);
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QVERIFY(window.Confirmed());
    QCOMPARE(stored(dm->UserConfig), expected);
    QCOMPARE(found(*dm), rows);
}

void TestFiltroFax::todayChoice()
{
    auto dm = module({});
    dm->UserConfig.FilterField = 7;
    dm->UserConfig.FilterText = QStringLiteral("offerta");
    {
        TfmFiltroFax window(*dm, QStringLiteral("qdhistory"));
        window.show();
        // The click lands 4 pixels from the left edge, halfway down the check box.
        QTest::mouseClick(window.cbxOggi, Qt::LeftButton, {}, QPoint(4, window.cbxOggi->height() / 2));
        QCOMPARE(controls(window), QStringLiteral("Data fax: from 2024-03-12, to 2024-03-12, today"));
        QTest::mouseClick(window.bbOK, Qt::LeftButton);
        // Checking "today" switches the field to 0 and both dates to 12/03/24 while keeping the
        // typed text. Only row 3 has that qddate.
        QCOMPARE(stored(dm->UserConfig), QStringLiteral("field=0 text=[offerta] case=0 whole=0 from=[12/03/24] to=[12/03/24] today=1"));
        QCOMPARE(found(*dm), QStringLiteral("3"));
    }
    {
        // On a later day the stored choice means that day.
        m_ui->setNow(QDateTime(QDate(2024, 3, 15), QTime(8, 0)));
        TfmFiltroFax window(*dm, QStringLiteral("qdhistory"));
        QCOMPARE(controls(window), QStringLiteral("Data fax: from 2024-03-15, to 2024-03-15, today"));
        // Changing a date, or choosing a field, leaves "today".
        window.dpDataDa->setDate(QDate(2024, 3, 14));
        QCOMPARE(controls(window), QStringLiteral("Data fax: from 2024-03-14, to 2024-03-15"));
        window.cbxOggi->setChecked(true);
        window.show();
        // Picking a text field unchecks "today" again and shows the stored text "offerta" with
        // both boxes off.
        clickField(window, QStringLiteral("Esterno"));
        QCOMPARE(controls(window), QStringLiteral("Esterno: text [offerta], case 0, whole 0"));
        window.bbOK->click();
        QCOMPARE(dm->UserConfig.FilterToday, false);
        QCOMPARE(dm->UserConfig.FilterField, 3);
    }
}

void TestFiltroFax::cancelStoresNothing()
{
    auto dm = module({});
    dm->UserConfig.FilterField = 7;
    dm->UserConfig.FilterText = QStringLiteral("offerta");
    // Snapshot taken before the window opens. Cancel must leave every stored value as it was and
    // build no condition.
    const QString before = stored(dm->UserConfig);
    TfmFiltroFax window(*dm, QStringLiteral("qdhistory"));
    window.show();
    clickField(window, QStringLiteral("Data fax"));
    window.cbxOggi->setChecked(true);
    QTest::mouseClick(window.bbAnnulla, Qt::LeftButton);
    QCOMPARE(window.result(), int(QDialog::Rejected));
    QVERIFY(!window.Confirmed());
    QCOMPARE(stored(dm->UserConfig), before);
    QVERIFY(dm->FilterCondition.isEmpty());
}

// QTEST_MAIN supplies main() and runs the slots in declaration order. The moc include below is
// needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestFiltroFax)
#include "tst_tfmfiltrofax.moc"
