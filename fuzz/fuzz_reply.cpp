// The client's reading of what the server sends: the login's replies, reply blocks with their
// continuation bytes, a download's size line and its bytes. The input is the whole byte stream
// of the server; the client's own writes are accepted and dropped.
#include "qdmxconn.h"
#include "qdutil.h"
#include "transport.h"

#include <QFile>

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

class InputPeer final : public QDTransport
{
public:
    InputPeer(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}
    bool open(const QString &, int, int, QString *) override { return m_open = true; }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    Wait waitReadable(int) override { return Wait::Readable; }
    qint64 read(char *buffer, qint64 max) override
    {
        const qint64 n = std::min<qint64>(max, qint64(m_size - m_pos));
        if (n > 0)
            std::memcpy(buffer, m_data + m_pos, size_t(n));
        m_pos += size_t(n);
        return n;   // 0 at the end: the server has closed the connection
    }
    qint64 write(const char *, qint64 size, bool) override { return size; }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_open = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TQDMXConn conn(std::make_unique<InputPeer>(data, size));
    conn.SetUser(QStringLiteral("mario"));
    conn.SetPassword(QStringLiteral("segreta"));
    conn.SetTimeout(10);
    conn.SetReplyWaitLimit(1000);
    conn.SetMaxDownloadSize(1024 * 1024);
    if (!conn.Connect())
        return 0;
    conn.QueueStatus();
    QString path;
    if (conn.RetrieveFile(QStringLiteral("qdgetfax 1"), QStringLiteral("tif"), path))
        QFile::remove(path);
    for (int i = 0; i < 4 && conn.ReadReply(); ++i) {
    }
    conn.DeleteTempFiles();
    return 0;
}
