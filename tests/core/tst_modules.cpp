// The server's module list and the module descriptions.
#include "modules.h"

#include <QTest>

// Checks Modules, which holds the server's reply lines and looks up module codes in them, and
// GetModuleDescription.
class TestModules : public QObject
{
    Q_OBJECT

private slots:
    void hasModule_data();
    void hasModule();
    void keepsFirst21();
    void description_data();
    void description();
    void everyServerModuleDescribed();
};

// A code is present only if it equals a whole reply line exactly. Case, prefixes and trailing
// blanks on either side all fail.
void TestModules::hasModule_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("present");

    const QStringList installed = {"SMS", "STO", "REM"};
    QTest::newRow("installed") << installed << "STO" << true;
    QTest::newRow("not installed") << installed << "COV" << false;
    QTest::newRow("other case") << installed << "sms" << false;
    QTest::newRow("prefix") << installed << "SM" << false;
    QTest::newRow("trailing blank in code") << installed << "SMS " << false;
    QTest::newRow("trailing blank in line") << QStringList{"SMS "} << "SMS" << false;
    QTest::newRow("empty code") << installed << "" << false;
    // An error text from the server is just another line that matches no code.
    QTest::newRow("failed reply") << QStringList{"Comando non riconosciuto"} << "SMS" << false;
    QTest::newRow("no reply") << QStringList{} << "SMS" << false;
}

void TestModules::hasModule()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, code);
    QFETCH(bool, present);

    qdcore::Modules modules;
    modules.setLines(lines);
    QCOMPARE(modules.HasModule(code), present);
}

// 25 lines are offered. Only the first 21 (MaxCount) are kept, so M21 is found and M22 is not.
void TestModules::keepsFirst21()
{
    QStringList lines;
    for (int i = 1; i <= 25; ++i)
        lines.append(QStringLiteral("M%1").arg(i, 2, 10, QLatin1Char('0')));

    qdcore::Modules modules;
    modules.setLines(lines);
    QCOMPARE(modules.count(), qdcore::Modules::MaxCount);
    QCOMPARE(modules.lines(), lines.mid(0, 21));
    QVERIFY(modules.HasModule(QStringLiteral("M21")));
    QVERIFY(!modules.HasModule(QStringLiteral("M22")));

    modules.setLines({QStringLiteral("SMS")});     // a new reply replaces the old list
    // The old list is gone entirely, not merged with the new reply.
    QCOMPARE(modules.count(), 1);
    QVERIFY(!modules.HasModule(QStringLiteral("M01")));
}

// An unknown code, or a known code in another case, comes back unchanged as its own description.
void TestModules::description_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("description");

    QTest::newRow("SMS") << "SMS" << "SMS - Modulo invio/ricezione messaggi SMS";
    QTest::newRow("unknown") << "XYZ" << "XYZ";
    QTest::newRow("other case") << "sms" << "sms";
    QTest::newRow("empty") << "" << "";
}

void TestModules::description()
{
    QFETCH(QString, code);
    QFETCH(QString, description);
    QCOMPARE(qdcore::GetModuleDescription(code), description);
}

// Every module a server offers by default is described: its code, then what it is.
void TestModules::everyServerModuleDescribed()
{
    for (const char *code : {"SMS", "STO", "REM", "DIA", "COV", "COO", "TIF"}) {
        const QString text = qdcore::GetModuleDescription(QLatin1String(code));
        // A three-letter code plus " - " is six characters, so a length over 10 requires some text
        // after the dash.
        QVERIFY2(text.startsWith(QLatin1String(code) + QStringLiteral(" - ")) && text.size() > 10, qPrintable(text));
    }
}

QTEST_GUILESS_MAIN(TestModules)
#include "tst_modules.moc"
