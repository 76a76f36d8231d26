/*
 * Builds insert-select statements that have the database itself generate phonebook contacts and
 * their numbers, in PostgreSQL and SQLite forms where the SQL differs. It also runs a benchmark
 * body at two sizes on one fixture. MeasureAtSizes generates rows 0 to small-1 and calls the body,
 * then adds rows small to large-1 and calls it again, so the second call sees both ranges.
 * PhonebookBenchMain chooses the backends from the first argument.
 */
#include "phonebookgen.h"

#include <QApplication>

#include <cstdio>

namespace qdbench {

QString SeriesClause(bool postgres, int first, int last)
{
    // Both forms stop at last - 1: first 0 and last 3 yield i = 0, 1, 2, so consecutive calls
    // share no i.
    return postgres
        ? QStringLiteral(" from generate_series(%1, %2) as n(i)").arg(first).arg(last - 1)
        : QStringLiteral(" from (with recursive s(i) as (select %1 union all select i + 1 from s where i < %2) "
                         "select i from s) as n").arg(first).arg(last - 1);
}

QString PaddedNumber(bool postgres)
{
    // Zero-padded to six digits: 42 becomes 000042.
    return postgres ? QStringLiteral("lpad(cast(i as text), 6, '0')") : QStringLiteral("printf('%06d', i)");
}

QStringList GenerateStatements(bool postgres, int first, int last)
{
    const QString series = SeriesClause(postgres, first, last);
    const QString padded = PaddedNumber(postgres);
    const QString name = QStringLiteral("'Contatto ' || ") + padded;
    // i % 3 chooses the type and the owner. For i = 8, 8 % 3 = 2 gives 'P', and (8 / 3) % 5 = 2
    // gives owner verdi.
    const QString tyown = QStringLiteral("case i % 3 when 0 then 'A' when 1 then 'G' else 'P' end");
    const QString owner = QStringLiteral(
        "case i % 3 when 0 then '==' when 1 then (case (i / 3) % 2 when 0 then 'AMMINISTRAZIONE' else 'COMMERCIALE' end) "
        "else (case (i / 3) % 5 when 0 then 'admin' when 1 then 'rossi' when 2 then 'verdi' when 3 then 'bianchi' "
        "else 'neri' end) end");
    // PostgreSQL gets an explicit text cast, while SQLite's || converts the integer itself.
    const QString company = postgres ? QStringLiteral("cast(i % 977 as text)") : QStringLiteral("(i % 977)");
    QStringList statements;
    statements << QStringLiteral("insert into qdbookhead (qdname, qdtyown, qdowner, qdcompany, qdphone, qduser, qdrule, "
                                 "qdremote) select %1, %2, %3, 'Azienda ' || %4, '051 000000', '', '', ''")
                      .arg(name, tyown, owner, company)
            + series;
    // Three index slots for each contact, 100000 + 3i + k, so indexes never collide: i = 2 gives
    // 100006, 100007 and 100008.
    for (int k = 0; k < 3; ++k) {
        QString sql = QStringLiteral("insert into qdbookrow (qdindex, qdname, qdtyown, qdowner, qddest, qdbranch, qdnumfax, "
                                     "qdphone, qduser, qdrule, qdout, qdremote) select 100000 + i * 3 + %1, %2, %3, %4, "
                                     "'Ufficio %1', '', '0' || cast(5100000000 + i * 3 + %1 as text), '', '', '', 'T', ''")
                          .arg(k)
                          .arg(name, tyown, owner)
            + series;
        if (k == 2)
            sql += QStringLiteral(" where i % 2 = 0");
        statements << sql;
    }
    return statements;
}

bool Generate(const TestDatabase &fixture, int first, int last)
{
    QString error;
    if (!fixture.exec(GenerateStatements(fixture.isPostgres(), first, last), &error)) {
        std::fprintf(stderr, "generate: %s\n", qPrintable(error));
        return false;
    }
    return true;
}

bool MeasureAtSizes(const char *backend, int small, int large,
                    const std::function<bool(const TestDatabase &fixture, int contacts)> &atSize)
{
    // Set before the fixture below is built.
    qputenv("QDMX_TEST_BACKEND", backend);
    std::printf("== %s ==\n", backend);
    TestDatabase fixture(TestDatabase::Seed::Standard);
    if (!fixture.isValid()) {
        std::fprintf(stderr, "%s: %s\n", backend, qPrintable(fixture.error()));
        return false;
    }
    if (!Generate(fixture, 0, small))
        return false;
    // A failed first call does not stop the run, so the larger size is still measured; only a
    // failed generation returns early.
    const bool smallOk = atSize(fixture, small);
    if (!Generate(fixture, small, large))
        return false;
    // After the bulk insert PostgreSQL statistics are refreshed, so the large-size queries are
    // planned on current counts; the result is ignored.
    if (fixture.isPostgres())
        fixture.exec({QStringLiteral("analyze")});
    const bool largeOk = atSize(fixture, large);
    return smallOk && largeOk;
}

int PhonebookBenchMain(int argc, char *argv[], const std::function<bool(const char *backend)> &run)
{
    // Offscreen unless the caller chose a platform, so the windows need no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QByteArray which = argc > 1 ? QByteArray(argv[1]) : QByteArray("both");
    bool ok = true;
    // run comes before && so each backend runs even after an earlier failure.
    if (which == "sqlite" || which == "both")
        ok = run("sqlite") && ok;
    if (which == "postgres" || which == "both") {
        if (qEnvironmentVariable("QDMX_TEST_PGPORT").isEmpty())
            std::printf("== postgres == skipped: QDMX_TEST_PGPORT is not set\n");
        else
            ok = run("postgres") && ok;
    }
    return ok ? 0 : 1;
}

} // namespace qdbench
