// The printed distribution lists: which lists to print, then the report's preview.
#pragma once

#include "distlists.h"

#include <QDialog>

class QRadioButton;
class TDmDB;

namespace qdbook {

class RangeChoice;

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
    RangeChoice *m_range;
    QList<QRadioButton *> m_filter;
};

} // namespace qdbook
