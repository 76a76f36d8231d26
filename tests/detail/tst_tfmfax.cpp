// The fax detail window (TfmFax) and the advanced data (TfmAdvanced) on the fax list's history,
// a real database through ODBC and the reference server over TCP: the fields of a fax and of an
// SMS, the seen mark, the preview switch and the settings kept between openings, stepping through
// the list, what the historic section and a user who may not modify cannot use, the phonebook
// insertion, the copy and transfer rules and the windows the buttons open.
#include "tst_tfmlistfax_support.h"

#include "booknode.h"
#include "faxlistmodel.h"
#include "guitest.h"
#include "qdpreview.h"
#include "tempfiles.h"
#include "testtiff.h"
#include "tfmadvanced.h"
#include "tfmbookdett.h"
#include "tfmerror.h"
#include "tfmfax.h"
#include "tfmlistfax.h"
#include "tfmlistfax_grid.h"
#include "tfmmodpri.h"
#include "tfmsendfax.h"
#include "priorityandtime.h"
#include "tfmsendsms.h"
#include "userdroplist.h"

#include <QComboBox>
#include <QDateEdit>
#include <QSlider>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>


using qddetail::UserDropList;

class TestTfmFax : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void fieldsOfFaxAndSms_data();
    void fieldsOfFaxAndSms();
    void seenOnlyOwnUnseen_data();
    void seenOnlyOwnUnseen();
    void previewSwitchAndSettings();
    void steppingMovesTheList();
    void listOpensOnlyFinishedFaxes();
    void whatCannotBeUsed_data();
    void whatCannotBeUsed();
    void contactOfNode_data();
    void contactOfNode();
    void phonebookInsertion();
    void usersFromTheTree();
    void copyAndTransferRules();
    void windowsTheButtonsOpen();
    // Last: it changes the history on the server.
    void serverCarriesOutTheActions();

private:
    std::unique_ptr<TfmFax> open(TDmDB &dm, qint64 id, const QString &table = QStringLiteral("qdhistory"),
                                 qddetail::FaxStepper stepper = {});
    QString handledOf(TDmDB &dm, qint64 id);
    // The fax list window shown with its rows; none when it did not get them.
    std::unique_ptr<TfmListFax> showList(TDmDB &dm);
    bool exec(const QStringList &statements);

    ListWinFixture m_fixture;
    std::unique_ptr<ScriptedUi> m_ui;
    QTemporaryDir m_files;
    QString m_tiff;
};

namespace {

constexpr int TiffPages = 3;

QTreeWidgetItem *node(QTreeWidget *tree, const QString &root, const QString &text = QString())
{
    for (int r = 0; r < tree->topLevelItemCount(); ++r) {
        QTreeWidgetItem *top = tree->topLevelItem(r);
        if (top->text(0) != root)
            continue;
        if (text.isEmpty())
            return top;
        top->setExpanded(true);   // the contacts are read when a root is opened
        for (int c = 0; c < top->childCount(); ++c) {
            if (top->child(c)->text(0) == text)
                return top->child(c);
        }
    }
    return nullptr;
}

} // namespace

void TestTfmFax::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.start(&error), qPrintable(error));
    // A three-page fax image for fax 1, an SMS text for 9, a fax of its cover page alone (2).
    QList<testtiff::Page> pages;
    for (int i = 0; i < TiffPages; ++i)
        pages << testtiff::faxPage(testtiff::letterImage(1728, 600, i + 1, TiffPages), 204, 196);
    m_tiff = m_files.filePath(QStringLiteral("fax1.tif"));
    QVERIFY(testtiff::write(m_tiff, pages));
    QVERIFY(exec({QStringLiteral("update qdhistory set qdspool = '%1', qdqpag = %2 where qdsto = 1")
                      .arg(m_tiff)
                      .arg(TiffPages),
                  QStringLiteral("update qdhistory set qdcovcmm = 'Ci vediamo alle 10' where qdsto = 9"),
                  QStringLiteral("update qdhistory set qdcovnp = 1 where qdsto = 2")}));
}

void TestTfmFax::cleanupTestCase()
{
    m_fixture.stop();
}

void TestTfmFax::init()
{
    m_ui = std::make_unique<ScriptedUi>();
}

void TestTfmFax::cleanup()
{
    m_ui->verifyAllUsed();
    m_ui.reset();
}

bool TestTfmFax::exec(const QStringList &statements)
{
    QString error;
    const bool ok = m_fixture.database().exec(statements, &error);
    if (!ok)
        qWarning() << error;
    return ok;
}

std::unique_ptr<TfmFax> TestTfmFax::open(TDmDB &dm, qint64 id, const QString &table, qddetail::FaxStepper stepper)
{
    auto w = std::make_unique<TfmFax>(dm, table, id, std::move(stepper));
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        qWarning() << "detail window not exposed";
    return w;
}

std::unique_ptr<TfmListFax> TestTfmFax::showList(TDmDB &dm)
{
    auto list = std::make_unique<TfmListFax>(dm);
    list->show();
    if (!QTest::qWaitForWindowExposed(list.get()) || !QTest::qWaitFor([&] { return list->Model()->count() > 2; }))
        return nullptr;
    return list;
}

QString TestTfmFax::handledOf(TDmDB &dm, qint64 id)
{
    QSqlQuery q(dm.ODBCqdmx.db);
    q.prepare(QStringLiteral("select qdhandled from qdhistory where qdsto = ?"));
    q.addBindValue(id);
    return q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
}

// ---- Fields ------------------------------------------------------------------------------------

void TestTfmFax::fieldsOfFaxAndSms_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<bool>("sms");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<bool>("resend");
    QTest::addColumn<bool>("renew");
    QTest::addColumn<bool>("voice");

    QTest::newRow("sent fax") << "admin" << qint64(1) << false << "Spedito" << true << true << false;
    QTest::newRow("received cover-only fax") << "admin" << qint64(2) << false << "Ricevuto" << false << false << false;
    QTest::newRow("sent SMS") << "verdi" << qint64(9) << true << "Spedito" << true << true << false;
    QTest::newRow("fax with voice") << "verdi" << qint64(10) << false << "Ricevuto" << false << true << true;
}

void TestTfmFax::fieldsOfFaxAndSms()
{
    QFETCH(QString, user);
    QFETCH(qint64, id);
    QFETCH(bool, sms);
    QFETCH(QString, direction);
    QFETCH(bool, resend);
    QFETCH(bool, renew);
    QFETCH(bool, voice);

    auto dm = m_fixture.login(*m_ui, user);
    auto w = open(*dm, id);
    QCOMPARE(w->windowTitle(), sms ? TfmFax::SmsCaption : TfmFax::FaxCaption);
    QCOMPARE(w->lbNumeroCaption->text(), sms ? QStringLiteral("Numero cellulare") : QStringLiteral("Identificativo FAX"));
    QCOMPARE(w->lbNumero->text(), QStringLiteral("051 %1").arg(id));
    QCOMPARE(w->lbEsterno->text(), QStringLiteral("Ditta %1").arg(id));
    QCOMPARE(w->lbProprietario->text(), user);
    QCOMPARE(w->lbPrimoProprietario->text(), user);
    QCOMPARE(w->lbOra->text(), QStringLiteral("10:00:00"));
    QCOMPARE(w->lbVerso->text(), direction);
    QCOMPARE(w->pnlView->currentWidget() == w->mSms->parentWidget(), sms);
    QCOMPARE(w->mSms->toPlainText(), sms ? QStringLiteral("Ci vediamo alle 10") : QString());
    QCOMPARE(w->bbON->parentWidget()->isVisible(), !sms);
    QCOMPARE(w->cbStampante->isEnabled(), !sms);
    QCOMPARE(w->cbTipoStampa->isEnabled(), !sms);
    QVERIFY(!w->bbPrint->isEnabled());      // no printer chosen yet
    QCOMPARE(w->bbReinv->isEnabled(), resend);
    QCOMPARE(w->bbRenew->isEnabled(), renew);
    QCOMPARE(w->bbVoice->isEnabled(), voice);
    QVERIFY(!w->bbAddBook->isEnabled());
    QVERIFY(!w->bbCopia->isEnabled());
    QVERIFY(!w->bbTrasf->isEnabled());
    if (!sms) {
        // Printers without ":" only; "Stampa" once one is chosen.
        QCOMPARE(w->cbStampante->count(), 2);
        QCOMPARE(w->cbStampante->itemText(0), QStringLiteral("archivia"));
        w->cbStampante->setCurrentIndex(1);
        QVERIFY(w->bbPrint->isEnabled());
    }
    // The fields are read by a screen reader with their captions.
    QCOMPARE(w->lbNumeroCaption->buddy(), w->lbNumero);
    QVERIFY(qdtest::unnamedControls(w.get()).isEmpty());
}

void TestTfmFax::seenOnlyOwnUnseen_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    QTest::newRow("own unseen") << "rossi" << qint64(7) << "F" << "T";
    QTest::newRow("another user's unseen") << "admin" << qint64(7) << "F" << "F";
    QTest::newRow("own in the trash") << "rossi" << qint64(8) << "C" << "C";
    QTest::newRow("own seen") << "rossi" << qint64(6) << "T" << "T";
}

void TestTfmFax::seenOnlyOwnUnseen()
{
    QFETCH(QString, user);
    QFETCH(qint64, id);
    QFETCH(QString, before);
    QFETCH(QString, after);

    QVERIFY(exec({QStringLiteral("update qdhistory set qdhandled = '%1' where qdsto = %2").arg(before).arg(id)}));
    auto dm = m_fixture.login(*m_ui, user);
    auto w = open(*dm, id);
    QCOMPARE(handledOf(*dm, id), after);
}

// ---- Preview -----------------------------------------------------------------------------------

void TestTfmFax::previewSwitchAndSettings()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    QVERIFY(dm->UserConfig.DetailPreview);
    QString downloaded;
    {
        auto w = open(*dm, 1);
        QVERIFY(w->bbON->isVisible());
        QVERIFY(!w->bbOFF->isVisible());
        QCOMPARE(w->QDPreview1->visualtype(), TQDVisualType::StretchProp);
        downloaded = w->PreviewFile();
        QVERIFY(qdutil::RegisteredTempFiles().contains(downloaded));
        QCOMPARE(w->QDPreview1->pageCount(), TiffPages);

        // Off: the viewer empties, and the choice holds for the next opening.
        QTest::mouseClick(w->bbON, Qt::LeftButton);
        QVERIFY(!w->QDPreview1->isLoaded());
        QVERIFY(w->bbOFF->isVisible());
        QVERIFY(!dm->UserConfig.DetailPreview);
        w->move(40, 30);
        w->resize(700, 600);
        w->reject();
    }
    // Closing deleted the downloaded image and kept the place.
    QVERIFY(!QFile::exists(downloaded));
    QVERIFY(dm->UserConfig.Has(QStringLiteral("##DPOS")));
    QCOMPARE(dm->UserConfig.Size(qdcore::UserConfig::DetailWindow).Width, 700);
    QCOMPARE(dm->UserConfig.Size(qdcore::UserConfig::DetailWindow).Height, 600);
    {
        auto w = open(*dm, 1);
        QVERIFY(w->PreviewFile().isEmpty());        // nothing downloaded with the preview off
        QVERIFY(!w->QDPreview1->isLoaded());
        QCOMPARE(w->size(), QSize(700, 600));
        QTest::mouseClick(w->bbOFF, Qt::LeftButton);
        QCOMPARE(w->QDPreview1->pageCount(), TiffPages);
        QVERIFY(dm->UserConfig.DetailPreview);
        // The viewer's mode is kept as the user leaves it; the window never gets smaller than
        // its minimum.
        w->QDPreview1->showScrolled();
        w->resize(100, 100);
        QCOMPARE(w->size(), QSize(TfmFax::MinimumWidth, TfmFax::MinimumHeight));
        w->accept();
    }
    QCOMPARE(dm->UserConfig.DetailPreviewMode, QStringLiteral("scro"));
    QVERIFY(dm->UserConfig.Lines.contains(QStringLiteral("##ANDEscro")));
    auto w = open(*dm, 1);
    QCOMPARE(w->QDPreview1->visualtype(), TQDVisualType::Scrolled);
    w->QDPreview1->showStretchProp();
    w->reject();
    QCOMPARE(dm->UserConfig.DetailPreviewMode, QStringLiteral("prop"));
}

// ---- Stepping and opening from the list --------------------------------------------------------

void TestTfmFax::steppingMovesTheList()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    auto shown = showList(*dm);
    QVERIFY(shown);
    TfmListFax &list = *shown;
    qdfaxlist::FaxListModel *model = list.Model();
    auto *detail = list.findChild<QToolButton *>(QStringLiteral("sbGestione"));
    QVERIFY(detail->isEnabled());
    list.Grid()->goToRow(0);

    const qint64 first = model->idAt(0);
    const qint64 second = model->idAt(1);
    m_ui->expectExec(
        [&](QDialog &dialog) {
            auto &w = static_cast<TfmFax &>(dialog);
            w.show();
            [&] {
                QCOMPARE(w.FaxId(), first);
                // "Fax successivo" goes to the prior row: at the top the same fax again.
                QTest::mouseClick(w.bbSucc, Qt::LeftButton);
                QCOMPARE(w.FaxId(), first);
                QCOMPARE(list.CurrentRowNumber(), 1);
                // "Fax precedente" goes to the next row, and the fields follow.
                QTest::mouseClick(w.bbPrec, Qt::LeftButton);
                QCOMPARE(list.CurrentRowNumber(), 2);
                QCOMPARE(w.FaxId(), second);
                QCOMPARE(w.lbNumero->text(), QStringLiteral("051 %1").arg(second));
            }();
            return int(QDialog::Rejected);
        },
        QStringLiteral("TfmFax"));
    QTest::mouseClick(detail, Qt::LeftButton);
    QVERIFY(m_ui->verifyAllUsed());
    QCOMPARE(list.CurrentRowNumber(), 2);   // the list stays on the row the detail ended on

    // At the bottom the same fax again; a double click opens the detail too.
    const int last = model->count() - 1;
    list.Grid()->goToRow(last);
    bool stayed = false;
    m_ui->expectExec(
        [&](QDialog &dialog) {
            auto &w = static_cast<TfmFax &>(dialog);
            w.show();
            QTest::mouseClick(w.bbPrec, Qt::LeftButton);
            stayed = w.FaxId() == model->idAt(last);
            return int(QDialog::Rejected);
        },
        QStringLiteral("TfmFax"));
    const QRect cell = list.Grid()->visualRect(model->index(last, 1));
    QTest::mouseDClick(list.Grid()->viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(m_ui->verifyAllUsed());
    QCOMPARE(m_ui->prompts().size(), 2);
    QVERIFY(stayed);
}

void TestTfmFax::listOpensOnlyFinishedFaxes()
{
    QVERIFY(exec({QStringLiteral("update qdhistory set qdstat = 'L' where qdsto = 12"),
                  QStringLiteral("update qdhistory set qdstat = 'P' where qdsto = 11")}));
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    {
        auto shown = showList(*dm);
        QVERIFY(shown);
        TfmListFax &list = *shown;
        qdfaxlist::FaxListModel *model = list.Model();
        auto *detail = list.findChild<QToolButton *>(QStringLiteral("sbGestione"));
        for (int row = 0; row < model->count(); ++row) {
            const QString state = model->value(row, QStringLiteral("qdstat")).toString();
            if (state != QLatin1String("L") && state != QLatin1String("P"))
                continue;
            list.Grid()->goToRow(row);
            QTest::mouseClick(detail, Qt::LeftButton);      // no window: a prompt would fail here
        }
        QCOMPARE(m_ui->prompts().size(), 0);
    }
    QVERIFY(exec({QStringLiteral("update qdhistory set qdstat = 'R' where qdsto in (11, 12)")}));
}

// ---- Rules -------------------------------------------------------------------------------------

void TestTfmFax::whatCannotBeUsed_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("table");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<bool>("changes");     // trees, user list, recheck, phonebook field
    QTest::addColumn<bool>("labels");      // "Seleziona destinatari", "Destinatari", "Rubrica"
    QTest::addColumn<bool>("sendAgain");   // "Reinvia", "Invia a nuovi destinatari"

    QTest::newRow("current section") << "admin" << "qdhistory" << qint64(1) << true << true << true;
    QTest::newRow("historic section") << "admin" << "qdhistorysto" << qint64(101) << false << false << false;
    QTest::newRow("may not modify") << "verdi" << "qdhistory" << qint64(9) << false << true << true;
}

void TestTfmFax::whatCannotBeUsed()
{
    QFETCH(QString, user);
    QFETCH(QString, table);
    QFETCH(qint64, id);
    QFETCH(bool, changes);
    QFETCH(bool, labels);
    QFETCH(bool, sendAgain);

    auto dm = m_fixture.login(*m_ui, user);
    auto w = open(*dm, id, table);
    QCOMPARE(w->FaxId(), id);
    for (QWidget *control : std::initializer_list<QWidget *>{w->TreeView1, w->TreeView2, w->ListBox1, w->eBook,
                                                              w->bbRecheck})
        QVERIFY2(control->isEnabled() == changes, qPrintable(control->objectName()));
    QCOMPARE(w->TreeView1->topLevelItemCount() > 0, user != QLatin1String("verdi"));
    for (QLabel *label : {w->lbSelDest, w->lbDest, w->lbRubrica})
        QVERIFY2(label->isEnabled() == labels, qPrintable(label->objectName()));
    QCOMPARE(w->bbReinv->isEnabled(), sendAgain);
    QCOMPARE(w->bbRenew->isEnabled(), sendAgain);
    // A typed name does not make "Aggiungi" usable where the phonebook may not be changed.
    w->eBook->setText(QStringLiteral("Nuovo"));
    QCOMPARE(w->bbAddBook->isEnabled(), changes);
}

// ---- Phonebook ---------------------------------------------------------------------------------

void TestTfmFax::contactOfNode_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("contact");   // "name|tyown|owner", empty for none

    QTest::newRow("company") << "AZIENDALE" << "ACME Spa" << "ACME Spa|A|==";
    QTest::newRow("department") << "DI GRUPPO" << QString::fromUtf8("Caffè Città [COMMERCIALE]")
                                << QString::fromUtf8("Caffè Città|G|COMMERCIALE");
    QTest::newRow("bracket in the name") << "PERSONALE" << "Studio [2] [rossi]" << "Studio [2]|P|rossi";
    QTest::newRow("no owner") << "PERSONALE" << "Elettra" << "";
    QTest::newRow("other tree") << "REPARTI" << "COMMERCIALE" << "";
}

void TestTfmFax::contactOfNode()
{
    QFETCH(QString, root);
    QFETCH(QString, text);
    QFETCH(QString, contact);
    const auto found = qddetail::ContactOfNode(root, text);
    const QString got = found ? QStringList{found->name, found->tyown, found->owner}.join(QLatin1Char('|')) : QString();
    QCOMPARE(got, contact);
}

void TestTfmFax::phonebookInsertion()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    auto w = open(*dm, 3);
    // The contacts are read only when a root is opened, then under every root.
    QCOMPARE(w->TreeView2->topLevelItemCount(), 3);
    QCOMPARE(w->TreeView2->topLevelItem(1)->childCount(), 0);
    // The department's contact the administrator sees.
    const QString name = QStringLiteral("Dogana");
    QTreeWidgetItem *contact = node(w->TreeView2, QStringLiteral("DI GRUPPO"), name + QStringLiteral(" [AMMINISTRAZIONE]"));
    QVERIFY(contact);
    QVERIFY(w->TreeView2->topLevelItem(0)->childCount() > 0);

    // Choosing a contact clears the typed name and makes "Aggiungi" usable.
    w->eBook->setText(QStringLiteral("qualcosa"));
    w->TreeView2->setCurrentItem(contact);
    QVERIFY(w->eBook->text().isEmpty());
    QVERIFY(w->bbAddBook->isEnabled());
    m_ui->expectQuestion(TfmFax::RecheckQuestion, false, TfmFax::RecheckCaption);
    QTest::mouseClick(w->bbAddBook, Qt::LeftButton);
    QVERIFY(m_ui->verifyAllUsed());

    QSqlQuery q(dm->ODBCqdmx.db);
    QVERIFY(q.prepare(QStringLiteral("select qdindex, qdtyown, qdowner from qdbookrow where qdname = ? and qdnumfax = ?")));
    q.addBindValue(name);
    q.addBindValue(QStringLiteral("051 3"));
    QVERIFY(q.exec() && q.next());
    QVERIFY(q.value(0).toLongLong() > 0);
    QCOMPARE(q.value(1).toString(), QStringLiteral("G"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("AMMINISTRAZIONE"));
    QVERIFY(!q.next());
    q.finish();

    // The same number again: said, and nothing asked.
    m_ui->expectMessage(TfmFax::NumberExistsMessage);
    QTest::mouseClick(w->bbAddBook, Qt::LeftButton);
    QVERIFY(m_ui->verifyAllUsed());

    // A root is not a contact; a typed name opens the contact window for a new contact that
    // offers the identifier.
    w->TreeView2->setCurrentItem(node(w->TreeView2, QStringLiteral("PERSONALE")));
    QVERIFY(!w->bbAddBook->isEnabled());
    QTest::keyClicks(w->eBook, QStringLiteral("Nuovo Cliente"));
    QVERIFY(w->TreeView2->selectedItems().isEmpty());
    QVERIFY(w->bbAddBook->isEnabled());
    bool bookOk = false;
    m_ui->expectExec(
            [&](QDialog &dialog) {
                auto &book = static_cast<qdbook::TfmBookDett &>(dialog);
                bookOk = book.Mode() == QLatin1String("INS") && book.Key().name == QLatin1String("Nuovo Cliente");
                return int(QDialog::Rejected);
            },
            QStringLiteral("TfmBookDett"))
        .expectQuestion(TfmFax::RecheckQuestion, false, TfmFax::RecheckCaption);
    QTest::mouseClick(w->bbAddBook, Qt::LeftButton);
    QVERIFY(m_ui->verifyAllUsed());
    QVERIFY(bookOk);
}

// ---- Copy and transfer -------------------------------------------------------------------------

void TestTfmFax::usersFromTheTree()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    auto w = open(*dm, 7);
    UserDropList *list = w->ListBox1;

    // A user, then the user's department: each user once.
    w->TreeView1->setCurrentItem(node(w->TreeView1, QStringLiteral("REPARTI"), QStringLiteral("COMMERCIALE"))->child(0));
    const QString first = w->TreeView1->currentItem()->text(0);
    QTest::mouseClick(w->bbAddDest, Qt::LeftButton);
    QCOMPARE(list->users(), QStringList{first});
    QVERIFY(w->bbCopia->isEnabled());
    QVERIFY(w->bbTrasf->isEnabled());
    w->TreeView1->setCurrentItem(node(w->TreeView1, QStringLiteral("REPARTI"), QStringLiteral("COMMERCIALE")));
    QTest::keyClick(w->TreeView1, Qt::Key_Return);
    QCOMPARE(list->users(), (QStringList{QStringLiteral("bianchi"), QStringLiteral("rossi"), QStringLiteral("verdi")}));

    // The root: every user, never "PROPR".
    w->TreeView1->setCurrentItem(node(w->TreeView1, QStringLiteral("REPARTI")));
    QTest::mouseClick(w->bbAddDest, Qt::LeftButton);
    QStringList all = list->users();
    QCOMPARE(all.size(), 5);
    QVERIFY(!all.contains(QStringLiteral("PROPR")));
    all.removeDuplicates();
    QCOMPARE(all.size(), 5);

    // Delete and "Cancella" remove the chosen lines.
    list->setFocus();
    list->clearSelection();
    list->item(0)->setSelected(true);
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(list->count(), 4);
    list->item(0)->setSelected(true);
    list->item(1)->setSelected(true);
    list->contextMenu()->actions().first()->trigger();
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->contextMenu()->actions().first()->text(), QStringLiteral("Cancella"));
}

void TestTfmFax::copyAndTransferRules()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    auto w = open(*dm, 7);      // owned by rossi
    const QString nobody = QStringLiteral("utente_inesistente");
    QString replyShown;
    const auto errorWindow = [&replyShown](QDialog &dialog) {
        replyShown = dialog.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->toPlainText();
        return int(QDialog::Accepted);
    };

    // "Copia": the owner is skipped with its message; the refusals come in one window at the end.
    w->ListBox1->addUsers({nobody, QStringLiteral("rossi"), nobody + QStringLiteral("2")});
    m_ui->expectMessage(TfmFax::SameUserMessage).expectExec(errorWindow, QStringLiteral("TfmError"));
    QTest::mouseClick(w->bbCopia, Qt::LeftButton);
    QVERIFY(m_ui->verifyAllUsed());
    QCOMPARE(m_ui->prompts().size(), 2);
    QVERIFY2(replyShown.count(QLatin1Char('\n')) >= 1, qPrintable(replyShown));   // both refusals
    QCOMPARE(w->ListBox1->count(), 0);
    QVERIFY(!w->bbCopia->isEnabled());
    QVERIFY(!w->bbTrasf->isEnabled());

    // "Trasferisci": a refusal is shown at once; the owner as the last one gets nothing.
    w->ListBox1->addUsers({nobody, QStringLiteral("rossi")});
    m_ui->expectExec(errorWindow, QStringLiteral("TfmError"));
    QTest::mouseClick(w->bbTrasf, Qt::LeftButton);
    QVERIFY(m_ui->verifyAllUsed());
    QCOMPARE(m_ui->prompts().size(), 3);

    // Only the owner: nothing is sent, nothing is said.
    w->ListBox1->addUsers({QStringLiteral("rossi")});
    QTest::mouseClick(w->bbTrasf, Qt::LeftButton);
    QCOMPARE(m_ui->prompts().size(), 3);
    QCOMPARE(w->ListBox1->count(), 0);
}

// ---- Windows the buttons open ------------------------------------------------------------------

void TestTfmFax::windowsTheButtonsOpen()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    QDateTime now(QDate(2024, 5, 6), QTime(9, 30, 0));
    m_ui->setNow(now);
    auto w = open(*dm, 1);

    // The advanced data: read-only silver fields with their values and units.
    bool advancedOk = false;
    m_ui->expectExec(
        [&](QDialog &dialog) {
            auto *pages = dialog.findChild<QLineEdit *>(QStringLiteral("qdqpag"));
            advancedOk = dialog.windowTitle() == TfmAdvanced::Caption && pages
                && pages->text() == QString::number(TiffPages) && pages->isReadOnly()
                && pages->palette().color(QPalette::Base) == QColor(192, 192, 192)
                && dialog.findChildren<QLabel *>().size() >= 17 && qdtest::unnamedControls(&dialog).isEmpty();
            return int(QDialog::Accepted);
        },
        QStringLiteral("TfmAdvanced"));
    // "Reinvia": the schedule preset with the default priority and now; cancelled, nothing sent.
    bool presetOk = false;
    m_ui->expectExec(
        [&](QDialog &dialog) {
            auto &ask = static_cast<TfmModPri &>(dialog);
            presetOk = ask.Controls().TrackBar1->value() == dm->UserConfig.DefaultPriority
                && ask.Controls().dtpData->date() == now.date();
            return int(QDialog::Rejected);
        },
        QStringLiteral("fmModPri"));
    // New recipients: the pages without the cover go to the send-fax window as its document.
    bool documentOk = false;
    m_ui->expectExec(
        [&](QDialog &dialog) {
            auto &send = static_cast<qdsend::TfmSendFax &>(dialog);
            documentOk = send.SendMode() == QLatin1String("R") && testtiff::pageCount(dm->SendFile) == TiffPages;
            return int(QDialog::Rejected);
        },
        QStringLiteral("TfmSendFax"));
    QTest::mouseClick(w->bbAdvanced, Qt::LeftButton);
    QTest::mouseClick(w->bbReinv, Qt::LeftButton);
    QTest::mouseClick(w->bbRenew, Qt::LeftButton);
    QVERIFY(m_ui->verifyAllUsed());
    QVERIFY(advancedOk);
    QVERIFY(presetOk);
    QVERIFY(documentOk);

    // An SMS goes to the send-SMS window with its text.
    auto sms = open(*dm, 9);
    QString smsText;
    m_ui->expectExec(
        [&](QDialog &dialog) {
            if (auto *text = dialog.findChild<QPlainTextEdit *>())
                smsText = text->toPlainText();
            return int(QDialog::Rejected);
        },
        QStringLiteral("TfmSendSMS"));
    QTest::mouseClick(sms->bbRenew, Qt::LeftButton);
    QVERIFY(m_ui->verifyAllUsed());
    QCOMPARE(smsText, QStringLiteral("Ci vediamo alle 10"));
}

// ---- What the server does with the actions ----------------------------------------------------

namespace {

int countRows(TDmDB &dm, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(dm.ODBCqdmx.db);
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

} // namespace

void TestTfmFax::serverCarriesOutTheActions()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    QString replyShown;
    const auto errorWindow = [&replyShown](QDialog &dialog) {
        replyShown = dialog.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->toPlainText();
        return int(QDialog::Accepted);
    };

    // Printing with and without the stamp: accepted without a word; a fax without its image is
    // refused with the server's reason.
    {
        auto w = open(*dm, 1);
        w->cbStampante->setCurrentIndex(w->cbStampante->findText(QStringLiteral("stampa")));
        for (int mode : {0, 1}) {
            w->cbTipoStampa->setCurrentIndex(mode);
            QTest::mouseClick(w->bbPrint, Qt::LeftButton);
        }
        QCOMPARE(m_ui->prompts().size(), 0);
        auto without = open(*dm, 3);
        without->cbStampante->setCurrentIndex(0);
        m_ui->expectExec(errorWindow, QStringLiteral("TfmError"));
        QTest::mouseClick(without->bbPrint, Qt::LeftButton);
        QVERIFY(m_ui->verifyAllUsed());
        QVERIFY2(replyShown.contains(QStringLiteral("non disponibile")), qPrintable(replyShown));
    }

    // "Reinvia": the fax goes back in the queue.
    {
        auto w = open(*dm, 1);
        m_ui->expectExec(
            [](QDialog &dialog) {
                dialog.findChild<QPushButton *>(QStringLiteral("bbOK"))->click();
                return dialog.result();
            },
            QStringLiteral("fmModPri"));
        QTest::mouseClick(w->bbReinv, Qt::LeftButton);
        QVERIFY(m_ui->verifyAllUsed());
        QCOMPARE(countRows(*dm, QStringLiteral("select count(*) from qdhistory where qdfaxnum = ? and qdstat = 'Q'"),
                           {QStringLiteral("051 1")}),
                 1);
    }

    // "Copia" to two users makes a copy for each; "Trasferisci" hands the fax to the last one.
    {
        auto w = open(*dm, 11);     // verdi's
        const QString copies = QStringLiteral("select count(*) from qdhistory where qdfaxnum = ? and qduser = ?");
        const qsizetype prompts = m_ui->prompts().size();
        w->ListBox1->addUsers({QStringLiteral("bianchi"), QStringLiteral("neri")});
        QTest::mouseClick(w->bbCopia, Qt::LeftButton);
        QCOMPARE(m_ui->prompts().size(), prompts);
        QCOMPARE(countRows(*dm, copies, {QStringLiteral("051 11"), QStringLiteral("bianchi")}), 1);
        QCOMPARE(countRows(*dm, copies, {QStringLiteral("051 11"), QStringLiteral("neri")}), 1);
        w->ListBox1->addUsers({QStringLiteral("admin"), QStringLiteral("rossi")});
        QTest::mouseClick(w->bbTrasf, Qt::LeftButton);
        QCOMPARE(m_ui->prompts().size(), prompts);
        QCOMPARE(countRows(*dm, copies, {QStringLiteral("051 11"), QStringLiteral("admin")}), 1);
        QCOMPARE(w->lbProprietario->text(), QStringLiteral("rossi"));     // the window read the row again
    }

    // "Aggiorna Esterno": the external party comes from the phonebook's number (the contact
    // "Dogana" got this fax's identifier in phonebookInsertion).
    {
        auto w = open(*dm, 3);
        QTest::mouseClick(w->bbRecheck, Qt::LeftButton);
        QCOMPARE(w->lbEsterno->text(), QStringLiteral("Dogana"));
    }

    // The voice message opens in the voice window without recording.
    {
        const QString wav = m_files.filePath(QStringLiteral("voce10.wav"));
        QFile file(wav);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(44 + 1000, '\0'));
        file.close();
        QVERIFY(exec({QStringLiteral("update qdhistory set qdvoicepath = '%1' where qdsto = 10").arg(wav)}));
        auto w = open(*dm, 10);
        bool canRecord = true;
        m_ui->expectExec(
            [&](QDialog &dialog) {
                canRecord = dialog.findChild<QObject *>(QStringLiteral("QDSound1"))->property("CanRecord").toBool();
                return int(QDialog::Rejected);
            },
            QStringLiteral("TfmSound"));
        QTest::mouseClick(w->bbVoice, Qt::LeftButton);
        QVERIFY(m_ui->verifyAllUsed());
        QVERIFY(!canRecord);
    }
}

QTEST_MAIN(TestTfmFax)
#include "tst_tfmfax.moc"
