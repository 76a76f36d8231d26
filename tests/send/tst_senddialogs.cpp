// The send-fax and send-SMS dialogs on real widgets (offscreen), logged in through the reference
// server, on SQLite and on PostgreSQL: the enabling rules as a table; a fax to two phonebook
// numbers and a typed one that reaches "S" with its cover and document; the print group joined,
// sent and emptied (and kept by a resend to new recipients); a group the server cannot join, a
// cover that disappeared and a document that is no TIFF, each stopped with the dialog kept as
// the user left it and nothing sent; the SMS with its counter, its limits and its rows.
//
// Seed phonebook seen by rossi (COMMERCIALE, type R): "ACME Spa" with the outgoing numbers
// 1 "051 111119" (company) and 2 "051 111118" (personal), "Elettra" 5 "051 555559" ...
#include "tst_tfmlistfax_support.h"

#include "addressbox.h"
#include "guitest.h"
#include "qdpreview.h"
#include "qdutil.h"
#include "recipientlist.h"
#include "submission.h"
#include "testtiff.h"
#include "tfmerror.h"
#include "tfmsendfax.h"
#include "tfmsendsms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QSet>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace qdsend;

class TestSendDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void faxRules_data();
    void faxRules();
    void faxToPhonebookAndTypedNumbers();
    void printGroupSentAndKept();
    void stoppedSubmissionsKeepTheDialog();
    void voiceMessageAndPlace();
    void smsTextLimits();
    void smsToPhonebookAndTypedNumbers();

private:
    QString tiff(int pages);
    // Adds every outgoing number of the phonebook contact through the address tree.
    static void addContact(RecipientList *list, AddressBox *box, QToolButton *rubrica, const QString &name);
    static QStringList lines(const RecipientList *list);
    // The ids of the history (the server hands out ids in blocks per database worker, so a new
    // row's id need not be above every older one).
    QSet<qint64> faxIds(TDmDB &dm);
    qint64 firstNewId(TDmDB &dm, const QSet<qint64> &before);
    // "number|state|pages|kind|text|name" of the rows not in `before`, by id.
    QStringList rowsAfter(TDmDB &dm, const QSet<qint64> &before);
    // Expects the transmission error window and keeps its lines.
    void expectError(QStringList *shown);

    ListWinFixture m_fixture;
    QTemporaryDir m_dir;
    std::unique_ptr<ScriptedUi> m_ui;
    int m_files = 0;
};

QString TestSendDialogs::tiff(int pages)
{
    const QString path = m_dir.filePath(QStringLiteral("doc%1.tif").arg(++m_files));
    QList<testtiff::Page> list;
    for (int i = 0; i < pages; ++i)
        list << testtiff::faxPage(testtiff::letterImage(1728, 800, i + 1, pages), 204, 196);
    return testtiff::write(path, list) ? path : QString();
}

void TestSendDialogs::addContact(RecipientList *list, AddressBox *box, QToolButton *rubrica, const QString &name)
{
    rubrica->click();
    AddressTree *tree = box->tree();
    QTreeWidgetItem *root = tree->topLevelItem(AddressTree::PhonebookRoot);
    tree->Load(root);
    for (int i = 0; i < root->childCount(); ++i)
        if (root->child(i)->text(0) == name) {
            tree->setCurrentItem(root->child(i));
            list->findChild<QPushButton *>(QStringLiteral("bbAggiungi"))->click();
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no contact ") + name));
}

QStringList TestSendDialogs::lines(const RecipientList *list)
{
    QStringList out;
    for (const Recipient &r : list->recipients())
        out << r.text + QLatin1Char('|') + QString::number(r.index);
    return out;
}

QSet<qint64> TestSendDialogs::faxIds(TDmDB &dm)
{
    QSet<qint64> ids;
    QSqlQuery q(dm.ODBCqdmx.db);
    if (q.exec(QStringLiteral("select qdsto from qdhistory")))
        while (q.next())
            ids.insert(q.value(0).toLongLong());
    return ids;
}

qint64 TestSendDialogs::firstNewId(TDmDB &dm, const QSet<qint64> &before)
{
    QList<qint64> fresh = (faxIds(dm) - before).values();
    std::sort(fresh.begin(), fresh.end());
    return fresh.isEmpty() ? -1 : fresh.first();
}

QStringList TestSendDialogs::rowsAfter(TDmDB &dm, const QSet<qint64> &before)
{
    QSqlQuery q(dm.ODBCqdmx.db);
    QMap<qint64, QString> rows;
    if (q.exec(QStringLiteral("select qdsto, qdfaxnum, qdstat, qdqpag, qdtysend, qdcovcmm, qdext from qdhistory")))
        while (q.next())
            if (!before.contains(q.value(0).toLongLong()))
                rows.insert(q.value(0).toLongLong(),
                            QStringList{q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                                        q.value(4).toString(), q.value(5).toString(), q.value(6).toString()}
                                .join(QLatin1Char('|')));
    return rows.values();
}

void TestSendDialogs::expectError(QStringList *shown)
{
    m_ui->expectExec(
        [shown](QDialog &dialog) {
            *shown = static_cast<TfmError &>(dialog).Memo1->toPlainText().split(QLatin1Char('\n'));
            return int(QDialog::Accepted);
        },
        QStringLiteral("TfmError"));
}

void TestSendDialogs::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.start(&error, 100), qPrintable(error));
    QVERIFY(m_dir.isValid());
    // A cover page with its file on the server (the seed's covers have none).
    QVERIFY(m_fixture.connect(QStringLiteral("admin"))
                ->StoreCover(tiff(1), QStringLiteral("Prova"), QStringLiteral("TIF"), true, false));
}

void TestSendDialogs::cleanupTestCase()
{
    m_fixture.stop();
}

void TestSendDialogs::init()
{
    m_ui = std::make_unique<ScriptedUi>();
}

void TestSendDialogs::cleanup()
{
    QVERIFY(m_ui->verifyAllUsed());
    m_ui.reset();
}

void TestSendDialogs::faxRules_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("modules");
    QTest::addColumn<int>("recipients");
    QTest::addColumn<bool>("coverChecked");
    QTest::addColumn<QString>("cover");
    QTest::addColumn<bool>("send");      // "Invia" enabled
    QTest::addColumn<bool>("texts");     // subject and comments enabled
    QTest::addColumn<bool>("single");    // "Destinatario", "Alla C.A.", "Reparto" enabled

    const QStringList plain{QStringLiteral("STO")};
    const QStringList coo{QStringLiteral("STO"), QStringLiteral("COO")};
    const QStringList cov{QStringLiteral("STO"), QStringLiteral("COV")};
    QTest::newRow("R, nobody") << "R" << plain << 0 << true << "standard" << false << true << true;
    QTest::newRow("E, nobody") << "E" << plain << 0 << true << "standard" << false << true << true;
    QTest::newRow("R, no cover") << "R" << plain << 1 << false << "" << true << false << false;
    QTest::newRow("R, no cover, COV") << "R" << cov << 1 << false << "" << true << true << true;
    QTest::newRow("E, no cover chosen") << "E" << plain << 1 << true << "" << false << true << true;
    QTest::newRow("E, cover chosen") << "E" << plain << 1 << true << "standard" << true << true << true;
    QTest::newRow("R, COO, unchecked") << "R" << coo << 1 << false << "standard" << false << false << false;
    QTest::newRow("R, COO, checked") << "R" << coo << 1 << true << "standard" << true << true << true;
    QTest::newRow("R, COO, none chosen") << "R" << coo << 1 << true << "" << false << true << true;
    QTest::newRow("R, two recipients") << "R" << plain << 2 << true << "standard" << true << true << false;
}

void TestSendDialogs::faxRules()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, modules);
    QFETCH(int, recipients);
    QFETCH(bool, coverChecked);
    QFETCH(QString, cover);
    auto dm = m_fixture.login(*m_ui, QStringLiteral("rossi"), modules);
    dm->SendFile = tiff(1);
    TfmSendFax window(*dm, mode);
    window.show();
    // A cover-only fax cannot leave its cover out; a background does not apply to it.
    QCOMPARE(!window.cbxCopertina->isEnabled(), mode == QLatin1String("E"));
    QCOMPARE(window.cbxSfondo->isEnabled(), mode != QLatin1String("E"));
    QCOMPARE(window.QDPreview1->pageCount(), mode == QLatin1String("E") ? 0 : 1);
    window.cbxCopertina->setChecked(coverChecked);
    window.cbCopertina->setCurrentIndex(window.cbCopertina->findText(cover));
    for (int i = 0; i < recipients; ++i)
        window.Recipients->add({Recipient{QStringLiteral("051 00000%1").arg(i), 0}});
    QTEST(window.bbSpedisci->isEnabled(), "send");
    QTEST(window.eOggetto->isEnabled(), "texts");
    QTEST(window.Memo1->isEnabled(), "texts");
    QTEST(window.eDest->isEnabled(), "single");
    QTEST(window.eRep->isEnabled(), "single");
    QTEST(window.eEsterno->isEnabled(), "single");
    // The voice button follows its check box; a background combo its own.
    QVERIFY(!window.bbVoice->isEnabled());
    window.cbxVoice->setChecked(true);
    QVERIFY(window.bbVoice->isEnabled());
    QCOMPARE(window.cbSfondo->isEnabled(), window.cbxSfondo->isChecked());
    // Only administrators may store the document as a cover.
    QVERIFY(!window.bbCover->isVisible());
    // Every control can be told apart by a screen reader.
    QCOMPARE(qdtest::unnamedControls(&window), QStringList());
}

// A fax with a cover page and a 2-page document to the two numbers of "ACME Spa" and a typed
// one: three rows that reach "S", each with its cover in front of the document; the user's
// print group is not touched by a resend to new recipients.
void TestSendDialogs::faxToPhonebookAndTypedNumbers()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("rossi"));
    const QString pending = dm->WorkFile(QStringLiteral("attesa.tif"));
    QVERIFY(QFile::copy(tiff(1), pending));
    QVERIFY(qdutil::SaveListToFile(dm->GroupFile, {QStringLiteral("attesa.tif=tiff")}));
    dm->SendFile = tiff(2);
    const QSet<qint64> before = faxIds(*dm);

    TfmSendFax window(*dm, QStringLiteral("R"));
    window.show();
    addContact(window.Recipients, window.gbLista, window.sbRubrica, QStringLiteral("ACME Spa"));
    window.gbLista->bbEsci->click();
    QVERIFY(window.gbParamFax->isVisible());
    window.Recipients->findChild<QLineEdit *>(QStringLiteral("eDestitem"))->setText(QStringLiteral("051 7777777"));
    window.Recipients->findChild<QToolButton *>(QStringLiteral("sbNuovo"))->click();
    QCOMPARE(lines(window.Recipients), (QStringList{"ACME Spa - 051 111119 - Ufficio acquisti - |1",
                                                    "ACME Spa - 051 111118 - Sig. Bruni - |2", "051 7777777|0"}));
    window.cbxCopertina->setChecked(true);
    window.cbCopertina->setCurrentIndex(window.cbCopertina->findText(QStringLiteral("Prova")));
    window.eOggetto->setText(QStringLiteral("Listino 2027"));
    window.Memo1->setPlainText(QStringLiteral("Buongiorno,\nin allegato il listino."));
    m_ui->expectMessage(TfmSendFax::SentMessage);
    window.bbSpedisci->click();
    QCOMPARE(window.result(), int(QDialog::Accepted));

    QTRY_COMPARE_WITH_TIMEOUT(rowsAfter(*dm, before),
                              (QStringList{"051 111119|S|3|F|Buongiorno,\nin allegato il listino.|ACME Spa",
                                           "051 111118|S|3|F|Buongiorno,\nin allegato il listino.|ACME Spa",
                                           "051 7777777|S|3|F|Buongiorno,\nin allegato il listino.|051 7777777"}),
                              20000);
    const QString built = dm->Conn.RetrieveFax(firstNewId(*dm, before), QStringLiteral("TIF"));
    QCOMPARE(testtiff::pageCount(built), 3);
    // The pending group keeps its document.
    QStringList group;
    QVERIFY(qdutil::LoadListFromFile(dm->GroupFile, group));
    QCOMPARE(group, QStringList{QStringLiteral("attesa.tif=tiff")});
    QVERIFY(QFile::exists(pending));
}

// Mode "G": the group is joined when the dialog opens and shown; the sent fax empties the group
// and deletes its documents. A group the server cannot join sends nothing.
void TestSendDialogs::printGroupSentAndKept()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("rossi"));
    const QString first = dm->WorkFile(QStringLiteral("qdmxfile1.tif"));
    const QString second = dm->WorkFile(QStringLiteral("qdmxfile2.tif"));
    QVERIFY(QFile::copy(tiff(2), first) && QFile::copy(tiff(1), second));
    QVERIFY(qdutil::SaveListToFile(dm->GroupFile, {"qdmxfile1.tif=tiff", "qdmxfile2.tif=tiff"}));
    const QSet<qint64> before = faxIds(*dm);
    {
        TfmSendFax window(*dm, QStringLiteral("G"));
        window.show();
        QVERIFY(!window.DocumentFile().isEmpty());
        QCOMPARE(window.QDPreview1->pageCount(), 3);
        window.Recipients->add({Recipient{QStringLiteral("051 4444444"), 0}});
        window.cbxCopertina->setChecked(true);
        window.cbCopertina->setCurrentIndex(window.cbCopertina->findText(QStringLiteral("Prova")));
        m_ui->expectMessage(TfmSendFax::SentMessage);
        QVERIFY(window.Send());
    }
    QStringList group{QStringLiteral("x")};
    QVERIFY(qdutil::LoadListFromFile(dm->GroupFile, group));
    QVERIFY(group.isEmpty());
    QVERIFY(!QFile::exists(first) && !QFile::exists(second));
    QTRY_COMPARE_WITH_TIMEOUT(rowsAfter(*dm, before).size(), 1, 10000);
    QVERIFY(rowsAfter(*dm, before).first().startsWith(QLatin1String("051 4444444|")));

    // A group whose document is gone: the join fails (its reply is shown), and "Invia" says the
    // fax has no document instead of sending the cover alone.
    QVERIFY(qdutil::SaveListToFile(dm->GroupFile, {"mancante.tif=tiff"}));
    const QSet<qint64> now = faxIds(*dm);
    TfmSendFax window(*dm, QStringLiteral("G"));
    QStringList shown;
    expectError(&shown);
    window.show();
    QVERIFY(window.DocumentFile().isEmpty());
    window.Recipients->add({Recipient{QStringLiteral("051 4444444"), 0}});
    window.cbxCopertina->setChecked(true);
    window.cbCopertina->setCurrentIndex(0);
    m_ui->expectMessage(TfmSendFax::NoGroupDocumentMessage);
    QVERIFY(!window.Send());
    QVERIFY(window.isVisible());
    QCOMPARE(faxIds(*dm), now);
}

// Refusals keep the dialog open with what the user composed, and leave no row: a cover deleted
// on the server after it was chosen, a document that is not a TIFF; the next fax goes out whole.
void TestSendDialogs::stoppedSubmissionsKeepTheDialog()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("rossi"));
    const auto admin = m_fixture.connect(QStringLiteral("admin"));
    QVERIFY(admin->StoreCover(tiff(1), QStringLiteral("Effimera"), QStringLiteral("TIF"), true, false));
    dm->SendFile = tiff(1);
    const QSet<qint64> before = faxIds(*dm);
    TfmSendFax window(*dm, QStringLiteral("R"));
    window.show();
    window.Recipients->add({Recipient{QStringLiteral("051 3333333"), 0}});
    window.cbxCopertina->setChecked(true);
    window.cbCopertina->setCurrentIndex(window.cbCopertina->findText(QStringLiteral("Effimera")));
    window.eOggetto->setText(QStringLiteral("Conferma"));
    QVERIFY(admin->DeleteCover(QStringLiteral("Effimera")));
    QStringList shown;
    expectError(&shown);
    QVERIFY(!window.Send());
    QVERIFY2(shown.join(QLatin1Char(' ')).contains(QLatin1String("Effimera")), qPrintable(shown.join(QLatin1Char(' '))));
    QVERIFY(window.isVisible());
    QCOMPARE(window.Recipients->count(), 1);
    QCOMPARE(window.eOggetto->text(), QStringLiteral("Conferma"));
    QCOMPARE(faxIds(*dm), before);

    // With a cover that is there, the same dialog sends the fax.
    window.cbCopertina->setCurrentIndex(window.cbCopertina->findText(QStringLiteral("Prova")));
    m_ui->expectMessage(TfmSendFax::SentMessage);
    QVERIFY(window.Send());
    QTRY_COMPARE_WITH_TIMEOUT(rowsAfter(*dm, before).size(), 1, 10000);

    // A document that is no TIFF.
    const QString text = m_dir.filePath(QStringLiteral("nota.txt"));
    {
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("non sono un fax\n") > 0);
    }
    dm->SendFile = text;
    const QSet<qint64> last = faxIds(*dm);
    TfmSendFax other(*dm, QStringLiteral("R"));
    other.show();
    other.Recipients->add({Recipient{QStringLiteral("051 3333333"), 0}});
    other.cbxCopertina->setChecked(true);
    other.cbCopertina->setCurrentIndex(other.cbCopertina->findText(QStringLiteral("Prova")));
    expectError(&shown);
    QVERIFY(!other.Send());
    QVERIFY(other.isVisible());
    QCOMPARE(faxIds(*dm), last);
}

// A recorded voice message goes with the fax and is offered again, unchanged, at the next opening
// in the run; checking "Voce" without a recording says so instead of sending an empty message.
// Closing keeps the window's place and size in the user's configuration.
void TestSendDialogs::voiceMessageAndPlace()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("rossi"));
    dm->SendFile = tiff(1);
    const QSet<qint64> before = faxIds(*dm);
    {
        TfmSendFax window(*dm, QStringLiteral("R"));
        window.show();
        window.Recipients->add({Recipient{QStringLiteral("051 2222222"), 0}});
        window.cbxCopertina->setChecked(true);
        window.cbCopertina->setCurrentIndex(window.cbCopertina->findText(QStringLiteral("Prova")));
        window.cbxVoice->setChecked(true);
        m_ui->expectMessage(TfmSendFax::NoVoiceMessage);   // no recording yet
        QVERIFY(!window.Send());
        dm->VoiceFile = m_dir.filePath(QStringLiteral("voce.wav"));
        QFile voice(dm->VoiceFile);
        QVERIFY(voice.open(QIODevice::WriteOnly) && voice.write(QByteArray(4000, 'v')) == 4000);
        voice.close();
        window.move(40, 30);
        window.resize(900, 700);
        m_ui->expectMessage(TfmSendFax::SentMessage);
        QVERIFY(window.Send());
    }
    QTRY_COMPARE_WITH_TIMEOUT(rowsAfter(*dm, before).size(), 1, 10000);
    QSqlQuery q(dm->ODBCqdmx.db);
    QVERIFY(q.exec(QStringLiteral("select qdvoicepath from qdhistory where qdsto = %1").arg(firstNewId(*dm, before))));
    QVERIFY(q.next() && !q.value(0).toString().isEmpty());
    QVERIFY(dm->UserConfig.Has(QStringLiteral("##SPOS")) && dm->UserConfig.Has(QStringLiteral("##SSIZ")));
    QCOMPARE(dm->UserConfig.Size(qdcore::UserConfig::SendWindow).Width, 900);
    // The next opening keeps the recording and its place.
    TfmSendFax again(*dm, QStringLiteral("R"));
    again.show();
    QCOMPARE(again.width(), 900);
    QCOMPARE(QFileInfo(dm->VoiceFile).size(), 4000);
}

void TestSendDialogs::smsTextLimits()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("rossi"));
    TfmSendSMS window(*dm);
    window.show();
    QCOMPARE(window.edCaratteri->text(), QStringLiteral("160"));
    window.Recipients->add({Recipient{QStringLiteral("333 1234567"), 0}});
    QVERIFY(!window.bbSpedisci->isEnabled());   // no message yet

    // Typed past 160 characters (in lines a command can carry): the 161st is not taken.
    window.meMess->setFocus();
    const QString line(100, QLatin1Char('a'));
    window.meMess->setPlainText(line + QLatin1Char('\n') + QString(59, QLatin1Char('b')));
    QCOMPARE(window.edCaratteri->text(), QStringLiteral("0"));
    QVERIFY(window.bbSpedisci->isEnabled());
    QTest::keyClick(window.meMess, Qt::Key_C);
    QCOMPARE(window.meMess->toPlainText().size(), 160);
    QCOMPARE(window.edCaratteri->text(), QStringLiteral("0"));
    QVERIFY(!window.lbLimite->text().isEmpty());

    // One line longer than a command carries is refused while typing, and the limit is said.
    window.meMess->setPlainText(QString(CommentCapacity(), QLatin1Char('x')));
    QVERIFY(window.lbLimite->text().isEmpty());
    QTest::keyClick(window.meMess, Qt::Key_Y);
    QCOMPARE(window.meMess->toPlainText(), QString(CommentCapacity(), QLatin1Char('x')));
    QCOMPARE(window.lbLimite->text(), TfmSendSMS::LineLimitMessage());
    QCOMPARE(window.edCaratteri->text(), QString::number(160 - CommentCapacity()));

    QCOMPARE(qdtest::unnamedControls(&window), QStringList());

    // A preset text (a resend of an earlier SMS).
    TfmSendSMS preset(*dm, QStringLiteral("Ritiro pronto"));
    QCOMPARE(preset.meMess->toPlainText(), QStringLiteral("Ritiro pronto"));
    QCOMPARE(preset.edCaratteri->text(), QStringLiteral("147"));
}

// An SMS on three lines to two phonebook numbers and a typed one: three rows of kind "S" with
// the text, which the line takes to "S".
void TestSendDialogs::smsToPhonebookAndTypedNumbers()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("rossi"));
    const QSet<qint64> before = faxIds(*dm);
    TfmSendSMS window(*dm);
    window.show();
    addContact(window.Recipients, window.gbLista, window.sbRubrica, QStringLiteral("ACME Spa"));
    window.Recipients->add({Recipient{QStringLiteral("347 0000001"), 0}});
    QCOMPARE(window.Recipients->count(), 3);
    window.meMess->setPlainText(QStringLiteral("Consegna domani\nore 9\ngrazie"));
    m_ui->expectMessage(TfmSendSMS::SentMessage);
    window.bbSpedisci->click();
    QCOMPARE(window.result(), int(QDialog::Accepted));
    const QString text = QStringLiteral("Consegna domani\nore 9\ngrazie");
    QTRY_COMPARE_WITH_TIMEOUT(rowsAfter(*dm, before),
                              (QStringList{"051 111119|S|0|S|" + text + "|ACME Spa",
                                           "051 111118|S|0|S|" + text + "|ACME Spa",
                                           "347 0000001|S|0|S|" + text + "|347 0000001"}),
                              20000);
}

QTEST_MAIN(TestSendDialogs)
#include "tst_senddialogs.moc"
