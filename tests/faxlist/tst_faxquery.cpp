// The fax list's query as the list window builds it from its state: table, join, where clause
// with bound values, order, count, and the rules on the sort order and the user's scope.

#include "faxpagequery.h"
#include "faxquery.h"

#include <QTest>

using namespace qdfaxlist;

// Registering the three choice enums as metatypes lets the data slots store them in QTest's table
// columns and QFETCH read them back.
Q_DECLARE_METATYPE(qdfaxlist::ScopeChoice)
Q_DECLARE_METATYPE(qdfaxlist::DirectionChoice)
Q_DECLARE_METATYPE(qdfaxlist::SeenChoice)

class TestFaxQuery : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs each data slot first and then calls the slot of the same name once per row, with
    // the row's columns available through QFETCH.
    void whereClause_data();
    void whereClause();
    void selectCountAndOrder_data();
    void selectCountAndOrder();
    void fieldFilter_data();
    void fieldFilter();
    void whereTextShowsValuesAsLiterals();
    void scopeByUserType_data();
    void scopeByUserType();
    void storedChoicesNeverWidenTheScope_data();
    void storedChoicesNeverWidenTheScope();
    void choiceCodesRoundTrip();
    void sortOrderNormalisation_data();
    void sortOrderNormalisation();
    void sortOrderRefusesOtherText_data();
    void sortOrderRefusesOtherText();
    void titleClicks();
    void pageStatements_data();
    void pageStatements();
};

namespace {

// Fixed user shared by several tests: name, group and type in that order, as the later uses of the
// same brace form show; type "R" is the department head of scopeByUserType, so group and personal
// scopes both stay open to it.
qddb::UserScope rossi()
{
    return {QStringLiteral("rossi"), QStringLiteral("COMMERCIALE"), QStringLiteral("R")};
}

} // namespace

void TestFaxQuery::whereClause_data()
{
    QTest::addColumn<ScopeChoice>("scope");
    QTest::addColumn<DirectionChoice>("direction");
    QTest::addColumn<SeenChoice>("seen");
    QTest::addColumn<bool>("trash");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QVariantList>("values");

    // Short names for the rows below; TS, TD and TV are the "Tutti" (All) choice of each group.
    const auto G = ScopeChoice::Group, P = ScopeChoice::Personal, TS = ScopeChoice::All;
    const auto S = DirectionChoice::Sent, R = DirectionChoice::Received, TD = DirectionChoice::All;
    const auto N = SeenChoice::NotSeen, V = SeenChoice::Seen, TV = SeenChoice::All;
    // The group condition also ties each history row to its owner in qdusers, so it needs the left
    // join checked in selectCountAndOrder.
    const QString group = QStringLiteral("qdusers.qdgroup = ? and qdhistory.qduser = qdusers.qduser");
    const QString personal = QStringLiteral("qdhistory.qduser = ?");
    const QString type = QStringLiteral("qdhistory.qdtype = ?");
    const QString handled = QStringLiteral("qdhistory.qdhandled = ?");
    // The trash flag uses qdhandled with the value "C": equal to it in the trash, different from
    // it otherwise, so the clause always holds at least one condition.
    const QString active = QStringLiteral("qdhistory.qdhandled <> ?");
    // Builds the expected text, e.g. {personal, active} gives "where qdhistory.qduser = ? and
    // qdhistory.qdhandled <> ?".
    auto where = [](const QStringList &parts) { return QStringLiteral("where ") + parts.join(QStringLiteral(" and ")); };

    QTest::newRow("all three Tutti: only the trash condition") << TS << TD << TV << false << where({active}) << QVariantList{"C"};
    QTest::newRow("all three Tutti, trash") << TS << TD << TV << true << where({handled}) << QVariantList{"C"};
    QTest::newRow("group") << G << TD << TV << false << where({group, active}) << QVariantList{"COMMERCIALE", "C"};
    QTest::newRow("personal") << P << TD << TV << false << where({personal, active}) << QVariantList{"rossi", "C"};
    QTest::newRow("sent") << TS << S << TV << false << where({type, active}) << QVariantList{"S", "C"};
    QTest::newRow("received") << TS << R << TV << false << where({type, active}) << QVariantList{"R", "C"};
    QTest::newRow("not seen") << TS << TD << N << false << where({handled, active}) << QVariantList{"F", "C"};
    QTest::newRow("seen") << TS << TD << V << false << where({handled, active}) << QVariantList{"T", "C"};
    QTest::newRow("group, received, not seen")
        << G << R << N << false << where({group, type, handled, active}) << QVariantList{"COMMERCIALE", "R", "F", "C"};
    // Seen and trash both test qdhandled, so this row holds the same condition text twice, told
    // apart only by the bound values "T" and "C".
    QTest::newRow("personal, sent, seen, trash")
        << P << S << V << true << where({personal, type, handled, handled}) << QVariantList{"rossi", "S", "T", "C"};
    QTest::newRow("group, sent, trash") << G << S << TV << true << where({group, type, handled})
                                        << QVariantList{"COMMERCIALE", "S", "C"};
}

// Each checked choice adds its condition in the order scope, direction, seen; the trash
// condition always closes the clause. Every value is bound, none is written into the text.
void TestFaxQuery::whereClause()
{
    QFETCH(ScopeChoice, scope);
    QFETCH(DirectionChoice, direction);
    QFETCH(SeenChoice, seen);
    QFETCH(bool, trash);
    QFETCH(QString, where);
    QFETCH(QVariantList, values);

    // Only the fields set here differ from the default view; the default is the current section,
    // so the table is qdhistory.
    FaxListView view;
    view.user = rossi();
    view.scope = scope;
    view.direction = direction;
    view.seen = seen;
    view.trash = trash;
    const FaxListQuery q = buildFaxListQuery(view);
    QCOMPARE(q.listWhere, where);
    QCOMPARE(q.whereValues, values);
    // Binding is positional, so the number of placeholders must equal the number of values, in the
    // same order.
    QCOMPARE(q.listWhere.count(QLatin1Char('?')), values.size());
    // No apostrophe in the text shows that no value, such as "rossi", was written in as a quoted
    // literal.
    QVERIFY(!q.listWhere.contains(QLatin1Char('\'')));
}

void TestFaxQuery::selectCountAndOrder_data()
{
    QTest::addColumn<bool>("historic");
    QTest::addColumn<QString>("table");
    // The historic flag only switches the table, qdhistory or qdhistorysto; every column reference
    // follows it.
    QTest::newRow("current section") << false << "qdhistory";
    QTest::newRow("historic section") << true << "qdhistorysto";
}

void TestFaxQuery::selectCountAndOrder()
{
    QFETCH(bool, historic);
    QFETCH(QString, table);
    FaxListView view;
    view.historic = historic;
    view.user = rossi();
    const FaxListQuery q = buildFaxListQuery(view);
    const QString join = table + " left join qdusers on " + table + ".qduser = qdusers.qduser";
    QCOMPARE(q.listTable, table);
    // The select ends with a space so the where clause can be appended directly; it adds the
    // owner's group from the joined qdusers.
    QCOMPARE(q.listSelect, "select " + table + ".*, qdusers.qdgroup from " + join + " ");
    // The default order is newest first, by date then time, both qualified with the section's
    // table.
    QCOMPARE(q.listOrder, "order by " + table + ".qddate DESC, " + table + ".qdtime DESC");
    QCOMPARE(q.listStatement(), q.listSelect + q.listWhere + " " + q.listOrder);
    // The count reuses the join and the where clause but drops the order; a newline separates them
    // and the result column is named nFax.
    QCOMPARE(q.countStatement(), "select count(*) as nFax from " + join + "\n" + q.listWhere);

    // With an empty order the list statement has no order clause and no trailing space after the
    // where clause.
    view.order = {};
    QVERIFY(buildFaxListQuery(view).listOrder.isEmpty());
    QCOMPARE(buildFaxListQuery(view).listStatement(), q.listSelect + q.listWhere);
}

void TestFaxQuery::fieldFilter_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QVariantList>("conditionValues");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("applied");

    // The filter's value holds an apostrophe and stays bound, just as the view's own values do.
    const QString c = QStringLiteral("upper(qdhistory.qdext) like upper(?)");
    QTest::newRow("on") << true << c << QVariantList{"%D'AMICO%"} << QString() << true;
    QTest::newRow("off") << false << c << QVariantList{"%D'AMICO%"} << QString() << false;
    // An empty condition is not applied even when the filter is on, so no dangling " and " is
    // produced.
    QTest::newRow("on, empty condition") << true << QString() << QVariantList{} << QString() << false;
    // A filter carrying an error text, here a refused date, is skipped even when it is on.
    QTest::newRow("on, refused date") << true << QString() << QVariantList{} << "'31/02' non è una data valida" << false;
    QTest::newRow("on, date range") << true << "qdhistory.qddate <= ? and qdhistory.qddate >= ?"
                                    << QVariantList{"2024-03-31", "2024-03-01"} << QString() << true;
}

// The field filter closes the clause when it is on and not empty; its values follow the view's.
void TestFaxQuery::fieldFilter()
{
    QFETCH(bool, on);
    QFETCH(QString, condition);
    QFETCH(QVariantList, conditionValues);
    QFETCH(QString, error);
    QFETCH(bool, applied);

    FaxListView view;
    view.user = rossi();
    view.scope = ScopeChoice::Personal;
    view.filterOn = on;
    view.filter.sql = condition;
    view.filter.values = conditionValues;
    view.filter.error = error;
    const FaxListQuery q = buildFaxListQuery(view);
    // Personal scope with no other choices gives exactly these two conditions; the filter, when
    // applied, comes after them.
    QString where = QStringLiteral("where qdhistory.qduser = ? and qdhistory.qdhandled <> ?");
    QVariantList values{"rossi", "C"};
    if (applied) {
        where += " and " + condition;
        values += conditionValues;
    }
    QCOMPARE(q.listWhere, where);
    QCOMPARE(q.whereValues, values);
    // The count statement ends with the same where clause, so the count and the list always agree.
    QVERIFY(q.countStatement().endsWith(where));
}

void TestFaxQuery::whereTextShowsValuesAsLiterals()
{
    FaxListView view;
    // The apostrophe in the name tests the quoting of whereText.
    view.user = {QStringLiteral("d'amico"), QStringLiteral("X"), QStringLiteral("U")};
    view.scope = ScopeChoice::Personal;
    view.filterOn = true;
    view.filter.sql = QStringLiteral("qdhistory.qdqpag = ?");
    view.filter.values = {QVariant(3)};
    // whereText puts each value in place of its "?" for display: strings are quoted with inner
    // apostrophes doubled ("d'amico" becomes 'd''amico'), and the number 3 is written bare.
    QCOMPARE(buildFaxListQuery(view).whereText(),
             QStringLiteral("where qdhistory.qduser = 'd''amico' and qdhistory.qdhandled <> 'C' and qdhistory.qdqpag = 3"));
}

void TestFaxQuery::scopeByUserType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<ScopeChoice>("wanted");
    QTest::addColumn<ScopeChoice>("result");
    QTest::addColumn<bool>("enabled");

    const auto G = ScopeChoice::Group, P = ScopeChoice::Personal, T = ScopeChoice::All;
    // Types "A" and "S" keep whatever scope they ask for, and every scope is enabled for them.
    for (const char *type : {"A", "S"}) {
        for (ScopeChoice c : {G, P, T})
            QTest::addRow("%s wants %d", type, int(c)) << type << c << c << true;
    }
    // A department head asking for every fax is given the group scope, and the All choice is shown
    // as disabled.
    QTest::newRow("R wants all") << "R" << T << G << false;
    QTest::newRow("R wants group") << "R" << G << G << true;
    QTest::newRow("R wants personal") << "R" << P << P << true;
    // Any other type, including an empty one, a lowercase "a" and the two letters "AS", is
    // narrowed to personal, so the type must match exactly.
    for (const char *type : {"U", "", "X", "a", "AS"}) {
        QTest::addRow("'%s' wants all", type) << type << T << P << false;
        QTest::addRow("'%s' wants group", type) << type << G << P << false;
        QTest::addRow("'%s' wants personal", type) << type << P << P << true;
    }
}

// Only administrators and supervisors may see every fax; a department head at most the
// department's; anyone else only the own, whatever the stored choice was.
void TestFaxQuery::scopeByUserType()
{
    QFETCH(QString, type);
    QFETCH(ScopeChoice, wanted);
    QFETCH(ScopeChoice, result);
    QFETCH(bool, enabled);
    QCOMPARE(allowedScope(type, wanted), result);
    QCOMPARE(isScopeEnabled(type, wanted), enabled);
    // Whatever was asked, the scope actually granted is always one the user may select.
    QVERIFY(isScopeEnabled(type, allowedScope(type, wanted)));
}

void TestFaxQuery::storedChoicesNeverWidenTheScope_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("condition");   // the scope condition every where clause must hold
    QTest::addColumn<QVariant>("value");
    QTest::newRow("user") << "U" << "qdhistory.qduser = ?" << QVariant("o'neil");
    QTest::newRow("unknown type") << "Z" << "qdhistory.qduser = ?" << QVariant("o'neil");
    QTest::newRow("no type") << "" << "qdhistory.qduser = ?" << QVariant("o'neil");
    // An empty condition sends this row to the else branch, which accepts a group or a personal
    // clause but never one without a scope condition.
    QTest::newRow("department head") << "R" << "" << QVariant();
}

// Whatever the three stored choices, once the access rule has narrowed the scope an ordinary
// user's list holds only the own faxes, and a department head's never every fax.
void TestFaxQuery::storedChoicesNeverWidenTheScope()
{
    QFETCH(QString, type);
    QFETCH(QString, condition);
    QFETCH(QVariant, value);
    // "X" is no valid scope code and reads as All, so the loops also cover a stored value that is
    // not a valid code; 4 × 3 × 3 × 2 = 72 views per row.
    for (const QChar scope : QStringLiteral("GPTX")) {
        for (const QChar direction : QStringLiteral("SRT")) {
            for (const QChar seen : QStringLiteral("NVT")) {
                for (bool trash : {false, true}) {
                    FaxListView view;
                    view.user = {QStringLiteral("o'neil"), QStringLiteral("VENDITE"), type};
                    // The access rule is applied to the stored scope before the query is built, as
                    // the list window does with stored choices.
                    view.scope = allowedScope(type, scopeFromCode(scope));
                    view.direction = directionFromCode(direction);
                    view.seen = seenFromCode(seen);
                    view.trash = trash;
                    const FaxListQuery q = buildFaxListQuery(view);
                    if (!condition.isEmpty()) {
                        QVERIFY(q.listWhere.startsWith(QStringLiteral("where ") + condition));
                        // For an ordinary user the first bound value is the user's own name,
                        // "o'neil", so even the trash or seen conditions cannot come before the
                        // scope.
                        QCOMPARE(q.whereValues.first(), value);
                    } else {
                        QVERIFY(q.listWhere.startsWith(QLatin1String("where qdusers.qdgroup = ?"))
                                || q.listWhere.startsWith(QLatin1String("where qdhistory.qduser = ?")));
                    }
                }
            }
        }
    }
}

void TestFaxQuery::choiceCodesRoundTrip()
{
    // Each choice survives conversion to its stored single-letter code and back.
    for (ScopeChoice c : {ScopeChoice::Group, ScopeChoice::Personal, ScopeChoice::All})
        QCOMPARE(scopeFromCode(scopeCode(c)), c);
    for (DirectionChoice c : {DirectionChoice::Sent, DirectionChoice::Received, DirectionChoice::All})
        QCOMPARE(directionFromCode(directionCode(c)), c);
    for (SeenChoice c : {SeenChoice::NotSeen, SeenChoice::Seen, SeenChoice::All})
        QCOMPARE(seenFromCode(seenCode(c)), c);
    const QString scopes = QString(scopeCode(ScopeChoice::Group)) + scopeCode(ScopeChoice::Personal)
        + scopeCode(ScopeChoice::All);
    const QString directions = QString(directionCode(DirectionChoice::Sent)) + directionCode(DirectionChoice::Received);
    const QString seen = QString(seenCode(SeenChoice::NotSeen)) + seenCode(SeenChoice::Seen) + seenCode(SeenChoice::All);
    // The stored codes are fixed letters, so changing them would misread choices saved earlier.
    QCOMPARE(scopes, "GPT");
    QCOMPARE(directions, "SR");
    QCOMPARE(seen, "NVT");
    // Anything else stored reads as "Tutti".
    QCOMPARE(scopeFromCode(QLatin1Char('X')), ScopeChoice::All);
    // A null character and a lowercase letter both fall back to All, so the codes are
    // case-sensitive.
    QCOMPARE(directionFromCode(QChar()), DirectionChoice::All);
    QCOMPARE(seenFromCode(QLatin1Char('n')), SeenChoice::All);
}

void TestFaxQuery::sortOrderNormalisation_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("normalised");

    // Date or time alone, in either direction, becomes date then time in that direction; "DESC" is
    // written in upper case whatever the input, and "ASC" is dropped as the default.
    QTest::newRow("start") << "qddate DESC,qdtime DESC" << "qddate DESC, qdtime DESC";
    QTest::newRow("date") << "qddate" << "qddate, qdtime";
    QTest::newRow("time") << "qdtime" << "qddate, qdtime";
    QTest::newRow("date desc") << "qddate DESC" << "qddate DESC, qdtime DESC";
    QTest::newRow("time desc") << "qdtime desc" << "qddate DESC, qdtime DESC";
    QTest::newRow("date asc written") << "qddate ASC" << "qddate, qdtime";
    // Single keys other than date or time, any two-key order and mixed directions are kept as
    // given; only the separator becomes ", ".
    QTest::newRow("owner stays") << "qduser" << "qduser";
    QTest::newRow("external desc stays") << "qdext DESC" << "qdext DESC";
    QTest::newRow("time then date stays") << "qdtime, qddate" << "qdtime, qddate";
    QTest::newRow("mixed stays") << "qddate DESC, qdtime" << "qddate DESC, qdtime";
    QTest::newRow("owner then date stays") << "qduser,qddate DESC" << "qduser, qddate DESC";
    // Empty text parses to an empty order rather than failing.
    QTest::newRow("empty stays") << "" << "";
}

void TestFaxQuery::sortOrderNormalisation()
{
    QFETCH(QString, order);
    QFETCH(QString, normalised);
    const std::optional<SortOrder> parsed = parseSortOrder(order);
    // Every row must parse; a failed parse would make the dereference below undefined.
    QVERIFY(parsed.has_value());
    QCOMPARE(sortOrderText(normaliseSortOrder(*parsed)), normalised);
}

void TestFaxQuery::sortOrderRefusesOtherText_data()
{
    QTest::addColumn<QString>("order");
    // Anything outside the known bare column names with an optional ASC or DESC is refused, so raw
    // text never reaches the statement.
    QTest::newRow("other column") << "qdcovobj";
    QTest::newRow("qualified") << "qdhistory.qddate";
    QTest::newRow("statement") << "qddate; drop table qdusers";
    QTest::newRow("comment") << "qddate -- x";
    QTest::newRow("bad direction") << "qddate DOWN";
    QTest::newRow("three words") << "qddate DESC NULLS";
    QTest::newRow("empty key") << "qddate,,qdtime";
    QTest::newRow("subquery") << "(select 1)";
}

void TestFaxQuery::sortOrderRefusesOtherText()
{
    QFETCH(QString, order);
    QVERIFY(!parseSortOrder(order).has_value());
}

// A click on the sorted title turns it round; a click on another title sorts by it alone,
// date and time newest first; the result is normalised.
void TestFaxQuery::titleClicks()
{
    // The sequence starts from the default order, newest first.
    SortOrder order = defaultSortOrder();
    QCOMPARE(sortOrderText(order), "qddate DESC, qdtime DESC");
    // Clicking the sorted date title flips both date and time to ascending.
    order = sortOrderAfterTitleClick(order, SortField::Date);
    QCOMPARE(sortOrderText(order), "qddate, qdtime");
    order = sortOrderAfterTitleClick(order, SortField::Date);
    QCOMPARE(sortOrderText(order), "qddate DESC, qdtime DESC");
    // Another title sorts by it alone; owner and external start ascending, while date and time
    // start newest first.
    order = sortOrderAfterTitleClick(order, SortField::Owner);
    QCOMPARE(sortOrderText(order), "qduser");
    order = sortOrderAfterTitleClick(order, SortField::Owner);
    QCOMPARE(sortOrderText(order), "qduser DESC");
    // From the owner order, clicking time switches to the date order, newest first.
    order = sortOrderAfterTitleClick(order, SortField::Time);
    QCOMPARE(sortOrderText(order), "qddate DESC, qdtime DESC");
    // The time is part of the date order: its title turns that order round, both ways.
    order = sortOrderAfterTitleClick(order, SortField::Time);
    QCOMPARE(sortOrderText(order), "qddate, qdtime");
    order = sortOrderAfterTitleClick(order, SortField::Time);
    QCOMPARE(sortOrderText(order), "qddate DESC, qdtime DESC");
    // Clicking the external title replaces the date order with qdext ascending.
    order = sortOrderAfterTitleClick(order, SortField::External);
    QCOMPARE(sortOrderText(order), "qdext");
}

void TestFaxQuery::pageStatements_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("keyValues");

    const QString t = QStringLiteral("qdhistory.");
    // When all keys run one way, a single row-value comparison is enough, with the id qdsto added
    // as a final tie-breaker in the same direction; the previous page flips both the comparison
    // and the order, three key values in all.
    QTest::newRow("newest first: one row comparison")
        << "qddate DESC, qdtime DESC"
        << "(qdhistory.qddate, qdhistory.qdtime, qdhistory.qdsto) < (?, ?, ?) order by qdhistory.qddate DESC, "
           "qdhistory.qdtime DESC, qdhistory.qdsto DESC limit 50"
        << "(qdhistory.qddate, qdhistory.qdtime, qdhistory.qdsto) > (?, ?, ?) order by qdhistory.qddate, "
           "qdhistory.qdtime, qdhistory.qdsto limit 50"
        << 3;
    QTest::newRow("owner")
        << "qduser"
        << "(qdhistory.qduser, qdhistory.qdsto) > (?, ?) order by qdhistory.qduser, qdhistory.qdsto limit 50"
        << "(qdhistory.qduser, qdhistory.qdsto) < (?, ?) order by qdhistory.qduser DESC, qdhistory.qdsto DESC limit 50"
        << 2;
    // Mixed directions cannot use one row comparison, so the key is expanded key by key: 1 + 2 + 3
    // = 6 values; the id follows the direction of the last key.
    QTest::newRow("mixed directions: key by key")
        << "qddate DESC, qdtime"
        << "((qdhistory.qddate < ?) or (qdhistory.qddate = ? and qdhistory.qdtime > ?) or (qdhistory.qddate = ? and "
           "qdhistory.qdtime = ? and qdhistory.qdsto > ?)) order by qdhistory.qddate DESC, qdhistory.qdtime, "
           "qdhistory.qdsto limit 50"
        << "((qdhistory.qddate > ?) or (qdhistory.qddate = ? and qdhistory.qdtime < ?) or (qdhistory.qddate = ? and "
           "qdhistory.qdtime = ? and qdhistory.qdsto < ?)) order by qdhistory.qddate, qdhistory.qdtime DESC, "
           "qdhistory.qdsto DESC limit 50"
        << 6;
    // Without an order the list is paged by the id alone, ascending.
    QTest::newRow("no order: by id")
        << ""
        << "qdhistory.qdsto > ? order by qdhistory.qdsto limit 50"
        << "qdhistory.qdsto < ? order by qdhistory.qdsto DESC limit 50"
        << 1;
}

// Pages continue from a row's key in the list's total order (its keys, then the id); the
// view's values come first, the key's after; nothing is written into the text.
void TestFaxQuery::pageStatements()
{
    QFETCH(QString, order);
    QFETCH(QString, after);
    QFETCH(QString, before);
    QFETCH(int, keyValues);

    FaxListView view;
    view.user = rossi();
    view.scope = ScopeChoice::Personal;
    // The dereference relies on every row's order parsing, the empty one included.
    view.order = *parseSortOrder(order);
    const FaxListQuery q = buildFaxListQuery(view);
    QVariantList key;
    // pageKeyColumns gives bare column names; the id gets the number 7 and every other key a text
    // with an apostrophe, which must stay bound.
    for (const QString &column : pageKeyColumns(q))
        key << (column == QLatin1String("qdsto") ? QVariant(qlonglong(7)) : QVariant(column + "'x"));
    // Page conditions join the list's where clause with " and " and bring their own order, so
    // listOrder is not part of the prefix.
    const QString prefix = q.listSelect + q.listWhere + " and ";

    const PageStatement next = pageAfter(q, key, 50);
    QCOMPARE(next.sql, prefix + after);
    QVERIFY(!next.reversed);
    QCOMPARE(next.values.size(), q.whereValues.size() + keyValues);
    // Personal scope binds exactly two view values, and they come before the key's values.
    QCOMPARE(next.values.mid(0, 2), q.whereValues);
    QCOMPARE(next.values.last(), QVariant(qlonglong(7)));

    const PageStatement previous = pageBefore(q, key, 50);
    QCOMPARE(previous.sql, prefix + before);
    // The previous page runs in the opposite order, and the reversed flag marks this.
    QVERIFY(previous.reversed);

    // An offset jump needs no key, so only the view's values are bound and the offset follows the
    // limit.
    const PageStatement jump = pageAtOffset(q, 1000, 50);
    QVERIFY(jump.sql.endsWith(" limit 50 offset 1000"));
    QCOMPARE(jump.values, q.whereValues);
    // With an offset of 0 the page from the end carries only the limit, in reversed order.
    const PageStatement last = pageFromEnd(q, 0, 30);
    QVERIFY(last.reversed);
    QVERIFY(last.sql.endsWith(" limit 30"));
}

// The tests need no application object; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_APPLESS_MAIN(TestFaxQuery)
#include "tst_faxquery.moc"
