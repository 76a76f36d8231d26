// The number form: one fax number of a contact, new ("INS", with the contact's key preset) or
// existing ("MOD").
#pragma once

#include "addressbook.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class TDmDB;

namespace qdbook {

class ContactRouting;

class TfmBook : public QDialog
{
    Q_OBJECT

public:
    explicit TfmBook(TDmDB &dm, QWidget *parent = nullptr);

    // A new number of the contact; `faxNumber` preset, "Numero in uscita" as `outgoing`.
    void SetNew(const qddb::OwnedKey &contact, const QString &faxNumber, bool outgoing);
    // An existing number; false (with the message shown) when it cannot be read.
    bool SetNumber(qlonglong index);
    QString Mode() const { return m_mode; }
    const qddb::ContactNumber &Number() const { return m_number; }

private:
    void save();

    TDmDB &m_dm;
    QString m_mode = QStringLiteral("INS");
    qddb::ContactNumber m_number;
    QLineEdit *m_dest;
    QLineEdit *m_fax;
    QLineEdit *m_phone;
    QLineEdit *m_branch;
    QCheckBox *m_out;
    ContactRouting *m_routing;
};

} // namespace qdbook
