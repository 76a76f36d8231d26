/*
 * Builds the range group: two radio choices and the "Da:" and "A:" combos. Both combos show one
 * OwnedKeyTextModel over a single OwnedListModel of the whole scope sorted by name. The model is
 * loaded and counted during construction so the combos can start on the first and last row. The
 * radio toggle enables the combos only for "Selezione".
 */
#include "rangechoice.h"

#include "bookui.h"
#include "dmdb.h"
#include "formlook.h"
#include "lookupwidgets.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qdbook {

namespace {

QString nameOf(const QComboBox *combo)
{
    // Matches OwnedKeyTextModel's "name | scope | owner" text; an empty combo gives an empty name.
    return combo->currentText().section(QStringLiteral(" |"), 0, 0);
}

} // namespace

RangeChoice::RangeChoice(TDmDB &dm, const OwnedListTable &table, const Look &look, QWidget *parent)
    : QGroupBox(QString::fromUtf8(look.caption), parent)
{
    setObjectName(QStringLiteral("gbRange"));
    auto *layout = new QVBoxLayout(this);
    auto *choices = new QHBoxLayout;
    m_all = radioChoice(this, choices, look.allName, look.allCaption);
    m_selection = radioChoice(this, choices, "rbSelezione", "Selezione");
    choices->addStretch();
    layout->addLayout(choices);

    OwnedListTable names = table;
    // Every failure of these pick lists, of rows or count, reports the table's names message.
    names.queryMessage = names.countMessage = table.namesMessage;
    m_rows = new OwnedListModel(dm.ODBCqdmx, dm.Scope(), names, this);
    auto *text = new OwnedKeyTextModel(this);
    text->setSourceModel(m_rows);
    auto *bounds = new QFormLayout;
    m_from = new QComboBox(this);
    m_from->setObjectName(QStringLiteral("cbDa"));
    m_to = new QComboBox(this);
    m_to->setObjectName(QStringLiteral("cbA"));
    for (QComboBox *combo : {m_from, m_to})
        usePagedList(combo, text);
    bounds->addRow(QStringLiteral("Da:"), m_from);
    bounds->addRow(QStringLiteral("A:"), m_to);
    layout->addLayout(bounds);

    connect(m_rows, &OwnedListModel::pageFailed, this, [this, &dm](const QString &message, const QString &detail) {
        qdwidgets::ShowDatabaseError(message, detail, this, dm.Ui());
    }, Qt::QueuedConnection);
    QString message, detail;
    if (!m_rows->load(QString(), QString(), 0, &message, &detail))
        qdwidgets::ShowDatabaseError(message, detail, parent, dm.Ui());
    // Counting now makes rowCount() exact before "A:" is placed; without it, "A:" would start on
    // the last row of the first page.
    m_rows->countNow();   // "A:" starts on the last row
    m_from->setCurrentIndex(m_rows->rowCount() > 0 ? 0 : -1);
    // With no rows, both combos get -1 and stay empty.
    m_to->setCurrentIndex(m_rows->rowCount() - 1);

    // The names count only with "Selezione".
    connect(m_selection, &QRadioButton::toggled, this, [this](bool on) {
        for (QComboBox *combo : {m_from, m_to}) {
            combo->setEnabled(on);
            qdform::SetSilver(combo, !on);
        }
    });
    // Checking "Selezione" and then the other choice fires toggled(false), so the combos start
    // disabled and silver.
    m_selection->setChecked(true);
    m_all->setChecked(true);
}

bool RangeChoice::selection() const
{
    return m_selection->isChecked();
}

QString RangeChoice::from() const
{
    return nameOf(m_from);
}

QString RangeChoice::to() const
{
    return nameOf(m_to);
}

} // namespace qdbook
