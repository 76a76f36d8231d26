/*
 * Runs the fax list's field filter dialog. The constructor builds the controls, lists the fields
 * the server's modules allow, then shows the choice stored in the user configuration. Signal
 * handlers keep the value controls in step with the chosen field's kind and keep "Data fax oggi"
 * consistent with the dates. The m_quiet flag marks changes the dialog makes itself, so these
 * handlers do not react to them. On OK the values go back into the user configuration and the data
 * module builds the filter for the list table.
 */
#include "tfmfiltrofax.h"

#include "dmdb.h"
#include "formlook.h"
#include "qdresize.h"
#include "shortdate.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One row of the field list: the number kept in the configuration, the caption shown, and the
// module the server must have for the row to appear.
struct FieldItem {
    int number;
    const char *caption;
    const char *module;     // listed only when the server has this module; nullptr: always
};

// The fields in the order of the list. Each keeps its own number, which is stored and passed to
// the filter builder.
constexpr FieldItem Fields[] = {
    {0, "Data fax", nullptr},
    {1, "Proprietario", nullptr},
    {2, "Primo proprietario", nullptr},
    {3, "Esterno", nullptr},
    {4, "Data spedizione", nullptr},
    {5, "Identificativo fax", nullptr},
    {6, "Nome completo (copertina)", nullptr},
    {7, "Oggetto (copertina)", nullptr},
    {8, "Destinatario (copertina)", nullptr},
    {9, "Reparto (copertina)", nullptr},
    {10, "Commento (copertina)", nullptr},
    {11, "Catalogo", "STO"},
    {12, "Storicizzazione", "STO"},
    {13, "Server remoto", "REM"},
};


} // namespace

TfmFiltroFax::TfmFiltroFax(TDmDB &dm, const QString &listTable, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_listTable(listTable)
{
    setObjectName(QStringLiteral("TfmFiltroFax"));
    setWindowTitle(QStringLiteral("Selezione FAX"));
    QDResize1 = new TQDResize(this);
    // The order matters: fillFields needs the list that buildForm makes, and showStored selects
    // among the items that fillFields added.
    buildForm();
    fillFields();
    showStored();
}

void TfmFiltroFax::buildForm()
{
    fieldList = new QListWidget(this);
    fieldList->setObjectName(QStringLiteral("ListBox1"));
    fieldList->setSelectionMode(QAbstractItemView::SingleSelection);
    auto *fieldLabel = new QLabel(QStringLiteral("Campo ricerca"), this);
    fieldLabel->setBuddy(fieldList);
    fieldList->setAccessibleName(fieldLabel->text());    // list views do not read their buddy

    dpDataDa = qdform::DatePicker(this, "dpDataDa");
    dpDataAl = qdform::DatePicker(this, "dpDataAl");
    edTesto = new QLineEdit(this);
    edTesto->setObjectName(QStringLiteral("edTesto"));
    cbxMaiu = new QCheckBox(QStringLiteral("Maiuscole/Minuscole"), this);
    cbxMaiu->setObjectName(QStringLiteral("cbxMaiu"));
    cbxIntero = new QCheckBox(QStringLiteral("Campo intero"), this);
    cbxIntero->setObjectName(QStringLiteral("cbxIntero"));
    cbxOggi = new QCheckBox(QStringLiteral("Data fax oggi"), this);
    cbxOggi->setObjectName(QStringLiteral("cbxOggi"));

    auto *values = new QFormLayout;
    // Adds a row whose label is the field's buddy, so the label is tied to that field.
    const auto row = [this, values](const QString &caption, QWidget *field) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(field);
        values->addRow(label, field);
    };
    row(QStringLiteral("Da Data:"), dpDataDa);
    row(QStringLiteral("A Data:"), dpDataAl);
    row(QStringLiteral("Contiene:"), edTesto);
    values->addRow(cbxMaiu);
    values->addRow(cbxIntero);
    values->addRow(cbxOggi);

    QHBoxLayout *buttons = qdform::OkCancelRow(this, bbOK, bbAnnulla);

    auto *left = new QVBoxLayout;
    left->addWidget(fieldLabel);
    left->addWidget(fieldList, 1);
    auto *right = new QVBoxLayout;
    right->addLayout(values);
    right->addStretch();
    auto *top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    resize(520, 320);

    // Both handlers are skipped while m_quiet is set, so the dialog's own changes to the row or
    // the box do not start the field or "today" logic again.
    connect(fieldList, &QListWidget::currentRowChanged, this, [this] {
        if (!m_quiet)
            fieldChosen();
    });
    connect(cbxOggi, &QCheckBox::toggled, this, [this](bool checked) {
        if (!m_quiet)
            todayToggled(checked);
    });
    // dateChanged checks m_quiet itself, so the date pickers connect to it directly.
    connect(dpDataDa, &QDateEdit::dateChanged, this, &TfmFiltroFax::dateChanged);
    connect(dpDataAl, &QDateEdit::dateChanged, this, &TfmFiltroFax::dateChanged);
    connect(bbOK, &QPushButton::clicked, this, &TfmFiltroFax::bbOKClick);
}

void TfmFiltroFax::fillFields()
{
    for (const FieldItem &field : Fields) {
        // A module field is skipped when the server lacks its module, so a row's index and its
        // number can differ. With only "REM", rows 0–11 hold the numbers 0–10 and 13.
        if (field.module && !m_dm.HasModule(QLatin1String(field.module)))
            continue;
        auto *item = new QListWidgetItem(QString::fromUtf8(field.caption), fieldList);
        // ChosenField returns this number, not the row, and the configuration stores it.
        item->setData(Qt::UserRole, field.number);
    }
}

int TfmFiltroFax::ChosenField() const
{
    const QListWidgetItem *item = fieldList->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

void TfmFiltroFax::showStored()
{
    const qdcore::UserConfig &config = m_dm.UserConfig;
    const QDate today = m_dm.Ui().Now().date();
    const QLocale locale;
    const auto storedDate = [&](const QString &text) {
        // An unreadable stored date falls back to today.
        const QDate date = qdcore::ParseShortDate(text, locale, today);
        return date.isValid() ? date : today;
    };

    // Quiet while filling, so selecting the stored row and setting the dates neither call
    // fieldChosen nor uncheck "Data fax oggi".
    m_quiet = true;
    m_confirmed = false;
    // Cleared first. A stored number with no listed item, such as a module field on a server
    // without that module, then leaves no row chosen.
    fieldList->setCurrentRow(-1);
    for (int i = 0; i < fieldList->count(); ++i) {
        if (fieldList->item(i)->data(Qt::UserRole).toInt() == config.FilterField) {
            fieldList->setCurrentRow(i);
            break;
        }
    }
    edTesto->setText(config.FilterText);
    cbxMaiu->setChecked(config.FilterCaseSensitive);
    cbxIntero->setChecked(config.FilterWholeField);
    dpDataDa->setDate(storedDate(config.FilterDateFrom));
    dpDataAl->setDate(storedDate(config.FilterDateTo));
    m_quiet = false;

    // Called directly, because the quiet selection above did not enable the chosen field's
    // controls.
    fieldChosen();
    // Not quiet. fieldChosen has just unchecked the box, so checking it emits toggled.
    // todayToggled then selects "Data fax" and sets both dates to today.
    cbxOggi->setChecked(config.FilterToday);
}

void TfmFiltroFax::fieldChosen()
{
    // A newly chosen field ends "Data fax oggi". The change is quiet, so todayToggled is not
    // entered.
    m_quiet = true;
    cbxOggi->setChecked(false);
    m_quiet = false;

    // Every value control is disabled and greyed first, and then only the chosen kind is enabled
    // again. With no row chosen, all of them stay disabled.
    for (QWidget *w : {static_cast<QWidget *>(dpDataDa), static_cast<QWidget *>(dpDataAl),
                       static_cast<QWidget *>(edTesto)}) {
        w->setEnabled(false);
        qdform::SetSilver(w, true);
    }
    cbxMaiu->setEnabled(false);
    cbxIntero->setEnabled(false);

    const int field = ChosenField();
    if (field < 0)
        return;
    if (qdcore::IsDateFilterField(field)) {
        for (QDateEdit *picker : {dpDataDa, dpDataAl}) {
            picker->setEnabled(true);
            qdform::SetSilver(picker, false);
        }
    } else {
        edTesto->setEnabled(true);
        qdform::SetSilver(edTesto, false);
        cbxMaiu->setEnabled(true);
        cbxIntero->setEnabled(true);
    }
}

void TfmFiltroFax::todayToggled(bool checked)
{
    // Unchecking only clears the box; the field and the dates stay as they are.
    if (!checked)
        return;
    m_quiet = true;
    // "Data fax" is always the first item.
    fieldList->setCurrentRow(0);
    m_quiet = false;
    // fieldChosen enables the date pickers but also unchecks the box. The box is therefore checked
    // again quietly, and the dates are set quietly so dateChanged does not uncheck it.
    fieldChosen();
    m_quiet = true;
    cbxOggi->setChecked(true);
    const QDate today = m_dm.Ui().Now().date();
    dpDataDa->setDate(today);
    dpDataAl->setDate(today);
    m_quiet = false;
}

void TfmFiltroFax::dateChanged()
{
    if (m_quiet)
        return;
    m_quiet = true;
    // A date changed by hand is no longer "today", so the box is unchecked.
    cbxOggi->setChecked(false);
    m_quiet = false;
}

void TfmFiltroFax::bbOKClick()
{
    qdcore::UserConfig &config = m_dm.UserConfig;
    const int field = ChosenField();
    // With no row chosen, the stored field and its values are kept. Otherwise only the values of
    // the chosen kind are written, and the other kind's stored values remain.
    if (field >= 0) {
        config.FilterField = field;
        if (qdcore::IsDateFilterField(field)) {
            const QLocale locale;
            config.FilterDateFrom = qdcore::FormatShortDate(dpDataDa->date(), locale);
            config.FilterDateTo = qdcore::FormatShortDate(dpDataAl->date(), locale);
        } else {
            config.FilterText = edTesto->text();
            config.FilterCaseSensitive = cbxMaiu->isChecked();
            config.FilterWholeField = cbxIntero->isChecked();
        }
    }
    config.FilterToday = cbxOggi->isChecked();
    // The filter is built from config.FilterField, so it uses the earlier stored field when no row
    // was chosen.
    m_dm.BuildFaxFilter(config.FilterField, m_listTable);
    m_confirmed = true;
    accept();
}
