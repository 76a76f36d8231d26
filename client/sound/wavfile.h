// WAV files of voice messages: PCM, one channel, 8 bits per sample (unsigned), 11025 samples per
// second. Writing always produces exactly that format; reading accepts any plain PCM file (the
// voice of a received fax may come from elsewhere) and refuses what is not a well-formed one.
// Recorders that deliver another format convert their samples with ToVoicePcm first.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace qdsound {

inline constexpr int VoiceSampleRate = 11025;
inline constexpr int VoiceChannels = 1;
inline constexpr int VoiceBits = 8;
inline constexpr int WavHeaderSize = 44;

// A PCM sound as read from a WAV file.
struct WavSound {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;  // 8 (unsigned), 16, 24 or 32 (signed)
    QByteArray samples;     // the data chunk, whole frames only
};

// The 44-byte RIFF header of a voice file whose data chunk holds `dataSize` bytes.
QByteArray VoiceWavHeader(quint32 dataSize);
// Writes 8-bit mono 11025 Hz samples as a voice file; false (with the reason in `error`) when
// the file cannot be written. The file is replaced only when writing succeeded.
bool WriteVoiceWav(const QString &path, const QByteArray &samples, QString *error = nullptr);

// Parses a WAV file's bytes; nothing for a truncated file, another RIFF type, a compressed
// format or a header whose numbers do not agree with each other.
std::optional<WavSound> ParseWav(const QByteArray &bytes);
std::optional<WavSound> ReadWav(const QString &path);

// The sample kinds a recorder may deliver.
enum class SampleKind { UInt8, Int16, Int32, Float };

// Converts interleaved samples of any rate and channel count to 8-bit unsigned mono at 11025 Hz:
// channels are averaged, the rate is resampled by linear interpolation.
QByteArray ToVoicePcm(const QByteArray &raw, SampleKind kind, int channels, int sampleRate);

} // namespace qdsound
