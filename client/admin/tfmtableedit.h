// The edit window of an administration table: one row of the table in the controls its
// description lists, opened for a new row or on a stored one, and written back with one bound
// insert or update. A stored row is written only while nobody else has changed it since the
// window read it; the administrator is told otherwise.
#pragma once

#include "tabledescriptor.h"

#include <QDialog>
#include <QHash>
#include <QSqlRecord>

class QGridLayout;
class QLabel;
class QPushButton;

namespace qdadmin {

// What a list window opens: the common edit window, or a table's own window built on it.
class TableEditWindow : public QDialog
{
    Q_OBJECT

public:
    using QDialog::QDialog;
    // Reads the row with that key (modify) or prepares a new one (insert). False when the row
    // is not there (nothing is shown then).
    virtual bool Open(EditMode mode, const QVariantList &key) = 0;
};

// The texts the window shows when its save meets someone else's change.
inline const QString RowChangedMessage =
    QStringLiteral("Il record è stato modificato da un altro utente dopo l'apertura: le modifiche non sono state "
                   "salvate. Riaprire il record per vedere i dati attuali.");
inline const QString RowGoneMessage =
    QStringLiteral("Il record è stato eliminato da un altro utente: le modifiche non sono state salvate.");

// Tells the user why a stored row was not written: someone else changed or deleted it, or the
// database failed (`failedMessage`, with the driver's `detail` on stderr). True when it was written.
bool ReportUpdate(qddb::KeyedTable::Outcome outcome, const QString &failedMessage, const QString &detail,
                  QWidget *parent, TDmDB &dm);

class TfmTableEdit : public TableEditWindow
{
    Q_OBJECT

public:
    TfmTableEdit(TDmDB &dm, const TableDescriptor &table, QWidget *parent = nullptr);

    bool Open(EditMode mode, const QVariantList &key) override;

    EditMode Mode() const { return m_mode; }
    bool IsInsert() const { return m_mode == EditMode::Insert; }
    const TableDescriptor &Table() const { return m_table; }
    TDmDB &Dm() const { return m_dm; }
    // The row as it was read (empty for a new row).
    QVariant Stored(const QString &column) const;

    // A control by its name, and the label that captions it (none for check boxes).
    QWidget *Control(const QString &name) const { return m_controls.value(name); }
    template <class W>
    W *Control(const QString &name) const { return qobject_cast<W *>(Control(name)); }
    QLabel *CaptionOf(const QString &name) const { return m_captions.value(name); }
    // The value a field writes: its text, a choice's code, a check box's value, a number.
    QString Value(const QString &name) const;
    // Shows a value in a field (a choice by its code, a check box by its value).
    void SetValue(const QString &name, const QString &value);
    // True while the row is being put into the controls (a hook tells a user's change apart).
    bool IsLoading() const { return m_loading; }
    // The form's grid (label, control), where a hook may add controls of its own.
    QGridLayout *Form() const { return m_form; }

    // OK: checks, then writes and closes (or stays open, as the checks say).
    void Save();

    QPushButton *bbOK = nullptr;
    QPushButton *bbAnnulla = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *makeControl(const EditField &field);
    void place(const EditField &field, QWidget *control, QHash<QString, QGridLayout *> &groups);
    void fillAndShowRow();
    bool isKey(const EditField &field) const;
    bool checkRequired();
    QList<qddb::ColumnValue> valuesToWrite() const;
    void write(QList<qddb::ColumnValue> values);

    TDmDB &m_dm;
    TableDescriptor m_table;
    EditMode m_mode = EditMode::Insert;
    QVariantList m_key;
    QSqlRecord m_record;
    QHash<QString, QWidget *> m_controls;
    QHash<QString, QLabel *> m_captions;
    QGridLayout *m_form = nullptr;
    bool m_shown = false;
    bool m_loading = false;
};

} // namespace qdadmin
