#include "bookui.h"

#include "lookupwidgets.h"
#include "programicons.h"
#include "uiservices.h"

#include <QBoxLayout>
#include <QRadioButton>
#include <QToolButton>

namespace qdbook {

QToolButton *pictureButton(QWidget *parent, const char *name, const char *picture, const char *hint)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(qdwidgets::programIcon(QLatin1String(picture)));
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    button->setToolTip(QString::fromUtf8(hint));
    button->setAccessibleName(QString::fromUtf8(hint));
    return button;
}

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
    for (int i = 0; i < count; ++i)
        buttons << radioChoice(parent, layout, ScopeChoices[i].name, ScopeChoices[i].caption);
    return buttons;
}

void showFailures(const qddb::ChangeResult &result, QWidget *parent, QDUiServices &ui)
{
    for (int i = 0; i < result.messages.size(); ++i)
        qdwidgets::ShowDatabaseError(result.messages[i], result.details.value(i), parent, ui);
}

} // namespace qdbook
