// The destination lists of the export and import windows, as the server sends them: each line's
// first character is its kind, its text starts at the third character. A "T" line can be chosen
// and is shown as its text + " [Selezionabile]"; in the HTML list an "F" line is a destination
// shown as it is, and any other kind a template; in the XML lists any other kind is shown as it
// is. An item can be chosen when its text holds "[", and its name is the text before " [".
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QListWidget;
class TQDMXConn;

namespace qdhandling {

struct JobTarget {
    QString shown;
    bool isTemplate = false;   // HTML list only
};

QList<JobTarget> ParseJobTargets(const QStringList &lines, bool html);

bool IsChoosableTarget(const QString &shown);
QString TargetName(const QString &shown);

// Fills the list with the destinations (or, for templates, the templates) of the parsed lines.
void FillTargetList(QListWidget *list, const QList<JobTarget> &targets, bool templates);

// The chosen item's text of a list; empty when nothing is selected.
QString SelectedText(const QListWidget *list);

} // namespace qdhandling
