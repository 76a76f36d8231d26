// The phonebook's windows on real widgets (offscreen) over the standard seed's phonebook, logged in
// through the reference server, on SQLite and on PostgreSQL: what each user sees and may change,
// a contact added with its numbers and deleted again with the cursor kept, the search box and the
// sort, the search by fax identifier, the printed phonebook as a PDF.
//
// Seed contacts (name | scope | owner):
//   ACME Spa|A|==   ACME Spa|P|rossi   Bar dell'Angolo|A|==   Caffè Città|G|COMMERCIALE
//   Dogana|G|AMMINISTRAZIONE   Elettra|P|rossi   Fabbri|P|verdi   Galli|P|admin
// Users: admin (A, AMMINISTRAZIONE), bianchi (S, COMMERCIALE), rossi (R, COMMERCIALE),
// neri (U, AMMINISTRAZIONE), verdi (U, COMMERCIALE).
#include "tst_tfmlistfax_support.h"

#include "addressbook.h"
#include "guitest.h"
#include "reporttestkit.h"
#include "rowgridview.h"
#include "tfmbook.h"
#include "tfmbookdett.h"
#include "tfmdist.h"
#include "tfmimport.h"
#include "tfmlistdist.h"
#include "tfmlistbook.h"
#include "tfmreportpreview.h"
#include "tfmrpbook.h"
#include "tfmrpdist.h"
#include "tfmtestbook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace qdbook;

class TestPhonebook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void visibleRows_data();
    void visibleRows();
    void changesOnlyWhatIsVisible_data();
    void changesOnlyWhatIsVisible();
    void addContactWithNumbersThenDelete();
    void searchAndSort();
    void identifierSearch();
    void printedPhonebook();
    void longListCountsAfterTheFirstPage();
    void everyControlHasAName();

private:
    ListWinFixture m_fixture;
    std::unique_ptr<ScriptedUi> m_ui;
};

// Checks inside a scripted window's answer, which returns the dialog's result.
#define CHECK(cond)                                                                                            \
    if (!QTest::qVerify(static_cast<bool>(cond), #cond, "", __FILE__, __LINE__))                               \
    return 0
#define CHECK_EQ(a, b)                                                                                         \
    if (!QTest::qCompare(a, b, #a, #b, __FILE__, __LINE__))                                                    \
    return 0

namespace {

const QStringList SeedContacts{"ACME Spa|A|==", "ACME Spa|P|rossi", "Bar dell'Angolo|A|==",
                               "Caffè Città|G|COMMERCIALE", "Dogana|G|AMMINISTRAZIONE", "Elettra|P|rossi",
                               "Fabbri|P|verdi", "Galli|P|admin"};

qddb::OwnedKey keyOf(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('|'));
    return {parts[0], parts[1], parts[2]};
}

QStringList listedRows(TfmListBook &list)
{
    QStringList rows;
    for (int r = 0; r < list.Model()->rowCount(); ++r) {
        const qddb::OwnedKey key = list.Model()->keyAt(r);
        rows << key.name + QLatin1Char('|') + key.tyown + QLatin1Char('|') + key.owner;
    }
    return rows;
}

template <typename T>
T *child(QWidget &window, const char *name)
{
    T *found = window.findChild<T *>(QLatin1String(name));
    if (!found)
        qWarning("no child %s", name);
    return found;
}

QVariant scalar(TDmDB &dm, const QString &sql)
{
    QSqlQuery q(dm.ODBCqdmx.db);
    if (!q.exec(sql) || !q.next())
        return {};
    return q.value(0);
}

} // namespace

void TestPhonebook::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.start(&error), qPrintable(error));
}

void TestPhonebook::cleanupTestCase()
{
    m_fixture.stop();
}

void TestPhonebook::init()
{
    m_ui = std::make_unique<ScriptedUi>();
}

void TestPhonebook::cleanup()
{
    if (!QTest::currentTestFailed())
        QVERIFY(m_ui->verifyAllUsed());
    m_ui.reset();
}

// Each user type in each scope choice: the company contacts, his department's and his own, never
// another user's or another department's; the count beside "Contatti in elenco:" is the scope's.
void TestPhonebook::visibleRows_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QStringList>("personal");
    QTest::addColumn<QStringList>("group");
    QTest::addColumn<QStringList>("company");
    const QStringList company{"ACME Spa|A|==", "Bar dell'Angolo|A|=="};
    QTest::newRow("A admin") << "admin" << QStringList{"Galli|P|admin"}
                             << QStringList{"Dogana|G|AMMINISTRAZIONE"} << company;
    QTest::newRow("S bianchi") << "bianchi" << QStringList{} << QStringList{"Caffè Città|G|COMMERCIALE"} << company;
    QTest::newRow("R rossi") << "rossi" << QStringList{"ACME Spa|P|rossi", "Elettra|P|rossi"}
                             << QStringList{"Caffè Città|G|COMMERCIALE"} << company;
    QTest::newRow("U neri") << "neri" << QStringList{} << QStringList{"Dogana|G|AMMINISTRAZIONE"} << company;
    QTest::newRow("U verdi") << "verdi" << QStringList{"Fabbri|P|verdi"} << QStringList{"Caffè Città|G|COMMERCIALE"}
                             << company;
}

void TestPhonebook::visibleRows()
{
    QFETCH(QString, user);
    QFETCH(QStringList, personal);
    QFETCH(QStringList, group);
    QFETCH(QStringList, company);
    QStringList all = personal + group + company;
    all.sort();

    auto dm = m_fixture.login(*m_ui, user);
    TfmListBook list(*dm);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    auto *count = child<QLabel>(list, "lblNumero");
    QCOMPARE(listedRows(list), all);
    QCOMPARE(count->text(), QString::number(all.size()));
    QCOMPARE(count->accessibleName(), count->text());

    const std::pair<const char *, QStringList> scopes[] = {
        {"rbPersonale", personal}, {"rbGruppo", group}, {"rbAziendale", company}, {"rbTutto", all}};
    for (const auto &[button, expected] : scopes) {
        child<QRadioButton>(list, button)->click();
        QCOMPARE(listedRows(list), expected);
        QCOMPARE(count->text(), QString::number(expected.size()));
        // The search list offers the same names.
        QStringList offered;
        auto *search = child<QComboBox>(list, "cbCerca");
        for (int i = 0; i < search->count(); ++i)
            offered << search->itemText(i);
        for (const QString &row : expected)
            QVERIFY2(offered.contains(keyOf(row).name), qPrintable(row));
    }
}

// Whatever key a caller passes, a contact or number the user does not see is neither read, nor
// changed, nor deleted; one he sees is read and changed. A contact cannot be created in another
// user's or department's scope.
void TestPhonebook::changesOnlyWhatIsVisible_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QStringList>("visible");
    QTest::newRow("A admin") << "admin"
                             << QStringList{"ACME Spa|A|==", "Bar dell'Angolo|A|==", "Dogana|G|AMMINISTRAZIONE",
                                            "Galli|P|admin"};
    QTest::newRow("S bianchi") << "bianchi"
                               << QStringList{"ACME Spa|A|==", "Bar dell'Angolo|A|==", "Caffè Città|G|COMMERCIALE"};
    QTest::newRow("R rossi") << "rossi"
                             << QStringList{"ACME Spa|A|==", "ACME Spa|P|rossi", "Bar dell'Angolo|A|==",
                                            "Caffè Città|G|COMMERCIALE", "Elettra|P|rossi"};
    QTest::newRow("U neri") << "neri"
                            << QStringList{"ACME Spa|A|==", "Bar dell'Angolo|A|==", "Dogana|G|AMMINISTRAZIONE"};
}

void TestPhonebook::changesOnlyWhatIsVisible()
{
    QFETCH(QString, user);
    QFETCH(QStringList, visible);
    auto dm = m_fixture.login(*m_ui, user);
    const qddb::QDDatabase &db = dm->ODBCqdmx;
    const qddb::UserScope who = dm->Scope();

    for (const QString &text : SeedContacts) {
        const qddb::OwnedKey key = keyOf(text);
        const bool sees = visible.contains(text);
        const auto contact = qddb::ReadContact(db, who, key);
        QVERIFY2(!contact.failed(), qPrintable(contact.detail));
        QCOMPARE(contact.value.has_value(), sees);

        // The same change twice leaves the row as the first one left it; a refused one leaves it alone.
        qddb::ContactHead changed{key, QStringLiteral("cambiata da ") + user, QStringLiteral("1"), {}, {}, {}};
        QCOMPARE(qddb::SaveContact(db, who, changed, false).ok(), sees);
        const QString company = scalar(*dm, QStringLiteral("select qdcompany from qdbookhead where qdname = '%1' and "
                                                           "qdtyown = '%2' and qdowner = '%3'")
                                                .arg(QString(key.name).replace(QLatin1Char('\''), QStringLiteral("''")),
                                                     key.tyown, key.owner))
                                    .toString();
        QCOMPARE(company == changed.company, sees);
        if (sees)
            QVERIFY(qddb::SaveContact(db, who, *contact.value, false).ok());
        if (!sees) {
            QVERIFY(!qddb::DeleteContact(db, who, key).ok());
            QVERIFY(!qddb::ReadContactNumbers(db, who, key).value.size());
        }
        // A new contact in that contact's scope and owner: only where the user could see it.
        qddb::ContactHead created{{QStringLiteral("Nuovo ") + user, key.tyown, key.owner}, {}, {}, {}, {}, {}};
        const bool inserted = qddb::SaveContact(db, who, created, true).ok();
        QCOMPARE(inserted, sees);
        if (inserted)
            QVERIFY(qddb::DeleteContact(db, who, created.key).ok());
    }
    // The numbers of contacts the user does not see: not read, not changed, not deleted.
    QSqlQuery q(db.db);
    QVERIFY(q.exec(QStringLiteral("select qdindex, qdname, qdtyown, qdowner, qdnumfax from qdbookrow")));
    struct Stored {
        qlonglong index;
        QString owner, numfax;
    };
    QList<Stored> numbers;
    while (q.next())
        numbers.append({q.value(0).toLongLong(),
                        q.value(1).toString() + '|' + q.value(2).toString() + '|' + q.value(3).toString(),
                        q.value(4).toString()});
    QVERIFY(!numbers.isEmpty());
    for (const auto &[index, owner, numfax] : numbers) {
        const bool sees = visible.contains(owner);
        const auto number = qddb::ReadNumber(db, who, index);
        QCOMPARE(number.value.has_value(), sees);
        if (sees)
            continue;
        qddb::ContactNumber forged;
        forged.index = index;
        forged.key = keyOf(visible.first());   // a contact he sees: the stored owner decides
        forged.numfax = QStringLiteral("000");
        QVERIFY(!qddb::SaveNumber(dm->ODBCqdmx, who, forged, false).ok());
        QVERIFY(!qddb::DeleteNumber(db, who, index).ok());
        QCOMPARE(scalar(*dm, QStringLiteral("select qdnumfax from qdbookrow where qdindex = %1").arg(index)).toString(),
                 numfax);
    }
}

// A new contact with two numbers through the list's "Crea un nuovo record", the contact form and
// the number form; the list comes back on the same row. Then the contact is deleted from the list:
// its numbers and their list memberships go too, the cursor stays on the same row number.
void TestPhonebook::addContactWithNumbersThenDelete()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("rossi"));
    const qlonglong highestIndex = scalar(*dm, QStringLiteral("select max(qdindex) from qdbookrow")).toLongLong();
    TfmListBook list(*dm);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.Grid()->setCurrentIndex(list.Model()->index(2, 0));

    const auto addNumber = [](const char *fax, const char *dest, bool outgoing) {
        return [=](QDialog &dialog) {
            CHECK_EQ(dialog.findChild<QCheckBox *>(QStringLiteral("cbxUscita"))->isChecked(), true);
            dialog.findChild<QLineEdit *>(QStringLiteral("edNumFax"))->setText(QString::fromUtf8(fax));
            dialog.findChild<QLineEdit *>(QStringLiteral("edDestinatario"))->setText(QString::fromUtf8(dest));
            dialog.findChild<QCheckBox *>(QStringLiteral("cbxUscita"))->setChecked(outgoing);
            dialog.findChild<QPushButton *>(QStringLiteral("bbOK"))->click();
            return dialog.result();
        };
    };
    m_ui->expectExec(
            [this, addNumber](QDialog &dialog) {
                auto &form = static_cast<TfmBookDett &>(dialog);
                CHECK_EQ(form.Mode(), QStringLiteral("INS"));
                CHECK_EQ(form.findChild<QLineEdit *>(QStringLiteral("edProprietario"))->text(), QStringLiteral("=="));
                auto *add = form.findChild<QToolButton *>(QStringLiteral("sbNuovo"));
                CHECK(!add->isEnabled());
                form.findChild<QLineEdit *>(QStringLiteral("edNome"))->setText(QStringLiteral("Zanetti & figli"));
                form.findChild<QRadioButton *>(QStringLiteral("rbPersonale"))->click();
                CHECK_EQ(form.findChild<QLineEdit *>(QStringLiteral("edProprietario"))->text(), QStringLiteral("rossi"));
                // A number without fax number is refused and the form stays.
                m_ui->expectExec(
                        [this](QDialog &number) {
                            m_ui->expectMessage(QStringLiteral("Numero Fax obbligatorio"));
                            number.findChild<QPushButton *>(QStringLiteral("bbOK"))->click();
                            CHECK_EQ(number.result(), 0);
                            number.findChild<QPushButton *>(QStringLiteral("bbAnnulla"))->click();
                            return number.result();
                        },
                        QStringLiteral("TfmBook"));
                add->click();
                CHECK_EQ(form.Mode(), QStringLiteral("MOD"));   // saved before the number
                m_ui->expectExec(addNumber("0421 998877", "Ufficio tecnico", true), QStringLiteral("TfmBook"));
                add->click();
                m_ui->expectExec(addNumber("0421 998800", "Amministrazione", false), QStringLiteral("TfmBook"));
                add->click();
                CHECK_EQ(form.Numbers()->rowCount(), 2);
                // Outgoing numbers in red, the others in the normal colour; ordered by addressee.
                CHECK_EQ(form.Numbers()->item(0, 0)->text(), QStringLiteral("Amministrazione"));
                CHECK(form.Numbers()->item(0, 0)->foreground().color() != TfmBookDett::OutgoingColor);
                CHECK_EQ(form.Numbers()->item(1, 0)->foreground().color(), TfmBookDett::OutgoingColor);
                form.findChild<QPushButton *>(QStringLiteral("bbOK"))->click();
                return form.result();
            },
            QStringLiteral("TfmBookDett"));
    child<QToolButton>(list, "sbNuovo")->click();
    QVERIFY(m_ui->verifyAllUsed());
    QCOMPARE(list.Grid()->currentIndex().row(), 2);
    QVERIFY(listedRows(list).contains(QStringLiteral("Zanetti & figli|P|rossi")));

    QSqlQuery q(dm->ODBCqdmx.db);
    QVERIFY(q.exec(QStringLiteral("select qdindex, qdout from qdbookrow where qdname = 'Zanetti & figli' and "
                                  "qdtyown = 'P' and qdowner = 'rossi' order by qdnumfax")));
    QList<qlonglong> indexes;
    QStringList outgoing;
    while (q.next()) {
        indexes << q.value(0).toLongLong();
        outgoing << q.value(1).toString();
    }
    QCOMPARE(outgoing, (QStringList{"F", "T"}));
    QVERIFY(indexes[0] > highestIndex && indexes[1] > highestIndex && indexes[0] != indexes[1]);

    // One of them in a list, then the contact deleted from the last row.
    QVERIFY(q.exec(QStringLiteral("insert into qddistribrow (qdname, qdtyown, qdowner, qdindex) values "
                                  "('Miei', 'P', 'rossi', %1)").arg(indexes[1])));
    const int last = list.Model()->rowCount() - 1;
    QCOMPARE(list.Model()->keyAt(last).name, QStringLiteral("Zanetti & figli"));
    list.Grid()->setCurrentIndex(list.Model()->index(last, 0));
    list.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&list));
    list.Grid()->setFocus();
    m_ui->expectQuestion(QStringLiteral("Eliminare il record ?"), false, QStringLiteral("CANCELLAZIONE"));
    QTest::keyClick(list.Grid(), Qt::Key_Delete);
    QVERIFY(listedRows(list).contains(QStringLiteral("Zanetti & figli|P|rossi")));
    m_ui->expectQuestion(QStringLiteral("Eliminare il record ?"), true, QStringLiteral("CANCELLAZIONE"));
    child<QToolButton>(list, "sbCancella")->click();
    QVERIFY(!listedRows(list).contains(QStringLiteral("Zanetti & figli|P|rossi")));
    QCOMPARE(list.Grid()->currentIndex().row(), list.Model()->rowCount() - 1);
    QCOMPARE(scalar(*dm, QStringLiteral("select count(*) from qdbookrow where qdname = 'Zanetti & figli'")).toInt(), 0);
    QCOMPARE(scalar(*dm, QStringLiteral("select count(*) from qddistribrow where qdindex = %1").arg(indexes[1])).toInt(), 0);
    QCOMPARE(scalar(*dm, QStringLiteral("select count(*) from qddistribrow where qdname = 'Miei'")).toInt(), 2);
}

// With the sort on "Nome" the typed text lists the names from it onwards in every scope; another
// sort column empties and disables the search box and lists the whole scope.
void TestPhonebook::searchAndSort()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("rossi"));
    TfmListBook list(*dm);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    auto *search = child<QComboBox>(list, "cbCerca");
    list.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&list));
    QVERIFY(QApplication::focusWidget() == search || QApplication::focusWidget() == search->lineEdit());

    QTest::keyClicks(search->lineEdit(), QStringLiteral("C"));
    QCOMPARE(listedRows(list), (QStringList{"Caffè Città|G|COMMERCIALE", "Elettra|P|rossi"}));
    QCOMPARE(child<QLabel>(list, "lblNumero")->text(), QStringLiteral("5"));   // the scope, not the search
    child<QRadioButton>(list, "rbPersonale")->click();
    QCOMPARE(listedRows(list), (QStringList{"Elettra|P|rossi"}));
    child<QRadioButton>(list, "rbTutto")->click();

    // "Azienda": the search box empty, disabled, the whole scope in company order.
    list.Grid()->horizontalHeader()->sectionClicked(3);
    QVERIFY(!search->isEnabled());
    QCOMPARE(search->currentText(), QString());
    QCOMPARE(listedRows(list).size(), 5);
    QCOMPARE(list.Model()->value(0, 3).toString(), QString());          // Elettra has no company
    QCOMPARE(list.Model()->value(4, 3).toString(), QStringLiteral("Caffè Città srl"));
    // "Telefono" is not a sort column: nothing changes.
    list.Grid()->horizontalHeader()->sectionClicked(4);
    QCOMPARE(list.Model()->sortColumn(), 3);
    list.Grid()->horizontalHeader()->sectionClicked(0);
    QVERIFY(search->isEnabled());
    QCOMPARE(listedRows(list).first(), QStringLiteral("ACME Spa|A|=="));
}

// The identifier is looked for inside the stored numbers, character by character, among the
// contacts and lists the user sees: verdi does not learn rossi's personal numbers through it.
void TestPhonebook::identifierSearch()
{
    const auto run = [this](const QString &user, const QString &text) {
        auto dm = m_fixture.login(*m_ui, user);
        TfmTestBook search(*dm);
        search.findChild<QLineEdit *>(QStringLiteral("edFaxid"))->setText(text);
        search.findChild<QPushButton *>(QStringLiteral("bbTest"))->click();
        QStringList book, lists;
        for (int i = 0; i < search.BookList()->count(); ++i)
            book << search.BookList()->item(i)->text();
        for (int i = 0; i < search.DistList()->count(); ++i)
            lists << search.DistList()->item(i)->text();
        return std::pair{book, lists};
    };
    const QString rule(51, QLatin1Char('-'));

    auto [book, lists] = run(QStringLiteral("rossi"), QStringLiteral("111118"));
    QCOMPARE(book, (QStringList{"051 111118", "   Rub.: ACME Spa", "   Livello: Personale (rossi)",
                                "   Destinatario: Sig. Bruni", "   Reparto: ", rule}));
    QCOMPARE(lists, (QStringList{"051 111118", "   Lista: Miei", "   Livello: Personale (rossi)",
                                 "   Descrizione: Contatti di Rossi", rule}));

    std::tie(book, lists) = run(QStringLiteral("verdi"), QStringLiteral("111118"));
    QVERIFY(book.isEmpty());
    QVERIFY(lists.isEmpty());

    std::tie(book, lists) = run(QStringLiteral("verdi"), QStringLiteral("333339"));
    QCOMPARE(book.mid(0, 3), (QStringList{"051 333339", "   Rub.: Caffè Città", "   Livello: Di Gruppo (COMMERCIALE)"}));
    QCOMPARE(lists.mid(0, 2), (QStringList{"051 333339", "   Lista: Fornitori"}));

    // Digits separated by blanks in the stored number are not found typed together.
    std::tie(book, lists) = run(QStringLiteral("rossi"), QStringLiteral("051111119"));
    QVERIFY(book.isEmpty());
    std::tie(book, lists) = run(QStringLiteral("rossi"), QStringLiteral("051 1111"));
    QCOMPARE(book.size(), 12);   // ACME's company number and rossi's own
    QVERIFY(book.contains(QStringLiteral("   Livello: Aziendale")));
}

// The printed phonebook: the rows as data for the choices, then the report saved as a PDF from the
// preview, its texts read back.
void TestPhonebook::printedPhonebook()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("rossi"));
    TfmrpBook choices(*dm);
    QSignalSpy read(&choices, &TfmrpBook::reportRead);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("rubrica.pdf"));

    child<QRadioButton>(choices, "rbUscita")->click();
    m_ui->expectExec(
            [this, pdf](QDialog &dialog) {
                m_ui->expectSaveFile(pdf);
                static_cast<TfmReportPreview &>(dialog).SaveAsPdf();
                return int(QDialog::Accepted);
            },
            QStringLiteral("TfmReportPreview"));
    child<QPushButton>(choices, "bbOK")->click();
    QVERIFY(m_ui->verifyAllUsed());
    QCOMPARE(read.size(), 1);
    const auto rows = read.first().first().value<QList<qddb::BookReportRow>>();
    QStringList printed;
    for (const qddb::BookReportRow &row : rows)
        printed << row.head.key.name + '|' + row.head.key.owner + '|' + row.number.numfax;
    // Only outgoing numbers (not Caffè Città's), only what rossi sees (not verdi's Fabbri).
    printed.sort();   // the numbers' order within a contact follows the database's collation
    QCOMPARE(printed, (QStringList{"ACME Spa|==|051 111119", "ACME Spa|rossi|051 111118",
                                   "Bar dell'Angolo|==|051 222229", "Elettra|rossi|+39 333 5555555",
                                   "Elettra|rossi|051 555559", "Elettra|rossi|051 555559"}));

    const QString text = reporttest::pdfPages(pdf).join(QLatin1Char('\n'));
    for (const char *expected : {"Rubrica", "ACME Spa", "Livello:", "Personale (rossi)", "Aziendale",
                                 "Identificativo FAX:", "+39 333 5555555", "Sig.ra D'Amico", "Pag."})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    QVERIFY(!text.contains(QStringLiteral("Fabbri")));
    QVERIFY(!text.contains(QStringLiteral("051 333339")));
}

// Past one page of rows the first screen comes before the count: the count and the scroll range
// follow a moment later; an action on a row past the first page comes back to it.
void TestPhonebook::longListCountsAfterTheFirstPage()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("neri"));
    QStringList inserts;
    for (int i = 0; i < 300; ++i)
        inserts << QStringLiteral("insert into qdbookhead (qdname, qdtyown, qdowner) values ('Massa %1', 'P', 'neri')")
                       .arg(i, 3, 10, QLatin1Char('0'));
    QString error;
    QVERIFY2(m_fixture.database().exec(inserts, &error), qPrintable(error));

    TfmListBook list(*dm);
    QSignalSpy counted(list.Model(), &OwnedListModel::counted);
    list.show();
    QCOMPARE(list.Model()->rowCount(), OwnedListModel::PageSize);
    QVERIFY(!list.Model()->isCounted());
    auto *count = child<QLabel>(list, "lblNumero");
    QVERIFY(counted.wait());
    QCOMPARE(list.Model()->rowCount(), 303);   // with ACME, Bar and Dogana
    QCOMPARE(count->text(), QStringLiteral("303"));
    QCOMPARE(list.Model()->keyAt(302).name, QStringLiteral("Massa 299"));

    // A search past the first page: its rows are counted, the scope's count stays.
    child<QComboBox>(list, "cbCerca")->setEditText(QStringLiteral("Massa 1"));
    QVERIFY(counted.wait());
    QCOMPARE(list.Model()->rowCount(), 200);
    QCOMPARE(count->text(), QStringLiteral("303"));
    child<QComboBox>(list, "cbCerca")->setEditText(QString());
    QVERIFY(counted.wait());

    list.Grid()->setCurrentIndex(list.Model()->index(250, 0));
    child<QToolButton>(list, "sbReset")->click();
    QCOMPARE(list.Grid()->currentIndex().row(), 250);
    QVERIFY(m_fixture.database().exec({QStringLiteral("delete from qdbookhead where qdname like 'Massa %'")}));
}

// A screen reader announces every control of the address book's windows by a name.
void TestPhonebook::everyControlHasAName()
{
    auto dm = m_fixture.login(*m_ui, QStringLiteral("admin"));
    TfmListBook contacts(*dm);
    TfmBookDett contact(*dm);
    contact.SetContact({QStringLiteral("ACME Spa"), QStringLiteral("A"), QStringLiteral("==")});
    TfmBook number(*dm);
    number.SetNumber(1);
    TfmTestBook search(*dm);
    TfmrpBook printBook(*dm);
    TfmListDist lists(*dm);
    TfmDist list(*dm);
    list.SetList({QStringLiteral("Clienti"), QStringLiteral("A"), QStringLiteral("==")});
    TfmrpDist printLists(*dm);
    TfmImport import(*dm);
    QStringList unnamed;
    for (QDialog *window : std::initializer_list<QDialog *>{&contacts, &contact, &number, &search, &printBook, &lists,
                                                            &list, &printLists, &import}) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        for (const QString &control : qdtest::unnamedControls(window))
            unnamed << window->objectName() + QLatin1Char('.') + control;
        window->hide();
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
}

QTEST_MAIN(TestPhonebook)
#include "tst_phonebook.moc"
