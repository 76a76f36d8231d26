// Start of the application at the end of a document: an argument list, never a shell.
#pragma once

#include <string>
#include <vector>

namespace exit32 {

// The arguments for the parameter text "flags immediately followed by path": the flags are split
// into words the way a Windows command line is (blanks separate, double quotes group, a
// backslash before a quote makes it literal, "" inside quotes is one quote); the path is never
// split: it is its own argument after flags that end with a blank (or are empty), and is glued
// to the last word otherwise, as the parameter text runs them together.
std::vector<std::string> applicationArguments(const std::string &flags, const std::string &path);

// Starts the program (searched on PATH when the name has no slash) with the arguments in the
// folder, detached: a new session, no child left to reap. False, with a log line, when it could
// not be started.
bool startDetached(const std::vector<std::string> &argv, const std::string &folder);

} // namespace exit32
