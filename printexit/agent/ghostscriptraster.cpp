/*
 * Starts Ghostscript writing raw pbm or ppm pages to its standard output, parses each page's
 * netpbm header, reads the page in bands of rows, inverts 1-bit rows and pads each row to a
 * multiple of 4 bytes before handing the band to a BandSink. RasterizeDocument runs that parsing
 * on a second thread feeding a bounded BandQueue, and drains the queue into the caller's sink on
 * the calling thread, so rendering runs ahead of the sink. When the sink refuses a band the queue
 * is stopped, the reading thread's next push fails, and Ghostscript is killed. The outcome and
 * reason are chosen only after Ghostscript has exited or been killed.
 */
#include "ghostscriptraster.h"

#include <QElapsedTimer>
#include <QProcess>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace faxprint {

QStringList GhostscriptArguments(const QString &document, const RasterSettings &settings)
{
    // A quiet batch run with no pause between pages; FIXEDMEDIA with FitPage scales each page into
    // the requested media, and stdout=%stderr sends PostScript's own printing to the error channel
    // so standard output carries only raster data.
    QStringList args{QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                     QStringLiteral("-dNOPAUSE"), QStringLiteral("-dFIXEDMEDIA"),
                     QStringLiteral("-dFitPage"), QStringLiteral("-sstdout=%stderr")};
    if (settings.colour) {
        args << QStringLiteral("-sDEVICE=ppmraw") << QStringLiteral("-sPAPERSIZE=a4")
             << QStringLiteral("-r%1").arg(settings.resolution);
    } else {
        // Every fax page is the same 1728 x 2292 pixels at 204 x 196 dpi, whatever paper the
        // document uses.
        args << QStringLiteral("-sDEVICE=pbmraw")
             << QStringLiteral("-r%1x%2").arg(kFaxXdpi).arg(kFaxYdpi)
             << QStringLiteral("-g%1x%2").arg(kFaxWidth).arg(kFaxHeight);
    }
    // "-f" ends the options, so a document name is never taken for one.
    args << QStringLiteral("-sOutputFile=-") << QStringLiteral("-f") << document;
    return args;
}

namespace {

// Reads Ghostscript's standard output in blocks, waiting as long as it makes progress.
class PipeReader
{
public:
    // cancel may be null, in which case only a stall or the end of the output ends a read.
    PipeReader(QProcess &process, const RasterSettings &settings, const std::atomic<bool> *cancel)
        : process_(process), settings_(settings), cancel_(cancel)
    {
        sinceData_.start();
    }

    bool cancelled = false;
    bool stalled = false;

    // Fills size bytes; false at the end of the output (or on cancel or stall).
    bool Read(char *to, qint64 size)
    {
        while (size > 0) {
            // read returns 0 when nothing is buffered yet; the checks below then decide whether to
            // wait, give up or end.
            const qint64 n = process_.read(to, size);
            if (n > 0) {
                to += n;
                size -= n;
                sinceData_.restart();
                continue;
            }
            if (cancel_ && cancel_->load()) {
                cancelled = true;
                return false;
            }
            // The timer restarts on every chunk received, so a slow document survives as long as
            // output keeps arriving at least once per stallSeconds.
            if (sinceData_.elapsed() > qint64(settings_.stallSeconds) * 1000) {
                stalled = true;
                return false;
            }
            // The end is declared only once the process has exited and its buffered output is
            // drained, because bytes still buffered after the exit must be parsed.
            if (process_.state() == QProcess::NotRunning && process_.bytesAvailable() == 0)
                return false;
            // Waits at most 100 ms, so cancel and stall are checked about ten times a second.
            process_.waitForReadyRead(100);
        }
        return true;
    }

    // One number of a netpbm header, after blanks and comments.
    bool Number(int *value)
    {
        // Skips blanks and '#' comments, then reads digits; for "\n1728 2292\n" the first call
        // gives 1728 and consumes the blank after it. That single consumed separator is also what
        // netpbm puts after the last header field, so the pixel data starts at the next Read.
        char c = ' ';
        for (;;) {
            if (!Read(&c, 1))
                return false;
            if (c == '#') {
                while (c != '\n')
                    if (!Read(&c, 1))
                        return false;
            } else if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
                break;
            }
        }
        long long v = 0;
        // A first non-blank that is not a digit leaves c non-blank, so the return below is false.
        while (c >= '0' && c <= '9') {
            v = v * 10 + (c - '0');
            // The cap keeps v from overflowing and the later int conversion in range.
            if (v > 1000000)
                return false;
            if (!Read(&c, 1))
                return false;
        }
        *value = int(v);
        return c == ' ' || c == '\t' || c == '\r' || c == '\n';
    }

private:
    QProcess &process_;
    const RasterSettings &settings_;
    const std::atomic<bool> *cancel_;
    QElapsedTimer sinceData_;
};

// Turns pbm's 1 = black into the driver's 1 = white, a word at a time.
void Invert(unsigned char *bytes, size_t size)
{
    // Whole 8-byte words are flipped through memcpy, which needs no alignment, and the last 0 to 7
    // bytes singly; 13 bytes give one word, then 5 bytes.
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, bytes + i, 8);
        word = ~word;
        std::memcpy(bytes + i, &word, 8);
    }
    for (; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(~bytes[i]);
}

// The last lines Ghostscript wrote to its error output that say what went wrong.
QString FailureText(QProcess &process)
{
    const QString text = QString::fromLocal8Bit(process.readAllStandardError());
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("Error:")) || trimmed.startsWith(QLatin1String("**** Error"))
            || trimmed.contains(QLatin1String("Unrecoverable error")))
            lines << trimmed;
    }
    // When no line looks like an error, the first two lines of the output are used instead.
    if (lines.isEmpty())
        lines = text.trimmed().split(QLatin1Char('\n')).mid(0, 2);
    // At most two lines, cut to 400 characters; an empty error output gives an empty string, which
    // the caller replaces.
    return lines.mid(0, 2).join(QLatin1String("; ")).left(400);
}

// Bands handed from the thread that reads Ghostscript to the one that feeds the sink, so that
// Ghostscript renders the next pages while the sink works on this one. Holds a few pages at most.
class BandQueue : public BandSink
{
public:
    // A queued call: pageStart items stand for StartPage and carry no bits, the others hold a copy
    // of one band.
    struct Item
    {
        bool pageStart = false;
        std::vector<unsigned char> bits;
        int rows = 0, width = 0, bitsPerPixel = 0, resolution = 0;
        bool moreBands = false;
    };

    // Reading side.
    void StartPage() override { Push(Item{true, {}, 0, 0, 0, 0, false}); }
    bool Band(const unsigned char *bits, int rows, int width, int bitsPerPixel, int resolution,
              bool moreBands) override
    {
        // The caller reuses its buffer, so the band is copied with rows at the padded stride: a
        // 1728-pixel 1-bit row is 216 bytes, already a multiple of 4, so 128 rows copy 27648
        // bytes; a 1001-pixel colour row of 3003 bytes is copied at 3004.
        const size_t rowBytes = bitsPerPixel == 1 ? size_t(width + 7) / 8 : size_t(width) * 3;
        Item item{false, std::vector<unsigned char>(bits, bits + (rowBytes + 3) / 4 * 4 * size_t(rows)),
                  rows, width, bitsPerPixel, resolution, moreBands};
        return Push(std::move(item));
    }
    void Finish()
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
        changed_.notify_all();
    }

    // Feeding side.
    bool Pop(Item *item)
    {
        std::unique_lock lock(mutex_);
        // Returns false only when the reader has finished and nothing is left, so items pushed
        // before Finish are still delivered.
        changed_.wait(lock, [this] { return !items_.empty() || finished_; });
        if (items_.empty())
            return false;
        *item = std::move(items_.front());
        items_.pop_front();
        bytes_ -= item->bits.size();
        // Wakes a Push waiting for room.
        changed_.notify_all();
        return true;
    }
    void Stop()
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        changed_.notify_all();
    }

private:
    // 8 MiB of queued band data.
    static constexpr size_t kLimit = 8u << 20;

    bool Push(Item &&item)
    {
        std::unique_lock lock(mutex_);
        // An empty queue always accepts, so a band bigger than the limit cannot wait forever; the
        // total may exceed the limit by one band. Stop wakes a waiting Push and makes it fail.
        changed_.wait(lock, [this] { return stopped_ || items_.empty() || bytes_ < kLimit; });
        if (stopped_)
            return false;
        bytes_ += item.bits.size();
        items_.push_back(std::move(item));
        changed_.notify_all();
        return true;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Item> items_;
    size_t bytes_ = 0;
    bool finished_ = false, stopped_ = false;
};

} // namespace

// Runs Ghostscript and parses its pages in the calling thread.
static RasterResult RasterizeHere(const QString &document, const RasterSettings &settings, BandSink &sink,
                           const std::atomic<bool> *cancel)
{
    RasterResult result;
    QProcess gs;
    // The environment variable, when set and not empty, overrides the program found as "gs".
    QString program = qEnvironmentVariable("QDMX_GHOSTSCRIPT");
    if (program.isEmpty())
        program = QStringLiteral("gs");
    gs.setProcessChannelMode(QProcess::SeparateChannels);
    // Standard input is the null device, so Ghostscript never waits for input.
    gs.setStandardInputFile(QProcess::nullDevice());
    gs.start(program, GhostscriptArguments(document, settings), QIODevice::ReadOnly);
    if (!gs.waitForStarted(10000)) {
        result.outcome = RasterResult::NotStarted;
        result.reason = QStringLiteral("Ghostscript (%1) could not be started: %2").arg(program, gs.errorString());
        return result;
    }

    PipeReader pipe(gs, settings, cancel);
    // Raw pbm pages start with "P4", raw ppm pages with "P6".
    const char expectedMagic = settings.colour ? '6' : '4';
    const int bitsPerPixel = settings.colour ? 24 : 1;
    const int resolution = settings.colour ? settings.resolution : kFaxXdpi;
    std::vector<unsigned char> raw, band;
    bool refused = false, broken = false;

    for (;;) {
        char magic[2];
        // A failed read here is also what a cancel or stall produces; the flags checked after the
        // loop tell these apart from a clean end.
        if (!pipe.Read(magic, 2))
            break; // the end of the output, between pages
        int width = 0, height = 0, maxValue = 1;
        // Colour headers carry a maximum value, which must be 255; the 30000 cap bounds the
        // buffers, at most 90000 bytes per colour row times bandRows.
        if (magic[0] != 'P' || magic[1] != expectedMagic || !pipe.Number(&width)
            || !pipe.Number(&height) || (settings.colour && !pipe.Number(&maxValue)) || width <= 0
            || height <= 0 || width > 30000 || height > 30000 || maxValue != (settings.colour ? 255 : 1)) {
            broken = true;
            break;
        }
        const qint64 rowBytes = settings.colour ? qint64(width) * 3 : (width + 7) / 8;
        // Rounds up to 4 bytes: 216 stays 216, 3003 becomes 3004.
        const qint64 stride = (rowBytes + 3) / 4 * 4;
        // raw holds rows unpadded as Ghostscript sends them; band, zero-filled, is needed only
        // when padding is, and its padding bytes keep that zero.
        raw.resize(size_t(rowBytes * settings.bandRows));
        if (stride != rowBytes)
            band.assign(size_t(stride * settings.bandRows), 0);

        sink.StartPage();
        for (int done = 0; done < height && !refused;) {
            // The last band may be short: 2292 rows in 128-row bands give 17 full bands and one of
            // 116.
            const int rows = std::min(settings.bandRows, height - done);
            if (!pipe.Read(reinterpret_cast<char *>(raw.data()), rowBytes * rows)) {
                broken = true;
                break;
            }
            if (!settings.colour)
                Invert(raw.data(), size_t(rowBytes * rows));
            const unsigned char *bits = raw.data();
            if (stride != rowBytes) {
                for (int r = 0; r < rows; ++r)
                    std::memcpy(band.data() + r * stride, raw.data() + r * rowBytes, size_t(rowBytes));
                bits = band.data();
            }
            done += rows;
            // moreBands is false on the page's last band; a false return from the sink ends this
            // page and the document.
            refused = !sink.Band(bits, rows, width, bitsPerPixel, resolution, done < height);
        }
        if (broken || refused)
            break;
        // A page counts only when all its bands were delivered.
        ++result.pages;
    }

    // After an early stop Ghostscript is killed and given 5 s to go; otherwise the wait has no
    // limit, so that the exit status is known.
    if (pipe.cancelled || pipe.stalled || refused || broken) {
        gs.kill();
        gs.waitForFinished(5000);
    } else {
        gs.waitForFinished(-1);
    }
    // Precedence: cancel, then the sink's refusal, stall, Ghostscript's failure or a broken
    // stream, then no pages; otherwise the default Done remains.
    if (pipe.cancelled) {
        result.outcome = RasterResult::Cancelled;
        result.reason = QStringLiteral("cancelled");
    } else if (refused) {
        result.outcome = RasterResult::Stopped;
        result.reason = QStringLiteral("the fax file could not be written");
    } else if (pipe.stalled) {
        result.outcome = RasterResult::Rejected;
        result.reason = QStringLiteral("Ghostscript gave no page for %1 s").arg(settings.stallSeconds);
    } else if (gs.exitStatus() != QProcess::NormalExit || gs.exitCode() != 0 || broken) {
        result.outcome = RasterResult::Rejected;
        result.reason = FailureText(gs);
        if (result.reason.isEmpty())
            result.reason = QStringLiteral("Ghostscript ended with code %1").arg(gs.exitCode());
    } else if (result.pages == 0) {
        result.outcome = RasterResult::Rejected;
        result.reason = QStringLiteral("the document has no pages");
    }
    return result;
}

RasterResult RasterizeDocument(const QString &document, const RasterSettings &settings,
                               BandSink &sink, const std::atomic<bool> *cancel)
{
    BandQueue queue;
    RasterResult result;
    // Captures by reference; result is written only by this thread and read only after join.
    std::thread reader([&] {
        result = RasterizeHere(document, settings, queue, cancel);
        // Finish comes after RasterizeHere returns, so the Pop loop below ends once everything
        // queued has been delivered.
        queue.Finish();
    });
    BandQueue::Item item;
    bool refused = false;
    while (queue.Pop(&item)) {
        // After a refusal the loop keeps popping and discarding until the reader finishes.
        if (refused)
            continue;
        if (item.pageStart) {
            sink.StartPage();
        } else if (!sink.Band(item.bits.data(), item.rows, item.width, item.bitsPerPixel, item.resolution,
                              item.moreBands)) {
            refused = true;
            queue.Stop();
        }
    }
    reader.join();
    // Needed because the reader may already have finished with Done before the refusal, for
    // example when the sink refuses the last band.
    if (refused) {
        result.outcome = RasterResult::Stopped;
        result.reason = QStringLiteral("the fax file could not be written");
    }
    return result;
}

} // namespace faxprint
