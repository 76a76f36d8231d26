// Shows the fax detail window of one fax of a running server, logged in without the login window:
//
//   tfmfax_demo --db 'DRIVER=SQLite3;Database=/tmp/x/qdmx.db' --port 7302 --user admin
//               --password admin --fax ID [--sms ID] [--shots DIR]
//
// With --shots it saves pictures of the screen in DIR (the fax's detail, its advanced data, the
// detail of the SMS) and ends; otherwise the window stays until it is closed.
#include "demologin.h"
#include "dmdb.h"
#include "tfmadvanced.h"
#include "tfmfax.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions(qdtest::demoOptions());
    parser.addOption({QStringLiteral("fax"), QStringLiteral("Fax id."), QStringLiteral("id")});
    parser.addOption({QStringLiteral("sms"), QStringLiteral("SMS id."), QStringLiteral("id")});
    parser.process(app);

    qdtest::DemoSession session;
    if (!session.login(parser, "tfmfax_demo"))
        return 1;
    TDmDB &dm = session.dm;
    dm.LoadUserConfig();
    const qint64 fax = parser.value(QStringLiteral("fax")).toLongLong();
    if (!parser.isSet(QStringLiteral("shots"))) {
        TfmFax window(dm, QStringLiteral("qdhistory"), fax);
        return window.exec();
    }
    const QString dir = parser.value(QStringLiteral("shots"));
    QDir().mkpath(dir);
    {
        TfmFax window(dm, QStringLiteral("qdhistory"), fax);
        window.move(0, 0);
        window.show();
        qdtest::demoShot(dir, QStringLiteral("1-detail"));
        TfmAdvanced advanced(dm, QStringLiteral("qdhistory"), fax, &window);
        advanced.show();
        qdtest::demoShot(dir, QStringLiteral("2-advanced"));
        advanced.hide();
        window.resize(TfmFax::MinimumWidth, TfmFax::MinimumHeight);
        qdtest::demoShot(dir, QStringLiteral("3-detail-smallest"));
        window.hide();
    }
    if (parser.isSet(QStringLiteral("sms"))) {
        TfmFax window(dm, QStringLiteral("qdhistory"), parser.value(QStringLiteral("sms")).toLongLong());
        window.move(0, 0);
        window.show();
        qdtest::demoShot(dir, QStringLiteral("4-sms"));
    }
    return 0;
}
