// The server's module list and the module descriptions.
#include "modules.h"

#include <QTest>

class TestModules : public QObject
{
    Q_OBJECT

private slots:
    void hasModule_data();
    void hasModule();
    void keepsFirst21();
    void description_data();
    void description();
};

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
    QCOMPARE(modules.count(), 1);
    QVERIFY(!modules.HasModule(QStringLiteral("M01")));
}

void TestModules::description_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("description");

    QTest::newRow("SMS") << "SMS" << "SMS - Modulo invio/ricezione messaggi SMS";
    QTest::newRow("STO") << "STO" << "STO - Modulo storicizzazione";
    QTest::newRow("REM") << "REM" << "REM - Modulo gestione server remoti";
    QTest::newRow("DIA") << "DIA" << "DIA - Modulo personalizzazione dial out";
    QTest::newRow("COV") << "COV" << "COV - Abilitazione dati copertina senza copertina";
    QTest::newRow("COO") << "COO" << "COO - Abilitazione copertina obbligatoria";
    QTest::newRow("TIF") << "TIF" << "TIF - Abilitazione accodamento gruppi e lancio programma";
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

QTEST_GUILESS_MAIN(TestModules)
#include "tst_modules.moc"
