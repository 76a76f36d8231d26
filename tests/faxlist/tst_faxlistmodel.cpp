// The paged fax list model on a real database through ODBC: a few thousand generated history
// rows, read page by page, must come out exactly as one plain ordered select gives them: when
// scrolling down and up across pages, after jumps, after a refresh with a row to restore; with
// the count from the count query, the failures reported with the list's messages, and the
// model's contract checked by QAbstractItemModelTester.

#include "connection.h"
#include "faxlistcolumns.h"
#include "faxlistmodel.h"
#include "faxpagequery.h"
#include "faxquery.h"
#include "sqlexec.h"
#include "target.h"
#include "testdatabase.h"

#include <QAbstractItemModelTester>
#include <QColor>
#include <QDate>
#include <QFont>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace qdfaxlist;

namespace {

constexpr int Rows = 3000;          // rows of qdhistory
constexpr int HistoricRows = 400;   // rows of qdhistorysto
constexpr int PageSize = 50;
constexpr int CachedPages = 4;

// One generated history row. Dates and times repeat a lot, so the id decides the order of many
// rows; ids are unique and unrelated to the insertion order.
struct Row {
    qlonglong id;
    QString date, time, user, ext, type, handled, stat, kind, remote, voice;
    int pages;
};

const QStringList Users{"admin", "bianchi", "neri", "rossi", "verdi", "d'amico"};   // d'amico has no qdusers row

Row generatedRow(int i)
{
    Row r;
    r.id = (qlonglong(i) * 7919) % 100003 + 1;
    r.date = QDate(2024, 1, 1).addDays((i * 37) % 60).toString(QStringLiteral("yyyy-MM-dd"));
    r.time = QStringLiteral("%1:%2:00").arg(8 + (i * 13) % 5, 2, 10, QLatin1Char('0')).arg((i * 7) % 3 * 20, 2, 10, QLatin1Char('0'));
    r.user = Users.at(i % Users.size());
    r.ext = QStringLiteral("Ditta %1'%2").arg(QChar(QLatin1Char('A' + (i * 11) % 26))).arg(i % 7);
    r.type = (i / 5) % 2 ? QStringLiteral("S") : QStringLiteral("R");
    r.handled = QStringList{"T", "F", "C"}.at((i / 7) % 3);
    r.stat = QStringList{"S", "R", "Q", "A", "F", "P", "L", "T"}.at(i % 8);
    r.kind = QStringList{"F", "N", "M", "S"}.at((i / 3) % 4);
    r.remote = i % 5 == 0 ? QStringLiteral("ROMA") : QString();
    r.voice = i % 9 == 0 ? QStringLiteral("/voice/%1.wav").arg(i) : QString();
    r.pages = 1 + i % 4;
    return r;
}

QString literal(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QStringList insertStatements(const QString &table, int count)
{
    QStringList statements;
    QStringList values;
    auto flush = [&] {
        if (values.isEmpty())
            return;
        statements << QStringLiteral("insert into %1 (qdsto, qddate, qdtime, qduser, qdfuser, qdext, qdtype, "
                                     "qdhandled, qdstat, qdtysend, qdremote, qdvoicepath, qdqpag, qdcron) values ")
                              .arg(table)
                          + values.join(QLatin1String(", "));
        values.clear();
    };
    for (int i = 0; i < count; ++i) {
        const Row r = generatedRow(i);
        values << QStringLiteral("(%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14)")
                      .arg(r.id)
                      .arg(literal(r.date), literal(r.time), literal(r.user), literal(r.user), literal(r.ext),
                           literal(r.type), literal(r.handled), literal(r.stat))
                      .arg(literal(r.kind), literal(r.remote), literal(r.voice))
                      .arg(r.pages)
                      .arg(i % 256);
        if (values.size() == 250)
            flush();
    }
    flush();
    return statements;
}

} // namespace

class TestFaxListModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pagesMatchPlainSelect_data();
    void pagesMatchPlainSelect();
    void whereSelectsTheRightRows_data();
    void whereSelectsTheRightRows();
    void countComesAfterTheFirstPage();
    void refreshRestoresRow_data();
    void refreshRestoresRow();
    void refreshSeesChangedRows();
    void pageByKeyFallsBackWhenRowsChanged();
    void nullKeysDoNotHideRows_data();
    void nullKeysDoNotHideRows();
    void valuesByFieldName();
    void headerColumnsAndRoles();
    void listFailureKeepsTheList();
    void countFailureIsReported();
    void everyOrderReadsAnIndex_data();
    void everyOrderReadsAnIndex();
    void backgroundReadsFarPagesWhereScrollingStops();
    void backgroundCountRestoresRow();
    void olderDatabaseGetsTheListIndexes();

private:
    QStringList plan(const PageStatement &statement);
    FaxListView view(const QString &order = QString()) const;
    QList<qlonglong> plainIds(const FaxListQuery &query);
    std::unique_ptr<FaxListModel> newModel();

    TestDatabase m_fixture;
    qddb::QDDatabase m_db;
};

void TestFaxListModel::initTestCase()
{
    QVERIFY2(m_fixture.isValid(), qPrintable(m_fixture.error()));
    QString error;
    QVERIFY2(m_fixture.exec(insertStatements(QStringLiteral("qdhistory"), Rows)
                                + insertStatements(QStringLiteral("qdhistorysto"), HistoricRows),
                            &error),
             qPrintable(error));
    QVERIFY2(m_db.open(m_fixture.odbcConnectionString(), QString::fromLatin1(qddb::ListConnectionName), &error),
             qPrintable(error));
}

void TestFaxListModel::cleanupTestCase()
{
    m_db.close();
}

FaxListView TestFaxListModel::view(const QString &order) const
{
    FaxListView v;
    v.user = {QStringLiteral("rossi"), QStringLiteral("COMMERCIALE"), QStringLiteral("R")};
    if (!order.isNull())
        v.order = *parseSortOrder(order);
    return v;
}

// The ids of the list as one plain select in the list's order, ties broken by id.
QList<qlonglong> TestFaxListModel::plainIds(const FaxListQuery &query)
{
    QString sql = query.listStatement();
    const QString id = query.listTable + QLatin1String(".qdsto");
    if (query.order.isEmpty())
        sql += QLatin1String(" order by ") + id;
    else
        sql += QLatin1String(", ") + id + (query.order.last().descending ? QLatin1String(" DESC") : QLatin1String(""));
    QSqlQuery q(m_db.db);
    QString error;
    QList<qlonglong> ids;
    if (!qddb::execBound(q, sql, query.whereValues, &error)) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(error));
        return ids;
    }
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

std::unique_ptr<FaxListModel> TestFaxListModel::newModel()
{
    auto model = std::make_unique<FaxListModel>(m_db);
    model->setPageSize(PageSize);
    model->setCachedPages(CachedPages);
    return model;
}

void TestFaxListModel::pagesMatchPlainSelect_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("scope");
    QTest::addColumn<bool>("trash");
    QTest::addColumn<bool>("historic");

    QTest::newRow("newest first") << "qddate DESC, qdtime DESC" << int(ScopeChoice::All) << false << false;
    QTest::newRow("oldest first") << "qddate, qdtime" << int(ScopeChoice::All) << false << false;
    QTest::newRow("by owner") << "qduser" << int(ScopeChoice::All) << false << false;
    QTest::newRow("by external party, descending") << "qdext DESC" << int(ScopeChoice::All) << false << false;
    QTest::newRow("mixed directions") << "qddate DESC, qdtime" << int(ScopeChoice::All) << false << false;
    QTest::newRow("no order") << "" << int(ScopeChoice::All) << false << false;
    QTest::newRow("department, trash") << "qddate DESC, qdtime DESC" << int(ScopeChoice::Group) << true << false;
    QTest::newRow("historic section") << "qddate DESC, qdtime DESC" << int(ScopeChoice::All) << false << true;
}

// Row i has the id a plain ordered select gives at i: scrolling down page by page (each page
// continuing from the previous one's last key, never by offset), jumping to the end, scrolling
// back up, and jumping about, with only a few pages in memory.
void TestFaxListModel::pagesMatchPlainSelect()
{
    QFETCH(QString, order);
    QFETCH(int, scope);
    QFETCH(bool, trash);
    QFETCH(bool, historic);
    FaxListView v = view(order);
    v.scope = ScopeChoice(scope);
    v.trash = trash;
    v.historic = historic;
    const FaxListQuery query = buildFaxListQuery(v);
    const QList<qlonglong> expected = plainIds(query);
    QVERIFY(expected.size() > PageSize);

    auto model = newModel();
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY2(model->setQuery(query), qPrintable(model->lastErrorDetail()));
    QCOMPARE(model->count(), int(expected.size()));
    QCOMPARE(model->rowCount(), int(expected.size()));

    const int before = model->queryCount();
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(model->idAt(i), expected.at(i));
        QVERIFY2(!model->lastPageStatement().contains(QLatin1String(" offset ")), qPrintable(model->lastPageStatement()));
    }
    const int pages = int((expected.size() + PageSize - 1) / PageSize);
    QVERIFY(model->queryCount() - before <= pages - 1);   // one query a page at most
    QVERIFY(model->cachedPageCount() <= CachedPages);

    // Far jumps: the end, back up to the top, and a few places in between.
    auto reopened = newModel();
    QVERIFY(reopened->setQuery(query, int(expected.size())));
    QCOMPARE(reopened->restoredRow(), int(expected.size()) - 1);
    QCOMPARE(reopened->idAt(int(expected.size()) - 1), expected.last());
    for (int i = int(expected.size()) - 1; i >= 0; --i)
        QCOMPARE(reopened->idAt(i), expected.at(i));
    for (int step = 0; step < 12; ++step) {
        const int row = int((qlonglong(step) * 7919 + 13) % expected.size());
        QCOMPARE(reopened->idAt(row), expected.at(row));
    }
    QVERIFY(reopened->cachedPageCount() <= CachedPages);

    QString error;
    QCOMPARE(model->allIds(&error), expected);
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestFaxListModel::whereSelectsTheRightRows_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("scope");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("seen");
    QTest::addColumn<bool>("trash");

    const int G = int(ScopeChoice::Group), P = int(ScopeChoice::Personal), A = int(ScopeChoice::All);
    const int S = int(DirectionChoice::Sent), R = int(DirectionChoice::Received), AD = int(DirectionChoice::All);
    const int N = int(SeenChoice::NotSeen), V = int(SeenChoice::Seen), AV = int(SeenChoice::All);
    QTest::newRow("everything") << "admin" << "AMMINISTRAZIONE" << A << AD << AV << false;
    QTest::newRow("trash") << "admin" << "AMMINISTRAZIONE" << A << AD << AV << true;
    QTest::newRow("department, sent") << "rossi" << "COMMERCIALE" << G << S << AV << false;
    QTest::newRow("own, received, not seen") << "verdi" << "COMMERCIALE" << P << R << N << false;
    QTest::newRow("own with a quote in the name") << "d'amico" << "" << P << AD << V << false;
    QTest::newRow("own trash") << "neri" << "AMMINISTRAZIONE" << P << AD << AV << true;
    QTest::newRow("group with a quote") << "x" << "O'HARA" << G << AD << AV << false;
}

// The conditions select exactly the generated rows they describe, names with quotes included.
void TestFaxListModel::whereSelectsTheRightRows()
{
    QFETCH(QString, user);
    QFETCH(QString, group);
    QFETCH(int, scope);
    QFETCH(int, direction);
    QFETCH(int, seen);
    QFETCH(bool, trash);
    FaxListView v = view();
    v.user = {user, group, QStringLiteral("A")};
    v.scope = ScopeChoice(scope);
    v.direction = DirectionChoice(direction);
    v.seen = SeenChoice(seen);
    v.trash = trash;

    const QHash<QString, QString> groups{{"admin", "AMMINISTRAZIONE"}, {"neri", "AMMINISTRAZIONE"},
                                         {"bianchi", "COMMERCIALE"},  {"rossi", "COMMERCIALE"},
                                         {"verdi", "COMMERCIALE"}};
    QSet<qlonglong> wanted;
    for (int i = 0; i < Rows; ++i) {
        const Row r = generatedRow(i);
        if (v.scope == ScopeChoice::Group && groups.value(r.user) != group)
            continue;
        if (v.scope == ScopeChoice::Personal && r.user != user)
            continue;
        if (v.direction != DirectionChoice::All && r.type != QString(directionCode(v.direction)))
            continue;
        if (v.seen == SeenChoice::Seen && r.handled != QLatin1String("T"))
            continue;
        if (v.seen == SeenChoice::NotSeen && r.handled != QLatin1String("F"))
            continue;
        if (trash != (r.handled == QLatin1String("C")))
            continue;
        wanted.insert(r.id);
    }

    auto model = newModel();
    QVERIFY2(model->setQuery(buildFaxListQuery(v)), qPrintable(model->lastErrorDetail()));
    QCOMPARE(model->count(), int(wanted.size()));
    const QList<qlonglong> ids = model->allIds();
    QCOMPARE(QSet<qlonglong>(ids.begin(), ids.end()), wanted);
}

// The first page shows at once; the count follows on the next turn of the event loop and adds
// the remaining rows. A list shorter than a page needs no count.
void TestFaxListModel::countComesAfterTheFirstPage()
{
    auto model = newModel();
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy counted(model.get(), &FaxListModel::countChanged);
    const FaxListQuery query = buildFaxListQuery(view());
    const QList<qlonglong> expected = plainIds(query);

    QVERIFY(model->setQuery(query));
    QVERIFY(!model->isCountKnown());
    QCOMPARE(model->rowCount(), PageSize);
    QCOMPARE(model->restoredRow(), 0);
    QCOMPARE(model->idAt(0), expected.first());
    QTRY_VERIFY(model->isCountKnown());
    QCOMPARE(counted.size(), 1);
    QCOMPARE(counted.first().first().toInt(), int(expected.size()));
    QCOMPARE(model->rowCount(), int(expected.size()));

    FaxListView few = view();
    few.historic = true;
    few.scope = ScopeChoice::Personal;
    few.seen = SeenChoice::NotSeen;   // a handful of rows
    const FaxListQuery small = buildFaxListQuery(few);
    const int queries = model->queryCount();
    QVERIFY(model->setQuery(small));
    QVERIFY(model->isCountKnown());
    QCOMPARE(model->queryCount() - queries, 1);
    QCOMPARE(model->rowCount(), int(plainIds(small).size()));
    QVERIFY(model->rowCount() < PageSize);
    QCOMPARE(counted.size(), 2);

    // An empty list: no rows, no current row.
    few.user.user = QStringLiteral("nobody");
    QVERIFY(model->setQuery(buildFaxListQuery(few), 3));
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(model->count(), 0);
    QCOMPARE(model->restoredRow(), -1);
}

void TestFaxListModel::refreshRestoresRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("landing");   // -2: the last row
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("first") << 1 << 0;
    QTest::newRow("on a page boundary") << PageSize + 1 << PageSize;
    QTest::newRow("deep") << 1234 << 1233;
    QTest::newRow("past the end") << Rows * 10 << -2;
}

// After a refresh the cursor lands on the same row number, or on the last row when fewer rows
// remain, and that row holds what the plain select gives there.
void TestFaxListModel::refreshRestoresRow()
{
    QFETCH(int, row);
    QFETCH(int, landing);
    auto model = newModel();
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    const FaxListQuery query = buildFaxListQuery(view());
    const QList<qlonglong> expected = plainIds(query);
    QVERIFY(model->setQuery(query));
    QVERIFY(model->refresh(row));
    QCOMPARE(model->isCountKnown(), row > 0);
    const int target = landing == -2 ? int(expected.size()) - 1 : landing;
    QCOMPARE(model->restoredRow(), target);
    QCOMPARE(model->idAt(target), expected.at(target));
    QCOMPARE(model->idAt(target > 0 ? target - 1 : 0), expected.at(target > 0 ? target - 1 : 0));
}

// Rows deleted and added on the server show after a refresh; the restored row holds the new
// list's row.
void TestFaxListModel::refreshSeesChangedRows()
{
    FaxListView v = view();
    v.historic = true;
    const FaxListQuery query = buildFaxListQuery(v);
    auto model = newModel();
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(model->setQuery(query, 100));
    const int before = model->count();
    QVERIFY(before > 100);

    QString error;
    QVERIFY2(m_fixture.exec({QStringLiteral("delete from qdhistorysto where qdsto in (select qdsto from qdhistorysto "
                                            "where qdhandled <> 'C' order by qddate desc, qdtime desc, qdsto desc "
                                            "limit 60)"),
                             QStringLiteral("insert into qdhistorysto (qdsto, qddate, qdtime, qduser, qdtype, qdhandled) "
                                            "values (900001, '2030-01-01', '00:00:00', 'rossi', 'S', 'T')")},
                            &error),
             qPrintable(error));
    const QList<qlonglong> expected = plainIds(query);
    QCOMPARE(int(expected.size()), before - 59);
    QVERIFY(model->refresh(100));
    QCOMPARE(model->count(), int(expected.size()));
    QCOMPARE(model->restoredRow(), qMin(100, int(expected.size())) - 1);
    QCOMPARE(model->idAt(0), qlonglong(900001));
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(model->idAt(i), expected.at(i));
}

// When the server changed the rows between two pages so that the next page by key comes back
// short, the page is read again by position, and the rows shown are the database's.
void TestFaxListModel::pageByKeyFallsBackWhenRowsChanged()
{
    QString error;
    QVERIFY2(m_fixture.exec({QStringLiteral("create table qdchanging as select * from qdhistory")}, &error),
             qPrintable(error));
    FaxListQuery query = buildFaxListQuery(view(QStringLiteral("qdext")));
    for (QString *text : {&query.listSelect, &query.listWhere, &query.listOrder})
        text->replace(QLatin1String("qdhistory"), QLatin1String("qdchanging"));
    query.listTable = QStringLiteral("qdchanging");
    auto model = newModel();
    QVERIFY(model->setQuery(query, 1));
    QVERIFY(model->idAt(0) != 0);
    // Every external party now sorts before the keys of the first page.
    QVERIFY2(m_fixture.exec({QStringLiteral("update qdchanging set qdext = ''")}, &error), qPrintable(error));
    const QList<qlonglong> expected = plainIds(query);
    QCOMPARE(model->idAt(PageSize), expected.at(PageSize));
    QCOMPARE(model->idAt(2 * PageSize + 3), expected.at(2 * PageSize + 3));
    QVERIFY2(m_fixture.exec({QStringLiteral("drop table qdchanging")}, &error), qPrintable(error));
}

void TestFaxListModel::nullKeysDoNotHideRows_data()
{
    QTest::addColumn<QString>("order");
    QTest::newRow("ascending") << "qdext";
    QTest::newRow("descending") << "qdext DESC";
    QTest::newRow("second key") << "qddate DESC, qdext DESC";
}

// A database whose history allows NULLs (the list's own schema does not): rows with a NULL sort
// key are all listed, in the database's order, scrolling down and back up.
void TestFaxListModel::nullKeysDoNotHideRows()
{
    QFETCH(QString, order);
    QString error;
    m_fixture.exec({QStringLiteral("drop table if exists qdnullkeys")});
    QVERIFY2(m_fixture.exec({QStringLiteral("create table qdnullkeys as select * from qdhistory"),
                             QStringLiteral("update qdnullkeys set qdext = null where qdsto % 3 = 0")},
                            &error),
             qPrintable(error));
    FaxListQuery query = buildFaxListQuery(view(order));
    for (QString *text : {&query.listSelect, &query.listWhere, &query.listOrder})
        text->replace(QLatin1String("qdhistory"), QLatin1String("qdnullkeys"));
    query.listTable = QStringLiteral("qdnullkeys");
    const QList<qlonglong> expected = plainIds(query);
    QVERIFY(expected.size() > 4 * PageSize);

    auto model = newModel();
    QVERIFY2(model->setQuery(query), qPrintable(model->lastErrorDetail()));
    QCOMPARE(model->count(), int(expected.size()));
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(model->idAt(i), expected.at(i));
    for (int i = int(expected.size()) - 1; i >= 0; --i)
        QCOMPARE(model->idAt(i), expected.at(i));
    QVERIFY2(m_fixture.exec({QStringLiteral("drop table qdnullkeys")}, &error), qPrintable(error));
}

// Every column of the history row and the owner's department can be read by name.
void TestFaxListModel::valuesByFieldName()
{
    auto model = newModel();
    FaxListView v = view(QStringLiteral("qddate, qdtime"));
    QVERIFY(model->setQuery(buildFaxListQuery(v)));
    QVERIFY(model->count() > 0);
    QStringList fields = model->fieldNames();
    for (const char *f : {"qdsto", "qddate", "qdtime", "qduser", "qdfuser", "qdext", "qdtype", "qdhandled", "qdstat",
                          "qdtysend", "qdremote", "qdremsto", "qdvoicepath", "qddatelast", "qdtimelast", "qdqpag",
                          "qdcovnp", "qdqtpag", "qdcovfrm", "qdcovobj", "qdcovbrc", "qdcovdst", "qdcovcmm",
                          "qdfaxnum", "qdcron", "qdline", "qdqstat", "qdtydocu", "qdtytime", "qdqsig", "qdqdial",
                          "qdqdialmax", "qdqtries", "qdqtriesmax", "qdqplength", "qdqpwidth", "qdqpres", "qdgroup"})
        QVERIFY2(fields.contains(QLatin1String(f)), f);

    QHash<qlonglong, int> generated;
    for (int i = 0; i < Rows; ++i)
        generated.insert(generatedRow(i).id, i);
    const QHash<QString, QString> groups{{"admin", "AMMINISTRAZIONE"}, {"neri", "AMMINISTRAZIONE"},
                                         {"bianchi", "COMMERCIALE"},  {"rossi", "COMMERCIALE"},
                                         {"verdi", "COMMERCIALE"}};
    for (int row : {0, 1, PageSize, 777, model->count() - 1}) {
        const qlonglong id = model->idAt(row);
        QVERIFY(generated.contains(id));
        const Row r = generatedRow(generated.value(id));
        QCOMPARE(model->value(row, QStringLiteral("qddate")).toString(), r.date);
        QCOMPARE(model->value(row, QStringLiteral("qdtime")).toString(), r.time);
        QCOMPARE(model->value(row, QStringLiteral("qduser")).toString(), r.user);
        QCOMPARE(model->value(row, QStringLiteral("qdext")).toString(), r.ext);
        QCOMPARE(model->value(row, QStringLiteral("QDVOICEPATH")).toString(), r.voice);
        QCOMPARE(model->value(row, QStringLiteral("qdqpag")).toInt(), r.pages);
        QCOMPARE(model->value(row, QStringLiteral("qdgroup")).toString(), groups.value(r.user));
        QCOMPARE(model->data(model->index(row, TypeColumn)).toString(), r.type);
        QCOMPARE(model->data(model->index(row, 0), TypeRole).toString(), r.type);
        QCOMPARE(model->data(model->index(row, 3), HandledRole).toString(), r.handled);
        QCOMPARE(model->data(model->index(row, 5), StateRole).toString(), r.stat);
        QCOMPARE(model->data(model->index(row, 5), KindRole).toString(), r.kind);
        QCOMPARE(model->data(model->index(row, 5), RemoteRole).toString(), r.remote);
        QCOMPARE(model->data(model->index(row, 5), VoiceRole).toString(), r.voice);
        QCOMPARE(model->data(model->index(row, 5), IdRole).toLongLong(), id);
        QVERIFY(!model->data(model->index(row, KindPictureColumn)).isValid());
    }
    QVERIFY(!model->value(0, QStringLiteral("nosuchcolumn")).isValid());
    QVERIFY(!model->value(model->count(), QStringLiteral("qdsto")).isValid());
    QCOMPARE(model->idsAt({0, 1}), (QList<qlonglong>{model->idAt(0), model->idAt(1)}));
}

// The fixed columns, then the optional ones with their own titles and values; the titles the
// list is sorted by carry the direction.
void TestFaxListModel::headerColumnsAndRoles()
{
    auto model = newModel();
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model->columnCount(), FixedColumnCount);
    QVERIFY(model->setQuery(buildFaxListQuery(view())));
    model->setExtraColumns({8, 1, 2, 0, 3});
    QCOMPARE(model->columnCount(), FixedColumnCount + 5);
    QVERIFY(model->addExtraColumn(10));
    QVERIFY(!model->addExtraColumn(18));
    model->removeExtraColumnAt(1);
    QCOMPARE(model->extraColumns(), (QList<int>{8, 2, 0, 3, 10}));

    QStringList titles;
    for (int c = 0; c < model->columnCount(); ++c)
        titles << model->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{"Data", "Ora", "Proprietario", "Esterno", "Tipo", "Tipo", "", "St",
                                  "Identificativo Fax", "Ora sped.", "ID", "N.Pag.", "Priorita'"}));
    QCOMPARE(model->headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(), "Ordina x data");
    QCOMPARE(model->headerData(5, Qt::Horizontal, Qt::ToolTipRole).toString(), "Tipo messaggio");
    QCOMPARE(model->headerData(3, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    QVERIFY(!model->headerData(7, Qt::Horizontal, Qt::BackgroundRole).isValid());
    QVERIFY(model->headerData(9, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    QVERIFY(!model->headerData(0, Qt::Horizontal, Qt::DecorationRole).isNull());
    QVERIFY(!model->headerData(1, Qt::Horizontal, Qt::DecorationRole).isNull());
    QVERIFY(model->headerData(2, Qt::Horizontal, Qt::DecorationRole).isNull());

    QCOMPARE(model->columnField(10), "qdsto");
    QCOMPARE(model->data(model->index(3, 10)).toLongLong(), model->idAt(3));
    QCOMPARE(model->data(model->index(3, 12)).toInt(), model->value(3, QStringLiteral("qdcron")).toInt());
    QVERIFY(model->columnField(KindPictureColumn).isEmpty());
    QVERIFY(model->columnField(99).isEmpty());
    QVERIFY(!(model->flags(model->index(0, 0)) & Qt::ItemIsEditable));

    model->setExtraColumns({});
    QCOMPARE(model->columnCount(), FixedColumnCount);
    model->clear();
    QCOMPARE(model->rowCount(), 0);
    QVERIFY(!model->hasQuery());
}

// A list query that fails shows "Errore Lista Fax" and leaves the list as it was.
void TestFaxListModel::listFailureKeepsTheList()
{
    auto model = newModel();
    QSignalSpy errors(model.get(), &FaxListModel::databaseError);
    const FaxListQuery good = buildFaxListQuery(view());
    QVERIFY(model->setQuery(good, 3));
    const int rows = model->rowCount();
    const qlonglong first = model->idAt(0);

    FaxListQuery bad = good;
    bad.listSelect.replace(QLatin1String("qdusers.qdgroup"), QLatin1String("qdusers.qdnosuchcolumn"));
    QVERIFY(!model->setQuery(bad));
    QCOMPARE(model->lastError(), "Errore Lista Fax");
    QVERIFY(!model->lastErrorDetail().isEmpty());
    QTRY_COMPARE(errors.size(), 1);
    QCOMPARE(errors.first().first().toString(), "Errore Lista Fax");
    QCOMPARE(model->rowCount(), rows);
    QCOMPARE(model->idAt(0), first);
    QCOMPARE(model->query().listSelect, good.listSelect);
}

// A count that fails shows "Errore nel conteggio n.fax" and counts 0, and the list keeps the rows
// of its first page; a page that fails shows "Errore Lista Fax" once and is not asked for again.
void TestFaxListModel::countFailureIsReported()
{
    QString error;
    QVERIFY2(m_fixture.exec({QStringLiteral("create table qdfailing as select * from qdhistory")}, &error),
             qPrintable(error));
    auto model = newModel();
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy errors(model.get(), &FaxListModel::databaseError);
    QSignalSpy counted(model.get(), &FaxListModel::countChanged);
    FaxListQuery query = buildFaxListQuery(view());
    // The same query on a table of its own, which disappears after the first page.
    for (QString *text : {&query.listSelect, &query.listWhere, &query.listOrder})
        text->replace(QLatin1String("qdhistory"), QLatin1String("qdfailing"));
    query.listTable = QStringLiteral("qdfailing");
    QVERIFY2(model->setQuery(query), qPrintable(model->lastErrorDetail()));
    QVERIFY(!model->isCountKnown());
    QCOMPARE(model->rowCount(), PageSize);
    QVERIFY2(m_fixture.exec({QStringLiteral("drop table qdfailing")}, &error), qPrintable(error));

    QTRY_COMPARE(counted.size(), 1);
    QCOMPARE(counted.first().first().toInt(), 0);
    QCOMPARE(model->count(), 0);
    QTRY_COMPARE(errors.size(), 1);
    QCOMPARE(errors.at(0).first().toString(), "Errore nel conteggio n.fax");
    QCOMPARE(model->lastError(), "Errore nel conteggio n.fax");
    QCOMPARE(model->rowCount(), PageSize);
    QVERIFY(model->idAt(PageSize - 1) != 0);   // the first page is still in memory

    // A list whose table disappears after it was counted: its other pages fail.
    QVERIFY2(m_fixture.exec({QStringLiteral("create table qdfailing as select * from qdhistory")}, &error),
             qPrintable(error));
    QVERIFY(model->setQuery(query, 1));
    QVERIFY(model->count() > Rows / 2 + 1);
    QVERIFY2(m_fixture.exec({QStringLiteral("drop table qdfailing")}, &error), qPrintable(error));
    QCOMPARE(model->idAt(Rows / 2), qlonglong(0));
    QVERIFY(!model->data(model->index(Rows / 2, 0)).isValid());
    const int queries = model->queryCount();
    QCOMPARE(model->idAt(Rows / 2 + 1), qlonglong(0));
    QCOMPARE(model->queryCount(), queries);
    QTRY_COMPARE(errors.size(), 2);
    QCOMPARE(errors.at(1).first().toString(), "Errore Lista Fax");
    // Whatever the model queued before this marker has been delivered once the marker is: no
    // second report of the same page.
    bool drained = false;
    QMetaObject::invokeMethod(model.get(), [&drained] { drained = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(drained);
    QCOMPARE(errors.size(), 2);
}

// The database's plan for a statement, one line per step. PostgreSQL is told to avoid sorting
// and table scans wherever it can, so a plan with a sort means no index gives the order.
QStringList TestFaxListModel::plan(const PageStatement &statement)
{
    const bool postgres = m_db.dialect == qddb::Dialect::PostgreSQL;
    QSqlQuery q(m_db.db);
    QString error;
    if (postgres) {
        for (const char *setting : {"set enable_sort = off", "set enable_incremental_sort = off", "set enable_seqscan = off"})
            qddb::execBound(q, QString::fromLatin1(setting), {}, &error);
    }
    QStringList lines;
    const QString sql = (postgres ? QStringLiteral("explain ") : QStringLiteral("explain query plan ")) + statement.sql;
    if (!qddb::execBound(q, sql, statement.values, &error))
        qWarning("%s: %s", qPrintable(sql), qPrintable(error));
    const int detail = postgres ? 0 : q.record().count() - 1;
    while (q.next())
        lines << q.value(detail).toString();
    if (postgres)
        qddb::execBound(q, QStringLiteral("reset all"), {}, &error);
    return lines;
}

void TestFaxListModel::everyOrderReadsAnIndex_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("scope");
    QTest::addColumn<bool>("historic");
    const int A = int(ScopeChoice::All), P = int(ScopeChoice::Personal);
    for (const char *order : {"qddate DESC, qdtime DESC", "qddate, qdtime", "qduser", "qduser DESC", "qdext", "qdext DESC"}) {
        for (const bool historic : {false, true}) {
            for (const int scope : {A, P}) {
                QTest::addRow("%s, %s, %s", order, scope == A ? "all" : "own", historic ? "historic" : "current")
                    << QString::fromLatin1(order) << scope << historic;
            }
        }
    }
}

// Every order the list can be sorted by comes from an index, for the whole list and for the
// user's own faxes, in both sections; and the key of a row far into the list is counted in an
// index alone, without reading table rows.
void TestFaxListModel::everyOrderReadsAnIndex()
{
    QFETCH(QString, order);
    QFETCH(int, scope);
    QFETCH(bool, historic);
    FaxListView v = view(order);
    v.scope = ScopeChoice(scope);
    v.historic = historic;
    const FaxListQuery query = buildFaxListQuery(v);
    const bool postgres = m_db.dialect == qddb::Dialect::PostgreSQL;

    const QStringList page = plan(pageAtOffset(query, 0, PageSize));
    QVERIFY2(!page.isEmpty(), "no plan");
    for (const QString &line : page) {
        QVERIFY2(!line.contains(postgres ? QLatin1String("Sort") : QLatin1String("TEMP B-TREE")), qPrintable(page.join('\n')));
        // A scan of the table itself, not of an index in the list's order.
        QVERIFY2(!(postgres ? line.contains(QLatin1String("Seq Scan on qdhistory"))
                            : line.trimmed().endsWith(QLatin1String("SCAN ") + query.listTable)),
                 qPrintable(page.join('\n')));
    }
    if (v.scope == ScopeChoice::All) {
        const QStringList key = plan(keyAtOffset(query, 1000, false));
        QVERIFY2(key.join('\n').contains(postgres ? QLatin1String("Index Only Scan") : QLatin1String("COVERING INDEX")),
                 qPrintable(key.join('\n')));
    }
}

// Reading in the background: the first page at once, the count later; rows far from the pages
// in hand show as loading until their page arrives; while the scroll bar is dragged nothing is
// read for the view, and once it is let go only the page where it stopped is read.
void TestFaxListModel::backgroundReadsFarPagesWhereScrollingStops()
{
    auto model = newModel();
    model->startBackgroundReading();
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy counted(model.get(), &FaxListModel::countChanged);
    const FaxListQuery query = buildFaxListQuery(view());
    const QList<qlonglong> expected = plainIds(query);
    QVERIFY(expected.size() > 20 * PageSize);

    QVERIFY(model->setQuery(query));
    QVERIFY(!model->isCountKnown());
    QCOMPARE(model->data(model->index(3, 0), IdRole).toLongLong(), expected.at(3));
    QTRY_COMPARE(counted.size(), 1);
    QCOMPARE(counted.first().first().toInt(), int(expected.size()));
    QCOMPARE(model->rowCount(), int(expected.size()));

    // Next to the first page: read at once, by key.
    QCOMPARE(model->data(model->index(PageSize + 1, 0), IdRole).toLongLong(), expected.at(PageSize + 1));

    // A drag over two far places, let go over a third.
    const int passed1 = 8 * PageSize + 3, passed2 = 12 * PageSize + 7, stop = int(expected.size()) - 2 * PageSize - 5;
    QSignalSpy arrived(model.get(), &QAbstractItemModel::dataChanged);
    model->setScrollDragging(true);
    for (int row : {2 * PageSize + 1, passed1, passed2}) {   // the first: next to a page in memory
        QVERIFY(model->data(model->index(row, 0), LoadingRole).toBool());
        QVERIFY(!model->data(model->index(row, 0)).isValid());
    }
    model->setScrollDragging(false);
    QVERIFY(model->data(model->index(stop, 0), LoadingRole).toBool());
    QCOMPARE(model->data(model->index(stop, 3), Qt::AccessibleTextRole).toString(), QString::fromUtf8(LoadingText));
    QTRY_COMPARE(arrived.size(), 1);
    QVERIFY(arrived.first().at(0).value<QModelIndex>().row() <= stop);
    QVERIFY(arrived.first().at(1).value<QModelIndex>().row() >= stop);
    QVERIFY(!model->data(model->index(stop, 0), LoadingRole).toBool());
    QCOMPARE(model->data(model->index(stop, 0), IdRole).toLongLong(), expected.at(stop));
    QVERIFY(model->isLoading(passed1));
    QVERIFY(model->isLoading(passed2));
    // From there on, up and down, each page continues from its neighbour at once.
    for (int row = stop; row > stop - 3 * PageSize; --row)
        QCOMPARE(model->data(model->index(row, 0), IdRole).toLongLong(), expected.at(row));
    for (int row = stop; row < stop + 2 * PageSize; ++row)
        QCOMPARE(model->data(model->index(row, 0), IdRole).toLongLong(), expected.at(row));

    // The actions' reads do not wait: a far row is read at once.
    QCOMPARE(model->idAt(passed2), expected.at(passed2));

    // A new list drops what the old one still had under way.
    model->setScrollDragging(false);
    QVERIFY(model->data(model->index(passed1, 0), LoadingRole).toBool());
    FaxListView other = view(QStringLiteral("qdext"));
    const FaxListQuery next = buildFaxListQuery(other);
    const QList<qlonglong> nextIds = plainIds(next);
    QVERIFY(model->setQuery(next));
    QTRY_COMPARE(counted.size(), 2);
    QCOMPARE(counted.last().first().toInt(), int(nextIds.size()));
    QVERIFY(model->data(model->index(passed1, 0), LoadingRole).toBool());
    QTRY_VERIFY(!model->data(model->index(passed1, 0), LoadingRole).toBool());
    QCOMPARE(model->data(model->index(passed1, 0), IdRole).toLongLong(), nextIds.at(passed1));
}

// A row to restore past the first page is landed on when the background count arrives.
void TestFaxListModel::backgroundCountRestoresRow()
{
    auto model = newModel();
    model->startBackgroundReading();
    QSignalSpy restored(model.get(), &FaxListModel::rowRestored);
    const FaxListQuery query = buildFaxListQuery(view());
    const QList<qlonglong> expected = plainIds(query);

    QVERIFY(model->setQuery(query, 7));
    QCOMPARE(model->restoredRow(), 6);   // inside the first page: no count needed
    QVERIFY(model->setQuery(query, 1234));
    QCOMPARE(model->restoredRow(), 0);
    QTRY_COMPARE(restored.size(), 1);
    QCOMPARE(restored.first().first().toInt(), 1233);
    QCOMPARE(model->restoredRow(), 1233);
    QCOMPARE(model->idAt(1233), expected.at(1233));

    QVERIFY(model->setQuery(query, int(expected.size()) * 3));
    QTRY_COMPARE(restored.size(), 2);
    QCOMPARE(restored.last().first().toInt(), int(expected.size()) - 1);
}

// A database made before the list's indexes gets them when the server opens it, and loses the
// narrower ones they replace.
void TestFaxListModel::olderDatabaseGetsTheListIndexes()
{
    const QStringList listIndexes{"qdhistory_list_date", "qdhistory_list_user", "qdhistory_list_userdate",
                                  "qdhistory_list_ext", "qdhistory_list_userext"};
    QStringList older;
    for (const QString &name : listIndexes)
        older << QStringLiteral("drop index ") + name;
    older << QStringLiteral("create index qdhistory_date on qdhistory (qddate, qdtime, qdsto)")
          << QStringLiteral("create index qdhistory_user on qdhistory (qduser)");
    QString error;
    QVERIFY2(m_fixture.exec(older, &error), qPrintable(error));

    const qdschema::Target target = m_fixture.target();
    QSqlDatabase native = qdschema::openNative(target, QStringLiteral("upgrade"), &error);
    QVERIFY2(native.isValid(), qPrintable(error));
    auto indexes = [&] {
        QSqlQuery q(native);
        q.exec(target.dialect == qdschema::Dialect::SQLite
                   ? QStringLiteral("select name from sqlite_master where type = 'index' and tbl_name = 'qdhistory'")
                   : QStringLiteral("select indexname from pg_indexes where tablename = 'qdhistory'"));
        QStringList names;
        while (q.next())
            names << q.value(0).toString();
        names.sort();
        return names;
    };
    QVERIFY(indexes().contains(QStringLiteral("qdhistory_date")));
    QVERIFY2(qdschema::ensureListIndexes(native, target.dialect, &error), qPrintable(error));
    const QStringList now = indexes();
    for (const QString &name : listIndexes)
        QVERIFY2(now.contains(name), qPrintable(now.join(' ')));
    QVERIFY(!now.contains(QStringLiteral("qdhistory_date")));
    QVERIFY(!now.contains(QStringLiteral("qdhistory_user")));
    QVERIFY2(qdschema::ensureListIndexes(native, target.dialect, &error), qPrintable(error));
    QCOMPARE(indexes(), now);
    native.close();
    native = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("upgrade"));
}

QTEST_MAIN(TestFaxListModel)
#include "tst_faxlistmodel.moc"
