// The search by fax identifier: which phonebook numbers and distribution list members hold the
// typed identifier.
#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;
class QLabel;
class TDmDB;

namespace qdbook {

class TfmTestBook : public QDialog
{
    Q_OBJECT

public:
    static inline const QColor IdleColor{0, 255, 0};
    static inline const QColor BusyColor{255, 0, 0};

    explicit TfmTestBook(TDmDB &dm, QWidget *parent = nullptr);

    QListWidget *BookList() const { return m_book; }
    QListWidget *DistList() const { return m_lists; }
    // Runs the search for the identifier typed (the button "Esegui ricerca").
    void RunSearch();

private:
    void setBusy(bool busy);

    TDmDB &m_dm;
    QLineEdit *m_faxid;
    QListWidget *m_book;
    QListWidget *m_lists;
    QLabel *m_idle;
    QLabel *m_busy;
};

} // namespace qdbook
