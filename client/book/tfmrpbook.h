// The printed phonebook: which contacts and numbers to print, then the report's preview.
#pragma once

#include "addressbook.h"

#include <QDialog>

class QCheckBox;
class QRadioButton;
class TDmDB;

namespace qdbook {

class RangeChoice;

class TfmrpBook : public QDialog
{
    Q_OBJECT

public:
    explicit TfmrpBook(TDmDB &dm, QWidget *parent = nullptr);

    // What the choices select.
    qddb::BookReportChoice Choice() const;

signals:
    // The rows were read; the report is about to be shown.
    void reportRead(const QList<qddb::BookReportRow> &rows);

private:
    void print();

    TDmDB &m_dm;
    RangeChoice *m_range;
    QRadioButton *m_allNumbers;
    QRadioButton *m_outgoingOnly;
    QList<QRadioButton *> m_filter;
};

} // namespace qdbook
