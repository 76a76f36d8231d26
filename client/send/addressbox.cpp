/*
 * Builds the group box around the address tree. Its close button only re-emits closeRequested. A
 * fax box also gets four radio buttons, and the checked one becomes the scope passed to the tree's
 * Build. An SMS box creates no radio buttons, so those pointers stay null and chosenScope checks
 * each one before use.
 */
#include "addressbox.h"

#include "lookups.h"

#include <QHBoxLayout>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace qdsend {

AddressBox::AddressBox(TDmDB &dm, AddressTree::Flavour flavour, QWidget *parent)
    : QGroupBox(QStringLiteral("Rubriche "), parent), m_tree(new AddressTree(dm, flavour, this))
{
    setObjectName(QStringLiteral("gbLista"));
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setAccessibleName(QStringLiteral("Rubriche"));

    bbEsci = new QToolButton(this);
    bbEsci->setObjectName(QStringLiteral("bbEsci"));
    bbEsci->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    bbEsci->setToolTip(QStringLiteral("Chiudi"));
    bbEsci->setAccessibleName(QStringLiteral("Chiudi"));
    connect(bbEsci, &QToolButton::clicked, this, &AddressBox::closeRequested);

    auto *top = new QHBoxLayout;
    if (flavour == AddressTree::Flavour::Fax) {
        const auto radio = [this, top](const char *name, const QString &caption) {
            auto *button = new QRadioButton(caption, this);
            button->setObjectName(QLatin1String(name));
            top->addWidget(button);
            return button;
        };
        rbPersonale = radio("rbPersonale", QStringLiteral("Personale"));
        rbGruppo = radio("rbGruppo", QStringLiteral("Di gruppo"));
        rbAziendale = radio("rbAziendale", QStringLiteral("Aziendale"));
        rbTutto = radio("rbTutto", QStringLiteral("Tutto"));
        // Checked before the toggled connections exist, so constructing the box triggers no
        // rebuild.
        rbTutto->setChecked(true);
        // Each choice rebuilds the tree at once, "Tutto" as well (it widens the tree again).
        for (QRadioButton *button : {rbPersonale, rbGruppo, rbAziendale, rbTutto})
            connect(button, &QRadioButton::toggled, this, [this](bool on) {
                // toggled fires for the button losing the check as well as the one gaining it;
                // filtering on `on` gives exactly one rebuild per choice.
                if (on)
                    rebuild();
            });
    }
    top->addStretch(1);
    top->addWidget(bbEsci);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_tree, 1);
}

QString AddressBox::chosenScope() const
{
    // The null checks cover the SMS box. Falling through to an empty scope means everything the
    // user sees, both for "Tutto" and for SMS.
    if (rbPersonale && rbPersonale->isChecked())
        return QString::fromLatin1(qddb::ScopePersonal);
    if (rbGruppo && rbGruppo->isChecked())
        return QString::fromLatin1(qddb::ScopeGroup);
    if (rbAziendale && rbAziendale->isChecked())
        return QString::fromLatin1(qddb::ScopeCompany);
    return QString();
}

void AddressBox::rebuild()
{
    m_tree->Build(chosenScope());
}

} // namespace qdsend
