// Not a test: logs in to a running server and saves pictures of the two message windows, to look
// at them as a user does: the connected users and the editor with a received message to answer.
//
//   messages_demo --db 'DRIVER=SQLite3;Database=/tmp/x/qdmx.db' --port 7302 --user mario --password mario
//                 --shots DIR
#include "demologin.h"
#include "dmdb.h"
#include "guitest.h"
#include "tfmmess.h"
#include "tfmmessagg.h"
#include "usermessage.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QListWidget>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions(qdtest::demoOptions());
    parser.process(app);

    qdtest::DemoSession session;
    if (!session.login(parser, "messages_demo"))
        return 1;
    TDmDB &dm = session.dm;
    const QString dir = parser.value(QStringLiteral("shots"));
    QDir().mkpath(dir);
    using namespace qdmessages;

    // Two more workstations, so that the list shows a few connections.
    const auto connect = [&dm](const QString &user) {
        auto conn = std::make_unique<TQDMXConn>();
        conn->SetServer(dm.ServerHost);
        conn->SetPort(dm.ServerPort);
        conn->SetUser(user);
        conn->SetPassword(user);
        conn->Connect();
        return conn;
    };
    auto lucia = connect(QStringLiteral("lucia"));
    auto anna = connect(QStringLiteral("anna"));
    TfmMess users(dm);
    qdtest::saveWindowPicture(users, dir, QStringLiteral("1-utenti"));

    const QString line = QStringLiteral("M lucia,7,10:42:05,Mario, hai il numero del cliente di Bologna?");
    const QString received = QStringLiteral("Messaggio ricevuto da: lucia (PID: 7):\n"
                                            "Mario, hai il numero del cliente di Bologna?");
    TfmMessagg answer(dm, received, line, QString(), qdcore::ReceivedMessage);
    qdtest::saveWindowPicture(answer, dir, QStringLiteral("2-risposta"));

    TfmMessagg fresh(dm, QString(), users.lbxUsers->count() ? users.lbxUsers->item(0)->text() : QString(),
                     qdcore::SameUser, qdcore::NewMessage);
    qdtest::saveWindowPicture(fresh, dir, QStringLiteral("3-nuovo"));
    dm.Conn.Disconnect();
    return 0;
}
