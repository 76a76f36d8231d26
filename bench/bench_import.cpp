// Contact import benchmark: a 10,000-contact vCard file (two fax numbers and an e-mail address
// each) copied whole into the phonebook with a pick list, through ODBC, against two baselines of
// the same run: reading the file alone, and the plain way of writing the same rows, one prepared
// insert per row in one transaction and nothing else (the copy writes many rows per statement).
// Then the same source copied a second time (every number found, nothing added). On SQLite and
// on PostgreSQL.
//   bench_import [contacts=10000] [sqlite|postgres|both]
// PostgreSQL runs on the server of QDMX_TEST_PGPORT (and QDMX_TEST_PGHOST/USER/PASSWORD), like the
// tests; without it only SQLite runs.
#include "benchutil.h"
#include "bookimport.h"
#include "connection.h"
#include "outlookconnect.h"
#include "testdatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int Runs = 5;

double Ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

bool WriteVCards(const QString &path, int contacts)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (int i = 0; i < contacts; ++i) {
        const QByteArray n = QByteArray::number(i);
        f.write("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Cognome" + n + ";Nome;;;\r\nFN:Nome Cognome" + n
                + "\r\nORG:Azienda " + n + "\r\nTEL;TYPE=WORK,FAX:+39 051 " + n + "\r\nTEL;TYPE=HOME,FAX:+39 02 " + n
                + "\r\nTEL;TYPE=WORK,VOICE:+39 051 9" + n + "\r\nEMAIL;TYPE=INTERNET:nome" + n
                + "@example.com\r\nNOTE:Cliente dal 2001\\, contatto commerciale\r\nEND:VCARD\r\n");
    }
    return true;
}

// The file read as the window reads it: connect, then every contact by its position.
QList<qddb::ImportContact> ReadFile(const QString &path)
{
    QList<qddb::ImportContact> out;
    TOutlookConnect outlook;
    outlook.SetOLEObject(path);
    if (!outlook.SetConnected(true))
        return out;
    const int count = outlook.ContactCount().value;
    out.reserve(count);
    for (int i = 1; i <= count; ++i) {
        const TOutlookContact c = outlook.Contact(i).value;
        out.append({c.DisplayName(), c.Numbers()});
    }
    return out;
}

// The plain way: the same heads, numbers and list members, one prepared insert per row in one
// transaction, the indexes given outright.
double RawInserts(qddb::QDDatabase &db, const QList<qddb::ImportContact> &contacts, const QString &owner)
{
    QElapsedTimer t;
    t.start();
    db.db.transaction();
    QSqlQuery head(db.db), number(db.db), member(db.db);
    head.prepare(QStringLiteral("insert into qdbookhead (qdname, qdtyown, qdowner) values (?, ?, ?)"));
    number.prepare(QStringLiteral("insert into qdbookrow (qdindex, qdname, qdtyown, qdowner, qdnumfax, qdout) "
                                  "values (?, ?, ?, ?, ?, ?)"));
    member.prepare(QStringLiteral("insert into qddistribrow (qdname, qdtyown, qdowner, qdindex) values (?, ?, ?, ?)"));
    qlonglong index = 50000000 + qlonglong(owner.mid(3).toInt()) * 100000;
    for (const qddb::ImportContact &c : contacts) {
        head.bindValue(0, c.name);
        head.bindValue(1, QStringLiteral("P"));
        head.bindValue(2, owner);
        head.exec();
        for (const QString &n : c.numbers) {
            ++index;
            number.bindValue(0, index);
            number.bindValue(1, c.name);
            number.bindValue(2, QStringLiteral("P"));
            number.bindValue(3, owner);
            number.bindValue(4, n);
            number.bindValue(5, QStringLiteral("T"));
            number.exec();
            member.bindValue(0, QStringLiteral("Lista"));
            member.bindValue(1, QStringLiteral("P"));
            member.bindValue(2, owner);
            member.bindValue(3, index);
            member.exec();
        }
    }
    db.db.commit();
    return Ms(t);
}

bool Run(const char *backend, int contacts)
{
    qputenv("QDMX_TEST_BACKEND", backend);
    std::printf("== %s ==\n", backend);
    TestDatabase fixture(TestDatabase::Seed::Standard);
    if (!fixture.isValid()) {
        std::fprintf(stderr, "%s: %s\n", backend, qPrintable(fixture.error()));
        return false;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("contacts.vcf"));
    if (!WriteVCards(path, contacts))
        return false;
    qddb::QDDatabase db;
    QString error;
    if (!db.open(fixture.odbcConnectionString(), QString::fromLatin1(qddb::MainConnectionName), &error)) {
        std::fprintf(stderr, "%s: %s\n", backend, qPrintable(error));
        return false;
    }

    QList<qddb::ImportContact> read;
    const double parse = qdbench::Best(Runs, [&] {
        QElapsedTimer t;
        t.start();
        read = ReadFile(path);
        return Ms(t);
    });
    if (read.size() != contacts) {
        std::fprintf(stderr, "%s: read %lld contacts of %d\n", backend, qlonglong(read.size()), contacts);
        return false;
    }
    int run = 0;
    const double raw = qdbench::Best(Runs, [&] { return RawInserts(db, read, QStringLiteral("raw%1").arg(++run)); });

    // Each copy goes to a user of its own, so every run starts from an empty personal phonebook.
    qddb::ImportResult first, second;
    const double copy = qdbench::Best(Runs, [&] {
        const qddb::UserScope who{QStringLiteral("bench%1").arg(++run), QStringLiteral("COMMERCIALE"), QStringLiteral("U")};
        QElapsedTimer t;
        t.start();
        first = qddb::ImportSource(db, who, QStringLiteral("P"), ReadFile(path), QStringLiteral("Lista"));
        return Ms(t);
    });
    const double again = qdbench::Best(Runs, [&] {
        const qddb::UserScope who{QStringLiteral("bench%1").arg(run), QStringLiteral("COMMERCIALE"), QStringLiteral("U")};
        QElapsedTimer t;
        t.start();
        second = qddb::ImportSource(db, who, QStringLiteral("P"), ReadFile(path), QStringLiteral("Lista"));
        return Ms(t);
    });
    if (first.failed() || second.failed()) {
        std::fprintf(stderr, "%s: %s %s\n", backend, qPrintable(first.detail), qPrintable(second.detail));
        return false;
    }
    std::printf("  %d contacts: reading the file %8.2f ms\n", contacts, parse);
    std::printf("  the same rows with one prepared insert per row %8.2f ms\n", raw);
    std::printf("  copy into the phonebook (file read included; %d contacts, %d numbers, %d list members added) "
                "%8.2f ms\n", first.contactsAdded, first.numbersAdded, first.listMembersAdded, copy);
    std::printf("  the same copy again (%d numbers found, %d added) %8.2f ms\n", second.numbersFound,
                second.numbersAdded, again);
    std::printf("  %s: copy %.2fx reading the file alone (aim <= 3), %.2fx one insert per row; copy again %.2fx "
                "reading the file\n",
                backend, copy / parse, copy / raw, again / parse);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int contacts = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    const QByteArray which = argc > 2 ? QByteArray(argv[2]) : QByteArray("both");
    bool ok = true;
    if (which == "sqlite" || which == "both")
        ok = Run("sqlite", contacts) && ok;
    if (which == "postgres" || which == "both") {
        if (qEnvironmentVariable("QDMX_TEST_PGPORT").isEmpty())
            std::printf("== postgres == skipped: QDMX_TEST_PGPORT is not set\n");
        else
            ok = Run("postgres", contacts) && ok;
    }
    return ok ? 0 : 1;
}
