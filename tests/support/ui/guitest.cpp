/*
 * Helpers for widget tests. typeText drives a widget through QTest key events, and the file
 * helpers read or write whole files. saveWindowPicture shows a window, lets it paint and grabs it.
 * unnamedControls walks a window's child widgets and asks the accessibility layer for each input
 * control's name.
 */
#include "guitest.h"

#include "qdutil.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QEventLoop>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace qdtest {

void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        // ASCII characters go through keyClick with their Latin-1 value. Other characters are sent
        // as a Key_unknown click that carries the character as its text.
        if (c == QLatin1Char('\n'))
            QTest::keyClick(widget, Qt::Key_Return);
        else if (c.unicode() < 128)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

QStringList readLines(const QString &path)
{
    QStringList lines;
    qdutil::LoadListFromFile(path, lines);
    return lines;
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Truncate keeps an old, longer file from leaving a tail. The result is true only when every
    // byte was written.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

void saveWindowPicture(QWidget &window, const QString &dir, const QString &name)
{
    window.show();
    QEventLoop loop;
    // The 500 ms local event loop lets the window lay out and paint before it is grabbed.
    QTimer::singleShot(500, &loop, &QEventLoop::quit);
    loop.exec();
    window.grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
    window.hide();
}

QStringList unnamedControls(QWidget *window)
{
    QStringList unnamed;
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        // A line edit inside a combo box or spin box belongs to that control, so it does not count
        // as a control of its own.
        const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w)
            || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QAbstractItemView *>(w)
            || (qobject_cast<QLineEdit *>(w) && !qobject_cast<QComboBox *>(w->parentWidget())
                && !qobject_cast<QAbstractSpinBox *>(w->parentWidget()));
        // The parts of composite controls (a combo's list, a grid's titles) are named by their
        // owner.
        if (!control || !w->isVisibleTo(window) || qobject_cast<QHeaderView *>(w)
            || qobject_cast<QComboBox *>(w->parentWidget())
            || w->inherits("QComboBoxPrivateContainer") || w->parentWidget()->inherits("QComboBoxPrivateContainer"))
            continue;
        // Widgets without an accessible interface are not reported. A name made only of whitespace
        // counts as empty.
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
        if (iface && iface->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    }
    return unnamed;
}

} // namespace qdtest
