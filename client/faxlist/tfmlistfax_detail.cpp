// Opening the detail window (TfmFax) of the list's current row, and moving the list's cursor for
// the detail's "Fax precedente" and "Fax successivo".
#include "tfmlistfax.h"

#include "faxlistmodel.h"
#include "tfmfax.h"
#include "tfmlistfax_grid.h"

#include "dmdb.h"

using namespace qdfaxlist;

// A fax still being received ("L") or prepared ("P") has no detail yet. After the window the
// list is brought up to date on the same row.
void TfmListFax::openDetail()
{
    const int row = CurrentRowNumber() - 1;
    if (row < 0)
        return;
    const QString state = m_model->value(row, QStringLiteral("qdstat")).toString();
    if (state == QLatin1String("L") || state == QLatin1String("P"))
        return;
    {
        TfmFax window(m_dm, ListTable(), m_model->idAt(row), [this](int step) { return stepCurrentRow(step); }, this);
        m_dm.Ui().Exec(window);
    }
    RefreshFaxList(CurrentRowNumber());
}

// One row on (or back); at either end the cursor stays. The fax id of the row current afterwards.
qint64 TfmListFax::stepCurrentRow(int step)
{
    const int row = CurrentRowNumber() - 1 + step;
    if (row >= 0 && row < m_model->rowCount())
        xdbgFax->goToRow(row);
    return m_model->idAt(CurrentRowNumber() - 1);
}
