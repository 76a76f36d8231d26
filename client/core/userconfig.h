// The user's configuration, kept by the messaging server for each user so that it follows the
// user from workstation to workstation: the fax list's columns, window positions and sizes, the
// list's choices and field filter, the refresh interval and the defaults of the send windows.
//
// It is a list of text lines. Each setting is one line that begins with a code of two number
// signs and two to four letters; the value follows the code without a separator and is read by
// character positions (counted from 1 below). Lines with other codes are kept as they are.
//
//   ##CL             opens and closes the fax list's column block (see FixColumnBlock)
//   ##DAS, ##DAD     present: the send / detail window opens with its preview off
//   ##LPOS ##LSIZ    fax list window position (left 7-10, top 12-15) and size (height 7-10,
//   ##DPOS ##DSIZ    width 12-15); the same for the detail window
//   ##SPOS ##SSIZ    and for the send window
//   ##REFR           refresh interval in ms, 7-16          default "##REFR000180000"
//   ##PRID           default priority, 7-13                default "##PRID120"
//   ##TEND           default tries, 7-8                    default "##TEND03"
//   ##SERD           default series, 7-8                   default "##SERD01"
//   ##ANSE, ##ANDE   preview mode of the send / detail window, 7-10: "prop", "fill" or "scro";
//                    default "prop"
//   ##FFI1           list scope, 7: "G", "P" or "T"        default "T"
//   ##FFI2           list direction, 7: "S", "R" or "T"    default "T"
//   ##FFI3           list seen choice, 7: "N", "V" or "T"  default "T"
//   ##FION ##FIOG    present: field filter on / filter dates are today's
//   ##FIMA ##FIIN    present: filter text case-sensitive / must equal the whole field
//   ##FCAM           filter field number, 7-8
//   ##FSTR           filter text, 7 to the end
//   ##FDDA ##FDAL    filter dates from / to, short dates of the locale, 7-16
//
// "##DAS" and "##DAD" are recognised by their first five characters, "##CL" by its first four,
// every other code by its first six. Numbers are read with leading blanks allowed; a value that is
// not a number where one is expected does not stop anything: the setting takes its default (a
// position or size line with a bad number counts as absent). A letter value outside its choices
// takes its default too. Writers right-align numbers padded with blanks: positions and sizes in
// four characters each (signed), joined by "-"; "##REFR" in nine, "##PRID" in three, "##TEND"
// and "##FCAM" in two.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TQDMXConn;

namespace qdcore {

// How loading and saving tell the user what happened.
struct UserConfigNotices {
    // A plain message ("Configurazione salvata").
    std::function<void(const QString &text)> message;
    // The last server reply did not succeed: show its lines in the transmission error window.
    std::function<void()> transmissionError;
};

// A window position or size line: whether it was found and its two numbers.
struct WindowPos {
    bool Found = false;
    int Left = 0;
    int Top = 0;
};
struct WindowSize {
    bool Found = false;
    int Height = 0;
    int Width = 0;
};

class UserConfig
{
public:
    // The windows whose position and size are kept.
    enum Window { ListWindow, DetailWindow, SendWindow };

    static constexpr int RefreshDefault = 180000;
    static constexpr int PriorityDefault = 120;
    static constexpr int TriesDefault = 3;
    static constexpr int SeriesDefault = 1;

    // Shown after the configuration was stored on the server at loading.
    static inline const QString SavedMessage = QStringLiteral("Configurazione salvata");
    // Shown when the configuration cannot be written to the local file for the upload.
    static inline const QString LocalWriteMessage =
        QStringLiteral("Errore nel salvataggio della configurazione utente");

    // "##CL", "B0-70", "B1-60", "B2-70", "B3-160", "08-150", "01-80", "02-80", "00-40", "03-40",
    // "##CL".
    static const QStringList &DefaultColumnBlock();

    // The configuration as it is now, and as the server holds it: as received at loading, or as
    // last stored (at loading or by a saving). Saving sends Lines only when they differ.
    QStringList Lines;
    QStringList SavedLines;
    // The server answered the loading (with the configuration, or with "none yet"). When the
    // download broke instead, the defaults serve this run and nothing is ever stored: the
    // server's copy, which may be complete, is not to be replaced by them.
    bool ServerAnswered = false;

    // State read from the lines at loading, changed by the windows, written back at saving.
    bool SendPreview = true;            // no "##DAS"
    bool DetailPreview = true;          // no "##DAD"
    int RefreshMs = RefreshDefault;
    int RefreshMinutes = RefreshDefault / 60000;
    int DefaultPriority = PriorityDefault;
    int DefaultTries = TriesDefault;
    int DefaultSeries = SeriesDefault;
    QString SendPreviewMode = QStringLiteral("prop");
    QString DetailPreviewMode = QStringLiteral("prop");
    QString ListScope = QStringLiteral("T");        // "G", "P" or "T"
    QString ListDirection = QStringLiteral("T");    // "S", "R" or "T"
    QString ListSeen = QStringLiteral("T");         // "N", "V" or "T"
    bool FilterOn = false;              // "##FION"
    bool FilterToday = false;           // "##FIOG"
    bool FilterCaseSensitive = false;   // "##FIMA"
    bool FilterWholeField = false;      // "##FIIN"
    int FilterField = 0;
    QString FilterText;
    QString FilterDateFrom;
    QString FilterDateTo;

    const WindowPos &Pos(Window window) const { return m_pos[window]; }
    const WindowSize &Size(Window window) const { return m_size[window]; }

    // Loads the user's configuration from the server (GetUserIni; an empty configuration when the
    // server has none), fixes up the column block and, when that changed it or there was none,
    // stores it at once (PutUserIni; "Configurazione salvata" on success, the transmission error
    // on failure). Then reads the state, appending the default line of every defaulted code that
    // is missing; those lines reach the server with the next saving.
    void Load(TQDMXConn &conn, const QString &user, const UserConfigNotices &notices);

    // Writes the state back into the lines (WriteSettings) and, when the lines differ from
    // SavedLines, stores them on the server and makes them the new SavedLines. False when storing
    // failed (the transmission error was shown; the lines stay, and the next saving tries again).
    bool Save(TQDMXConn &conn, const QString &user, const UserConfigNotices &notices);

    // Column block fix-up at loading. With a "##CL" line: among the lines after it up to the next
    // "##CL" line, the first that begins with "B4" is deleted; then, when the line after the
    // opening "##CL" does not begin with "B" (or there is none), the four fixed column lines
    // "B0-70", "B1-60", "B2-70", "B3-160" are inserted there. Without a "##CL" line the default
    // block is appended. True when the configuration must be stored at once (lines inserted or
    // the default block appended).
    static bool FixColumnBlock(QStringList &lines);

    // Reads the state from Lines (the state is reset first), appending default lines.
    void ReadSettings();
    // Writes the preview flags, preview modes, list choices, filter flags and filter values
    // into Lines.
    void WriteSettings();

    // Set by the user settings window: the value and its line.
    void SetRefreshMinutes(int minutes);        // the interval becomes minutes * 60000 ms
    void SetDefaultPriority(int priority);
    void SetDefaultTries(int tries);
    // Set by the windows that keep their place: the state and its line. Values are kept within
    // -999..9999 so that they always fit their four characters.
    void SetWindowPos(Window window, int left, int top);
    void SetWindowSize(Window window, int height, int width);

    // Index of the first line with the code, -1 when none.
    qsizetype Find(const QString &code) const;
    bool Has(const QString &code) const { return Find(code) >= 0; }
    // Replaces the first line with the code by code + value, or appends it.
    void SetLine(const QString &code, const QString &value);
    // Deletes every line with the code.
    void RemoveLines(const QString &code);

private:
    void setPresence(const QString &code, bool present);
    bool store(TQDMXConn &conn, const QString &user, const QString &file, const UserConfigNotices &notices);

    WindowPos m_pos[3];
    WindowSize m_size[3];
};

} // namespace qdcore
