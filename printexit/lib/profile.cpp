/*
 * Reads, edits and rewrites an INI-style settings file while keeping each line it does not change
 * as it was read. load splits the file into Line records, each holding its text and its own line
 * ending, and also keeps a leading byte-order mark and the first line's ending. value and setValue
 * scan those records with the helpers in the unnamed namespace; a section runs from its header to
 * the next header. save joins the records back together and replaces the file through a temporary
 * file and a rename. writeProfileString chains load, setValue and save, and logs why any step
 * failed.
 */
#include "profile.h"

#include "host.h"
#include "places.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

namespace exit32 {
namespace {

// '\n' is not in the set because load already splits lines on it; '\r' is in it, so a stray
// carriage return inside a line is trimmed like a blank.
constexpr const char *blanks = " \t\r\f\v";

// An all-blank string gives an empty result; otherwise the span from the first to the last
// non-blank character is returned, e.g. "  a b \t" gives "a b".
std::string trimmed(const std::string &text)
{
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool sameName(const std::string &a, const std::string &b)
{
    // The lengths are compared first, then case is ignored, so "Port" matches "PORT" but not
    // "Port2".
    return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The section named by a header line, or false when the line is no header.
bool sectionName(const std::string &line, std::string &name)
{
    const std::string text = trimmed(line);
    if (text.empty() || text[0] != '[')
        return false;
    const auto close = text.find(']');
    // close - 1 is the length from index 1 up to the ']': for "[ab]" close is 3, so substr(1, 2)
    // gives "ab". Text after the ']' is ignored. With no ']' at all, the rest of the line becomes
    // the name.
    name = trimmed(text.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return true;
}

// Key and raw value of a "Key=value" line, or false for comments and other lines.
bool keyLine(const std::string &line, std::string &key, std::string &value)
{
    const std::string text = trimmed(line);
    // Headers and ';' comments are refused here, so a section scan never takes them for keys; a
    // line without '=' is skipped as well.
    if (text.empty() || text[0] == ';' || text[0] == '[')
        return false;
    const auto equals = text.find('=');
    if (equals == std::string::npos)
        return false;
    // Only the first '=' splits the line, so "a=b=c" gives key "a" and value "b=c"; trimming both
    // sides is why storable quotes values that have blanks at either end.
    key = trimmed(text.substr(0, equals));
    value = trimmed(text.substr(equals + 1));
    return true;
}

std::string unquoted(const std::string &value)
{
    // One pair of matching quotes is stripped, so "\"x y\"" gives "x y"; a lone quote character or
    // a mismatched pair such as "'x\"" comes back unchanged.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// Quotes a value that would not read back as it is: blanks at either end, or quotes around it.
std::string storable(const std::string &value)
{
    // A value is quoted when trimming or unquoting would alter it on read-back: " a" is stored as
    // "\" a\"", and "'x'" as "\"'x'\"", so value() returns the inner quotes intact.
    if (value != trimmed(value) || unquoted(value) != value)
        return '"' + value + '"';
    return value;
}

// False when the file exists but cannot be read in full; a missing file reads as empty.
bool readFile(const std::string &path, std::string &content)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is a success with empty content, so the first write can create the file;
        // any other open error makes the read fail.
        if (errno == ENOENT)
            return true;
        logMessage(LOG_WARNING, "cannot read %s (%s): defaults apply", path.c_str(),
                   std::strerror(errno));
        return false;
    }
    struct stat info{};
    // Directories, devices and other non-regular files are refused; ok stays false, so the read
    // loop never runs.
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (!ok)
        logMessage(LOG_WARNING, "%s is not a regular file: defaults apply", path.c_str());
    char buffer[8192];
    while (ok) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried rather than counted as an error.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            logMessage(LOG_WARNING, "cannot read %s (%s): defaults apply", path.c_str(),
                       std::strerror(errno));
            ok = false;
        } else if (got == 0) {
            break;
        } else {
            content.append(buffer, static_cast<std::size_t>(got));
        }
    }
    close(fd);
    // On failure any partial content is dropped, so the caller never parses a truncated file.
    if (!ok)
        content.clear();
    return ok;
}

// write may accept only part of the buffer, so the loop keeps going until every byte is out. EINTR
// is retried, and a zero-byte write counts as failure so the loop cannot spin forever.
bool writeAll(int fd, const std::string &text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t put = write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

} // namespace

Profile Profile::load(const std::string &path, bool *readable)
{
    Profile profile;
    std::string content;
    const bool read = readFile(path, content);
    if (readable)
        *readable = read;
    // An unreadable file gives the empty profile; the readable flag lets writeProfileString tell
    // this case apart from a missing file.
    if (!read)
        return profile;
    // The three leading bytes move to bom_, so the first header or key matches without them; save
    // writes them back first.
    if (content.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        profile.bom_ = content.substr(0, 3);
        content.erase(0, 3);
    }
    std::size_t start = 0;
    while (start < content.size()) {
        // Splitting is on '\n' only, and a '\r' before it moves into end, so each line keeps its
        // own ending. A last line with no newline gets an empty end. A file that ends in '\n' adds
        // no empty Line, because start then equals the content's size.
        const auto end = content.find('\n', start);
        Line line;
        line.text = content.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (end != std::string::npos) {
            line.end = "\n";
            if (!line.text.empty() && line.text.back() == '\r') {
                line.text.pop_back();
                line.end = "\r\n";
            }
        }
        profile.lines_.push_back(std::move(line));
        start = end == std::string::npos ? content.size() : end + 1;
    }
    // Lines that setValue adds use the first line's ending: a file that starts "[A]\r\n" gets its
    // new lines ended with CRLF.
    if (!profile.lines_.empty() && profile.lines_.front().end == "\r\n")
        profile.newline_ = "\r\n";
    return profile;
}

// The first header whose name matches, ignoring case, wins; a section header repeated later in the
// file is never found.
bool Profile::findSection(const std::string &section, std::size_t &header) const
{
    std::string name;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (sectionName(lines_[i].text, name) && sameName(name, section)) {
            header = i;
            return true;
        }
    }
    return false;
}

std::string Profile::value(const std::string &section, const std::string &key,
                           const std::string &fallback) const
{
    std::size_t header = 0;
    if (!findSection(section, header))
        return fallback;
    std::string name, lineKey, lineValue;
    // The scan runs from the line after the header to the next header or the end of the file. The
    // first matching key wins and is unquoted, so Key = "a b" returns a b. A missing section or
    // key gives the fallback.
    for (std::size_t i = header + 1; i < lines_.size() && !sectionName(lines_[i].text, name); ++i) {
        if (keyLine(lines_[i].text, lineKey, lineValue) && sameName(lineKey, key))
            return unquoted(lineValue);
    }
    return fallback;
}

void Profile::setValue(const std::string &section, const std::string &key, const std::string &value)
{
    // Quoting is decided once, so a rewritten key and an inserted key store the same text.
    const std::string stored = storable(value);
    std::size_t header = 0;
    if (!findSection(section, header)) {
        // When the section is missing it is appended. The last line first gets a line end if it
        // had none, then a blank separator line follows if the last line has text, then the header
        // and the key.
        if (!lines_.empty() && lines_.back().end.empty())
            lines_.back().end = newline_;
        if (!lines_.empty() && !trimmed(lines_.back().text).empty())
            lines_.push_back({"", newline_});
        lines_.push_back({"[" + section + "]", newline_});
        lines_.push_back({key + "=" + stored, newline_});
        return;
    }
    std::string name, lineKey, lineValue;
    std::size_t insertAt = header + 1;
    for (std::size_t i = header + 1; i < lines_.size() && !sectionName(lines_[i].text, name); ++i) {
        if (keyLine(lines_[i].text, lineKey, lineValue) && sameName(lineKey, key)) {
            // The key keeps the spelling found in the file (lineKey) and only its value changes;
            // every other line stays untouched.
            lines_[i].text = lineKey + "=" + stored;
            return;
        }
        // insertAt follows the section's last non-blank line, so a new key lands before any blank
        // lines that precede the next header. For lines "[A]", "a=1", "", "[B]", insertAt ends at
        // 2, just before the blank line.
        if (!trimmed(lines_[i].text).empty())
            insertAt = i + 1;
    }
    // The line before the insertion point may be the file's last line without an ending; it gets
    // newline_ so the new key starts on a line of its own.
    if (lines_[insertAt - 1].end.empty())
        lines_[insertAt - 1].end = newline_;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), {key + "=" + stored, newline_});
}

bool Profile::save(const std::string &path) const
{
    // Through a symbolic link the file it points to is replaced, not the link.
    std::string target = path;
    // realpath fails when the file does not exist yet; the path is then used as given.
    if (char *real = realpath(path.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    const std::string folder = target.substr(0, target.rfind('/'));
    if (!folder.empty() && !makeDirectories(folder))
        return false;

    std::string text = bom_;
    for (const Line &line : lines_)
        text += line.text + line.end;

    // mkostemp replaces the six X characters with a unique suffix and creates the file, so the
    // temporary sits beside the target and the rename stays on one file system.
    std::string temporary = target + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat old{};
    // An existing file's owner, group and permission bits carry over to the replacement. Failures
    // of these calls are ignored, and the new file then keeps the mode mkostemp gave it.
    if (stat(target.c_str(), &old) == 0) {
        (void)fchown(fd, old.st_uid, old.st_gid);
        (void)fchmod(fd, old.st_mode & 07777);
    }
    // fsync runs before the rename, so the new contents reach the disk before they replace the old
    // file. errno is saved here because close may overwrite it.
    bool ok = writeAll(fd, text) && fsync(fd) == 0;
    const int savedErrno = errno;
    // close is attempted even after a failed write, and its own failure also fails the save.
    ok = close(fd) == 0 && ok;
    if (ok && rename(temporary.c_str(), target.c_str()) == 0)
        return true;
    // The errno reported is the first failure: the write, fsync or close error if one occurred,
    // otherwise the rename's. It is restored after unlink so that writeProfileString logs the
    // right reason.
    const int failure = ok ? errno : savedErrno;
    unlink(temporary.c_str());
    errno = failure;
    return false;
}

bool writeProfileString(const std::string &path, const std::string &section,
                        const std::string &key, const std::string &value)
{
    // A CR or LF in the value would split it into extra lines in the file, so the value is refused
    // before the file is touched.
    if (value.find_first_of("\r\n") != std::string::npos) {
        logMessage(LOG_ERR, "not written to %s: the value of %s holds a line break", path.c_str(),
                   key.c_str());
        return false;
    }
    // A file that exists but cannot be read is left alone rather than replaced by one line.
    bool readable = false;
    Profile profile = Profile::load(path, &readable);
    if (!readable) {
        logMessage(LOG_ERR, "%s=%s not recorded: %s cannot be read", key.c_str(), value.c_str(),
                   path.c_str());
        return false;
    }
    profile.setValue(section, key, value);
    if (profile.save(path))
        return true;
    logMessage(LOG_ERR, "cannot write %s=%s to %s: %s", key.c_str(), value.c_str(), path.c_str(),
               std::strerror(errno));
    return false;
}

} // namespace exit32
