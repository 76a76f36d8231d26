// Not a test: saves a picture of the voice dialog and, given a database, of the user settings
// window with its voice panel, to look at them as a user does:
//
//   sound_demo --shots DIR [--db 'DRIVER=SQLite3;Database=/tmp/x/qdmx.db' --user mario]
#include "dmdb.h"
#include "guitest.h"
#include "qdsound.h"
#include "qtuiservices.h"
#include "tfmsound.h"
#include "tfmuseralone.h"
#include "wavfile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

// Takes the pictures in a fixed order: the voice dialog with recording allowed, then the same
// dialog for a file that does not exist, and then, only with --db, two user settings windows read
// from that database.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    // --db and --user take a value and have no default; --shots falls back to ".", so the pictures
    // go to the current folder when it is not given.
    parser.addOptions({{"db", "ODBC connection string or data source.", "db"},
                       {"user", "User.", "user"},
                       {"shots", "Save pictures into this folder.", "dir", "."}});
    parser.process(app);
    const QString shots = parser.value(QStringLiteral("shots"));

    QDQtUiServices ui(QStringLiteral("Q.D.M.X."));
    // Every file the demo writes lives in this folder, which QTemporaryDir deletes when main
    // returns.
    QTemporaryDir work;
    const QString voice = work.filePath(QStringLiteral("voce.wav"));
    // 11025 bytes of 0x80 are one second of silence in the 8-bit, 11025 Hz voice format, so the
    // dialog has a real file to offer for playing.
    qdsound::WriteVoiceWav(voice, QByteArray(11025, '\x80'));
    {
        // With true the panel offers Record; the second picture passes false for its listen-only
        // case.
        TfmSound dialog(ui, voice, true);
        // AutoPlay is on in the dialog by default; it is turned off here, as the tests do before
        // showing the dialog.
        dialog.QDSound1->SetAutoPlay(false);
        qdtest::saveWindowPicture(dialog, shots, QStringLiteral("TfmSound"));
    }
    {
        // manca.wav is never written, so the panel has no file: only Abort is enabled, the "....A"
        // case of the button rule.
        TfmSound dialog(ui, work.filePath(QStringLiteral("manca.wav")), false);
        qdtest::saveWindowPicture(dialog, shots, QStringLiteral("TfmSound-listen-only"));
    }

    if (parser.isSet(QStringLiteral("db"))) {
        TDmDB dm(ui);
        // The work folder and the local ini file both point into the temporary folder, so the demo
        // writes nothing beside the database.
        dm.WorkDir = work.path();
        dm.LocalIniFile = work.filePath(QStringLiteral("qdmx.ini"));
        dm.DataSource = parser.value(QStringLiteral("db"));
        dm.User = parser.value(QStringLiteral("user"));
        QString error;
        // On failure the error goes to stderr and the exit code is 1; the two dialog pictures are
        // already saved by then.
        if (!dm.OpenDatabases(&error)) {
            std::fprintf(stderr, "sound_demo: %s\n", qPrintable(error));
            return 1;
        }
        dm.ReadUser(dm.User);
        TfmUserAlone settings(dm);
        // Checking cbxTTS and picking the first entry of cbTTS sets the voice panel as it appears
        // in the picture.
        settings.cbxTTS->setChecked(true);
        settings.cbTTS->setCurrentIndex(0);
        qdtest::saveWindowPicture(settings, shots, QStringLiteral("TfmUserAlone"));
        // Built with "nessuno" as its third argument and saved as the no-engine picture.
        TfmUserAlone noEngine(dm, nullptr, QStringLiteral("nessuno"));
        qdtest::saveWindowPicture(noEngine, shots, QStringLiteral("TfmUserAlone-no-engine"));
    }
    return 0;
}
