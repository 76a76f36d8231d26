#include "guitest.h"

#include "qdutil.h"

#include <QTest>
#include <QWidget>

namespace qdtest {

void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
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

} // namespace qdtest
