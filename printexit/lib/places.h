// Where the settings file and the system folder live for the user running the library.
#pragma once

#include <string>

namespace exit32 {

// NEDPRINT.INI in ${XDG_CONFIG_HOME:-$HOME/.config}/qdmx.
std::string settingsFilePath();
// ${XDG_CACHE_HOME:-$HOME/.cache}/qdmx, created with mode 0700 when missing.
std::string systemDirectory();
// Creates the folder and its missing parents with mode 0700; true when it exists afterwards.
bool makeDirectories(const std::string &path);

} // namespace exit32
