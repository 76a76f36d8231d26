// The lines of the server's queue status ("qstatus"): the first character is the kind ("T" a line
// of text, "K" a job that can be aborted or rescheduled, any other a job line without actions).
// A job line carries the job's id from its third character up to the first comma and its text
// after that comma; a text line its text from the third character. The last two characters of
// every line are the server's line end and are not shown.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qdcore {

struct StatusLine {
    QChar kind;
    QString id;      // empty for text lines
    QString text;
    bool isJob() const { return kind == QLatin1Char('K'); }
};

// At most this many lines of a reply are listed.
inline constexpr int MaxStatusLines = 201;

// A job line without a comma has no id to act on: it is read as a line of text (kind "T").
StatusLine ParseStatusLine(const QString &line);
// The lines of a reply, at most MaxStatusLines; when the reply holds more, a last text line says
// how many were left out.
QList<StatusLine> ParseStatusReply(const QStringList &lines);

} // namespace qdcore
