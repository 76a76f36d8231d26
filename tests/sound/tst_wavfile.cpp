// The WAV file of voice messages: the header written byte for byte, a round trip through a real
// file, malformed files refused, and the conversion of recorded samples to the voice format.
#include "wavfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <limits>

using namespace qdsound;

Q_DECLARE_METATYPE(qdsound::SampleKind)

class TestWavFile : public QObject
{
    Q_OBJECT

private slots:
    void headerBytes();
    void roundTrip_data();
    void roundTrip();
    void refused_data();
    void refused();
    void readsOtherPcm();
    void conversion_data();
    void conversion();
};

namespace {

QByteArray le32(quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    return QByteArray(b, 4);
}

QByteArray le16(quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    return QByteArray(b, 2);
}

// A WAV file built field by field, for the cases the writer never produces.
QByteArray wav(quint16 tag, quint16 channels, quint32 rate, quint32 byteRate, quint16 align, quint16 bits,
               const QByteArray &data)
{
    QByteArray fmt = le16(tag) + le16(channels) + le32(rate) + le32(byteRate) + le16(align) + le16(bits);
    QByteArray body = "WAVE" + QByteArray("fmt ") + le32(16) + fmt + "data" + le32(quint32(data.size())) + data;
    return "RIFF" + le32(quint32(body.size())) + body;
}

QByteArray writeAndRead(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

void TestWavFile::headerBytes()
{
    // 5000 bytes of sound: RIFF, 5036, WAVE, "fmt " 16, PCM 1, 1 channel, 11025 Hz, 11025 bytes/s, align 1, 8 bits,
    // "data" and its size.
    const QByteArray expected = QByteArray::fromHex("52494646" "ac130000" "57415645"
                                                    "666d7420" "10000000" "0100" "0100" "112b0000"
                                                    "112b0000" "0100" "0800" "64617461" "88130000");
    QCOMPARE(VoiceWavHeader(5000).toHex(), expected.toHex());
    QCOMPARE(VoiceWavHeader(0).size(), WavHeaderSize);
}

void TestWavFile::roundTrip_data()
{
    QTest::addColumn<QByteArray>("samples");
    QTest::newRow("even") << QByteArray("\x80\x90\xa0\x70", 4);
    // An odd data chunk is padded to an even length; the pad is not a sample.
    QTest::newRow("odd") << QByteArray("\x00\xff\x80", 3);
    QTest::newRow("silence of one second") << QByteArray(VoiceSampleRate, '\x80');
    QTest::newRow("empty") << QByteArray();
}

void TestWavFile::roundTrip()
{
    QFETCH(QByteArray, samples);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("voce.wav"));
    QVERIFY(WriteVoiceWav(path, samples));
    const QByteArray bytes = writeAndRead(path);
    QCOMPARE(bytes.size(), WavHeaderSize + samples.size() + samples.size() % 2);
    QCOMPARE(bytes.left(WavHeaderSize), VoiceWavHeader(quint32(samples.size())));

    const std::optional<WavSound> sound = ReadWav(path);
    QVERIFY(sound);
    QCOMPARE(sound->channels, 1);
    QCOMPARE(sound->sampleRate, 11025);
    QCOMPARE(sound->bitsPerSample, 8);
    QCOMPARE(sound->samples, samples);

    // A file that cannot be written leaves an error and no file.
    QString error;
    QVERIFY(!WriteVoiceWav(dir.filePath(QStringLiteral("missing/voce.wav")), samples, &error));
    QVERIFY(!error.isEmpty());
}

void TestWavFile::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = VoiceWavHeader(4) + QByteArray("\x80\x81\x82\x83", 4);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("garbage") << QByteArray("this is not a sound file at all, only text.");
    QTest::newRow("header cut") << good.left(30);
    QTest::newRow("data cut") << good.left(WavHeaderSize + 2);
    QTest::newRow("not WAVE") << QByteArray(good).replace(8, 4, "AVI ");
    QTest::newRow("no data chunk") << good.left(36);
    QTest::newRow("compressed (ADPCM)") << wav(2, 1, 11025, 11025, 1, 8, "\x80\x80");
    QTest::newRow("float") << wav(3, 1, 11025, 44100, 4, 32, QByteArray(8, 0));
    QTest::newRow("no channels") << wav(1, 0, 11025, 0, 0, 8, "\x80\x80");
    QTest::newRow("block align wrong") << wav(1, 2, 11025, 22050, 1, 8, "\x80\x80");
    QTest::newRow("byte rate wrong") << wav(1, 1, 11025, 22050, 1, 8, "\x80\x80");
    QTest::newRow("12 bits") << wav(1, 1, 11025, 22050, 2, 12, "\x80\x80");
    // A chunk length that points far past the end of the file.
    QTest::newRow("huge chunk") << QByteArray(good).replace(40, 4, le32(0xfffffff0));
}

void TestWavFile::refused()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!ParseWav(bytes));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.wav"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    QVERIFY(!ReadWav(path));
}

void TestWavFile::readsOtherPcm()
{
    // A 16-bit stereo file with an extra chunk before the data, as other programs write them.
    QByteArray data = le16(1000) + le16(quint16(-1000)) + le16(2000) + le16(quint16(-2000)) + "\x01";
    QByteArray bytes = wav(1, 2, 22050, 88200, 4, 16, data);
    const QByteArray list = "LIST" + le32(3) + "abc" + '\0';
    bytes.insert(36, list);
    bytes.replace(4, 4, le32(quint32(bytes.size() - 8)));
    const std::optional<WavSound> sound = ParseWav(bytes);
    QVERIFY(sound);
    QCOMPARE(sound->channels, 2);
    QCOMPARE(sound->sampleRate, 22050);
    QCOMPARE(sound->bitsPerSample, 16);
    QCOMPARE(sound->samples, data.left(8));   // the stray byte is not a whole frame
    QVERIFY(!ReadWav(QStringLiteral("/nonexistent/voce.wav")));
}

void TestWavFile::conversion_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<SampleKind>("kind");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("voice format unchanged") << QByteArray("\x10\x80\xf0", 3) << SampleKind::UInt8 << 1 << 11025
                                            << QByteArray("\x10\x80\xf0", 3);
    // Half scale on both channels at twice the rate: half as many samples, each 128 + 64.
    QByteArray stereo16;
    for (int i = 0; i < 8; ++i)
        stereo16 += le16(16384);
    QTest::newRow("16-bit stereo 22050") << stereo16 << SampleKind::Int16 << 2 << 22050 << QByteArray(2, char(192));
    // Opposite channels cancel out to silence.
    QByteArray opposite = le16(20000) + le16(quint16(-20000)) + le16(20000) + le16(quint16(-20000));
    QTest::newRow("channels averaged") << opposite << SampleKind::Int16 << 2 << 11025 << QByteArray(2, char(128));
    // Float full scale clips to the ends of the byte; a non-number is silence.
    float floats[3] = {1.5f, -1.0f, std::numeric_limits<float>::quiet_NaN()};
    QTest::newRow("float 11025") << QByteArray(reinterpret_cast<const char *>(floats), sizeof floats)
                                 << SampleKind::Float << 1 << 11025 << QByteArray("\xff\x00\x80", 3);
    QByteArray int32 = le32(quint32(1) << 30) + le32(quint32(1) << 30);
    QTest::newRow("32-bit 44100 to a quarter") << int32 + int32 << SampleKind::Int32 << 1 << 44100
                                               << QByteArray(1, char(192));
    QTest::newRow("a partial frame is dropped") << QByteArray("\x00\x10\x00", 3) << SampleKind::Int16 << 1 << 11025
                                                << QByteArray(1, char(128 + 16));
}

void TestWavFile::conversion()
{
    QFETCH(QByteArray, raw);
    QFETCH(SampleKind, kind);
    QFETCH(int, channels);
    QFETCH(int, rate);
    QFETCH(QByteArray, expected);
    QCOMPARE(ToVoicePcm(raw, kind, channels, rate).toHex(), expected.toHex());
}

QTEST_GUILESS_MAIN(TestWavFile)
#include "tst_wavfile.moc"
