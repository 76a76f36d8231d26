// Small pieces the address book's windows share: picture buttons with their hint, the owner
// scope choices, and how a failed change is told.
#pragma once

#include "addressbook.h"
#include "programicons.h"

#include <QList>
#include <QString>

class QDUiServices;
class QRadioButton;
class QToolButton;
class QWidget;
class QBoxLayout;
class QLayout;
class QLineEdit;

namespace qdbook {

// The owner scope choices, in the order the windows show them, with their scope codes ("" for
// "Tutto").
struct ScopeChoice {
    const char *name;      // object name
    const char *caption;
    const char *scope;
};
inline constexpr ScopeChoice ScopeChoices[] = {
    {"rbPersonale", "Personale", "P"},
    {"rbGruppo", "Di gruppo", "G"},
    {"rbAziendale", "Aziendale", "A"},
    {"rbTutto", "Tutto", ""},
};

// A radio button with its object name and caption, added to `layout`.
QRadioButton *radioChoice(QWidget *parent, QLayout *layout, const char *name, const char *caption);

// Radio buttons for the first `count` choices (3: without "Tutto"), added to `layout`.
QList<QRadioButton *> scopeButtons(QWidget *parent, QBoxLayout *layout, int count = 4);

// A stored row's key, which no longer changes: the name read-only and silver, the scope choices
// (as made by scopeButtons) disabled with the stored one checked, the owner shown.
void showStoredKey(const qddb::OwnedKey &key, QLineEdit *name, const QList<QRadioButton *> &scopes, QLineEdit *owner);

// Each message of a failed change in its own box; the details on stderr.
void showFailures(const qddb::ChangeResult &result, QWidget *parent, QDUiServices &ui);

using qdwidgets::DeleteCaption;
using qdwidgets::DeleteQuestion;
using qdwidgets::pictureButton;

} // namespace qdbook
