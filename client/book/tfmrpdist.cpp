#include "tfmrpdist.h"

#include "dmdb.h"
#include "formlook.h"
#include "lookupwidgets.h"
#include "qdresize.h"
#include "tfmreportpreview.h"
#include "trpdist.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qdbook {

namespace {

struct FilterChoice {
    const char *name;
    const char *caption;
    const char *scope;
};
constexpr FilterChoice Filters[] = {
    {"rbAziendali", "Aziendali", "A"},
    {"rbGruppo", "Di gruppo", "G"},
    {"rbPersonali", "Personali", "P"},
    {"rbTutteFiltro", "Tutte", ""},
};

QRadioButton *radio(QWidget *parent, QLayout *layout, const char *name, const char *caption)
{
    auto *button = new QRadioButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QLatin1String(name));
    layout->addWidget(button);
    return button;
}

qdreport::TrpDistRow printedRow(const qddb::DistReportRow &row)
{
    return {row.list.key.name, row.list.key.tyown, row.list.key.owner, row.list.descr, row.number.numfax,
            row.number.dest,   row.number.branch,  row.number.phone,   row.number.contact.name};
}

} // namespace

TfmrpDist::TfmrpDist(TDmDB &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TfmrpDist"));
    setWindowTitle(QStringLiteral("Stampa Liste di Distribuzione"));
    new TQDResize(this);

    auto *range = new QGroupBox(QStringLiteral("Range stampa "), this);
    range->setObjectName(QStringLiteral("gbRange"));
    auto *rangeLayout = new QVBoxLayout(range);
    auto *rangeChoices = new QHBoxLayout;
    m_all = radio(range, rangeChoices, "rbTutte", "Tutte");
    m_selection = radio(range, rangeChoices, "rbSelezione", "Selezione");
    rangeChoices->addStretch();
    rangeLayout->addLayout(rangeChoices);
    auto *bounds = new QFormLayout;
    m_from = new QComboBox(range);
    m_from->setObjectName(QStringLiteral("cbDa"));
    m_to = new QComboBox(range);
    m_to->setObjectName(QStringLiteral("cbA"));
    bounds->addRow(QStringLiteral("Da:"), m_from);
    bounds->addRow(QStringLiteral("A:"), m_to);
    rangeLayout->addLayout(bounds);
    // The lists the user sees, as "name | scope | owner".
    const qddb::LookupList lists = qddb::LoadDistribLists(dm.ODBCqdmx, dm.Scope(), true, QString());
    qdwidgets::FillCombo(m_from, lists, dm.Ui());
    m_to->addItems(lists.items);
    m_from->setCurrentIndex(lists.items.isEmpty() ? -1 : 0);
    m_to->setCurrentIndex(int(lists.items.size()) - 1);

    auto *filter = new QGroupBox(QStringLiteral("Filtro "), this);
    filter->setObjectName(QStringLiteral("gbFiltro"));
    auto *filterLayout = new QHBoxLayout(filter);
    for (const FilterChoice &f : Filters)
        m_filter << radio(filter, filterLayout, f.name, f.caption);

    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(range);
    layout->addWidget(filter);
    layout->addLayout(qdform::OkCancelRow(this, ok, cancel));

    connect(m_selection, &QRadioButton::toggled, this, [this](bool on) {
        for (QComboBox *combo : {m_from, m_to}) {
            combo->setEnabled(on);
            qdform::SetSilver(combo, !on);
        }
    });
    m_selection->setChecked(true);
    m_all->setChecked(true);
    m_filter.last()->setChecked(true);
    connect(ok, &QPushButton::clicked, this, &TfmrpDist::print);
    setMinimumWidth(380);
}

qddb::DistReportChoice TfmrpDist::Choice() const
{
    qddb::DistReportChoice c;
    c.selection = m_selection->isChecked();
    if (c.selection) {
        // The text before " |" of a "name | scope | owner" item.
        c.from = m_from->currentText().section(QStringLiteral(" |"), 0, 0);
        c.to = m_to->currentText().section(QStringLiteral(" |"), 0, 0);
    }
    for (int i = 0; i < m_filter.size(); ++i)
        if (m_filter[i]->isChecked())
            c.scope = QLatin1String(Filters[i].scope);
    return c;
}

void TfmrpDist::print()
{
    const auto read = qddb::ReadDistReport(m_dm.ODBCqdmx, m_dm.Scope(), Choice());
    if (read.failed()) {
        qdwidgets::ShowDatabaseError(read.message, read.detail, this, m_dm.Ui());
        return;
    }
    QList<qdreport::TrpDistRow> rows;
    for (const qddb::DistReportRow &row : read.value)
        rows << printedRow(row);
    hide();
    qdreport::ShowReportPreview(m_dm.Ui(), parentWidget(),
                                qdreport::TrpDist::Document(rows, m_dm.AppCaption, m_dm.Ui().Now()));
    accept();
}

} // namespace qdbook
