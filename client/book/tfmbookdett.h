// The contact form: a phonebook contact with its numbers. New ("INS") or existing ("MOD"); in
// fax mode ("F", opened from a fax's detail) it also shows the fax identifier and offers to add
// it as a number.
#pragma once

#include "addressbook.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableWidget;
class QToolButton;
class TDmDB;

namespace qdbook {

class ContactRouting;

class TfmBookDett : public QDialog
{
    Q_OBJECT

public:
    static inline const QColor OutgoingColor{183, 23, 0};

    explicit TfmBookDett(TDmDB &dm, QWidget *parent = nullptr);

    // A new contact, its name preset (may be empty).
    void SetNew(const QString &name = QString());
    // An existing contact; false (message shown) when it cannot be read or is not the user's.
    bool SetContact(const qddb::OwnedKey &key);
    // "F" with the fax identifier shows it and "Inserisci l'identificativo"; "R" hides both.
    void SetFaxMode(const QString &mode, const QString &identifier = QString());

    QString Mode() const { return m_mode; }
    qddb::OwnedKey Key() const;
    QTableWidget *Numbers() const { return m_numbers; }

    // Stores the contact (insert in mode "INS", then mode "MOD"); false after a failure.
    bool SaveContact();
    // Reads the numbers' grid again.
    void LoadNumbers();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void scopeChosen(const QString &scope);
    void addNumber(const QString &faxNumber, bool outgoing);
    void openNumber();
    void deleteNumber();
    void okClicked();
    qlonglong currentIndex() const;

    TDmDB &m_dm;
    QString m_mode = QStringLiteral("INS");
    QString m_identifier;
    QLineEdit *m_name;
    QLineEdit *m_company;
    QLineEdit *m_phone;
    QLineEdit *m_owner;
    QList<QRadioButton *> m_scopes;
    QString m_scope = QStringLiteral("A");
    ContactRouting *m_routing;
    QLabel *m_identifierLabel;
    QToolButton *m_copy;
    QToolButton *m_add;
    QTableWidget *m_numbers;
    QList<qlonglong> m_indexes;
    QMenu *m_menu;
};

} // namespace qdbook
