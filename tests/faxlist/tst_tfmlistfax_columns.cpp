// The fax list's columns and the user's settings the window keeps on the server: the default
// columns of a new user, adding and removing optional columns through the grid menu, and the
// round trip of columns, widths, choices, place and size through closing, the server and a new
// start; the closing sequence when the connection is gone.
#include "tst_tfmlistfax_support.h"

#include "faxcolumnlayout.h"
#include "faxcolumns.h"
#include "tfmlistfax_grid.h"
#include "faxlistcolumns.h"
#include "faxlistmodel.h"
#include "qdutil.h"
#include "tfmerror.h"
#include "tfmlistfax.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

using namespace qdfaxlist;

class TestTfmListFaxColumns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void defaultColumns();
    void addAndRemoveColumns();
    void everyColumnAgrees();
    void roundTripThroughServer();
    void closeWithoutConnection();

private:
    ListWinFixture m_fixture;
    std::unique_ptr<ScriptedUi> m_ui;
};

namespace {

QStringList extraTitles(TfmListFax &w)
{
    QStringList titles;
    for (int column = FixedColumnCount; column < w.Model()->columnCount(); ++column)
        titles << w.Model()->headerData(column, Qt::Horizontal).toString();
    return titles;
}

QList<int> widths(TfmListFax &w)
{
    QList<int> sizes;
    const QHeaderView *header = w.Grid()->horizontalHeader();
    for (int column = 0; column < w.Model()->columnCount(); ++column) {
        if (column < SizedFixedColumns || column >= FixedColumnCount)
            sizes << header->sectionSize(column);
    }
    return sizes;
}

// The lines of the column block, markers included.
QStringList block(const QStringList &lines)
{
    const ColumnBlockRange range = findColumnBlock(lines);
    return range.isValid() ? lines.mid(range.open, range.close - range.open + 1) : QStringList();
}

void openGridMenu(TfmListFax &w)
{
    QWidget *viewport = w.Grid()->viewport();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), viewport->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(viewport, &event);
    w.findChild<QMenu *>(QStringLiteral("PopupMenu2"))->hide();
}

} // namespace

void TestTfmListFaxColumns::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.start(&error), qPrintable(error));
}

void TestTfmListFaxColumns::cleanupTestCase()
{
    m_fixture.stop();
}

void TestTfmListFaxColumns::init()
{
    m_ui = std::make_unique<ScriptedUi>();
}

void TestTfmListFaxColumns::cleanup()
{
    if (!QTest::currentTestFailed())
        QVERIFY(m_ui->verifyAllUsed());
    m_ui.reset();
}

// A user without settings on the server starts with the default block: five optional columns
// after the fixed ones, with their widths; the type and seen columns hidden, the picture
// columns wide enough for their squares.
void TestTfmListFaxColumns::defaultColumns()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("neri"));
    TfmListFax w(*dm);
    QCOMPARE(extraTitles(w), (QStringList{"Identificativo Fax", "Data sped.", "Ora sped.", "ID", "N.Pag."}));
    QCOMPARE(widths(w), (QList<int>{70, 60, 70, 160, 150, 80, 80, 40, 40}));
    FaxGridView *grid = w.Grid();
    QVERIFY(grid->isColumnHidden(TypeColumn));
    QVERIFY(grid->isColumnHidden(HandledColumn));
    const int h = grid->rowHeightFor();
    QVERIFY(grid->columnWidth(KindPictureColumn) >= qMax(50, 3 * h - 1));
    QVERIFY(grid->columnWidth(StateColumn) >= qMax(18, h));
    QCOMPARE(grid->rowHeight(), h);

    // Never smaller than 780 x 360.
    w.resize(300, 200);
    QCOMPARE(w.size(), QSize(780, 360));
}

// A column added through "Aggiungi colonna" appears at the end with its default width and its
// line goes at the end of the block; "Elimina colonna" takes the column and its line away, also
// when the block does not start at the first line of the settings.
void TestTfmListFaxColumns::addAndRemoveColumns()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("bianchi"));
    dm->UserConfig.Lines.prepend(QStringLiteral("##DAS"));
    TfmListFax w(*dm);

    openGridMenu(w);
    listwin::action(w, QStringLiteral("miAddCol05"))->trigger();
    QCOMPARE(extraTitles(w), (QStringList{"Identificativo Fax", "Data sped.", "Ora sped.", "ID", "N.Pag.", "Oggetto"}));
    QCOMPARE(w.Grid()->columnWidth(w.Model()->columnCount() - 1), 200);
    QCOMPARE(block(dm->UserConfig.Lines),
             (QStringList{"##CL", "B0-70", "B1-60", "B2-70", "B3-160", "08-150", "01-80", "02-80", "00-40", "03-40",
                          "05-200", "##CL"}));
    // Its text shows in the new column.
    QCOMPARE(w.Model()->data(w.Model()->index(0, w.Model()->columnCount() - 1)).toString(),
             w.Model()->value(0, QStringLiteral("qdcovobj")).toString());

    openGridMenu(w);
    QVERIFY(!listwin::action(w, QStringLiteral("miAddCol05"))->isEnabled());
    QVERIFY(listwin::action(w, QStringLiteral("miDelCol05"))->isEnabled());
    w.Grid()->setColumnWidth(extraColumnIndex(2), 99);      // "Ora sped."
    listwin::action(w, QStringLiteral("miDelCol01"))->trigger();
    QCOMPARE(extraTitles(w), (QStringList{"Identificativo Fax", "Ora sped.", "ID", "N.Pag.", "Oggetto"}));
    QCOMPARE(w.Grid()->columnWidth(extraColumnIndex(1)), 99);
    QCOMPARE(block(dm->UserConfig.Lines),
             (QStringList{"##CL", "B0-70", "B1-60", "B2-70", "B3-160", "08-150", "02-80", "00-40", "03-40", "05-200",
                          "##CL"}));

    openGridMenu(w);
    QVERIFY(listwin::action(w, QStringLiteral("miAddCol01"))->isEnabled());
    QVERIFY(!listwin::action(w, QStringLiteral("miDelCol01"))->isEnabled());
    QCOMPARE(listwin::action(w, QStringLiteral("miDelCol10"))->text(), QStringLiteral("Priorita'"));
    QCOMPARE(listwin::action(w, QStringLiteral("miAddCol10"))->text(), QString::fromUtf8("Priorità"));
}

// Each optional column as its row describes it: its items in both menus, the module it needs, its
// header and width once added, and the history field its cells show.
void TestTfmListFaxColumns::everyColumnAgrees()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"), QStringList{"SMS"});
    TfmListFax w(*dm);
    openGridMenu(w);
    for (const qdcore::FaxColumn &row : qdcore::FaxColumns()) {
        QAction *add = listwin::action(w, QStringLiteral("miAddCol") + row.code());
        QAction *remove = listwin::action(w, QStringLiteral("miDelCol") + row.code());
        QCOMPARE(add->text(), row.addCaption);
        QCOMPARE(remove->text(), row.removeCaption);
        // Without its module a column cannot be added; the rest can, unless shown already.
        const int shownAt = extraTitles(w).indexOf(row.caption);
        QCOMPARE(add->isEnabled(), row.module.isEmpty() && shownAt < 0);
        QCOMPARE(remove->isEnabled(), shownAt >= 0);
    }
    dm->Modules.setLines({QStringLiteral("STO"), QStringLiteral("REM")});
    for (const qdcore::FaxColumn &row : qdcore::FaxColumns()) {
        openGridMenu(w);
        QAction *add = listwin::action(w, QStringLiteral("miAddCol") + row.code());
        int column = FixedColumnCount + int(extraTitles(w).indexOf(row.caption));
        if (column < FixedColumnCount) {
            QVERIFY2(add->isEnabled(), qPrintable(row.code()));
            add->trigger();
            column = w.Model()->columnCount() - 1;
            QCOMPARE(w.Grid()->columnWidth(column), row.width);
        }
        QCOMPARE(w.Model()->headerData(column, Qt::Horizontal).toString(), row.caption);
        QCOMPARE(w.Model()->data(w.Model()->index(0, column)), w.Model()->value(0, row.column));
        openGridMenu(w);
        QVERIFY(!add->isEnabled());
        QVERIFY(listwin::action(w, QStringLiteral("miDelCol") + row.code())->isEnabled());
    }
    QCOMPARE(w.Model()->columnCount(), FixedColumnCount + qdcore::FaxColumnCount);
}

// Columns, widths, choices, the field filter, place and size go to the server at closing and
// come back at the next start.
void TestTfmListFaxColumns::roundTripThroughServer()
{
    QList<int> sizes;
    QPoint place;
    {
        auto dm = m_fixture.login(*m_ui, QStringLiteral("rossi"));
        dm->UserConfig.FilterField = 1;
        dm->UserConfig.FilterText = QStringLiteral("rossi");
        TfmListFax w(*dm);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.AddExtraColumn(12);
        w.RemoveExtraColumn(0);
        QHeaderView *header = w.Grid()->horizontalHeader();
        header->resizeSection(DateColumn, 95);
        header->resizeSection(ExternalColumn, 210);
        header->resizeSection(w.Model()->columnCount() - 1, 123);
        sizes = widths(w);
        QCOMPARE(sizes, (QList<int>{95, 60, 70, 210, 150, 80, 80, 40, 123}));

        // Widths stay through requeries.
        listwin::click(w, QStringLiteral("rbPersonali"));
        listwin::click(w, QStringLiteral("rbRicevuti"));
        listwin::click(w, QStringLiteral("rbNonVisti"));
        listwin::click(w, QStringLiteral("cbxFiltro"));
        QTRY_COMPARE(listwin::labelText(w, QStringLiteral("Label7")), QStringLiteral("1"));
        QCOMPARE(widths(w), sizes);

        w.resize(900, 500);
        w.move(30, 40);
        QCoreApplication::processEvents();
        place = w.pos();
        w.close();

        const QStringList &lines = dm->UserConfig.Lines;
        QVERIFY(lines.contains(QStringLiteral("##FFI1P")));
        QVERIFY(lines.contains(QStringLiteral("##FFI2R")));
        QVERIFY(lines.contains(QStringLiteral("##FFI3N")));
        QVERIFY(lines.contains(QStringLiteral("##FION")));
        QVERIFY(lines.contains(QStringLiteral("##LSIZ 500- 900")));
        QVERIFY(lines.contains(QStringLiteral("##LPOS%1-%2").arg(place.x(), 4).arg(place.y(), 4)));
        QCOMPARE(dm->UserConfig.SavedLines, lines);
        QVERIFY(!dm->Conn.IsConnected());
    }

    auto dm = m_fixture.login(*m_ui, QStringLiteral("rossi"));
    QCOMPARE(block(dm->UserConfig.Lines),
             (QStringList{"##CL", "B0-95", "B1-60", "B2-70", "B3-210", "08-150", "01-80", "02-80", "03-40", "12-123",
                          "##CL"}));
    TfmListFax w(*dm);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(extraTitles(w), (QStringList{"Identificativo Fax", "Data sped.", "Ora sped.", "N.Pag.", "Linea"}));
    QCOMPARE(widths(w), sizes);
    QCOMPARE(w.size(), QSize(900, 500));
    QCOMPARE(w.pos(), place);
    for (const char *name : {"rbPersonali", "rbRicevuti", "rbNonVisti"})
        QVERIFY2(w.findChild<QRadioButton *>(QLatin1String(name))->isChecked(), name);
    QVERIFY(w.findChild<QCheckBox *>(QStringLiteral("cbxFiltro"))->isChecked());
    QCOMPARE(listwin::labelText(w, QStringLiteral("Label7")), QStringLiteral("1"));
}

// With the connection gone the closing still stores what it can, reports the failures and
// deletes the run's temporary files.
void TestTfmListFaxColumns::closeWithoutConnection()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    TfmListFax w(*dm);
    w.show();
    const QString temporary = qdutil::MakeTempFile(QStringLiteral("qdmx"), QStringLiteral("tmp"));
    QVERIFY(QFile::exists(temporary));
    w.AddExtraColumn(9);
    dm->Conn.Disconnect();

    // The storing fails, then the disconnection: each shows the transmission error window, the
    // second one (with no reply to show) saying that the connection is gone.
    QStringList said;
    const auto shown = [&said](QDialog &dialog) {
        said = static_cast<TfmError &>(dialog).Memo1->toPlainText().split(QLatin1Char('\n'));
        return int(QDialog::Accepted);
    };
    m_ui->expectExec(shown, QStringLiteral("TfmError")).expectExec(shown, QStringLiteral("TfmError"));
    w.close();
    QVERIFY(m_ui->verifyAllUsed());
    QCOMPARE(m_ui->prompts().last().caption, QStringLiteral("Errore di trasmissione"));
    QCOMPARE(said, TDmDB::LostConnectionLines);
    QVERIFY(!QFile::exists(temporary));
    QVERIFY(dm->UserConfig.Lines.contains(QStringLiteral("09-100")));
}

QTEST_MAIN(TestTfmListFaxColumns)
#include "tst_tfmlistfax_columns.moc"
