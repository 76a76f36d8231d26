// The routing fields of a contact and of a number, shared by their two forms: the destination
// user and the associated rule (combo boxes only administrators may use; for anybody else they
// are disabled and silver and only show what is stored), and the remote server (a check box with
// a combo box of the remote servers, offered only with the remote server module).
#pragma once

#include <QObject>
#include <QString>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QWidget;
class TDmDB;

namespace qdbook {

class ContactRouting : public QObject
{
    Q_OBJECT

public:
    // Adds "Utente di destinazione:" and "Regola associata:" to `form` (the remote server row is
    // placed by the caller with remoteRow()) and fills the combo boxes.
    ContactRouting(TDmDB &dm, QWidget *parent, QFormLayout *form);

    QWidget *remoteRow() const { return m_remoteRow; }
    QComboBox *userBox() const { return m_user; }
    QComboBox *ruleBox() const { return m_rule; }
    QCheckBox *remoteCheck() const { return m_remoteCheck; }
    QComboBox *remoteBox() const { return m_remote; }

    void setValues(const QString &user, const QString &rule, const QString &remote);
    QString user() const;
    QString rule() const;
    QString remote() const;

private:
    void remoteToggled(bool on);

    QComboBox *m_user;
    QComboBox *m_rule;
    QCheckBox *m_remoteCheck;
    QComboBox *m_remote;
    QWidget *m_remoteRow;
};

} // namespace qdbook
