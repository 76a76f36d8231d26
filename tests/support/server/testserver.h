// The reference messaging server running in a thread of its own, with its own event loop and its
// own database connection, on 127.0.0.1 and a free port. A test's blocking client talks to it
// from the main thread. The server stops cleanly when the object is destroyed.
#pragma once

#include "options.h"
#include "target.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <future>

class TestServer : public QThread {
    Q_OBJECT
public:
    // options: revision, modules, lineDelayMs, name and so on; listen address, port, database and
    // spool are set from the arguments. The constructor returns once the server listens or failed.
    TestServer(const qdschema::Target &target, const QString &spoolDir,
               qdserver::Options options = testOptions());
    ~TestServer() override;

    bool isListening() const { return m_port != 0; }
    QString errorString() const { return m_error; }
    quint16 port() const { return m_port; }

    // Defaults for tests: a short simulated line (100 ms per step), no delay after failed logins.
    static qdserver::Options testOptions();

    // Writes a plain framed page as the file of the stored "TIF" cover or background `name`, for
    // the rows that a test database lists without a file. The server must have started (it
    // makes the spool's folders).
    static bool writeCoverFile(const QString &spoolDir, const QString &name);

protected:
    void run() override;

private:
    qdserver::Options m_options;
    std::promise<void> m_ready;
    quint16 m_port = 0;
    QString m_error;
};
