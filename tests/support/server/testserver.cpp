#include "testserver.h"

#include "server.h"

TestServer::TestServer(const qdschema::Target &target, const QString &spoolDir, qdserver::Options options)
    : m_options(std::move(options))
{
    m_options.target = target;
    m_options.spool = spoolDir;
    m_options.listen = QHostAddress(QHostAddress::LocalHost);
    m_options.port = 0;
    std::future<void> ready = m_ready.get_future();
    start();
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
        m_ready.set_value();
        if (m_port != 0)
            exec();
        server.stop();
    }
}
