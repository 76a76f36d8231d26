/*
 * Helpers the address-book windows share. They build named radio buttons, one per scope choice, in
 * ScopeChoices' order. They show a stored key as read-only, with its scope buttons disabled. They
 * report each message of a failed change on its own.
 */
#include "bookui.h"

#include "formlook.h"
#include "lookupwidgets.h"
#include "programicons.h"
#include "uiservices.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace qdbook {

QRadioButton *radioChoice(QWidget *parent, QLayout *layout, const char *name, const char *caption)
{
    auto *button = new QRadioButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QLatin1String(name));
    layout->addWidget(button);
    return button;
}

QList<QRadioButton *> scopeButtons(QWidget *parent, QBoxLayout *layout, int count)
{
    QList<QRadioButton *> buttons;
    // Buttons follow ScopeChoices' order, so showStoredKey can match button i with choice i.
    for (int i = 0; i < count; ++i)
        buttons << radioChoice(parent, layout, ScopeChoices[i].name, ScopeChoices[i].caption);
    return buttons;
}

void showStoredKey(const qddb::OwnedKey &key, QLineEdit *name, const QList<QRadioButton *> &scopes, QLineEdit *owner)
{
    name->setText(key.name);
    name->setReadOnly(true);
    qdform::SetSilver(name, true);
    for (int i = 0; i < scopes.size(); ++i) {
        // Every scope button is disabled, the stored one included, because a stored key's scope
        // cannot change.
        scopes[i]->setEnabled(false);
        if (key.tyown == QLatin1String(ScopeChoices[i].scope)) {
            // Blocks the button's signals, so checking it does not run handlers meant for the
            // user's choice.
            const QSignalBlocker quiet(scopes[i]);
            scopes[i]->setChecked(true);
        }
    }
    owner->setText(key.owner);
}

void showFailures(const qddb::ChangeResult &result, QWidget *parent, QDUiServices &ui)
{
    for (int i = 0; i < result.messages.size(); ++i)
        qdwidgets::ShowDatabaseError(result.messages[i], result.details.value(i), parent, ui);
}

} // namespace qdbook
