// What the distribution list suites share: a fresh database with the standard seed for each
// test, a data module on it logged in as one of the seed's users (no server needed: these
// windows only use the database), and reading rows back as text.
//
// Seed lists: Clienti (A, ==: numbers 1, 3), Fornitori (G COMMERCIALE: 4, not outgoing),
// Interni (G AMMINISTRAZIONE: none), Miei (P rossi: 2, 5), Privati (P verdi: none).
// Users: admin (A) and neri (U) in AMMINISTRAZIONE; bianchi (S), rossi (R), verdi (U) in
// COMMERCIALE.
#pragma once

#include "dmdb.h"
#include "scriptedui.h"
#include "sqlexec.h"
#include "testdatabase.h"

#include <QAbstractButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <memory>

// A user's session on the test database: its UI script and its data module.
struct DistSession {
    ScriptedUi ui;
    std::unique_ptr<TDmDB> dm;

    // Opens the connections and reads the user's row; fails the test on error.
    bool open(const TestDatabase &db, const QString &user)
    {
        if (!db.isValid()) {
            QTest::qFail(qPrintable(db.error()), __FILE__, __LINE__);
            return false;
        }
        dm = std::make_unique<TDmDB>(ui);
        dm->DataSource = db.odbcConnectionString();
        dm->User = user;
        QString error;
        if (!dm->OpenDatabases(&error) || !dm->ReadUser(user, &error)) {
            QTest::qFail(qPrintable(QStringLiteral("cannot open as %1: %2").arg(user, error)), __FILE__, __LINE__);
            return false;
        }
        return true;
    }

    // The rows of a query, each row's columns joined by "|".
    QStringList rows(const QString &sql, const QVariantList &values = {}) const
    {
        QStringList out;
        QSqlQuery q(dm->ODBCqdmx.db);
        QString error;
        if (!qddb::execBound(q, sql, values, &error))
            return {QStringLiteral("<error: %1>").arg(error)};
        while (q.next()) {
            QStringList columns;
            for (int i = 0; i < q.record().count(); ++i)
                columns << q.value(i).toString();
            out << columns.join(QLatin1Char('|'));
        }
        return out;
    }

    // The member indexes of a list, ascending.
    QStringList members(const QString &name, const QString &tyown, const QString &owner) const
    {
        return rows(QStringLiteral("select qdindex from qddistribrow where qdname = ? and qdtyown = ? and qdowner = ? "
                                   "order by qdindex"),
                    {name, tyown, owner});
    }
};

// Clicks the window's button (radio, tool or push button) with that object name.
inline void clickButton(QWidget &window, const QString &name)
{
    auto *button = window.findChild<QAbstractButton *>(name);
    QVERIFY2(button, qPrintable(QStringLiteral("no button ") + name));
    QTest::mouseClick(button, Qt::LeftButton);
}
