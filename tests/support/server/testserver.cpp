/*
 * Runs a qdserver::Server inside a QThread so that a blocking test client can talk to it from the
 * main thread. The constructor forces the loopback address and port 0, puts in the given database
 * and spool, starts the thread and blocks on a promise. run() fulfils that promise once the server
 * has started or failed. Only a started server enters the thread's event loop, which quit() in the
 * destructor ends. The server is stopped and destroyed in the thread that made it.
 */
#include "testserver.h"

#include "server.h"
#include "spool.h"
#include "tiffpages.h"

TestServer::TestServer(const qdschema::Target &target, const QString &spoolDir, qdserver::Options options)
    : m_options(std::move(options))
{
    m_options.target = target;
    m_options.spool = spoolDir;
    m_options.listen = QHostAddress(QHostAddress::LocalHost);
    m_options.port = 0;
    std::future<void> ready = m_ready.get_future();
    start();
    // Waiting here settles port() and errorString() before the constructor returns.
    ready.wait();
}

TestServer::~TestServer()
{
    quit();
    wait();
}

qdserver::Options TestServer::testOptions()
{
    qdserver::Options o;
    o.name = QStringLiteral("QDMX-TEST");
    o.lineDelayMs = 100;
    // Tests log in wrongly on purpose, all from one address: no delay unless a test asks for it.
    o.limits.loginDelayMs = 0;
    return o;
}

bool TestServer::writeCoverFile(const QString &spoolDir, const QString &name)
{
    qdserver::BilevelPage page;
    page.width = 1728;
    page.length = 600;
    page.bits.assign(page.rowBytes() * page.length, 0);
    // Draws an 8-pixel black frame. x / 8 picks the byte and 0x80 >> (x % 8) picks the bit, most
    // significant first; for example, x = 9 sets bit 0x40 of byte 1 in its row.
    for (uint32_t y = 0; y < page.length; ++y)
        for (uint32_t x = 0; x < page.width; ++x)
            if (y < 8 || y >= page.length - 8 || x < 8 || x >= page.width - 8)
                page.bits[y * page.rowBytes() + x / 8] |= uint8_t(0x80 >> (x % 8));
    QString error;
    return qdserver::writeBilevelTiff(qdserver::Spool(spoolDir).coverPath(name, QStringLiteral("TIF")), {page}, &error);
}

void TestServer::run()
{
    {
        // Created, used and destroyed in this thread, together with its database connection.
        qdserver::Server server(m_options);
        QString error;
        if (server.start(&error))
            m_port = server.port();
        else
            m_error = error;
        // Set on both paths: if it were skipped on failure, the constructor would wait forever.
        m_ready.set_value();
        // Port 0 means start() failed, so there is no loop to run.
        if (m_port != 0)
            exec();
        server.stop();
    }
}
