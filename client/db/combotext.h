// The check made when a combo box that should hold a value of its list loses the focus.
#pragma once

#include <QString>
#include <QStringList>

namespace qddb {

// True when `text` equals one of `items`, or when it is empty and the list has at least one
// item; false otherwise, and always false for an empty list.
inline bool IsComboTextValid(const QStringList &items, const QString &text)
{
    if (items.isEmpty())
        return false;
    return text.isEmpty() || items.contains(text);
}

} // namespace qddb
