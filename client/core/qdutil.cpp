#include "qdutil.h"

#include "framing.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStringDecoder>

namespace qdutil {

namespace {

QString decodeText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// The command line of this process as the kernel holds it, for the rare caller that runs without
// a QCoreApplication.
QStringList procCommandLine()
{
    QFile file(QStringLiteral("/proc/self/cmdline"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList arguments;
    const QList<QByteArray> parts = file.readAll().split('\0');
    for (const QByteArray &part : parts)
        arguments.append(QString::fromLocal8Bit(part));
    if (!arguments.isEmpty() && arguments.last().isEmpty())
        arguments.removeLast();     // the terminating zero of the last argument
    return arguments;
}

} // namespace

bool LoadListFromFile(const QString &path, QStringList &list)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;

    QStringList lines = decodeText(bytes).split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();         // the line end of the last line, or an empty file
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    list = lines;
    return true;
}

bool SaveListToFile(const QString &path, const QStringList &list, QFileDevice::Permissions permissions)
{
    QSaveFile file(path);
    file.setDirectWriteFallback(true);  // a writable file in a folder we may not create files in
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (permissions && !file.setPermissions(permissions)) {
        file.cancelWriting();
        return false;
    }
    QByteArray bytes;
    for (const QString &line : list) {
        bytes += line.toUtf8();
        bytes += '\n';
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool GetCommandLine(QStringList &array)
{
    if (QCoreApplication::instance()) {
        array = QCoreApplication::arguments();
        if (array.isEmpty())
            array.append(QString());
        array[0] = QCoreApplication::applicationFilePath();
    } else {
        array = procCommandLine();
        if (array.isEmpty())
            array.append(QString());
        array[0] = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    }
    return array.size() > 1;
}

bool SplitText(const QString &text, const QString &separator, QStringList *list)
{
    if (!list)
        return false;
    list->clear();
    if (text.isEmpty())
        return true;
    if (separator.isEmpty()) {
        list->append(text);
        return true;
    }
    *list = text.split(separator, Qt::KeepEmptyParts);
    if (list->last().isEmpty())
        list->removeLast();         // a trailing separator closes the last piece
    return true;
}

bool IsBareFileName(const QString &name)
{
    return qdframing::isBareFileName(name);
}

QHash<QString, QString> DescriptorValues(const QString &text)
{
    QHash<QString, QString> values;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString name = line.left(eq).trimmed().toUpper();
        if (eq > 0 && !name.isEmpty() && !values.contains(name))
            values.insert(name, line.mid(eq + 1));
    }
    return values;
}

bool StartProgram(const QString &program, const QStringList &arguments)
{
    if (program.isEmpty())
        return false;
    // On Unix a detached program runs in a session (and so a process group) of its own and
    // outlives the client; startDetached reports whether the program could actually be executed.
    return QProcess::startDetached(program, arguments);
}

} // namespace qdutil
