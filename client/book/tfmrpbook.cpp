#include "tfmrpbook.h"

#include "bookreport.h"
#include "dmdb.h"
#include "formlook.h"
#include "lookupwidgets.h"
#include "qdresize.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qdbook {

namespace {

QRadioButton *choice(QWidget *parent, QLayout *layout, const char *name, const QString &caption)
{
    auto *button = new QRadioButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    layout->addWidget(button);
    return button;
}

// The text before " |" of a "name | scope | owner" item.
QString nameOf(const QComboBox *combo)
{
    return combo->currentText().section(QStringLiteral(" |"), 0, 0);
}

} // namespace

TfmrpBook::TfmrpBook(TDmDB &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TfmrpBook"));
    setWindowTitle(QStringLiteral("Stampa Rubrica"));
    new TQDResize(this);

    auto *range = new QGroupBox(QStringLiteral("Range stampa"), this);
    auto *rangeLayout = new QVBoxLayout(range);
    auto *rangeChoices = new QHBoxLayout;
    m_all = choice(range, rangeChoices, "rbTutti", QStringLiteral("Tutti"));
    m_selection = choice(range, rangeChoices, "rbSelezione", QStringLiteral("Selezione"));
    rangeLayout->addLayout(rangeChoices);
    auto *bounds = new QFormLayout;
    m_from = new QComboBox(range);
    m_from->setObjectName(QStringLiteral("cbDa"));
    m_to = new QComboBox(range);
    m_to->setObjectName(QStringLiteral("cbA"));
    bounds->addRow(QStringLiteral("Da:"), m_from);
    bounds->addRow(QStringLiteral("A:"), m_to);
    rangeLayout->addLayout(bounds);
    const qddb::LookupList names = qddb::LoadBooks(dm.ODBCqdmx, dm.Scope(), true, QString());
    qdwidgets::FillCombo(m_from, names, dm.Ui());
    m_to->addItems(names.items);
    m_from->setCurrentIndex(names.items.isEmpty() ? -1 : 0);
    m_to->setCurrentIndex(int(names.items.size()) - 1);

    auto *numbers = new QGroupBox(QStringLiteral("Identificativi FAX"), this);
    auto *numbersLayout = new QVBoxLayout(numbers);
    m_allNumbers = choice(numbers, numbersLayout, "rbTuttiId", QStringLiteral("Tutti gli identificativi"));
    m_outgoingOnly = choice(numbers, numbersLayout, "rbUscita", QStringLiteral("Solo identificativi uscita"));

    auto *filter = new QGroupBox(QStringLiteral("Filtro "), this);
    auto *filterLayout = new QHBoxLayout(filter);
    m_filter << choice(filter, filterLayout, "rbAziendali", QStringLiteral("Aziendali"))
             << choice(filter, filterLayout, "rbGruppo", QStringLiteral("Di gruppo"))
             << choice(filter, filterLayout, "rbPersonali", QStringLiteral("Personali"))
             << choice(filter, filterLayout, "rbTuttiFiltro", QStringLiteral("Tutti"));

    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(range);
    layout->addWidget(numbers);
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
    m_allNumbers->setChecked(true);
    m_filter.last()->setChecked(true);
    connect(ok, &QPushButton::clicked, this, &TfmrpBook::print);
}

qddb::BookReportChoice TfmrpBook::Choice() const
{
    qddb::BookReportChoice c;
    c.selection = m_selection->isChecked();
    if (c.selection) {
        c.from = nameOf(m_from);
        c.to = nameOf(m_to);
    }
    c.outgoingOnly = m_outgoingOnly->isChecked();
    static const char *const scopes[] = {"A", "G", "P", ""};
    for (int i = 0; i < m_filter.size(); ++i)
        if (m_filter[i]->isChecked())
            c.scope = QLatin1String(scopes[i]);
    return c;
}

void TfmrpBook::print()
{
    const auto read = qddb::ReadBookReport(m_dm.ODBCqdmx, m_dm.Scope(), Choice());
    if (read.failed()) {
        qdwidgets::ShowDatabaseError(read.message, read.detail, this, m_dm.Ui());
        return;
    }
    emit reportRead(read.value);
    ShowBookReport(m_dm, read.value, parentWidget());
    accept();
}

} // namespace qdbook
