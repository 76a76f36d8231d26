// An office's month end on real widgets (offscreen) against the reference server, on SQLite and on
// PostgreSQL: the head of a department prints the month's totals and sees his department only; an
// administrator exports ten faxes to XML and to a spreadsheet, deletes them, imports them back —
// the same rows and the same images — and edits the server's configuration.
#include "tst_tfmlistfax_support.h"

#include "tfmcfgserver.h"
#include "tfmexpxml.h"
#include "tfmimpxml.h"
#include "tfmlistfax.h"
#include "tfmreportpreview.h"
#include "tfmstathistory.h"
#include "testtiff.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTreeWidget>

class TestOfficeFlow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void departmentHeadPrintsTheMonthsTotals();
    void administratorExportsDeletesAndImportsBack();
    void administratorEditsTheServerConfiguration();

private:
    // Every column but the image's place (it moves into the spool's own layout on import), and
    // the image's bytes, of the faxes 201 to 210.
    QStringList snapshot(TDmDB &dm);

    ListWinFixture m_fixture;
    QTemporaryDir m_files;
};

void TestOfficeFlow::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.start(&error), qPrintable(error));
    // Ten faxes of March with their images: the month the administrator exports.
    QStringList inserts;
    for (int id = 201; id <= 210; ++id) {
        const QString path = m_files.filePath(QStringLiteral("fax%1.tif").arg(id));
        QVERIFY(testtiff::write(path, {testtiff::faxPage(testtiff::letterImage(1728, 300, 1, id), 204, 196)}));
        inserts << QStringLiteral("insert into qdhistory (qdsto, qddate, qdtime, qduser, qdfuser, qdext, qdtype, "
                                  "qdhandled, qdstat, qdtysend, qdfaxnum, qdqpag, qdspool, qdcovcmm) values "
                                  "(%1, '2024-03-%2', '09:15:00', 'admin', 'admin', '+39 051 %1', '%3', 'T', 'R', "
                                  "'F', '0555 %1', 1, '%4', 'Ordine n. %1 <urgente>')")
                       .arg(id)
                       .arg(id - 195, 2, 10, QLatin1Char('0'))
                       .arg(id % 2 ? QStringLiteral("R") : QStringLiteral("S"), path);
    }
    QVERIFY(m_fixture.database().exec(inserts));
}

void TestOfficeFlow::cleanupTestCase()
{
    m_fixture.stop();
}

QStringList TestOfficeFlow::snapshot(TDmDB &dm)
{
    QStringList out;
    QSqlQuery q(dm.ODBCqdmx.db);
    if (!q.exec(QStringLiteral("select * from qdhistory where qdsto between 201 and 210 order by qdsto")))
        return {QStringLiteral("(query failed)")};
    while (q.next()) {
        QStringList row;
        const QSqlRecord r = q.record();
        for (int c = 0; c < r.count(); ++c) {
            if (r.fieldName(c).compare(QLatin1String("qdspool"), Qt::CaseInsensitive) == 0) {
                QFile image(q.value(c).toString());
                row << (image.open(QIODevice::ReadOnly) ? QString::fromLatin1(image.readAll().toBase64()) : QStringLiteral("(no image)"));
            } else {
                row << r.fieldName(c) + QLatin1Char('=') + q.value(c).toString();
            }
        }
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

// "Report" → "Riepilogo" for March: the head of COMMERCIALE gets the totals of his department and
// its users, nobody else's.
void TestOfficeFlow::departmentHeadPrintsTheMonthsTotals()
{
    ScriptedUi ui;
    ui.setNow(QDateTime(QDate(2024, 3, 31), QTime(18, 0)));
    auto dm = m_fixture.login(ui, QStringLiteral("rossi"));
    TfmListFax list(*dm);
    list.show();
    QStringList texts;
    ui.expectExec(
        [&](QDialog &d) {
            auto &w = static_cast<TfmStatHistory &>(d);
            w.findChild<QRadioButton *>(QStringLiteral("rgTipo_1"))->click();
            w.bbOK->click();
            // The totals are read in the background; the window waits for them, then shows them.
            QTest::qWaitFor([&] { return !texts.isEmpty(); }, 20000);
            return w.result();
        },
        QStringLiteral("TfmStatHistory"));
    ui.expectExec(
        [&](QDialog &d) {
            texts = static_cast<TfmReportPreview &>(d).Document().texts();
            return int(QDialog::Accepted);
        },
        QStringLiteral("TfmReportPreview"));
    listwin::action(list, QStringLiteral("tbReport"))->trigger();
    QVERIFY(ui.verifyAllUsed());
    const QString all = texts.join(QLatin1Char('|'));
    QVERIFY2(all.contains(QLatin1String("COMMERCIALE")), qPrintable(all));
    for (const char *user : {"bianchi", "rossi", "verdi"})
        QVERIFY2(texts.contains(QString::fromLatin1(user)), user);
    for (const char *other : {"AMMINISTRAZIONE", "admin", "neri"})
        QVERIFY2(!texts.contains(QString::fromLatin1(other)), other);
}

// Ten faxes to a spreadsheet and to XML, deleted when the export offers it, read back by "Importa
// fax": every column and every image as before.
void TestOfficeFlow::administratorExportsDeletesAndImportsBack()
{
    ScriptedUi ui;
    ui.setNow(QDateTime(QDate(2024, 4, 2), QTime(8, 30)));
    auto dm = m_fixture.login(ui, QStringLiteral("admin"));
    const QStringList before = snapshot(*dm);
    QCOMPARE(before.size(), 10);
    TfmListFax list(*dm);
    QTemporaryDir sheets;
    list.SetExcelFolder(sheets.path());
    list.show();
    QCoreApplication::processEvents();
    QList<qlonglong> ids;
    for (qlonglong id = 201; id <= 210; ++id)
        ids << id;
    listwin::selectIds(list, ids);

    const QString sheet = sheets.filePath(QStringLiteral("Fax 2024-04-02 08.30.00.xlsx"));
    ui.expectQuestion(TfmListFax::ExcelQuestion, true, TfmListFax::ConfirmCaption).expectOpenWithDesktop(sheet);
    listwin::action(list, QStringLiteral("miEsportaExcel"))->trigger();
    QVERIFY(ui.verifyAllUsed());
    QVERIFY(QFileInfo(sheet).size() > 0);

    ui.expectExec(
        [](QDialog &d) {
            QTest::keyClicks(d.findChild<QLineEdit *>(QStringLiteral("edDest")), QStringLiteral("marzo 2024"));
            d.findChild<QPushButton *>(QStringLiteral("bbOK"))->click();
            return d.result();
        },
        QStringLiteral("fmExpXML"));
    ui.expectMessage(QStringLiteral("Fine elaborazione\n\nEsportazione XML terminata: 10 fax esportati in 1 file, 0 con problemi"));
    ui.expectQuestion(TfmListFax::DeleteQuestion, true, TfmListFax::DeleteCaption);
    listwin::action(list, QStringLiteral("miEsportaXML"))->trigger();
    QVERIFY(ui.verifyAllUsed());
    QCOMPARE(snapshot(*dm), QStringList());

    ui.expectExec(
        [](QDialog &d) {
            auto *sources = d.findChild<QListWidget *>(QStringLiteral("lbxFile"));
            const auto found = sources->findItems(QStringLiteral("export/marzo 2024 [Selezionabile]"), Qt::MatchExactly);
            if (found.isEmpty())
                return int(QDialog::Rejected);
            sources->setCurrentItem(found.constFirst());
            d.findChild<QPushButton *>(QStringLiteral("bbOK"))->click();
            return d.result();
        },
        QStringLiteral("fmImpXML"));
    ui.expectMessage(QStringLiteral("Fine elaborazione\n\nImportazione terminata: 10 fax importati, 0 con problemi"));
    listwin::action(list, QStringLiteral("miImportaFax"))->trigger();
    QVERIFY(ui.verifyAllUsed());
    QCOMPARE(snapshot(*dm), before);
}

// "Config server": one value changed and saved; the server's file has it.
void TestOfficeFlow::administratorEditsTheServerConfiguration()
{
    ScriptedUi ui;
    auto dm = m_fixture.login(ui, QStringLiteral("admin"));
    TfmCFGserver w(*dm);
    w.show();
    QTreeWidgetItem *section = w.TreeView1->topLevelItemCount() ? w.TreeView1->topLevelItem(0) : nullptr;
    QVERIFY(section);
    w.TreeView1->setCurrentItem(section);
    w.btVariabile->click();
    QTest::keyClicks(w.edVariabile, QStringLiteral("giorni_archivio"));
    QTest::keyClicks(w.edValore, QStringLiteral("730"));
    w.btAggiorna->click();
    ui.expectMessage(TfmCFGserver::SavedMessage);
    w.bbSalva->click();
    QVERIFY(ui.verifyAllUsed());
    QFile file(m_fixture.spool() + QStringLiteral("/qdmx.cfg"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY2(file.readAll().contains("giorni_archivio=730\r\n"), "the saved line");
}

QTEST_MAIN(TestOfficeFlow)
#include "tst_officeflow.moc"
