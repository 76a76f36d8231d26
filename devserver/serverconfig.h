// The server's configuration file, SPOOL/qdmx.cfg: text lines in sections ("[name]") of
// "name=value" lines, in Windows-1252 with CR LF line ends, readable and writable by the server's
// user only. Administrators read it with "qdsrvgetini" and replace it with "qdsrvputini"; the
// server itself does not act on its keys, it only keeps the file.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qdserver {

// A larger upload is refused.
constexpr qint64 MaxServerConfigBytes = 64 * 1024;

// Creates the file with the demo content when it is missing (owner-only). False with *error.
bool ensureServerConfig(const QString &path, QString *error);

// The file's lines, without their line ends; false when it cannot be read.
bool readServerConfig(const QString &path, QStringList *lines);

// Checks an uploaded file: at most MaxServerConfigBytes; every line empty, a section header
// with its "]", or a line with "="; no control characters; no line longer than a reply line
// carries. The reason of the first fault (empty when the file is sound).
QString checkServerConfig(const QByteArray &bytes);

// Replaces the file with the bytes in one step (a new file written and synced, then renamed
// over the old one), owner-only: a reader sees the old file or the new one, never half of each.
bool replaceServerConfig(const QString &path, const QByteArray &bytes, QString *error);

} // namespace qdserver
