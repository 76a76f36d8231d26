/*
 * Reads and writes the RIFF WAVE files of voice messages and converts captured audio to the voice
 * format. Writing puts the header from VoiceWavHeader before the samples and goes through
 * QSaveFile, so the target is replaced only when all bytes are written. Reading loads the whole
 * file, up to a size limit, and ParseWav walks its chunks, checks the format chunk and returns the
 * data trimmed to whole frames. ToVoicePcm averages the channels to mono, resamples linearly to
 * the voice rate and returns unsigned 8-bit samples.
 */
#include "wavfile.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace qdsound {

namespace {

void putTag(QByteArray &out, const char *tag) { out.append(tag, 4); }

void put32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void put16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

quint32 get32(const char *p) { return qFromLittleEndian<quint32>(p); }
quint16 get16(const char *p) { return qFromLittleEndian<quint16>(p); }

// One sample as a value from -1 to 1.
double sampleValue(const char *p, SampleKind kind)
{
    switch (kind) {
    // Unsigned bytes centre on 128: 0 gives -1, 128 gives 0, 255 gives about 0.992.
    case SampleKind::UInt8: return (double(quint8(*p)) - 128.0) / 128.0;
    case SampleKind::Int16: return double(qFromLittleEndian<qint16>(p)) / 32768.0;
    case SampleKind::Int32: return double(qFromLittleEndian<qint32>(p)) / 2147483648.0;
    case SampleKind::Float: {
        float f;
        std::memcpy(&f, p, sizeof f);
        // NaN and infinities become silence; other values outside -1..1 are clamped.
        return std::isfinite(f) ? std::clamp(double(f), -1.0, 1.0) : 0.0;
    }
    }
    return 0.0;
}

int sampleBytes(SampleKind kind)
{
    switch (kind) {
    case SampleKind::UInt8: return 1;
    case SampleKind::Int16: return 2;
    case SampleKind::Int32:
    case SampleKind::Float: return 4;
    }
    return 1;
}

} // namespace

QByteArray VoiceWavHeader(quint32 dataSize)
{
    QByteArray header;
    header.reserve(WavHeaderSize);
    putTag(header, "RIFF");
    // 36 counts "WAVE" (4), the format chunk with its header (8 + 16) and the data chunk header
    // (8); the pad byte is not included.
    put32(header, 36 + dataSize);
    putTag(header, "WAVE");
    putTag(header, "fmt ");
    put32(header, 16);                                   // size of the format chunk
    put16(header, 1);                                    // PCM
    put16(header, VoiceChannels);
    put32(header, VoiceSampleRate);
    // For 8-bit mono 11025 Hz this is 11025 × 1 × 8 / 8 = 11025 bytes per second.
    put32(header, VoiceSampleRate * VoiceChannels * VoiceBits / 8);   // bytes per second
    put16(header, VoiceChannels * VoiceBits / 8);        // block alignment
    put16(header, VoiceBits);
    putTag(header, "data");
    put32(header, dataSize);
    return header;
}

bool WriteVoiceWav(const QString &path, const QByteArray &samples, QString *error)
{
    QSaveFile file(path);
    // The data size in the header is the samples alone, without any pad byte.
    QByteArray bytes = VoiceWavHeader(quint32(samples.size()));
    bytes.append(samples);
    if (samples.size() % 2)
        bytes.append('\0');   // chunks are padded to an even length
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

std::optional<WavSound> ParseWav(const QByteArray &bytes)
{
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();
    // The 12 bytes are "RIFF", the RIFF size and "WAVE"; the RIFF size itself is not checked.
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return std::nullopt;

    std::optional<WavSound> sound;
    bool haveFormat = false;
    int blockAlign = 0;
    qsizetype pos = 12;
    // Each chunk is an 8-byte header (tag and length) followed by its body.
    while (pos + 8 <= size) {
        const char *chunk = data + pos;
        const quint32 length = get32(chunk + 4);
        const qsizetype body = pos + 8;
        // Compared as 64-bit so a length near 4 GiB cannot wrap; size - body is never negative
        // here because pos + 8 <= size.
        if (length > quint64(size - body))
            return std::nullopt;   // the chunk runs past the end: a truncated file
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16 || get16(chunk + 8) != 1)
                return std::nullopt;   // too short, or not plain PCM
            WavSound s;
            // Offsets from the chunk start: 10 channels, 12 sample rate, 16 byte rate, 20 block
            // alignment, 22 bits per sample.
            s.channels = get16(chunk + 10);
            s.sampleRate = int(get32(chunk + 12));
            const quint32 byteRate = get32(chunk + 16);
            blockAlign = get16(chunk + 20);
            s.bitsPerSample = get16(chunk + 22);
            const bool bitsOk = s.bitsPerSample == 8 || s.bitsPerSample == 16 || s.bitsPerSample == 24
                || s.bitsPerSample == 32;
            // The derived fields must agree, for example stereo 16-bit at 44100 Hz needs alignment
            // 2 × 16 / 8 = 4 and byte rate 44100 × 4 = 176400.
            if (s.channels < 1 || s.channels > 8 || s.sampleRate < 1000 || s.sampleRate > 384000 || !bitsOk
                || blockAlign != s.channels * s.bitsPerSample / 8
                || byteRate != quint32(s.sampleRate) * quint32(blockAlign))
                return std::nullopt;
            sound = s;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // A data chunk before the format is refused; after a valid format blockAlign is at
            // least 1, so the modulo below is defined.
            if (!haveFormat)
                return std::nullopt;
            // A trailing partial frame is dropped: length 1001 with alignment 4 keeps 1000 bytes.
            sound->samples = bytes.mid(body, length - length % blockAlign);
            return sound;
        }
        // Odd-length chunks are followed by a pad byte: a length of 15 puts the next chunk 16
        // bytes after the body start.
        pos = body + length + (length & 1);
    }
    return std::nullopt;   // no data chunk
}

std::optional<WavSound> ReadWav(const QString &path)
{
    QFile file(path);
    // Voice messages are short; a file far larger than an hour of sound is not one.
    constexpr qint64 Limit = 512ll * 1024 * 1024;
    if (!file.open(QIODevice::ReadOnly) || file.size() > Limit)
        return std::nullopt;
    return ParseWav(file.readAll());
}

QByteArray ToVoicePcm(const QByteArray &raw, SampleKind kind, int channels, int sampleRate)
{
    // Without channels or a rate the result is empty.
    if (channels < 1 || sampleRate < 1)
        return {};
    const int width = sampleBytes(kind);
    // Only whole frames count: 10 bytes of stereo Int16 make 2 frames.
    const qsizetype frames = raw.size() / (qsizetype(width) * channels);
    // Already in the voice format, so the bytes are copied unchanged.
    if (kind == SampleKind::UInt8 && channels == 1 && sampleRate == VoiceSampleRate)
        return raw.left(frames);

    // Mono values first, then resampled.
    std::vector<double> mono(size_t(frames), 0.0);
    const char *p = raw.constData();
    for (qsizetype f = 0; f < frames; ++f) {
        double sum = 0.0;
        for (int c = 0; c < channels; ++c, p += width)
            sum += sampleValue(p, kind);
        mono[size_t(f)] = sum / channels;
    }
    // 48000 frames at 48000 Hz give 11025 output frames; no frames give none, so the empty mono
    // vector is never indexed.
    const qsizetype outFrames = qsizetype(double(frames) * VoiceSampleRate / sampleRate);
    QByteArray out(outFrames, Qt::Uninitialized);
    for (qsizetype i = 0; i < outFrames; ++i) {
        // The position of output frame i in source frames, generally between two of them.
        const double at = double(i) * sampleRate / VoiceSampleRate;
        // Both neighbours are clamped to the last source frame, so the end of the sound repeats
        // its final value.
        const qsizetype left = std::min<qsizetype>(qsizetype(at), frames - 1);
        const qsizetype right = std::min<qsizetype>(left + 1, frames - 1);
        const double frac = at - double(left);
        const double v = mono[size_t(left)] * (1.0 - frac) + mono[size_t(right)] * frac;
        // Back to unsigned 8-bit: 0 gives 128, -1 gives 0, and 1 would give 256, which is clamped
        // to 255.
        out[i] = char(quint8(std::clamp(std::lround(v * 128.0 + 128.0), 0l, 255l)));
    }
    return out;
}

} // namespace qdsound
