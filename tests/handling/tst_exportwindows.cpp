// The fax list's exports and import through the reference server, on real widgets (offscreen):
// the chosen faxes go into the server's selection list (queued ones left out), the XML and HTML
// windows pick a destination and follow the job, a completed XML export offers the deletion, the
// import reads faxes back into the section shown; the destination lists and the windows' rules.
#include "tst_tfmlistfax_support.h"

#include "faxlistmodel.h"
#include "jobtargets.h"
#include "tfmerror.h"
#include "tfmexphtml.h"
#include "tfmexpxml.h"
#include "tfmimpxml.h"
#include "tfmlistfax.h"
#include "tfmlistfax_grid.h"
#include "testtiff.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTest>

// Each test gets a freshly started fixture, a new scripted UI and a new temporary image folder
// from init. The scripted UI answers the dialogs, messages and questions that the windows raise,
// in the order the test queues them.
class TestExportWindows : public QObject
{
    Q_OBJECT

private slots:
    // Starts the reference server and database before every test. If it fails, the fixture's error
    // text becomes the failure message.
    void init();
    // Checks the scripted expectations only when the test has not already failed, so leftover
    // expectations from an aborted test do not add a second failure. It destroys the scripted UI
    // before stopping the fixture.
    void cleanup();

    void targetLines_data();
    void targetLines();
    void xmlExportSkipsQueuedAndAsksBeforeDeleting();
    void xmlWindowRules();
    void htmlExportFromATemplate();
    void importIntoTheSectionShown_data();
    void importIntoTheSectionShown();
    void refusedJobKeepsTheWindowOpen();

private:
    // Gives the faxes of `ids` a one-page image in the test's folder.
    void giveImages(const QList<int> &ids);
    // Recursively lists the regular files under a folder of the spool, as paths relative to that
    // folder and sorted, so comparisons do not depend on directory order. For example,
    // "<spool>/export/xml/rossi marzo/images/7.tif" comes back as "images/7.tif".
    QStringList files(const QString &folder) const;
    // The row texts of a list widget, top to bottom.
    static QStringList items(const QListWidget *list);

    ListWinFixture m_fixture;
    std::unique_ptr<ScriptedUi> m_ui;
    // Holds the TIFF images written by giveImages. init replaces it for each test, so images never
    // carry over between tests.
    std::unique_ptr<QTemporaryDir> m_images;
};

void TestExportWindows::init()
{
    QString error;
    QVERIFY2(m_fixture.start(&error), qPrintable(error));
    m_ui = std::make_unique<ScriptedUi>();
    m_images = std::make_unique<QTemporaryDir>();
}

void TestExportWindows::cleanup()
{
    if (!QTest::currentTestFailed())
        QVERIFY(m_ui->verifyAllUsed());
    m_ui.reset();
    m_fixture.stop();
}

// Writes a one-page TIFF per id, then points each fax's qdspool at its image. All the updates are
// collected first and run in one database call. A failed write or update fails the test but
// returns only from this helper.
void TestExportWindows::giveImages(const QList<int> &ids)
{
    QStringList updates;
    for (int id : ids) {
        const QString path = m_images->filePath(QStringLiteral("fax%1.tif").arg(id));
        QVERIFY(testtiff::write(path, {testtiff::faxPage(testtiff::letterImage(1728, 300, 1, id), 204, 196)}));
        updates << QStringLiteral("update qdhistory set qdspool = '%1' where qdsto = %2").arg(path).arg(id);
    }
    QVERIFY(m_fixture.database().exec(updates));
}

QStringList TestExportWindows::files(const QString &folder) const
{
    QStringList out;
    // QDir::Files with Subdirectories yields files at any depth but never the folders themselves.
    QDirIterator it(m_fixture.spool() + QLatin1Char('/') + folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(m_fixture.spool() + QLatin1Char('/') + folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

QStringList TestExportWindows::items(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Every line is a one-letter kind followed by a name. For XML, all five lines become destinations.
// For HTML, "T" and "F" are destinations while "I", "M" and "X" become templates. Only "T" gets "
// [Selezionabile]", and the bare "X" gives an empty item.
void TestExportWindows::targetLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("html");
    QTest::addColumn<QStringList>("destinations");
    QTest::addColumn<QStringList>("templates");

    const QStringList lines{"T mensile", "I Cartelle", "F sola lettura", "M standard", "X"};
    QTest::newRow("xml") << lines << false
                         << QStringList{"mensile [Selezionabile]", "Cartelle", "sola lettura", "standard", ""}
                         << QStringList();
    QTest::newRow("html") << lines << true << QStringList{"mensile [Selezionabile]", "sola lettura"}
                          << QStringList{"Cartelle", "standard", ""};
}

// What each kind of line becomes; only "[" makes an item one to choose, its name before " [".
void TestExportWindows::targetLines()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, html);
    QFETCH(QStringList, destinations);
    QFETCH(QStringList, templates);
    QListWidget dest, temp;
    // The same parsed targets fill both lists. The flag picks destinations (false) or templates
    // (true).
    const QList<qdhandling::JobTarget> targets = qdhandling::ParseJobTargets(lines, html);
    qdhandling::FillTargetList(&dest, targets, false);
    qdhandling::FillTargetList(&temp, targets, true);
    QCOMPARE(items(&dest), destinations);
    QCOMPARE(items(&temp), templates);
    // In the "xml" row the last destination is the empty item; in "html" it is "sola lettura".
    // Neither holds "[", so neither is choosable.
    QVERIFY(qdhandling::IsChoosableTarget(destinations.first()));
    QVERIFY(!qdhandling::IsChoosableTarget(destinations.last()));
    QCOMPARE(qdhandling::TargetName(destinations.first()), QStringLiteral("mensile"));
}

// "Esporta XML" on a selection with a queued fax: only the others reach the server; at the end
// the deletion is offered for the whole selection, and "No" keeps every fax.
void TestExportWindows::xmlExportSkipsQueuedAndAsksBeforeDeleting()
{
    // Only faxes 6 and 7 get images. The export writes only fax 7, so fax 6 is the one left out.
    giveImages({6, 7});
    auto dm = m_fixture.login(*m_ui, QStringLiteral("rossi"));
    TfmListFax w(*dm);
    w.show();
    // Runs pending events so the shown window has its rows before they are selected.
    QCoreApplication::processEvents();
    listwin::selectIds(w, {6, 7});

    QString upper;
    QStringList problems;
    // Failed conditions are collected, not asserted. A QVERIFY inside the dialog script would
    // return only from the lambda, so the list is checked after the action returns.
    const auto check = [&](bool ok, const char *what) {
        if (!ok)
            problems << QString::fromUtf8(what);
    };
    // Runs when the window named "fmExpXML" is executed. The size field defaults to 1000000, and
    // "Avvia" stays off until a destination is typed. LblTo is read after the click, once the job
    // has run; the lambda's return value stands for exec's result.
    m_ui->expectExec(
        [&](QDialog &d) -> int {
            auto &x = static_cast<TfmExpXML &>(d);
            check(x.windowTitle() == QStringLiteral("Esporta fax XML"), "x.windowTitle()");
            check(x.findChild<QLineEdit *>(QStringLiteral("eDim"))->text() == QStringLiteral("1000000"), "x.findChild<QLineEdit *>(QStringLiteral('eDim'))->text()");
            check(!x.findChild<QPushButton *>(QStringLiteral("bbOK"))->isEnabled(), "!x.findChild<QPushButton *>(QStringLiteral('bbOK'))->isEnabled()");
            QTest::keyClicks(x.findChild<QLineEdit *>(QStringLiteral("edDest")), QStringLiteral("rossi marzo"));
            x.findChild<QPushButton *>(QStringLiteral("bbOK"))->click();
            upper = x.findChild<QLabel *>(QStringLiteral("LblTo"))->text();
            return x.result();
        },
        QStringLiteral("fmExpXML"));
    // The expectations are consumed in order: the end message first, then the deletion question
    // answered "No".
    m_ui->expectMessage(QStringLiteral("Fine elaborazione\n\nEsportazione XML terminata: 1 fax esportati in 1 file, 0 con problemi"));
    m_ui->expectQuestion(TfmListFax::DeleteQuestion, false, TfmListFax::DeleteCaption);
    listwin::action(w, QStringLiteral("miEsportaXML"))->trigger();
    QVERIFY(m_ui->verifyAllUsed());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('|')));
    QCOMPARE(upper, QStringLiteral("1"));
    // One XML file and one image, for fax 7 only.
    QCOMPARE(files(QStringLiteral("export/xml/rossi marzo")),
             (QStringList{"faxes-0001.xml", "images/7.tif"}));
    // Both rows are still there because the deletion was declined.
    QSqlQuery q(dm->ODBCqdmx.db);
    QVERIFY(q.exec(QStringLiteral("select count(*) from qdhistory where qdsto in (6, 7)")) && q.next());
    QCOMPARE(q.value(0).toInt(), 2);

    // The next export's window lists the new destination as one to choose.
    TfmExpXML again(*dm);
    auto *list = again.findChild<QListWidget *>(QStringLiteral("lbxFile"));
    QVERIFY2(items(list).contains(QStringLiteral("rossi marzo [Selezionabile]")), qPrintable(items(list).join('|')));
}

// Choosing, typing and clicking in the XML window: what "Avvia" allows and what is sent.
void TestExportWindows::xmlWindowRules()
{
    // The folder is created before the window opens, so the window lists it under the heading.
    QVERIFY(QDir().mkpath(m_fixture.spool() + QStringLiteral("/export/xml/archivio")));
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    TfmExpXML x(*dm);
    x.show();
    auto *list = x.findChild<QListWidget *>(QStringLiteral("lbxFile"));
    auto *dest = x.findChild<QLineEdit *>(QStringLiteral("edDest"));
    auto *start = x.findChild<QPushButton *>(QStringLiteral("bbOK"));
    QCOMPARE(items(list), (QStringList{"Cartelle di esportazione XML", "archivio [Selezionabile]"}));

    // Row 0 is the heading and cannot enable "Avvia".
    list->setCurrentRow(0);   // a heading
    QVERIFY(!start->isEnabled());
    // Typing a new name clears the list's choice and enables "Avvia".
    QTest::keyClicks(dest, QStringLiteral("nuova"));
    QVERIFY(start->isEnabled());
    QVERIFY(list->selectedItems().isEmpty());
    // Choosing a listed destination empties the typed name. "Avvia" stays enabled.
    list->setCurrentRow(1);
    QVERIFY(start->isEnabled());
    QVERIFY(dest->text().isEmpty());
    // Clicking the new destination leaves the list's choice; with nothing typed, nothing to start.
    QTest::mouseClick(dest, Qt::LeftButton);
    QVERIFY(list->selectedItems().isEmpty());
    QVERIFY(!start->isEnabled());
}

// A new HTML destination made from a template: three steps per fax, the label shows the faxes.
void TestExportWindows::htmlExportFromATemplate()
{
    giveImages({1, 2});
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    TfmListFax w(*dm);
    w.show();
    QCoreApplication::processEvents();
    listwin::selectIds(w, {1, 2});

    QString upper;
    QStringList problems;
    const auto check = [&](bool ok, const char *what) {
        if (!ok)
            problems << QString::fromUtf8(what);
    };
    m_ui->expectExec(
        [&](QDialog &d) -> int {
            auto &h = static_cast<TfmExpHTML &>(d);
            auto *temp = h.findChild<QListWidget *>(QStringLiteral("lbxTemp"));
            auto *dest = h.findChild<QLineEdit *>(QStringLiteral("edDest"));
            auto *start = h.findChild<QPushButton *>(QStringLiteral("bbOK"));
            // The defaults are "Y/M/D", "TIF" and 20 index rows, and the row count can go no lower
            // than 1.
            check(h.findChild<QComboBox *>(QStringLiteral("cbxFormato"))->currentText() == QStringLiteral("Y/M/D"), "h.findChild<QComboBox *>(QStringLiteral('cbxFormato'))->currentText()");
            check(h.findChild<QComboBox *>(QStringLiteral("cbxTipo"))->currentText() == QStringLiteral("TIF"), "h.findChild<QComboBox *>(QStringLiteral('cbxTipo'))->currentText()");
            check(h.findChild<QSpinBox *>(QStringLiteral("eRighe"))->value() == 20, "h.findChild<QSpinBox *>(QStringLiteral('eRighe'))->value()");
            check(h.findChild<QSpinBox *>(QStringLiteral("eRighe"))->minimum() == 1, "h.findChild<QSpinBox *>(QStringLiteral('eRighe'))->minimum()");
            // The destination name is disabled until a template is chosen. After that, "Avvia"
            // waits for a typed name.
            check(!dest->isEnabled(), "!dest->isEnabled()");
            temp->setCurrentRow(items(temp).indexOf(QStringLiteral("standard")));
            check(dest->isEnabled() && !start->isEnabled(), "dest->isEnabled() && !start->isEnabled()");
            QTest::keyClicks(dest, QStringLiteral("sito"));
            check(start->isEnabled(), "start->isEnabled()");
            // With "YM" the pages go into a folder per year and month, such as 202403 for fax 1.
            // With "PDF" the image is written as .pdf next to the page.
            h.findChild<QComboBox *>(QStringLiteral("cbxFormato"))->setCurrentText(QStringLiteral("YM"));
            h.findChild<QComboBox *>(QStringLiteral("cbxTipo"))->setCurrentText(QStringLiteral("PDF"));
            start->click();
            upper = h.findChild<QLabel *>(QStringLiteral("LblTo"))->text();
            return h.result();
        },
        QStringLiteral("fmExpHTML"));
    // Two faxes give one index page. No deletion question is queued for the HTML export.
    m_ui->expectMessage(
        QStringLiteral("Fine elaborazione\n\nEsportazione HTML terminata: 2 fax esportati, 1 pagine di indice, 0 con problemi"));
    listwin::action(w, QStringLiteral("miEsportaHTML"))->trigger();
    QVERIFY(m_ui->verifyAllUsed());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('|')));
    QCOMPARE(upper, QStringLiteral("2"));
    const QStringList written = files(QStringLiteral("export/html/sito"));
    QVERIFY2(written.contains(QStringLiteral("index.html")), qPrintable(written.join('|')));
    QVERIFY2(written.contains(QStringLiteral("202403/1.html")) && written.contains(QStringLiteral("202403/1.pdf")),
             qPrintable(written.join('|')));
}

// Each row pairs the section shown with the table that the list should read.
void TestExportWindows::importIntoTheSectionShown_data()
{
    QTest::addColumn<bool>("historic");
    QTest::addColumn<QString>("table");
    QTest::newRow("current section") << false << "qdhistory";
    QTest::newRow("historic section") << true << "qdhistorysto";
}

// An export read back by "Importa fax" from the section shown: "O" fills the current section,
// "A" the historic one; the list is refreshed.
void TestExportWindows::importIntoTheSectionShown()
{
    QFETCH(bool, historic);
    QFETCH(QString, table);
    // The table name maps to the direction letter that the import sends.
    QCOMPARE(TfmImpXML::Direction(QStringLiteral("qdhistory")), QStringLiteral("O"));
    QCOMPARE(TfmImpXML::Direction(QStringLiteral("qdhistorysto")), QStringLiteral("A"));
    giveImages({11});
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    {
        // Fax 11 exported, then gone from the server.
        auto conn = m_fixture.connect(QStringLiteral("admin"));
        QVERIFY(conn->ListStart() && conn->ListPush(11));
        QVERIFY(conn->SendCommand(QStringLiteral("qdexpxml \"copia\"1000000")));
        while (conn->ReplyContinues())
            conn->ReadReply();
        QVERIFY2(conn->ReplyOk(), qPrintable(conn->ReplyLines().join('|')));
        QVERIFY(conn->DeleteFax(11));
    }
    TfmListFax w(*dm);
    w.show();
    QCoreApplication::processEvents();
    // "sbStorico" switches the list to the historic section. ListTable confirms the table in use.
    if (historic)
        listwin::click(w, QStringLiteral("sbStorico"));
    QCOMPARE(w.ListTable(), table);

    QStringList problems;
    const auto check = [&](bool ok, const char *what) {
        if (!ok)
            problems << QString::fromUtf8(what);
    };
    m_ui->expectExec(
        [&](QDialog &d) -> int {
            auto &i = static_cast<TfmImpXML &>(d);
            check(i.windowTitle() == QStringLiteral("Importa fax XML"), "i.windowTitle()");
            auto *list = i.findChild<QListWidget *>(QStringLiteral("lbxFile"));
            auto *start = i.findChild<QPushButton *>(QStringLiteral("bbOK"));
            check(!start->isEnabled(), "!start->isEnabled()");
            // Exported folders are offered as "export/<name> [Selezionabile]". "Avvia" is enabled
            // only once one is chosen.
            list->setCurrentRow(items(list).indexOf(QStringLiteral("export/copia [Selezionabile]")));
            check(start->isEnabled(), "start->isEnabled()");
            start->click();
            return i.result();
        },
        QStringLiteral("fmImpXML"));
    m_ui->expectMessage(QStringLiteral("Fine elaborazione\n\nImportazione terminata: 1 fax importati, 0 con problemi"));
    listwin::action(w, QStringLiteral("miImportaFax"))->trigger();
    QVERIFY(m_ui->verifyAllUsed());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('|')));
    QSqlQuery q(dm->ODBCqdmx.db);
    // Fax 11 is back in the table of the section that was shown.
    QVERIFY(q.exec(QStringLiteral("select count(*) from %1 where qdsto = 11").arg(table)) && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    bool listed = false;
    // The refreshed model must list fax 11 again.
    for (int row = 0; row < w.Model()->rowCount(); ++row)
        listed = listed || w.Model()->idAt(row) == 11;
    QVERIFY(listed);
}

// A refused job (a destination that is no plain name): the reason shown, the window still open
// with "Avvia" on, so the user may correct it.
void TestExportWindows::refusedJobKeepsTheWindowOpen()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    // The window is never shown. Fax 1 is pushed into the selection list on the session's own
    // connection, not through the grid.
    QVERIFY(dm->Conn.ListStart() && dm->Conn.ListPush(1));
    TfmExpXML x(*dm);
    // "../fuori" is not a plain name. The job is refused with "nome non valido".
    QTest::keyClicks(x.findChild<QLineEdit *>(QStringLiteral("edDest")), QStringLiteral("../fuori"));
    QString shown;
    // The refusal comes up in a TfmError dialog, whose text is captured before it is accepted.
    m_ui->expectExec(
        [&](QDialog &d) -> int {
            shown = static_cast<TfmError &>(d).Memo1->toPlainText();
            return int(QDialog::Accepted);
        },
        QStringLiteral("TfmError"));
    x.findChild<QPushButton *>(QStringLiteral("bbOK"))->click();
    QVERIFY2(shown.contains(QLatin1String("nome non valido")), qPrintable(shown));
    // After the refusal, "Avvia" is still enabled, the job is not completed, result() stays 0 and
    // no folder appears outside the export tree.
    QVERIFY(x.findChild<QPushButton *>(QStringLiteral("bbOK"))->isEnabled());
    QVERIFY(!x.Completed());
    QCOMPARE(x.result(), 0);
    QVERIFY(!QDir(m_fixture.spool() + QStringLiteral("/export/fuori")).exists());
}

// QTEST_MAIN creates the application and runs the slots. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestExportWindows)
#include "tst_exportwindows.moc"
