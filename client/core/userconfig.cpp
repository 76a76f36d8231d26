/*
 * Keeps a user's configuration as a list of text lines that start with a code; the lines are
 * fetched from the server as a file and sent back the same way. Load fetches the lines, runs
 * FixColumnBlock and reads the settings into fields. The setters and WriteSettings put field
 * values back into lines. Save sends the lines only when they differ from the last copy known to
 * be on the server. Codes are matched as line prefixes, and with six-character codes such as
 * "##REFR" each value starts at character 7.
 */
#include "userconfig.h"

#include "qdmxconn.h"
#include "qdutil.h"
#include "textnumber.h"

#include <QDebug>

namespace qdcore {

namespace {

// A line with this code opens the column block, and the next line with it closes the block.
const QString ColumnBlock = QStringLiteral("##CL");
const QString SendPreviewOff = QStringLiteral("##DAS");
const QString DetailPreviewOff = QStringLiteral("##DAD");
const QString Refresh = QStringLiteral("##REFR");
const QString Priority = QStringLiteral("##PRID");
const QString Tries = QStringLiteral("##TEND");
const QString Series = QStringLiteral("##SERD");
const QString SendMode = QStringLiteral("##ANSE");
const QString DetailMode = QStringLiteral("##ANDE");
const QString Scope = QStringLiteral("##FFI1");
const QString Direction = QStringLiteral("##FFI2");
const QString Seen = QStringLiteral("##FFI3");
const QString FilterOnCode = QStringLiteral("##FION");
const QString FilterTodayCode = QStringLiteral("##FIOG");
const QString FilterCaseCode = QStringLiteral("##FIMA");
const QString FilterWholeCode = QStringLiteral("##FIIN");
const QString FilterFieldCode = QStringLiteral("##FCAM");
const QString FilterTextCode = QStringLiteral("##FSTR");
const QString FilterFromCode = QStringLiteral("##FDDA");
const QString FilterToCode = QStringLiteral("##FDAL");

// Position and size codes by window.
const QString PosCodes[3] = {QStringLiteral("##LPOS"), QStringLiteral("##DPOS"), QStringLiteral("##SPOS")};
const QString SizeCodes[3] = {QStringLiteral("##LSIZ"), QStringLiteral("##DSIZ"), QStringLiteral("##SSIZ")};

// The four B columns that must start the column block, in this order.
const QStringList FixedColumns = {QStringLiteral("B0-70"), QStringLiteral("B1-60"), QStringLiteral("B2-70"),
                                  QStringLiteral("B3-160")};

// The value of a line by positions counted from 1.
QString part(const QString &line, int from, int length = -1)
{
    // A length of -1 takes the rest of the line; a line too short for `from` gives an empty
    // string.
    return line.mid(from - 1, length);
}

std::optional<int> number(const QString &line, int from, int length)
{
    return ReadInteger(part(line, from, length));
}

// Numbers right-aligned in a fixed width, padded with blanks.
QString padded(int value, int width)
{
    // padded(7, 3) gives "  7"; a wider number is not cut, so the field just grows.
    return QStringLiteral("%1").arg(value, width);
}

QString twoNumbers(int first, int second)
{
    // Both numbers are bounded to -999..9999 so each fits four characters: twoNumbers(12, -5)
    // gives "  12-  -5", and ReadSettings reads it back from characters 7 and 12.
    return padded(qBound(-999, first, 9999), 4) + QLatin1Char('-') + padded(qBound(-999, second, 9999), 4);
}

// A letter value when it is one of the choices, else the fallback.
QString choice(const QString &value, const QStringList &choices, const QString &fallback)
{
    return choices.contains(value) ? value : fallback;
}

} // namespace

const QStringList &UserConfig::DefaultColumnBlock()
{
    static const QStringList block = {ColumnBlock,           QStringLiteral("B0-70"), QStringLiteral("B1-60"),
                                      QStringLiteral("B2-70"), QStringLiteral("B3-160"), QStringLiteral("08-150"),
                                      QStringLiteral("01-80"), QStringLiteral("02-80"), QStringLiteral("00-40"),
                                      QStringLiteral("03-40"), ColumnBlock};
    return block;
}

qsizetype UserConfig::Find(const QString &code) const
{
    // The first line starting with the code wins.
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        if (Lines.at(i).startsWith(code))
            return i;
    }
    return -1;
}

void UserConfig::SetLine(const QString &code, const QString &value)
{
    const qsizetype i = Find(code);
    // A missing code is appended at the end; an existing line is replaced where it stands.
    if (i < 0)
        Lines.append(code + value);
    else
        Lines[i] = code + value;
}

void UserConfig::RemoveLines(const QString &code)
{
    // Removes every line with the code, not only the first.
    Lines.removeIf([&code](const QString &line) { return line.startsWith(code); });
}

void UserConfig::setPresence(const QString &code, bool present)
{
    // Flag codes carry no value: the line's presence is the setting, and it is added at most once.
    if (!present)
        RemoveLines(code);
    else if (!Has(code))
        Lines.append(code);
}

bool UserConfig::FixColumnBlock(QStringList &lines)
{
    qsizetype open = -1;
    // Only the first line with the code opens the block.
    for (qsizetype i = 0; i < lines.size() && open < 0; ++i) {
        if (lines.at(i).startsWith(ColumnBlock))
            open = i;
    }
    // With no block at all, the whole default block is appended; true asks Load to store the
    // lines.
    if (open < 0) {
        lines.append(DefaultColumnBlock());
        return true;
    }
    // Removes the first "B4" line between the opening line and the closing one, if there is one.
    for (qsizetype i = open + 1; i < lines.size() && !lines.at(i).startsWith(ColumnBlock); ++i) {
        if (lines.at(i).startsWith(QLatin1String("B4"))) {
            lines.removeAt(i);
            break;
        }
    }
    // A block that ends the configuration with its opening line has no first line: it gets the
    // fixed columns too.
    if (open + 1 < lines.size() && lines.at(open + 1).startsWith(QLatin1Char('B')))
        return false;
    // Otherwise the four fixed columns go right after the opening line: a block starting "##CL",
    // "08-150" becomes "##CL", "B0-70", "B1-60", "B2-70", "B3-160", "08-150".
    for (qsizetype k = 0; k < FixedColumns.size(); ++k)
        lines.insert(open + 1 + k, FixedColumns.at(k));
    return true;
}

void UserConfig::ReadSettings()
{
    const QString proportional = QStringLiteral("prop");
    // A preview is on unless its "off" code is present.
    SendPreview = !Has(SendPreviewOff);
    DetailPreview = !Has(DetailPreviewOff);

    // Each window's position and size start as default values and are replaced only when both
    // numbers of their line can be read.
    for (int w = ListWindow; w <= SendWindow; ++w) {
        m_pos[w] = WindowPos();
        m_size[w] = WindowSize();
        const qsizetype p = Find(PosCodes[w]);
        if (p >= 0) {
            // Left sits at characters 7-10 and top at 12-15, where twoNumbers writes them.
            const auto left = number(Lines.at(p), 7, 4), top = number(Lines.at(p), 12, 4);
            if (left && top)
                m_pos[w] = WindowPos{true, *left, *top};
        }
        const qsizetype s = Find(SizeCodes[w]);
        if (s >= 0) {
            // The size line holds the height first and then the width.
            const auto height = number(Lines.at(s), 7, 4), width = number(Lines.at(s), 12, 4);
            if (height && width)
                m_size[w] = WindowSize{true, *height, *width};
        }
    }

    // Codes with a default, in this order: the value of the first line with the code, or the
    // default line appended and the default value.
    const auto line = [this](const QString &code, const QString &defaultValue) -> QString {
        const qsizetype i = Find(code);
        if (i >= 0)
            return Lines.at(i);
        // The appended default makes Lines differ from SavedLines, so the next Save sends a
        // configuration that lacked the code.
        Lines.append(code + defaultValue);
        return code + defaultValue;
    };
    // Ten characters from the seventh: the default "000180000" reads as 180000 ms.
    RefreshMs = number(line(Refresh, QStringLiteral("000180000")), 7, 10).value_or(RefreshDefault);
    // Whole minutes, rounded down: 90000 ms gives 1.
    RefreshMinutes = RefreshMs / 60000;
    DefaultPriority = number(line(Priority, QStringLiteral("120")), 7, 7).value_or(PriorityDefault);
    DefaultTries = number(line(Tries, QStringLiteral("03")), 7, 2).value_or(TriesDefault);
    DefaultSeries = number(line(Series, QStringLiteral("01")), 7, 2).value_or(SeriesDefault);
    const QStringList modes = {QStringLiteral("prop"), QStringLiteral("fill"), QStringLiteral("scro")};
    // The four characters must be exactly one of the modes; anything else, a short value included,
    // reads as "prop".
    SendPreviewMode = choice(part(line(SendMode, proportional), 7, 4), modes, proportional);
    DetailPreviewMode = choice(part(line(DetailMode, proportional), 7, 4), modes, proportional);
    const QString all = QStringLiteral("T");
    // A single letter; an unknown letter or an empty value falls back to "T".
    ListScope = choice(part(line(Scope, all), 7, 1), {QStringLiteral("G"), QStringLiteral("P"), all}, all);
    ListDirection = choice(part(line(Direction, all), 7, 1), {QStringLiteral("S"), QStringLiteral("R"), all}, all);
    ListSeen = choice(part(line(Seen, all), 7, 1), {QStringLiteral("N"), QStringLiteral("V"), all}, all);

    FilterOn = Has(FilterOnCode);
    FilterToday = Has(FilterTodayCode);
    FilterCaseSensitive = Has(FilterCaseCode);
    FilterWholeField = Has(FilterWholeCode);

    const auto value = [this](const QString &code, int length) {
        const qsizetype i = Find(code);
        return i < 0 ? QString() : part(Lines.at(i), 7, length);
    };
    // 0 when the code is missing or its two characters are not a number.
    FilterField = ReadInteger(value(FilterFieldCode, 2)).value_or(0);
    FilterText = value(FilterTextCode, -1);
    // Dates to the end of the line: ten characters hold any "dd/mm/yyyy", but a locale's short
    // date can be longer ("28 Dec 2024"), and a date cut short is no date at all.
    FilterDateFrom = value(FilterFromCode, -1).trimmed();
    FilterDateTo = value(FilterToCode, -1).trimmed();
}

void UserConfig::WriteSettings()
{
    // Window positions and sizes, refresh, priority and tries are not written here: their setters
    // write their lines at once.
    setPresence(SendPreviewOff, !SendPreview);
    setPresence(DetailPreviewOff, !DetailPreview);
    SetLine(SendMode, SendPreviewMode);
    SetLine(DetailMode, DetailPreviewMode);
    SetLine(Scope, ListScope);
    SetLine(Direction, ListDirection);
    SetLine(Seen, ListSeen);
    setPresence(FilterOnCode, FilterOn);
    setPresence(FilterTodayCode, FilterToday);
    setPresence(FilterCaseCode, FilterCaseSensitive);
    setPresence(FilterWholeCode, FilterWholeField);
    // Two characters: 5 becomes " 5", which ReadInteger reads back past the blank.
    SetLine(FilterFieldCode, padded(FilterField, 2));
    // One setting is one line: a line break in the text would make a line of its own.
    QString text = FilterText;
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    SetLine(FilterTextCode, text);
    SetLine(FilterFromCode, FilterDateFrom);
    SetLine(FilterToCode, FilterDateTo);
}

void UserConfig::SetRefreshMinutes(int minutes)
{
    RefreshMinutes = minutes;
    // Minutes times 60000: 3 minutes is 180000 ms, written right-aligned in nine characters.
    RefreshMs = minutes * 60000;
    SetLine(Refresh, padded(RefreshMs, 9));
}

void UserConfig::SetDefaultPriority(int priority)
{
    DefaultPriority = priority;
    SetLine(Priority, padded(priority, 3));
}

void UserConfig::SetDefaultTries(int tries)
{
    DefaultTries = tries;
    SetLine(Tries, padded(tries, 2));
}

void UserConfig::SetWindowPos(Window window, int left, int top)
{
    // The field is bounded the same way as the written line, so the field and the line agree.
    m_pos[window] = WindowPos{true, qBound(-999, left, 9999), qBound(-999, top, 9999)};
    SetLine(PosCodes[window], twoNumbers(left, top));
}

void UserConfig::SetWindowSize(Window window, int height, int width)
{
    m_size[window] = WindowSize{true, qBound(-999, height, 9999), qBound(-999, width, 9999)};
    SetLine(SizeCodes[window], twoNumbers(height, width));
}

// Writes the lines to the file and uploads it. Each failure is reported through its notice, when
// one is set, and makes the result false.
bool UserConfig::store(TQDMXConn &conn, const QString &user, const QString &file, const UserConfigNotices &notices)
{
    if (!qdutil::SaveListToFile(file, Lines)) {
        // Nothing goes to the server: uploading the file as it is would store old lines.
        qWarning().noquote() << "user configuration: cannot write" << file;
        if (notices.message)
            notices.message(LocalWriteMessage);
        return false;
    }
    // A failed upload raises the transmission-error notice; the local file has already been
    // written.
    if (!conn.PutUserIni(user, file)) {
        if (notices.transmissionError)
            notices.transmissionError();
        return false;
    }
    return true;
}

void UserConfig::Load(TQDMXConn &conn, const QString &user, const UserConfigNotices &notices)
{
    const QString file = conn.GetUserIni(user);
    // Whether the server answered decides everything below: without an answer the lines are never
    // stored, and Save refuses later.
    ServerAnswered = conn.ReplyFromServer();
    QStringList lines;
    // An empty file name leaves no lines, and FixColumnBlock then appends the default block.
    if (!file.isEmpty())
        qdutil::LoadListFromFile(file, lines);
    Lines = lines;
    SavedLines = lines;
    if (!ServerAnswered) {
        qWarning().noquote() << "user configuration of" << user << "not read:" << conn.ReplyLines().join(u' ');
        if (notices.transmissionError)
            notices.transmissionError();
        // Without an answer FixColumnBlock changes only the lines in memory, and nothing is sent.
        FixColumnBlock(Lines);
    } else if (FixColumnBlock(Lines) && store(conn, user, file, notices)) {
        SavedLines = Lines;
        if (notices.message)
            notices.message(SavedMessage);
    }
    // Runs after FixColumnBlock, so any defaults appended here reach the server only with a later
    // Save.
    ReadSettings();
    if (!file.isEmpty())
        qdutil::DiscardTempFile(file);
}

bool UserConfig::Save(TQDMXConn &conn, const QString &user, const UserConfigNotices &notices)
{
    // Lines that were never read from the server would overwrite its copy with defaults, so
    // nothing is sent.
    if (!ServerAnswered) {
        qWarning().noquote() << "user configuration of" << user << "not stored: it was never read";
        return false;
    }
    // The fields go into the lines first, so the comparison below sees the current settings.
    WriteSettings();
    // What was stored becomes the server's copy: a setting turned on and off again between two
    // savings then reaches the server too, instead of being compared with the loaded lines.
    if (Lines == SavedLines)
        return true;
    // A local file only carries the lines to the upload; the server's copy need not be fetched.
    const QString file = qdutil::MakeTempFile(QStringLiteral("qdmx"), QStringLiteral("ini"));
    const bool stored = store(conn, user, file, notices);
    // Only a successful store moves SavedLines, so a failed one is tried again by the next Save.
    if (stored)
        SavedLines = Lines;
    // The temporary file is removed whether or not the upload worked.
    if (!file.isEmpty())
        qdutil::DiscardTempFile(file);
    return stored;
}

} // namespace qdcore
