// Small helpers of the GUI tests: typing into a widget as a user does, reading a local text file.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace qdtest {

// Types a text into a widget key by key; letters outside ASCII arrive as text of their own, a line
// break as the Return key.
void typeText(QWidget *widget, const QString &text);

// The lines of a text file (none when it cannot be read).
QStringList readLines(const QString &path);

} // namespace qdtest
