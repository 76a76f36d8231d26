// The recorder and player panel and the voice dialog on real widgets (offscreen): the button rule
// by state, the ending with OK or Abort, the overwrite question, what happens without audio
// devices, and the dialog's result for its opener. Nothing here needs a sound card: where a
// device would change the outcome, the case is skipped on a machine that has one.
#include "qdsound.h"
#include "scriptedui.h"
#include "tfmsound.h"
#include "wavfile.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

// Qt Test runs each private slot as a case, with init() before it and cleanup() after it, so every
// case starts with a new scripted UI and a new empty temporary folder.
class TestQDSound : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void buttonRule_data();
    void buttonRule();
    void ending_data();
    void ending();
    void overwriteQuestion_data();
    void overwriteQuestion();
    void recordingWithoutDevice();
    void playingWithoutDevice();
    void recordStopPlay();
    void closedWhileRecording();
    void dialog_data();
    void dialog();
    void dialogShowsMissingDevices();

private:
    QString voiceFile();
    // Enabled state of Play, Stop, Record, OK, Abort as a string like "P.ROA".
    static QString buttons(const TQDSound &sound);

    // Holds the questions and messages a case expects; cleanup() requires every one of them to
    // have been used.
    std::unique_ptr<ScriptedUi> m_ui;
    // Recreated for each case, so the first voiceFile() call in a case always writes a new file.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestQDSound::init()
{
    m_ui = std::make_unique<ScriptedUi>();
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestQDSound::cleanup()
{
    // Runs only when the case passed, so a case that fails reports its own failure and not also
    // the expectations it left unused.
    if (!QTest::currentTestFailed())
        QVERIFY(m_ui->verifyAllUsed());
    m_ui.reset();
    m_dir.reset();
}

QString TestQDSound::voiceFile()
{
    const QString path = m_dir->filePath(QStringLiteral("voce.wav"));
    // Written once per case; 1102 bytes of 0x80 are about a tenth of a second of silence at 11025
    // Hz. Later calls return the same file unchanged, so a case can compare its samples before and
    // after a click.
    if (!QFile::exists(path))
        qdsound::WriteVoiceWav(path, QByteArray(1102, '\x80'));
    return path;
}

QString TestQDSound::buttons(const TQDSound &sound)
{
    // A letter when the widget is enabled and a dot when it is not.
    const auto mark = [](const QWidget *w, char c) { return QChar::fromLatin1(w->isEnabled() ? c : '.'); };
    // The order is Play, Stop, Record, OK, Abort. For example, "P.ROA" means everything but Stop
    // is enabled.
    return QString() + mark(sound.btnPlay, 'P') + mark(sound.btnStop, 'S') + mark(sound.btnRec, 'R')
        + mark(sound.btnOK, 'O') + mark(sound.btnAbort, 'A');
}

void TestQDSound::buttonRule_data()
{
    QTest::addColumn<bool>("canRecord");
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QString>("enabled");
    // The rule in Idle: Play and OK need an existing file, Record needs CanRecord, Abort is always
    // on and Stop is always off.
    QTest::newRow("no recording, no file") << false << false << QStringLiteral("....A");
    QTest::newRow("no recording, file") << false << true << QStringLiteral("P..OA");
    QTest::newRow("recording, no file") << true << false << QStringLiteral("..R.A");
    QTest::newRow("recording, file") << true << true << QStringLiteral("P.ROA");
}

void TestQDSound::buttonRule()
{
    QFETCH(bool, canRecord);
    QFETCH(bool, fileExists);
    QFETCH(QString, enabled);
    // A new panel has no file and cannot record, so it starts in the "....A" state whatever the
    // row says.
    TQDSound sound(*m_ui);
    QCOMPARE(sound.state(), TQDSound::State::Idle);
    QCOMPARE(buttons(sound), QStringLiteral("....A"));
    QVERIFY(!sound.Result());
    // Every property change applies the rule again.
    sound.SetFilename(fileExists ? voiceFile() : m_dir->filePath(QStringLiteral("manca.wav")));
    sound.SetCanRecord(canRecord);
    QCOMPARE(buttons(sound), enabled);

    // A file that appears later counts at the next property change.
    if (!fileExists) {
        // Copying the file does not change the buttons by itself. SetAutoPlay(false) is a property
        // change that applies the rule again, and the new file then opens Play and OK.
        QFile::copy(voiceFile(), sound.Filename());
        sound.SetAutoPlay(false);
        QCOMPARE(buttons(sound), canRecord ? QStringLiteral("P.ROA") : QStringLiteral("P..OA"));
    }
    // Named by their hints for a screen reader.
    QCOMPARE(sound.btnPlay->toolTip(), QStringLiteral("Play"));
    QCOMPARE(sound.btnStop->accessibleName(), QStringLiteral("Stop"));
    QCOMPARE(sound.btnRec->accessibleName(), QStringLiteral("Record"));
}

void TestQDSound::ending_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK") << true;
    QTest::newRow("Abort") << false;
}

void TestQDSound::ending()
{
    QFETCH(bool, ok);
    TQDSound sound(*m_ui);
    sound.SetCanRecord(true);
    sound.SetFilename(voiceFile());
    // The spies count the two end signals, so the case can check that exactly one of them fires.
    QSignalSpy okSpy(&sound, &TQDSound::OnOk);
    QSignalSpy abortSpy(&sound, &TQDSound::OnAbort);
    QTest::mouseClick(ok ? sound.btnOK : sound.btnAbort, Qt::LeftButton);
    QCOMPARE(sound.Result(), ok);
    QCOMPARE(okSpy.size(), ok ? 1 : 0);
    QCOMPARE(abortSpy.size(), ok ? 0 : 1);
    // The end is final: every button and the panel itself are disabled.
    QCOMPARE(sound.state(), TQDSound::State::Ended);
    QCOMPARE(buttons(sound), QStringLiteral("....."));
    QVERIFY(!sound.isEnabled());
    // Nothing more happens after the end, not even a second ending.
    sound.Ok();
    sound.Abort();
    sound.Record();
    QCOMPARE(okSpy.size() + abortSpy.size(), 1);
    QCOMPARE(sound.Result(), ok);
    QVERIFY(QFile::exists(voiceFile()));   // the file is left in place either way
}

void TestQDSound::overwriteQuestion_data()
{
    QTest::addColumn<bool>("autoOverWrite");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("answer");
    QTest::newRow("asked, No") << false << true << false;
    QTest::newRow("asked, Yes") << false << true << true;
    QTest::newRow("not asked") << true << false << false;
}

void TestQDSound::overwriteQuestion()
{
    QFETCH(bool, autoOverWrite);
    QFETCH(bool, asked);
    QFETCH(bool, answer);
    // Recording goes ahead unless the question is asked and answered No. For example, "asked, No"
    // gives false, and "not asked" gives true without asking.
    const bool goesOn = !asked || answer;
    // Whether this machine can record decides which branch runs below, so each row checks the
    // outcome that is possible here.
    const bool device = TQDSound::HasInputDevice();
    TQDSound sound(*m_ui);
    sound.SetFilename(voiceFile());
    sound.SetCanRecord(true);
    sound.SetAutoOverWrite(autoOverWrite);
    const QByteArray before = qdsound::ReadWav(voiceFile())->samples;
    // Only with AutoOverWrite off does Record ask first; the expected text and caption come from
    // the panel's own constants.
    if (asked)
        m_ui->expectQuestion(TQDSound::OverwriteQuestion(voiceFile()), answer, TQDSound::QuestionCaption);
    // When recording goes ahead on a machine with no input device, the panel shows its
    // no-recording message instead and stays Idle.
    if (goesOn && !device)
        m_ui->expectMessage(TQDSound::NoRecordingMessage);
    QTest::mouseClick(sound.btnRec, Qt::LeftButton);
    if (goesOn && device) {
        // Recording over the old message; Stop replaces it.
        QCOMPARE(sound.state(), TQDSound::State::Recording);
        QTest::qWait(300);
        sound.Stop();
    }
    // Every path ends in Idle with the file still present and recording allowed, which gives the
    // full "P.ROA".
    QCOMPARE(sound.state(), TQDSound::State::Idle);
    QCOMPARE(buttons(sound), QStringLiteral("P.ROA"));
    // The samples change only if a recording was really made and stopped. For example, a No
    // answer, or no input device, leaves them equal to those read before.
    QCOMPARE(qdsound::ReadWav(voiceFile())->samples == before, !(goesOn && device));
    if (asked)
        QCOMPARE(m_ui->prompts().first().text, QStringLiteral("Overwrite ") + voiceFile() + QStringLiteral(" ? "));
}

void TestQDSound::recordingWithoutDevice()
{
    if (TQDSound::HasInputDevice())
        QSKIP("this machine has a recording device");
    TQDSound sound(*m_ui);
    const QString path = m_dir->filePath(QStringLiteral("nuova.wav"));
    sound.SetFilename(path);
    sound.SetCanRecord(true);
    // Registered after the setup, so only changes caused by the Record click are counted.
    QSignalSpy states(&sound, &TQDSound::stateChanged);
    m_ui->expectMessage(TQDSound::NoRecordingMessage);
    QTest::mouseClick(sound.btnRec, Qt::LeftButton);
    QCOMPARE(sound.state(), TQDSound::State::Idle);
    // Record without a device never leaves Idle, so stateChanged is never emitted.
    QCOMPARE(states.size(), 0);
    // No file is created, so Play and OK stay closed and Record stays open.
    QCOMPARE(buttons(sound), QStringLiteral("..R.A"));
    QVERIFY(!QFile::exists(path));
    // Stop has nothing to stop; the panel still ends normally.
    sound.Stop();
    QTest::mouseClick(sound.btnAbort, Qt::LeftButton);
    QVERIFY(!sound.Result());
}

void TestQDSound::playingWithoutDevice()
{
    if (TQDSound::HasOutputDevice())
        QSKIP("this machine has a playback device");
    TQDSound sound(*m_ui);
    sound.SetFilename(voiceFile());
    m_ui->expectMessage(TQDSound::NoOutputMessage);
    QTest::mouseClick(sound.btnPlay, Qt::LeftButton);
    QCOMPARE(sound.state(), TQDSound::State::Idle);
    QCOMPARE(buttons(sound), QStringLiteral("P..OA"));
}

void TestQDSound::recordStopPlay()
{
    if (!TQDSound::HasInputDevice() || !TQDSound::HasOutputDevice())
        QSKIP("needs a recording and a playback device");
    TQDSound sound(*m_ui);
    const QString path = m_dir->filePath(QStringLiteral("nuova.wav"));
    sound.SetFilename(path);
    sound.SetCanRecord(true);
    QTest::mouseClick(sound.btnRec, Qt::LeftButton);
    QCOMPARE(sound.state(), TQDSound::State::Recording);
    // While recording only Stop is enabled, including Abort and OK.
    QCOMPARE(buttons(sound), QStringLiteral(".S..."));
    // Waits 800 ms so the recording has samples before it is stopped.
    QTest::qWait(800);
    QTest::mouseClick(sound.btnStop, Qt::LeftButton);
    QCOMPARE(sound.state(), TQDSound::State::Idle);
    // Stopped: the file is there, so Play and OK open.
    QCOMPARE(buttons(sound), QStringLiteral("P.ROA"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const std::optional<qdsound::WavSound> wav = qdsound::ParseWav(bytes);
    QVERIFY(wav);
    QVERIFY(!wav->samples.isEmpty());
    // The header on disk matches the voice header for the recorded sample count, so the recording
    // was saved in the voice format.
    QCOMPARE(bytes.left(qdsound::WavHeaderSize), qdsound::VoiceWavHeader(quint32(wav->samples.size())));

    // Playing lasts until the sound ends, with every button closed, and the window goes on.
    QTest::mouseClick(sound.btnPlay, Qt::LeftButton);
    QCOMPARE(sound.state(), TQDSound::State::Playing);
    QCOMPARE(buttons(sound), QStringLiteral("....."));
    // Waits up to ten seconds for playback to finish and return to Idle on its own.
    QTRY_COMPARE_WITH_TIMEOUT(sound.state(), TQDSound::State::Idle, 10000);
    QCOMPARE(buttons(sound), QStringLiteral("P.ROA"));
}

void TestQDSound::closedWhileRecording()
{
    if (!TQDSound::HasInputDevice())
        QSKIP("needs a recording device");
    // A recording in progress is dropped when the window is closed: the old message stays.
    const QString file = voiceFile();
    const QByteArray before = qdsound::ReadWav(file)->samples;
    // The file already exists, so this Record click overwrites it without asking, because the
    // dialog turns AutoOverWrite on.
    TfmSound dialog(*m_ui, file, true);
    dialog.QDSound1->SetAutoPlay(false);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(dialog.QDSound1->btnRec, Qt::LeftButton);
    QCOMPARE(dialog.QDSound1->state(), TQDSound::State::Recording);
    QTest::qWait(300);
    dialog.close();
    // Closing the window stops the recording and returns the panel to Idle, and the dialog's
    // result is false.
    QCOMPARE(dialog.QDSound1->state(), TQDSound::State::Idle);
    QVERIFY(!dialog.Result());
    QCOMPARE(qdsound::ReadWav(file)->samples, before);
}

void TestQDSound::dialog_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("canRecord");
    QTest::addColumn<bool>("result");
    QTest::newRow("OK, recording allowed") << QStringLiteral("btnOK") << true << true;
    QTest::newRow("Abort") << QStringLiteral("btnAbort") << true << false;
    QTest::newRow("OK, listening only") << QStringLiteral("btnOK") << false << true;
    // An empty button name makes the callback reject the dialog, as closing its window would.
    QTest::newRow("closed by the window") << QString() << false << false;
}

void TestQDSound::dialog()
{
    QFETCH(QString, button);
    QFETCH(bool, canRecord);
    QFETCH(bool, result);
    const QString file = voiceFile();
    // The scripted UI gives the dialog named "TfmSound" to this callback, and what the callback
    // returns is taken as the dialog's outcome.
    m_ui->expectExec([&](QDialog &dialog) {
        auto &voice = static_cast<TfmSound &>(dialog);
        // The checks run in an inner lambda that returns void, because a failing QCOMPARE or
        // QVERIFY returns from the function it is in, and the outer lambda must return an int.
        [&] {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("QD Voice Controller"));
            TQDSound *sound = voice.QDSound1;
            QCOMPARE(sound->Filename(), file);
            QCOMPARE(sound->CanRecord(), canRecord);
            QVERIFY(sound->AutoOverWrite());
            QVERIFY(sound->AutoPlay());
            QCOMPARE(buttons(*sound), canRecord ? QStringLiteral("P.ROA") : QStringLiteral("P..OA"));
        }();
        if (button.isEmpty())
            dialog.reject();
        else
            QTest::mouseClick(dialog.findChild<QPushButton *>(button), Qt::LeftButton);
        return dialog.result();
    }, QStringLiteral("TfmSound"));
    // Open builds the dialog with the given file and recording flag and returns true only for the
    // rows ending with OK.
    QCOMPARE(TfmSound::Open(*m_ui, nullptr, file, canRecord), result);
    QVERIFY(QFile::exists(file));
}

void TestQDSound::dialogShowsMissingDevices()
{
    TfmSound dialog(*m_ui, m_dir->filePath(QStringLiteral("manca.wav")), true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const bool missing = !TQDSound::HasOutputDevice() || !TQDSound::HasInputDevice();
    // The note about devices is shown exactly when an input or an output device is missing.
    QCOMPARE(dialog.lbDevices->isVisible(), missing);
    if (!TQDSound::HasInputDevice())
        QVERIFY(dialog.lbDevices->text().contains(TQDSound::NoInputNote));
    // Usable all the same: Abort ends it with false.
    QTest::mouseClick(dialog.QDSound1->btnAbort, Qt::LeftButton);
    // Abort closes the dialog even when devices are missing.
    QVERIFY(!dialog.isVisible());
    QVERIFY(!dialog.Result());
}

QTEST_MAIN(TestQDSound)
#include "tst_qdsound.moc"
