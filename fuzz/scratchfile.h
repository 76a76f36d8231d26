// A scratch file for targets whose parser reads a file: one file in a private temporary folder,
// rewritten for every input and removed with the folder at exit.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzzscratch {

class Folder
{
public:
    Folder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qdmx-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        m_path = pattern;
    }
    ~Folder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    const std::string &path() const { return m_path; }

private:
    std::string m_path;
};

inline const Folder &folder()
{
    static Folder instance;
    return instance;
}

// Writes the input to <scratch folder>/<name> and returns that path.
inline std::string write(const std::string &name, const uint8_t *data, size_t size)
{
    const std::string path = folder().path() + "/" + name;
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);
    return path;
}

} // namespace fuzzscratch
