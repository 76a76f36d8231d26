// File transfers over the connection: uploads after "store", downloads after a size line.
//
// Files are streamed in pieces between disk and socket, never held whole in memory, so a large fax
// archive or update package costs no more memory than a small one.
#include "qdmxconn.h"

#include "socketstream.h"
#include "tempfiles.h"

#include <QFile>

namespace {

// Bytes moved between disk and stream at a time.
constexpr qint64 ChunkSize = 64 * 1024;

// The byte count of a download's size line: the decimal number after the first blank, nothing
// else. -1 when the line holds no such number.
qint64 announcedSize(const QString &line)
{
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return -1;
    const QString digits = line.mid(blank + 1).trimmed();
    if (digits.isEmpty() || digits.size() > 18)
        return -1;
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    return digits.toLongLong();
}

} // namespace

bool TQDMXConn::StoreFile(const QString &path)
{
    if (!m_stream) {
        failReply(NotConnectedLine);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        failReply(ReadFileLine + path);
        return false;
    }
    const qint64 size = file.size();
    if (!SendCommand(QStringLiteral("store ") + QString::number(size)))
        return false;

    QByteArray chunk(std::min(size, ChunkSize), '\0');
    qint64 left = size;
    while (left > 0) {
        const qint64 n = file.read(chunk.data(), std::min(left, ChunkSize));
        if (n <= 0) {
            // The server waits for bytes that will never come: the connection is out of step.
            m_stream->MarkFailed();
            failReply(ReadFileLine + path);
            return false;
        }
        left -= n;
        if (m_stream->Write(chunk.constData(), n, left > 0) < n) {
            failReply(TransferBrokenLine);
            return false;
        }
    }
    return ReadReply();
}

bool TQDMXConn::RetrieveFile(const QString &command, const QString &extension, QString &path)
{
    path.clear();
    const QString made =
        retrieve(command, [&extension] { return qdutil::MakeTempFile(QStringLiteral("qdmx"), extension); });
    path = made;
    return !path.isEmpty();
}

bool TQDMXConn::RetrieveFileAt(const QString &command, const QString &path)
{
    return !retrieve(command, [&path] { return qdutil::MakeTempFileAt(path) ? path : QString(); }).isEmpty();
}

QString TQDMXConn::retrieve(const QString &command, const std::function<QString()> &makeFile)
{
    if (!SendCommand(command))
        return {};
    const QString sizeLine = m_replyLines.value(0);
    const qint64 size = announcedSize(sizeLine);
    if (size < 0 || size > m_maxDownloadSize) {
        SendBlock(QStringLiteral("KO"));
        failReply(BadSizeLine);
        return {};
    }
    const QString file = makeFile();
    if (file.isEmpty()) {
        SendBlock(QStringLiteral("KO"));
        failReply(TempFileLine);
        return {};
    }
    if (!downloadInto(file, size)) {
        qdutil::DiscardTempFile(file);
        return {};
    }
    m_tmpfile = file;
    return file;
}

// Accepts the announced download, receives size bytes into path and confirms the end of the
// transfer. True when every byte arrived and was written; a 0-byte download counts as no file.
bool TQDMXConn::downloadInto(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        SendBlock(QStringLiteral("KO"));
        failReply(TempFileLine);
        return false;
    }
    SendBlock(QStringLiteral("OK"));

    bool written = true;
    qint64 left = size;
    QByteArray chunk(std::min(size, ChunkSize), '\0');
    while (left > 0) {
        const qint64 want = std::min(left, ChunkSize);
        const qint64 got = m_stream->Read(chunk.data(), want);
        // After a disk error the rest is still read, so the connection stays in step.
        if (written && got > 0 && file.write(chunk.constData(), got) != got)
            written = false;
        if (got < want)
            break;
        left -= got;
    }
    SendBlock(QStringLiteral("OK"));
    written = file.flush() && written;
    file.close();

    if (left > 0) {
        failReply(TransferBrokenLine);
        return false;
    }
    if (!written) {
        failReply(TempFileLine);
        return false;
    }
    return size > 0;
}

bool TQDMXConn::storeThen(const QString &path, const QString &command)
{
    return StoreFile(path) && SendCommand(command);
}
