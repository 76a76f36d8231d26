/*
 * Builds the generic edit window from a TableDescriptor: one control per EditField on a two-column
 * grid or in a group box, with optional hooks after building, on the first show, before checks and
 * before writing. Open keeps the key and reads the stored row into m_record. The first show fills
 * lookups, copies stored values into the controls and locks key fields. Save checks required
 * fields, runs the hooks, collects values in the registry's column order and writes them. A new
 * row is inserted; a stored one gets only its changed columns, guarded by the values read. Value
 * and SetValue translate between each kind of control and the text stored.
 */
#include "tfmtableedit.h"

#include "dmdb.h"
#include "formlook.h"
#include "lookupwidgets.h"
#include "qdresize.h"
#include "tableregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace qdadmin {

TfmTableEdit::TfmTableEdit(TDmDB &dm, const TableDescriptor &table, QWidget *parent)
    : TableEditWindow(parent), m_dm(dm), m_table(table)
{
    setObjectName(table.editName);
    setWindowTitle(table.editCaption);
    new TQDResize(this);
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);   // a dialog of fixed size
    m_form = new QGridLayout;
    m_form->setColumnMinimumWidth(1, 260);
    layout->addLayout(m_form);

    // Only line edits take a limit; combos, check boxes and spin boxes ignore it.
    const QHash<QString, int> limits = qddb::KeyedTable(dm.ODBCqdmx, table.table).textLimits();
    QHash<QString, QGridLayout *> groups;
    for (const EditField &field : m_table.fields) {
        QWidget *control = makeControl(field);
        if (auto *edit = qobject_cast<QLineEdit *>(control); edit && limits.contains(field.column)) {
            // A production database may limit a text: the field takes no more and says so.
            const int limit = limits.value(field.column);
            edit->setMaxLength(limit);
            edit->setToolTip(QStringLiteral("Al massimo %1 caratteri").arg(limit));
            edit->setAccessibleDescription(edit->toolTip());
        }
        m_controls.insert(field.name, control);
        place(field, control, groups);
    }
    layout->addLayout(qdform::OkCancelRow(this, bbOK, bbAnnulla));

    // Runs after every control exists because checkOnLeave may name a field placed later. "-"
    // means no check, an empty name means the combo checks itself, and the check is installed only
    // when both controls are combos.
    for (const EditField &field : m_table.fields) {
        if (field.kind != FieldKind::Lookup || field.checkOnLeave == QLatin1String("-"))
            continue;
        auto *left = Control<QComboBox>(field.name);
        auto *checked = field.checkOnLeave.isEmpty() ? left : Control<QComboBox>(field.checkOnLeave);
        if (left && checked)
            qdwidgets::InstallComboCheck(left, checked, dm.Ui());
    }
    connect(bbOK, &QPushButton::clicked, this, &TfmTableEdit::Save);
    // The built hook runs last, after OK is connected, so it sees and may change the finished
    // window.
    if (m_table.hooks.built)
        m_table.hooks.built(*this);
}

QWidget *TfmTableEdit::makeControl(const EditField &field)
{
    QWidget *control = nullptr;
    switch (field.kind) {
    case FieldKind::Text:
    case FieldKind::Password: {
        auto *edit = new QLineEdit(this);
        if (field.kind == FieldKind::Password)
            edit->setEchoMode(QLineEdit::Password);
        control = edit;
        break;
    }
    // Editable with NoInsert: typed text is not added to the list, whose entries come from
    // FillCombo on the first show.
    case FieldKind::Lookup: {
        auto *combo = new QComboBox(this);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        control = combo;
        break;
    }
    case FieldKind::Choice: {
        auto *combo = new QComboBox(this);
        for (const ChoiceItem &choice : field.choices)
            combo->addItem(choice.caption, choice.code);
        // Item data holds the code and the caption is shown; no item is chosen until SetValue
        // picks one.
        combo->setCurrentIndex(-1);
        control = combo;
        break;
    }
    case FieldKind::Check:
        control = new QCheckBox(field.caption, this);
        break;
    case FieldKind::Number: {
        auto *spin = new QSpinBox(this);
        spin->setRange(field.minimum, field.maximum);
        // QSpinBox clamps 0 into its range: with a range of 1 to 99 the field starts at 1.
        spin->setValue(0);
        control = spin;
        break;
    }
    }
    control->setObjectName(field.name);
    // A field marked alwaysEmpty is disabled here and Value returns empty text for it.
    if (field.alwaysEmpty)
        control->setEnabled(false);
    return control;
}

// A group's box is created by the first field naming it and spans both columns at the form's next
// row; later fields of that group go into the same box.
void TfmTableEdit::place(const EditField &field, QWidget *control, QHash<QString, QGridLayout *> &groups)
{
    QGridLayout *grid = m_form;
    if (!field.group.isEmpty()) {
        grid = groups.value(field.group);
        if (!grid) {
            auto *box = new QGroupBox(field.group, this);
            grid = new QGridLayout(box);
            groups.insert(field.group, grid);
            m_form->addWidget(box, m_form->rowCount(), 0, 1, 2);
        }
    }
    const int row = grid->rowCount();
    // A check box carries its own caption, so it gets no label and no entry in m_captions, and
    // CaptionOf returns null for it.
    if (field.kind == FieldKind::Check) {
        grid->addWidget(control, row, 1);
        return;
    }
    QLabel *caption = qdform::CaptionLabel(field.caption, control, this);
    caption->setObjectName(QStringLiteral("lb") + field.name);
    m_captions.insert(field.name, caption);
    grid->addWidget(caption, row, 0);
    grid->addWidget(control, row, 1);
}

// A field without a column, or over a table the registry does not know, is never a key.
bool TfmTableEdit::isKey(const EditField &field) const
{
    const qddb::TableDef *def = qddb::findTable(m_table.table);
    return def && !field.column.isEmpty() && def->keyColumns.contains(field.column);
}

bool TfmTableEdit::Open(EditMode mode, const QVariantList &key)
{
    m_mode = mode;
    // The key is kept because write updates the row by it.
    m_key = key;
    m_record = QSqlRecord();
    if (mode == EditMode::Insert)
        return true;
    qddb::KeyedTable table(m_dm.ODBCqdmx, m_table.table);
    std::optional<QSqlRecord> row = table.locate(key);
    if (!row) {
        if (!table.error().isEmpty())
            qWarning().noquote() << m_table.editCaption << "-" << table.error();
        return false;
    }
    m_record = *row;
    return true;
}

QVariant TfmTableEdit::Stored(const QString &column) const
{
    // An absent column gives an invalid QVariant, whose toString() is empty.
    return m_record.contains(column) ? m_record.value(column) : QVariant();
}

QString TfmTableEdit::Value(const QString &name) const
{
    const EditField *field = m_table.field(name);
    QWidget *control = Control(name);
    if (!field || !control || field->alwaysEmpty)
        return {};
    switch (field->kind) {
    case FieldKind::Text:
    case FieldKind::Password:
        return static_cast<QLineEdit *>(control)->text();
    case FieldKind::Lookup:
        return static_cast<QComboBox *>(control)->currentText();
    case FieldKind::Choice: {
        auto *combo = static_cast<QComboBox *>(control);
        // No choice gives empty text, so a required choice left blank fails checkRequired.
        if (combo->currentIndex() < 0)
            return {};
        return combo->currentData().toString();
    }
    case FieldKind::Check:
        return static_cast<QCheckBox *>(control)->isChecked() ? field->checkedValue : field->uncheckedValue;
    case FieldKind::Number:
        return QString::number(static_cast<QSpinBox *>(control)->value());
    }
    return {};
}

void TfmTableEdit::SetValue(const QString &name, const QString &value)
{
    const EditField *field = m_table.field(name);
    QWidget *control = Control(name);
    if (!field || !control)
        return;
    switch (field->kind) {
    case FieldKind::Text:
    case FieldKind::Password:
        static_cast<QLineEdit *>(control)->setText(value);
        break;
    case FieldKind::Lookup:
        static_cast<QComboBox *>(control)->setCurrentText(value);
        break;
    case FieldKind::Choice: {
        auto *combo = static_cast<QComboBox *>(control);
        // Codes are matched after trimming; an unknown code selects the last item, or clears the
        // combo when it has none.
        const int at = combo->findData(value.trimmed());
        combo->setCurrentIndex(at >= 0 ? at : combo->count() - 1);
        break;
    }
    case FieldKind::Check:
        // Any value other than checkedValue, after trimming, leaves the box unchecked.
        static_cast<QCheckBox *>(control)->setChecked(value.trimmed() == field->checkedValue);
        break;
    case FieldKind::Number:
        // Text that is not a number gives 0, which the spin box then clamps into its range.
        static_cast<QSpinBox *>(control)->setValue(value.trimmed().toInt());
        break;
    }
}

void TfmTableEdit::showEvent(QShowEvent *event)
{
    TableEditWindow::showEvent(event);
    // Shown once: coming back from one of its own messages keeps what the user typed.
    if (m_shown)
        return;
    m_shown = true;
    fillAndShowRow();
}

void TfmTableEdit::fillAndShowRow()
{
    // Raised for the whole load, including the shown hook, so hooks reacting to control signals
    // can ignore the values put in here.
    m_loading = true;
    QWidget *focus = nullptr;
    for (const EditField &field : m_table.fields) {
        QWidget *control = Control(field.name);
        if (field.kind == FieldKind::Lookup && field.lookup)
            qdwidgets::FillCombo(static_cast<QComboBox *>(control), field.lookup(m_dm), m_dm.Ui());
        if (!field.module.isEmpty()) {
            const bool has = m_dm.HasModule(field.module);
            // Without its module a field is disabled and so is its label; with it, the field is
            // enabled unless alwaysEmpty.
            control->setEnabled(has && !field.alwaysEmpty);
            if (QLabel *caption = CaptionOf(field.name))
                caption->setEnabled(has);
        }
        if (m_mode == EditMode::Modify && !field.column.isEmpty() && !field.alwaysEmpty)
            SetValue(field.name, Stored(field.column).toString());
        if (isKey(field)) {
            if (m_mode == EditMode::Modify) {
                // A stored row's key does not change: read-only, silver, out of the tab order.
                if (auto *edit = qobject_cast<QLineEdit *>(control))
                    edit->setReadOnly(true);
                qdform::SetSilver(control, true);
                control->setFocusPolicy(Qt::NoFocus);
            } else if (!focus) {
                focus = control;
            }
        } else if (m_mode == EditMode::Modify && !focus && control->isEnabled()) {
            focus = control;
        }
    }
    if (m_mode == EditMode::Modify && !m_table.modifyFocus.isEmpty())
        focus = Control(m_table.modifyFocus);
    if (m_table.hooks.shown)
        m_table.hooks.shown(*this);
    m_loading = false;
    if (focus)
        focus->setFocus();
}

bool TfmTableEdit::checkRequired()
{
    // Stops at the first required field whose text is blank after trimming, so one Save shows at
    // most one message.
    for (const QString &name : m_table.required) {
        if (!Value(name).trimmed().isEmpty())
            continue;
        m_dm.Ui().ShowMessage(this, m_table.requiredMessage);
        QString focus = m_table.requiredFocus;
        // Without requiredFocus the focus goes to the first key field, if the form has one.
        if (focus.isEmpty()) {
            for (const EditField &field : m_table.fields) {
                if (isKey(field)) {
                    focus = field.name;
                    break;
                }
            }
        }
        if (QWidget *control = Control(focus))
            control->setFocus();
        return false;
    }
    return true;
}

QList<qddb::ColumnValue> TfmTableEdit::valuesToWrite() const
{
    QList<qddb::ColumnValue> values;
    const qddb::TableDef *def = qddb::findTable(m_table.table);
    // A table unknown to the registry yields no values.
    if (!def)
        return values;
    // The registry keeps the columns in the order a new row is written.
    for (const QString &column : def->columns) {
        // Key columns of a stored row are not written; m_key selects the row instead.
        if (m_mode == EditMode::Modify && def->keyColumns.contains(column))
            continue;
        // Columns without a field are not written, and fields without a column never are.
        for (const EditField &field : m_table.fields) {
            if (field.column == column) {
                values << qddb::ColumnValue{column, Value(field.name)};
                break;
            }
        }
    }
    return values;
}

void TfmTableEdit::Save()
{
    // Any failed check or hook returning false leaves the window open with nothing written.
    if (!checkRequired())
        return;
    if (m_table.hooks.validate && !m_table.hooks.validate(*this))
        return;
    QList<qddb::ColumnValue> values = valuesToWrite();
    if (m_table.hooks.beforeWrite && !m_table.hooks.beforeWrite(*this, values))
        return;
    write(values);
    accept();
}

void TfmTableEdit::write(QList<qddb::ColumnValue> values)
{
    qddb::KeyedTable table(m_dm.ODBCqdmx, m_table.table);
    if (m_mode == EditMode::Insert) {
        if (!table.insert(values)) {
            // Without an insert message the update message is shown.
            const QString message = m_table.insertMessage.isEmpty() ? m_table.updateMessage : m_table.insertMessage;
            qdwidgets::ShowDatabaseError(message, table.error(), this, m_dm.Ui());
        }
        return;
    }
    // The row is written only while each of its columns shown here still holds what this window
    // read; then writing the columns the user changed leaves the same row as writing them all. A
    // row nobody changed here is not written at all, so it cannot undo someone else's change.
    QList<qddb::ColumnValue> read;
    QList<qddb::ColumnValue> changed;
    // read holds the stored value of every column this window read; changed holds columns whose
    // text differs or that were not read. Example: qddesc read "Roma" and left alone, a flag "T"
    // now "F": changed has only the flag, read has both, and the update is applied only if both
    // still match.
    for (const qddb::ColumnValue &value : values) {
        const QVariant stored = m_record.value(value.column);
        if (m_record.contains(value.column))
            read << qddb::ColumnValue{value.column, stored};
        if (!m_record.contains(value.column) || stored.toString() != value.value.toString())
            changed << value;
    }
    if (changed.isEmpty())
        return;
    // The outcome tells an applied update from a row changed or deleted meanwhile, or a database
    // failure.
    const qddb::KeyedTable::Outcome outcome = table.updateUnchanged(m_key, changed, read);
    ReportUpdate(outcome, m_table.updateMessage, table.error(), this, m_dm);
}

bool ReportUpdate(qddb::KeyedTable::Outcome outcome, const QString &failedMessage, const QString &detail,
                  QWidget *parent, TDmDB &dm)
{
    // Each outcome other than Updated shows its message and returns false.
    switch (outcome) {
    case qddb::KeyedTable::Outcome::Updated:
        return true;
    case qddb::KeyedTable::Outcome::Changed:
        dm.Ui().ShowMessage(parent, RowChangedMessage);
        break;
    case qddb::KeyedTable::Outcome::Gone:
        dm.Ui().ShowMessage(parent, RowGoneMessage);
        break;
    case qddb::KeyedTable::Outcome::Failed:
        qdwidgets::ShowDatabaseError(failedMessage, detail, parent, dm.Ui());
        break;
    }
    return false;
}

} // namespace qdadmin
