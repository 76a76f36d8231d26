// Pictures of the "Report" window and of the totals report's preview with its chart, logged in to a
// running server:
//
//   stats_demo --db 'DRIVER=SQLite3;Database=/tmp/x/qdmx.db' --port 7302 --user admin
//              --password admin --shots DIR
#include "demologin.h"
#include "tfmreportpreview.h"
#include "tfmstathistory.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateEdit>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions(qdtest::demoOptions());
    parser.process(app);
    qdtest::DemoSession session;
    if (!session.login(parser, "stats_demo"))
        return 1;
    const QString dir = parser.value(QStringLiteral("shots"));
    QDir().mkpath(dir);

    TfmStatHistory window(session.dm, QStringLiteral("qdhistory"));
    window.DateTimePickerDa->setDate(QDate::currentDate().addMonths(-2));
    window.findChild<QRadioButton *>(QStringLiteral("rgTipo_1"))->click();
    window.move(0, 0);
    window.show();
    qdtest::demoShot(dir, QStringLiteral("1-report-window"));

    // The preview opens modally once the totals are read: picture it, then close it.
    QTimer watch;
    watch.setInterval(200);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto *preview = qobject_cast<TfmReportPreview *>(QApplication::activeModalWidget())) {
            watch.stop();
            preview->move(0, 0);
            preview->resize(1200, 980);
            qdtest::demoShot(dir, QStringLiteral("2-totals-preview"), 1500);
            preview->reject();
        }
    });
    watch.start();
    window.bbOK->click();
    qdtest::demoWait(3000);
    session.dm.Conn.Disconnect();
    return 0;
}
