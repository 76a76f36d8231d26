// The printed distribution lists: which lists to print, then the report's preview.
#pragma once

#include "distlists.h"

#include <QDialog>

class QComboBox;
class QRadioButton;
class TDmDB;

namespace qdbook {

class TfmrpDist : public QDialog
{
    Q_OBJECT

public:
    explicit TfmrpDist(TDmDB &dm, QWidget *parent = nullptr);

    // What the choices select. "Tutte" is every list the user sees.
    qddb::DistReportChoice Choice() const;

private:
    void print();

    TDmDB &m_dm;
    QRadioButton *m_all;
    QRadioButton *m_selection;
    QComboBox *m_from;
    QComboBox *m_to;
    QList<QRadioButton *> m_filter;
};

} // namespace qdbook
