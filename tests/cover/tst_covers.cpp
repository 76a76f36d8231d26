// The cover pages and backgrounds windows on real widgets (offscreen), logged in through the
// reference server, on SQLite and on PostgreSQL: the list with its marks, a new entry stored from
// a TIFF, names that may not be reused, an entry replaced under its own name and kept when the
// store fails, the local copy, the deletion with its question, the editor button's rule and the
// description the editor makes from a page.
//
// Seed covers (name | cover | variables | type), with no file on the server:
//   carta|F|F|EPS   logo|F|F|TIF   moderna|T|T|XML   standard|T|F|TIF
#include "tst_tfmlistfax_support.h"

#include "testtiff.h"
#include "coverdesign.h"
#include "fontfile.h"
#include "tfmcover.h"
#include "covermarker.h"
#include "tfmcoveredit.h"
#include "tfmerror.h"
#include "tfmlistcover.h"
#include "qdpreview.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QPlainTextEdit>
#include <QToolButton>

using namespace qdcover;

class TestCovers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void listShowsEntriesWithMarks();
    void newCoverFromTiff();
    void namesOfNewEntries();
    void replaceUnderItsNameAndKeepOnFailure();
    void localCopyAndDelete();
    void typeChoice();
    void editorButtonRule_data();
    void editorButtonRule();
    void editorMakesDescription();

private:
    QString tiff(int pages);
    QStringList listed(TfmListCover &list);
    QString row(TDmDB &dm, const QString &name);
    QByteArray stored(TDmDB &dm, const QString &name);
    // Stores a new entry as the form does; true when the form accepted.
    // `onSave` scripts the prompts of "SALVA SU SERVER".
    bool storeNew(TDmDB &dm, const QString &name, const QString &file, bool cover, bool variables,
                  const std::function<void(ScriptedUi &)> &onSave = {});

    ListWinFixture m_fixture;
    QTemporaryDir m_dir;
    std::unique_ptr<ScriptedUi> m_ui;
    int m_files = 0;
};

namespace {

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

QString TestCovers::tiff(int pages)
{
    const QString path = m_dir.filePath(QStringLiteral("cover%1.tif").arg(++m_files));
    QList<testtiff::Page> list;
    for (int i = 0; i < pages; ++i)
        list << testtiff::faxPage(testtiff::letterImage(800, 400, i + m_files, pages), 204, 196);
    return testtiff::write(path, list) ? path : QString();
}

QStringList TestCovers::listed(TfmListCover &list)
{
    QStringList rows;
    QTableWidget *g = list.Grid();
    for (int r = 0; r < g->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < g->columnCount(); ++c)
            cells << g->item(r, c)->text();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QString TestCovers::row(TDmDB &dm, const QString &name)
{
    QSqlQuery q(dm.ODBCqdmx.db);
    q.prepare(QStringLiteral("select qdfirst, qdproc, qdtype from qdcover where qdname = ?"));
    q.addBindValue(name);
    if (!q.exec() || !q.next())
        return {};
    return q.value(0).toString() + q.value(1).toString() + q.value(2).toString();
}

QByteArray TestCovers::stored(TDmDB &dm, const QString &name)
{
    const QString path = dm.Conn.RetrieveCover(name, QStringLiteral("TIF"));
    return path.isEmpty() ? QByteArray() : contents(path);
}

bool TestCovers::storeNew(TDmDB &dm, const QString &name, const QString &file, bool cover, bool variables,
                          const std::function<void(ScriptedUi &)> &onSave)
{
    TfmCover form(dm);
    form.SetNew();
    m_ui->expectOpenFile(file);
    form.bbOpen->click();
    form.edNome->setText(name);
    (cover ? form.rbCopertina : form.rbSfondo)->setChecked(true);
    form.cbxProc->setChecked(variables);
    if (onSave)
        onSave(*m_ui);
    form.bbOK->click();
    return form.result() == QDialog::Accepted;
}

void TestCovers::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.start(&error), qPrintable(error));
    QVERIFY(m_dir.isValid());
}

void TestCovers::cleanupTestCase()
{
    m_fixture.stop();
}

void TestCovers::init()
{
    m_ui = std::make_unique<ScriptedUi>();
}

void TestCovers::cleanup()
{
    if (!QTest::currentTestFailed())
        QVERIFY(m_ui->verifyAllUsed());
    m_ui.reset();
}

void TestCovers::listShowsEntriesWithMarks()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    TfmListCover list(*dm);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QCOMPARE(list.objectName(), QStringLiteral("TfmListCover"));
    QCOMPARE(list.windowTitle(), QStringLiteral("Elenco Copertine/Sfondi"));
    QCOMPARE(list.minimumSize(), QSize(480, 300));
    QStringList titles;
    for (int c = 0; c < list.Grid()->columnCount(); ++c)
        titles << list.Grid()->horizontalHeaderItem(c)->text();
    QCOMPARE(titles, (QStringList{"Nome", "Copertina", "Variabili", "Tipo file"}));
    QCOMPARE(listed(list), (QStringList{"carta|   |   |EPS", "logo|   |   |TIF", "moderna|  X|  X|XML",
                                        "standard|  X|   |TIF"}));
    for (const char *name : {"sbGestione", "sbReset", "sbCancella", "sbNuovo"})
        QVERIFY2(list.findChild<QWidget *>(QLatin1String(name)), name);

    // The database gone: the message, an empty list, the window still there.
    dm->CloseDatabases();
    m_ui->expectMessage(QStringLiteral("Errore in query copertine"));
    list.LoadList();
    QCOMPARE(list.Grid()->rowCount(), 0);
}

// From the list: "Crea un nuovo record", a TIFF chosen, a background without variables; the list
// shows it in its place, the table holds the marks in order, the server gives the file back.
void TestCovers::newCoverFromTiff()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    const QString file = tiff(2);
    QVERIFY(!file.isEmpty());
    TfmListCover list(*dm);
    m_ui->expectExec(
            [&](QDialog &dialog) {
                auto &form = static_cast<TfmCover &>(dialog);
                [&] {
                    QCOMPARE(form.windowTitle(), QStringLiteral("Tabella copertina/sfondo"));
                    QVERIFY(form.IsNew());
                    QCOMPARE(form.edNome->text(), QStringLiteral("NUOVA_COPERTINA"));
                    QCOMPARE(form.cbTipo->currentText(), QStringLiteral("TIF"));
                    QVERIFY(form.rbCopertina->isChecked() && form.cbxProc->isChecked());
                    QVERIFY(!form.bbOK->isEnabled() && !form.bbSave->isEnabled() && form.bbOpen->isEnabled());
                    QCOMPARE(form.bbOpen->text(), QStringLiteral("Apri copertina/sfondo TIF"));
                    form.bbOpen->click();
                    QCOMPARE(form.edFile->text(), file);
                    QVERIFY(form.bbOK->isEnabled() && form.bbSave->isEnabled() && form.bbCoverEdit->isEnabled());
                    QVERIFY(form.Preview->isLoaded());
                    QCOMPARE(form.Preview->pageCount(), 2);
                    form.edNome->setText(QStringLiteral("fondo nuovo"));
                    form.rbSfondo->click();
                    form.cbxProc->click();
                    form.bbOK->click();
                }();
                return form.result();
            },
            QStringLiteral("TfmCover"))
        .expectOpenFile(file);
    list.NewCover();
    QCOMPARE(listed(list), (QStringList{"carta|   |   |EPS", "fondo nuovo|   |   |TIF", "logo|   |   |TIF",
                                        "moderna|  X|  X|XML", "standard|  X|   |TIF"}));
    QCOMPARE(row(*dm, QStringLiteral("fondo nuovo")), QStringLiteral("FFTIF"));
    QCOMPARE(stored(*dm, QStringLiteral("fondo nuovo")), contents(file));
    // A cover page with variables: the marks in the same order.
    QVERIFY(storeNew(*dm, QStringLiteral("pagina con campi"), tiff(1), true, true));
    QCOMPARE(row(*dm, QStringLiteral("pagina con campi")), QStringLiteral("TTTIF"));
}

void TestCovers::namesOfNewEntries()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    const QString file = tiff(1);
    QVERIFY(!storeNew(*dm, QStringLiteral("standard"), file, true, false, [](ScriptedUi &ui) {
        ui.expectMessage(QStringLiteral("Nome copertina gia' utilizzato"));
    }));
    QVERIFY(!storeNew(*dm, QStringLiteral("  "), file, true, false, [](ScriptedUi &ui) {
        ui.expectMessage(QStringLiteral("Nome copertina obbligatorio"));
    }));
    QCOMPARE(row(*dm, QStringLiteral("standard")), QStringLiteral("TFTIF"));
    // A name the server refuses: its reason in the transmission error window.
    QStringList shown;
    QVERIFY(!storeNew(*dm, QStringLiteral("../fuori"), file, true, false, [&shown](ScriptedUi &ui) {
        ui.expectExec(
            [&shown](QDialog &dialog) {
                shown = static_cast<TfmError &>(dialog).Memo1->toPlainText().split(QLatin1Char('\n'));
                return int(QDialog::Accepted);
            },
            QStringLiteral("TfmError"));
    }));
    QCOMPARE(shown, QStringList{QStringLiteral("nome copertina non valido")});
    QVERIFY(row(*dm, QStringLiteral("../fuori")).isEmpty());
}

// An existing entry is stored again under its name: the marks and the file are the new ones. When
// the server refuses the store, the old entry stays as it was.
void TestCovers::replaceUnderItsNameAndKeepOnFailure()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    const QString first = tiff(1);
    const QString second = tiff(3);
    QVERIFY(storeNew(*dm, QStringLiteral("sostituibile"), first, true, false));

    {
        TfmCover form(*dm);
        QVERIFY(form.SetCover(QStringLiteral("sostituibile")));
        QVERIFY(!form.IsNew());
        QCOMPARE(contents(form.edFile->text()), contents(first));
        QVERIFY(form.edNome->isReadOnly() && !form.cbTipo->isEnabled() && !form.bbOpen->isEnabled());
        QVERIFY(form.bbOK->isEnabled() && form.bbSave->isEnabled() && form.bbCoverEdit->isEnabled());
        QVERIFY(form.rbCopertina->isChecked() && !form.cbxProc->isChecked());
        // What the cover editor hands back: another file.
        form.edFile->setText(second);
        form.rbSfondo->click();
        form.bbOK->click();
        QCOMPARE(form.result(), int(QDialog::Accepted));
    }
    QCOMPARE(row(*dm, QStringLiteral("sostituibile")), QStringLiteral("FFTIF"));
    QCOMPARE(stored(*dm, QStringLiteral("sostituibile")), contents(second));

    // The server no longer knows the type: the replacement fails and the old entry is whole.
    QVERIFY(m_fixture.database().exec({QStringLiteral("delete from qdtycover where qdtype = 'TIF'")}));
    QStringList shown;
    m_ui->expectExec(
        [&](QDialog &dialog) {
            shown = static_cast<TfmError &>(dialog).Memo1->toPlainText().split(QLatin1Char('\n'));
            return int(QDialog::Accepted);
        },
        QStringLiteral("TfmError"));
    {
        TfmCover form(*dm);
        QVERIFY(form.SetCover(QStringLiteral("sostituibile")));
        // Now a background: no editor, whatever its type.
        QVERIFY(form.rbSfondo->isChecked() && !form.bbCoverEdit->isEnabled());
        form.edFile->setText(first);
        form.rbCopertina->click();
        form.cbxProc->click();
        form.bbOK->click();
        QVERIFY(form.result() != QDialog::Accepted);
    }
    QVERIFY(m_fixture.database().exec({QStringLiteral("insert into qdtycover (qdtype) values ('TIF')")}));
    QCOMPARE(shown, QStringList{QStringLiteral("tipo file non valido: TIF")});
    QCOMPARE(row(*dm, QStringLiteral("sostituibile")), QStringLiteral("FFTIF"));
    QCOMPARE(stored(*dm, QStringLiteral("sostituibile")), contents(second));
}

// "Copia copertina in locale" of a downloaded entry; then the entry deleted from the list after
// the question (No keeps it, Yes or the Delete key removes it).
void TestCovers::localCopyAndDelete()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    const QString file = tiff(1);
    QVERIFY(storeNew(*dm, QStringLiteral("da copiare"), file, true, false));
    const QString copy = m_dir.filePath(QStringLiteral("copia.tif"));
    {
        TfmCover form(*dm);
        QVERIFY(form.SetCover(QStringLiteral("da copiare")));
        m_ui->expectSaveFile(copy)
            .expectMessage(QStringLiteral("File salvato"))
            .expectSaveFile(m_dir.filePath(QStringLiteral("manca/copia.tif")))
            .expectMessage(QStringLiteral("Copia non riuscita"));
        form.bbSave->click();
        form.bbSave->click();
    }
    QCOMPARE(contents(copy), contents(file));

    TfmListCover list(*dm);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const int at = int(listed(list).indexOf(QStringLiteral("da copiare|  X|   |TIF")));
    QVERIFY(at >= 0);
    list.Grid()->setCurrentCell(at, 0);
    m_ui->expectQuestion(QStringLiteral("Eliminare il record ?"), false, QStringLiteral("CANCELLAZIONE"))
        .expectQuestion(QStringLiteral("Eliminare il record ?"), true, QStringLiteral("CANCELLAZIONE"));
    list.findChild<QToolButton *>(QStringLiteral("sbCancella"))->click();
    QCOMPARE(row(*dm, QStringLiteral("da copiare")), QStringLiteral("TFTIF"));
    QCOMPARE(list.CurrentName(), QStringLiteral("da copiare"));
    list.Grid()->setFocus();
    QTest::keyClick(list.Grid(), Qt::Key_Delete);
    QVERIFY(row(*dm, QStringLiteral("da copiare")).isEmpty());
    QVERIFY(!listed(list).contains(QStringLiteral("da copiare|  X|   |TIF")));
    QVERIFY(stored(*dm, QStringLiteral("da copiare")).isEmpty());
    dm->Conn.ClearReply();
}

// The type decides the open button's caption; a new entry's copy waits for a file of that type;
// only a type of the list is accepted.
void TestCovers::typeChoice()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    TfmCover form(*dm);
    form.SetNew(tiff(1));
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QVERIFY(form.bbSave->isEnabled());
    const std::pair<const char *, const char *> looks[] = {
        {"XML", "Apri copertina/sfondo XML"}, {"EPS", "Apri copertina/sfondo EPS"}, {"TIF", "Apri copertina/sfondo TIF"}};
    for (const auto &[type, caption] : looks) {
        form.cbTipo->setCurrentText(QLatin1String(type));
        QCOMPARE(form.bbOpen->text(), QLatin1String(caption));
        QVERIFY(form.bbOpen->isEnabled() && !form.bbSave->isEnabled());
    }
    m_ui->expectOpenFile(QString(), QStringLiteral("Apri copertina/sfondo TIF"));
    form.bbOpen->click();

    form.cbTipo->setFocus();
    form.cbTipo->setEditText(QStringLiteral("PDF"));
    m_ui->expectMessage(QStringLiteral("Valore non corretto. Scegli dall'elenco"));
    form.edNome->setFocus();
    QCoreApplication::processEvents();
    QVERIFY(m_ui->verifyAllUsed());
    QVERIFY(form.cbTipo->hasFocus());
    dm->Conn.ClearReply();
}

// "EDITOR" after each change: a cover page with variables and a file only; a background never.
// A seed entry without a file on the server leaves the file empty and nothing to store.
void TestCovers::editorButtonRule_data()
{
    QTest::addColumn<bool>("cover");
    QTest::addColumn<bool>("variables");
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("cover, variables, file") << true << true << true << true;
    QTest::newRow("without variables") << true << false << true << false;
    QTest::newRow("without file") << true << true << false << false;
    QTest::newRow("background with variables") << false << true << true << false;
    QTest::newRow("background without variables") << false << false << true << false;
}

void TestCovers::editorButtonRule()
{
    QFETCH(bool, cover);
    QFETCH(bool, variables);
    QFETCH(bool, withFile);
    QFETCH(bool, enabled);
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    TfmCover form(*dm);
    // As the send dialog opens it: the document in the field, the editor available.
    form.SetNew(withFile ? tiff(1) : QString());
    QCOMPARE(form.bbCoverEdit->isEnabled(), withFile);
    QCOMPARE(form.bbSave->isEnabled(), withFile);
    form.rbSfondo->click();
    form.cbxProc->setChecked(!variables);
    form.cbxProc->setChecked(variables);
    (cover ? form.rbCopertina : form.rbSfondo)->click();
    QCOMPARE(form.bbCoverEdit->isEnabled(), enabled);

    TfmCover seed(*dm);
    QVERIFY(seed.SetCover(QStringLiteral("moderna")));
    QVERIFY(seed.edFile->text().isEmpty());
    QVERIFY(!seed.bbOK->isEnabled() && !seed.bbCoverEdit->isEnabled());
    QVERIFY(seed.rbCopertina->isChecked() && seed.cbxProc->isChecked());
    QCOMPARE(seed.cbTipo->currentText(), QStringLiteral("XML"));
    dm->Conn.ClearReply();
}

// "EDITOR" on a TIF entry starts the editor from the page; its description becomes the file and
// the type XML. On the description the editor opens it again; cancelled, nothing changes. The
// entry is stored as XML.
void TestCovers::editorMakesDescription()
{
    if (qdcore::GetFontFile(qdcore::InstalledCoverFace()).isEmpty())
        QSKIP("no TrueType face for the fields");
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    TfmCover form(*dm);
    form.SetNew(tiff(1));
    QString written;
    m_ui->expectExec(
        [&](QDialog &dialog) {
            auto &editor = static_cast<TfmCoverEdit &>(dialog);
            [&] {
                QCOMPARE(editor.windowTitle(), QStringLiteral("Editor copertina"));
                QVERIFY(!editor.Image1->pixmap().isNull());
                QVERIFY(!editor.Design().anyPlaced());
                editor.Buttons[0]->click();
                editor.eX->setValue(50);
                editor.bbOK->click();
                written = editor.FileName();
            }();
            return editor.result();
        },
        QStringLiteral("TfmCoverEdit"));
    form.bbCoverEdit->click();
    QVERIFY(!written.isEmpty());
    QCOMPARE(form.cbTipo->currentText(), QStringLiteral("XML"));
    QCOMPARE(form.bbOpen->text(), QStringLiteral("Apri copertina/sfondo XML"));
    QCOMPARE(form.edFile->text(), written);
    QVERIFY(form.bbOK->isEnabled() && form.bbCoverEdit->isEnabled());

    m_ui->expectExec(
        [&](QDialog &dialog) {
            auto &editor = static_cast<TfmCoverEdit &>(dialog);
            [&] {
                QCOMPARE(editor.Design().variable(1).left, 50);
                QVERIFY(editor.Markers[0]->isVisibleTo(&editor));
                QCOMPARE(editor.Design().selected, 1);
            }();
            return int(QDialog::Rejected);
        },
        QStringLiteral("TfmCoverEdit"));
    form.bbCoverEdit->click();
    QCOMPARE(form.edFile->text(), written);
    QCOMPARE(form.cbTipo->currentText(), QStringLiteral("XML"));

    form.edNome->setText(QStringLiteral("dall'editor"));
    form.bbOK->click();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(row(*dm, QStringLiteral("dall'editor")), QStringLiteral("TTXML"));
    QCOMPARE(contents(dm->Conn.RetrieveCover(QStringLiteral("dall'editor"), QStringLiteral("XML"))), contents(written));
}

QTEST_MAIN(TestCovers)
#include "tst_covers.moc"
