// Small helpers of the GUI tests: typing into a widget as a user does, reading and writing local files.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QWidget;

namespace qdtest {

// Types a text into a widget key by key; letters outside ASCII arrive as text of their own, a line
// break as the Return key.
void typeText(QWidget *widget, const QString &text);

// The lines of a text file (none when it cannot be read).
QStringList readLines(const QString &path);

// A whole file's bytes (none when it cannot be read), and a file written with exactly these bytes.
QByteArray readBytes(const QString &path);
bool writeBytes(const QString &path, const QByteArray &bytes);

// Shows the window, lets it settle and saves a picture of it as DIR/NAME.png, then hides it (the
// picture programs that look at the windows as a user does).
void saveWindowPicture(QWidget &window, const QString &dir, const QString &name);

// The controls of a window that a screen reader would announce without a name: every visible input
// field, combo box, button, list, tree or grid whose accessible name is empty (neither a caption,
// an accessible name nor a label tied to it as buddy). Each as its object name, else its class.
QStringList unnamedControls(QWidget *window);

} // namespace qdtest
