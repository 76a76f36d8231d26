// The driver's settings file, read and written the way the classic profile functions do:
// "[Section]" headers and "Key=value" lines, names compared without regard to case, blanks around
// names and values dropped, a value in matching quotes taken without them (so a blank inside
// stays), lines starting with ';' are comments, the first match counts.
#pragma once

#include <string>
#include <vector>

namespace exit32 {

class Profile {
public:
    // A missing, unreadable or unusable file gives an empty profile (every value its default);
    // readable tells whether the file could be read in full (a missing file counts as read).
    static Profile load(const std::string &path, bool *readable = nullptr);

    std::string value(const std::string &section, const std::string &key,
                      const std::string &fallback) const;

    // Sets the key in the section, adding either when missing, and keeps every other line as
    // it stands.
    void setValue(const std::string &section, const std::string &key, const std::string &value);

    // Writes the text to the file through a temporary file in the same folder and a rename, so
    // a reader sees the old file or the new one, never a part. Creates the folder if needed.
    bool save(const std::string &path) const;

private:
    struct Line {
        std::string text; // without its line end
        std::string end;  // "\n", "\r\n" or "" for a last line without one
    };
    // The line of the section's header.
    bool findSection(const std::string &section, std::size_t &header) const;
    std::vector<Line> lines_;
    std::string newline_ = "\n";
    std::string bom_;
};

// Sets one value of the file (read, change, atomic write); false with a log line when it failed.
bool writeProfileString(const std::string &path, const std::string &section,
                        const std::string &key, const std::string &value);

} // namespace exit32
