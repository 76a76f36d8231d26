// Not a test: logs in to a running server as an administrator, uploads two small packages when the
// server has none, and saves pictures of the package list (a line chosen) and of the upload window
// with a descriptor's values, to look at them as a user does:
//
//   serverupdates_demo --db 'DRIVER=SQLite3;Database=/tmp/x/qdmx.db' --port 7302 --user admin
//                      --password admin --shots DIR
#include "demologin.h"
#include "guitest.h"
#include "tfmlistverserver.h"
#include "tfmverserver.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions(qdtest::demoOptions());
    parser.process(app);

    qdtest::DemoSession session;
    if (!session.login(parser, "serverupdates_demo"))
        return 1;
    TDmDB &dm = session.dm;
    const QString dir = parser.value(QStringLiteral("shots"));
    QDir().mkpath(dir);

    QTemporaryDir work;
    const QByteArray data = "demo package";
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
    const QString path = work.filePath(QStringLiteral("qdmxsrv-4.2.1.tgz"));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(data);
    f.close();
    if (dm.Conn.ListServerPackages() && dm.Conn.ReplyLines().value(0).isEmpty()) {
        dm.Conn.StoreServerPackage(path, QStringLiteral("4.2.1"), QStringLiteral("qdmxsrv-4.2.1.tgz"), md5,
                                   QStringLiteral("/opt/qdmx/bin"));
        dm.Conn.StoreServerPackage(path, QStringLiteral("4.2.0"), QStringLiteral("qdmxsrv-4.2.0.tgz"), md5,
                                   QStringLiteral("/opt/qdmx/bin"));
        dm.Conn.InstallServerPackage(QStringLiteral("qdmxsrv-4.2.0.tgz"));
    }

    TfmListVerServer list(dm);
    list.show();
    if (list.lbVersioni->count() > 0)
        list.lbVersioni->setCurrentRow(list.lbVersioni->count() - 1);
    qdtest::saveWindowPicture(list, dir, QStringLiteral("listverserver"));

    TfmVerServer upload(dm);
    upload.edFile->setText(work.filePath(QStringLiteral("qdmxsrv-4.2.1.qus")));
    upload.edfilee->setText(QStringLiteral("qdmxsrv-4.2.1.tgz"));
    upload.edVersion->setText(QStringLiteral("4.2.1"));
    upload.edMD5->setText(md5);
    upload.edDir->setText(QStringLiteral("/opt/qdmx/bin"));
    qdtest::saveWindowPicture(upload, dir, QStringLiteral("verserver"));
    for (QWidget *w : {static_cast<QWidget *>(&list), static_cast<QWidget *>(&upload)}) {
        const QStringList unnamed = qdtest::unnamedControls(w);
        if (!unnamed.isEmpty())
            qWarning("controls without a name: %s", qPrintable(unnamed.join(QLatin1Char(' '))));
    }
    dm.Conn.Disconnect();
    return 0;
}
