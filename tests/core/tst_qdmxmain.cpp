// The client program itself: a command line it cannot use ends it before anything is shown.
#include <QProcess>
#include <QTest>

class TestQdmxMain : public QObject
{
    Q_OBJECT

private slots:
    void badPortEndsBeforeAnyWindow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("not a number") << QStringList{"-d", "/nonexistent", "-c", "abc"};
        QTest::newRow("out of range") << QStringList{"-c", "70000", "-j", "127.0.0.1"};
    }

    void badPortEndsBeforeAnyWindow()
    {
        QFETCH(QStringList, arguments);
        // No display at all: a program that got as far as its first window would fail differently.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(QDMX_PROGRAM), arguments);
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY(program.exitCode() != 0);
        const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
        QVERIFY2(errors.contains(QStringLiteral("-c")) && errors.contains(arguments.at(arguments.indexOf("-c") + 1)),
                 qPrintable(errors));
        QVERIFY2(!errors.contains(QStringLiteral("qt.qpa")), qPrintable(errors));
    }
};

QTEST_GUILESS_MAIN(TestQdmxMain)
#include "tst_qdmxmain.moc"
