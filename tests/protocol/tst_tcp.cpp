// The real TCP transport against a tiny peer on the loopback interface.
#include "framing.h"
#include "qdmxconn.h"
#include "tempfiles.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A one-connection server on 127.0.0.1 that runs a script on its own thread. Every wait of the
// script is bounded, so a client that goes wrong fails the test instead of hanging it.
class LoopbackPeer
{
public:
    // Binding to port 0 lets the system pick a free loopback port, which getsockname then reads.
    // If any step fails, m_port stays 0, which the tests check with port() > 0.
    LoopbackPeer()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(a);
        if (::bind(m_listen, reinterpret_cast<sockaddr *>(&a), len) == 0 && ::listen(m_listen, 1) == 0
            && ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len) == 0)
            m_port = ntohs(a.sin_port);
    }
    // The script thread is joined before the listening socket closes, so the thread never polls a
    // closed descriptor.
    ~LoopbackPeer()
    {
        finish();
        ::close(m_listen);
    }

    int port() const { return m_port; }

    template<typename Script>
    void run(Script script)
    {
        // The thread waits up to 10000 ms for a client and skips the script if none comes. A
        // 10-second receive timeout on the accepted socket bounds each recv inside the script.
        m_thread = std::thread([this, script] {
            pollfd p{m_listen, POLLIN, 0};
            if (::poll(&p, 1, 10000) != 1)
                return;
            const int fd = ::accept(m_listen, nullptr, nullptr);
            timeval tv{10, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
            script(fd);
            ::close(fd);
        });
    }
    void finish()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    // Reads until n bytes have arrived or recv reports close, error or timeout. A short result
    // makes the test's comparisons fail instead of hanging.
    static QByteArray receive(int fd, qsizetype n)
    {
        QByteArray out(n, '\0');
        qsizetype got = 0;
        while (got < n) {
            const ssize_t r = ::recv(fd, out.data() + got, size_t(n - got), 0);
            if (r <= 0)
                break;
            got += r;
        }
        out.truncate(got);
        return out;
    }
    // Loops over partial sends. MSG_NOSIGNAL keeps a client that has already closed from raising
    // SIGPIPE in the test process.
    static void send(int fd, const QByteArray &bytes)
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t r = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
            if (r <= 0)
                return;
            done += r;
        }
    }

private:
    int m_listen = -1;
    int m_port = 0;
    std::thread m_thread;
};

// Random bytes cover all 256 values, so any text conversion on either path would show up as a
// mismatch.
QByteArray randomBytes(int n)
{
    QByteArray b(n, '\0');
    for (char &c : b)
        c = char(QRandomGenerator::global()->bounded(256));
    return b;
}

} // namespace

class TestTcp : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { qdutil::DeleteTempFiles(); }
    void connectionRefused();
    void bytesOnTheWire();
};

void TestTcp::connectionRefused()
{
    int port = 0;
    {
        // The peer's scope ends here, closing its listening socket, so a connection to this port
        // is refused.
        LoopbackPeer closed;   // a port that was just free, and is closed again
        port = closed.port();
    }
    QVERIFY(port > 0);
    TQDMXConn conn;
    conn.SetServer(QStringLiteral("127.0.0.1"));
    conn.SetPort(port);
    QString error;
    QVERIFY(!conn.Connect(&error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!conn.IsConnected());
    QVERIFY(!conn.GetRevision());
    // A failed Connect leaves the object unconnected, so commands report NotConnectedLine.
    QCOMPARE(conn.ReplyLines(), QStringList{TQDMXConn::NotConnectedLine});
}

void TestTcp::bytesOnTheWire()
{
    // Both sizes span many 128-byte blocks and take several socket reads and writes.
    const QByteArray upload = randomBytes(300000);
    const QByteArray download = randomBytes(200000);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString uploadPath = dir.filePath(QStringLiteral("up.tif"));
    {
        QFile f(uploadPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(upload);
    }

    LoopbackPeer peer;
    QVERIFY(peer.port() > 0);
    QList<QByteArray> commands;
    QByteArray uploaded;
    peer.run([&](int fd) {
        using LP = LoopbackPeer;
        const QByteArray ok = qdframing::replyBlocks(true, {QStringLiteral("OK")});
        // Three block-and-OK exchanges cover the user, password and store commands, in the order
        // the client issues them.
        for (int i = 0; i < 3; ++i) {   // login and "store"
            commands << LP::receive(fd, 128);
            LP::send(fd, ok);
        }
        // Exactly the announced number of raw bytes is read, with no block framing.
        uploaded = LP::receive(fd, upload.size());
        LP::send(fd, ok);
        commands << LP::receive(fd, 128);   // the download request
        // The reply gives the byte count the client must then read, here 200000.
        LP::send(fd, qdframing::replyBlocks(true, {QStringLiteral("OK ") + QString::number(download.size())}));
        // The client's OK before the data and its OK after it are both captured as commands.
        commands << LP::receive(fd, 128);
        LP::send(fd, download);
        commands << LP::receive(fd, 128);
        commands << LP::receive(fd, 128);
        // The accented line checks that Windows-1252 decoding works on a real socket.
        LP::send(fd, qdframing::replyBlocks(true, {QStringLiteral("Città"), QStringLiteral("fine")}));
    });

    TQDMXConn conn;
    conn.SetServer(QStringLiteral("127.0.0.1"));
    conn.SetPort(peer.port());
    conn.SetUser(QStringLiteral("mario"));
    conn.SetPassword(QStringLiteral("segreta"));
    QString error;
    QVERIFY2(conn.Connect(&error), qPrintable(error));
    QVERIFY(conn.StoreFile(uploadPath));
    const QString got = conn.RetrieveFax(9, QStringLiteral("TIF"));
    QVERIFY(!got.isEmpty());
    QVERIFY(conn.GetServerName());
    QCOMPARE(conn.ReplyLines(), (QStringList{QStringLiteral("Città"), QStringLiteral("fine")}));
    // Joining makes commands and uploaded complete before they are compared, since the script
    // thread writes both.
    peer.finish();

    QFile f(got);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll() == download);
    QVERIFY(uploaded == upload);
    // Each command, including both acknowledgements, travels as one framed 128-byte block.
    const QList<QByteArray> expected{
        qdframing::commandBlock(QByteArray(" user mario")), qdframing::commandBlock(QByteArray("pass segreta")),
        qdframing::commandBlock(QByteArray("store 300000")), qdframing::commandBlock(QByteArray("retrieveid 9")),
        qdframing::commandBlock(QByteArray("OK")), qdframing::commandBlock(QByteArray("OK")),
        qdframing::commandBlock(QByteArray("getsrvname"))};
    QCOMPARE(commands, expected);

    // The peer has closed: the next command fails at once instead of waiting on a dead socket.
    QVERIFY(!conn.GetRevision());
    // The second call also fails, and Disconnect still returns true because the connection had not
    // been closed by the caller.
    QVERIFY(!conn.GetRevision());
    QVERIFY(conn.Disconnect());
}

QTEST_GUILESS_MAIN(TestTcp)
#include "tst_tcp.moc"
