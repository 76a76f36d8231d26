// What a lookup gives back: its data, and on a database error the operation's message for the
// user together with the driver's text for stderr. Data read before an error is kept, so the
// caller can show the message and still fill what was read.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qddb {

struct LookupList {
    QStringList items;
    QString message;   // the user's message ("Errore nel caricamento ..."), empty on success
    QString detail;    // the driver's text
    bool failed() const { return !message.isEmpty(); }
};

template <typename T>
struct LookupValue {
    T value{};
    QString message;
    QString detail;
    bool failed() const { return !message.isEmpty(); }
};

struct TreeNode {
    QString text;
    QList<TreeNode> children;
};

struct LookupTree {
    QList<TreeNode> roots;
    QString message;
    QString detail;
    bool failed() const { return !message.isEmpty(); }
};

} // namespace qddb
