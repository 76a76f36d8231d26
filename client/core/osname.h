// The name of the operating system, as reported to the server with the client update check: the
// distribution's own display name from os-release, e.g. "Debian GNU/Linux 12 (bookworm)".
#pragma once

#include <QString>
#include <QStringList>

namespace qdutil {

// PRETTY_NAME of /etc/os-release, or of /usr/lib/os-release when the first does not exist or
// cannot be read; empty when neither can be read or the file that was read has no PRETTY_NAME.
QString GetOsName();

// The same over a given list of candidate files, tried in order; the first file that can be read
// decides.
QString GetOsName(const QStringList &files);

// The value of PRETTY_NAME in the text of an os-release file. The file is a list of shell-style
// assignments KEY=value: values may be unquoted (a backslash escapes the next character), in
// double quotes (a backslash escapes $ ` " and itself) or in single quotes (taken literally);
// blank lines and lines starting with "#" are ignored; the last assignment of the key wins. Empty
// when the key is missing.
QString ParseOsRelease(const QString &text);

} // namespace qdutil
