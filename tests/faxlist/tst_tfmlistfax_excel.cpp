// "Esporta MS-Excel" on the real fax list window against the reference server: the workbook
// written from the selected rows, read back from the file; the answers that write nothing; a
// folder that cannot take the file; no program to open it.
#include "tst_tfmlistfax_support.h"

#include "faxlistcolumns.h"
#include "faxlistmodel.h"
#include "tfmlistfax.h"
#include "tfmlistfax_grid.h"

#include <QAction>
#include <QDir>
#include <QItemSelectionModel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace qdfaxlist;

namespace {

// A subject longer than most text columns are described as, with an accent and a quote.
QString longSubject()
{
    return QStringLiteral("Offerta n. 12 per la città di Sant''Angelo - ").repeated(8);
}

} // namespace

class TestTfmListFaxExcel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void workbook();
    void outcomes_data();
    void outcomes();

private:
    std::unique_ptr<TfmListFax> openWindow(TDmDB &dm);
    void select(TfmListFax &w, const QList<qlonglong> &ids);
    QString expectedFile(const QString &folder) const;

    ListWinFixture m_fixture;
    std::unique_ptr<ScriptedUi> m_ui;
    std::unique_ptr<QTemporaryDir> m_folder;
    const QDateTime m_now{QDate(2026, 12, 17), QTime(9, 30, 5)};
};

void TestTfmListFaxExcel::init()
{
    QString error;
    QVERIFY2(m_fixture.start(&error), qPrintable(error));
    // Identifiers that a spreadsheet would turn into numbers if they were not kept as text.
    QVERIFY(m_fixture.database().exec({QStringLiteral("update qdhistory set qdext = '+390551234567', "
                                                      "qdfaxnum = '0555123456', qdqpag = 3 where qdsto = 1"),
                                       QStringLiteral("update qdhistory set qdcovobj = '%1' where qdsto = 1")
                                           .arg(longSubject())}));
    m_ui = std::make_unique<ScriptedUi>();
    m_ui->setNow(m_now);
    m_folder = std::make_unique<QTemporaryDir>();
}

void TestTfmListFaxExcel::cleanup()
{
    if (!QTest::currentTestFailed())
        QVERIFY(m_ui->verifyAllUsed());
    m_ui.reset();
    m_fixture.stop();
}

std::unique_ptr<TfmListFax> TestTfmListFaxExcel::openWindow(TDmDB &dm)
{
    auto w = std::make_unique<TfmListFax>(dm);
    w->SetExcelFolder(m_folder->path());
    w->show();
    QCoreApplication::processEvents();
    return w;
}

void TestTfmListFaxExcel::select(TfmListFax &w, const QList<qlonglong> &ids)
{
    FaxGridView *grid = w.Grid();
    grid->clearSelection();
    for (int row = 0; row < w.Model()->rowCount(); ++row) {
        if (ids.contains(w.Model()->idAt(row)))
            grid->selectionModel()->select(w.Model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

QString TestTfmListFaxExcel::expectedFile(const QString &folder) const
{
    return QDir(folder).filePath(QStringLiteral("Fax 2026-12-17 09.30.05.xlsx"));
}

// The selected rows of the default columns and one added, read back from the file: titles in the
// header colour on row 2, the rows in the data colour from row 3; identifiers as text, dates as
// dates, numbers as numbers, a long text whole; widths from the grid.
void TestTfmListFaxExcel::workbook()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    auto w = openWindow(*dm);
    w->AddExtraColumn(5);   // "Oggetto"
    select(*w, {1, 9, 6});
    const QString file = expectedFile(m_folder->path());
    m_ui->expectQuestion(TfmListFax::ExcelQuestion, true, TfmListFax::ConfirmCaption).expectOpenWithDesktop(file);
    listwin::action(*w, QStringLiteral("miEsportaExcel"))->trigger();
    QVERIFY(QFile::exists(file));

    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        QSKIP("python3 is needed to read the workbook back");
    QProcess reader;
    reader.start(python, {QStringLiteral(QDMX_XLSX_CELLS), file});
    QVERIFY(reader.waitForFinished(30000));
    QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
    const QJsonObject sheet = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
    const QJsonObject cells = sheet.value(QStringLiteral("cells")).toObject();
    const QJsonObject widths = sheet.value(QStringLiteral("widths")).toObject();
    auto cell = [&](const QString &at) { return cells.value(at).toObject(); };
    auto shown = [&](const QString &at) {
        const QJsonObject c = cell(at);
        return c.value(QStringLiteral("type")).toString() + QLatin1Char(':')
               + c.value(QStringLiteral("value")).toVariant().toString();
    };

    // Row 2: the titles of the grid's columns (the picture column and the seen state left out),
    // the default optional columns after the fixed ones.
    const QStringList titles{"Modo", "Data", "Ora", "Proprietario", "Esterno", "Tipo", "St", "Identificativo Fax",
                             "Data sped.", "Ora sped.", "ID", "N.Pag.", "Oggetto"};
    for (int c = 0; c < titles.size(); ++c) {
        const QString at = QChar('A' + c) + QStringLiteral("2");
        QCOMPARE(shown(at), QStringLiteral("s:") + titles.at(c));
        QCOMPARE(cell(at).value(QStringLiteral("fill")).toString(), QStringLiteral("A6CAF0"));
    }
    QVERIFY(!cells.contains(QStringLiteral("A1")) && !cells.contains(QChar(char16_t(u'A' + titles.size())) + QStringLiteral("2")));
    // Widths: "Modo" 5, a hidden or narrow column 10, "Esterno" as wide as the grid shows it.
    auto width = [&](const char *column) { return widths.value(QLatin1String(column)).toDouble(); };
    QVERIFY2(width("A") >= 5 && width("A") < 6, qPrintable(QString::number(width("A"))));
    QVERIFY2(width("F") >= 10 && width("F") < 11, qPrintable(QString::number(width("F"))));
    const double external = w->Grid()->columnWidth(ExternalColumn) / 7.0;
    QVERIFY2(width("E") >= external - 1 && width("E") < external + 2, qPrintable(QString::number(width("E"))));

    // Three rows, in the list's order; find each by its id (column K).
    QHash<int, int> rowOf;
    for (int r = 3; r <= 5; ++r)
        rowOf.insert(cell(QStringLiteral("K%1").arg(r)).value(QStringLiteral("value")).toInt(), r);
    QCOMPARE(rowOf.size(), 3);
    QVERIFY(!cells.contains(QStringLiteral("A6")));
    const int r1 = rowOf.value(1);
    auto at = [](const char *column, int row) { return QLatin1String(column) + QString::number(row); };
    QCOMPARE(shown(at("E", r1)), QStringLiteral("s:+390551234567"));
    QCOMPARE(shown(at("H", r1)), QStringLiteral("s:0555123456"));
    QCOMPARE(shown(at("L", r1)), QStringLiteral("n:3"));
    QCOMPARE(shown(at("M", r1)), QStringLiteral("s:") + QString(longSubject()).replace(QStringLiteral("''"), QStringLiteral("'")));
    QCOMPARE(shown(at("M", rowOf.value(9))), QStringLiteral("n:"));   // empty, only the fill
    QCOMPARE(cell(at("B", r1)).value(QStringLiteral("type")).toString(), QStringLiteral("d"));
    QCOMPARE(cell(at("B", r1)).value(QStringLiteral("format")).toString(), QStringLiteral("dd/mm/yyyy"));
    QCOMPARE(shown(at("A", r1)), QStringLiteral("s:FAX"));
    QCOMPARE(shown(at("G", r1)), QStringLiteral("s:OK"));
    QCOMPARE(shown(at("A", rowOf.value(9))), QStringLiteral("s:SMS"));
    QCOMPARE(shown(at("G", rowOf.value(6))), QStringLiteral("s:IN CODA"));
    QCOMPARE(shown(at("F", r1)), QStringLiteral("s:S"));   // the hidden type column is there
    for (int r = 3; r <= 5; ++r) {
        for (int c = 0; c < titles.size(); ++c)
            QCOMPARE(cell(QChar('A' + c) + QString::number(r)).value(QStringLiteral("fill")).toString(),
                     QStringLiteral("C0DCC0"));
    }
}

// What the user is asked and told, and which file is left, for each way the export can end.
void TestTfmListFaxExcel::outcomes_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("select");
    QTest::addColumn<QString>("folder");     // "" the test's folder, "file": a plain file
    QTest::addColumn<int>("opened");         // the desktop opens the file: 1, fails: 0, not asked: -1
    QTest::addColumn<QString>("message");    // "%1": the file's path
    QTest::addColumn<bool>("fileLeft");

    QTest::newRow("answered No") << false << true << "" << -1 << "" << false;
    QTest::newRow("no selection") << true << false << "" << -1 << TfmListFax::ExcelNothingMessage << false;
    QTest::newRow("folder cannot take files") << true << true << "file" << -1 << TfmListFax::ExcelErrorMessage << false;
    QTest::newRow("no program opens it") << true << true << "" << 0 << TfmListFax::ExcelNotOpenedMessage << true;
}

void TestTfmListFaxExcel::outcomes()
{
    QFETCH(bool, answer);
    QFETCH(bool, select);
    QFETCH(QString, folder);
    QFETCH(int, opened);
    QFETCH(QString, message);
    QFETCH(bool, fileLeft);

    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    auto w = openWindow(*dm);
    QString target = m_folder->path();
    if (folder == QLatin1String("file")) {
        target = m_folder->filePath(QStringLiteral("not a folder"));
        QFile plain(target);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        w->SetExcelFolder(target);
    }
    if (select)
        this->select(*w, {1, 2});
    else {
        w->Grid()->goToRow(0);
        w->Grid()->clearSelection();   // the current row alone
    }
    const QString file = expectedFile(m_folder->path());

    m_ui->expectQuestion(TfmListFax::ExcelQuestion, answer, TfmListFax::ConfirmCaption);
    if (opened >= 0)
        m_ui->expectOpenWithDesktop(file, opened == 1);
    if (!message.isEmpty())
        m_ui->expectMessage(message.contains(QLatin1String("%1")) ? message.arg(file) : message);
    listwin::action(*w, QStringLiteral("miEsportaExcel"))->trigger();

    QStringList expected;
    if (folder == QLatin1String("file"))
        expected << QStringLiteral("not a folder");
    if (fileLeft)
        expected << QFileInfo(file).fileName();
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), expected);
    // The waiting text is gone.
    QCOMPARE(listwin::labelText(*w, QStringLiteral("PanelMess")), QString());
}

QTEST_MAIN(TestTfmListFaxExcel)
#include "tst_tfmlistfax_excel.moc"
