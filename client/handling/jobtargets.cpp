/*
 * Turns the server's destination lines into list entries and reads the user's pick back.
 * ParseJobTargets tags each line, and FillTargetList puts either the destinations or the templates
 * into a list widget. SelectedText, IsChoosableTarget and TargetName recover the chosen name by
 * cutting at the marker that parsing appended.
 */
#include "jobtargets.h"

#include <QListWidget>

namespace qdhandling {

QList<JobTarget> ParseJobTargets(const QStringList &lines, bool html)
{
    QList<JobTarget> out;
    for (const QString &line : lines) {
        // An empty line has no kind, so it is kept as an entry that is neither choosable nor a
        // template.
        const QChar kind = line.isEmpty() ? QChar() : line.at(0);
        const QString text = line.mid(2);
        if (kind == QLatin1Char('T'))
            out << JobTarget{text + QStringLiteral(" [Selezionabile]"), false};
        else
            out << JobTarget{text, html && kind != QLatin1Char('F')};
    }
    return out;
}

bool IsChoosableTarget(const QString &shown)
{
    return shown.contains(QLatin1Char('['));
}

QString TargetName(const QString &shown)
{
    const qsizetype at = shown.indexOf(QLatin1String(" ["));
    // Example: "Arch [Selezionabile]" gives "Arch"; a text without " [" is returned whole.
    return at < 0 ? shown : shown.left(at);
}

void FillTargetList(QListWidget *list, const QList<JobTarget> &targets, bool templates)
{
    list->clear();
    for (const JobTarget &t : targets)
        if (t.isTemplate == templates)
            list->addItem(t.shown);
}

QString SelectedText(const QListWidget *list)
{
    const QList<QListWidgetItem *> chosen = list->selectedItems();
    return chosen.isEmpty() ? QString() : chosen.constFirst()->text();
}

} // namespace qdhandling
