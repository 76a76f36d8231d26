// The columns of the fax list grid: the eight fixed ones (two hidden, two pictures) and the
// optional ones the user adds and removes, all kept with their widths in the column block of the
// user's settings so the grid looks the same at the next start.
#include "tfmlistfax.h"

#include "faxcolumnlayout.h"
#include "tfmlistfax_grid.h"
#include "faxlistcolumns.h"
#include "faxlistmodel.h"

#include "dmdb.h"

#include <QHeaderView>

using namespace qdfaxlist;

// The hidden columns and the two picture columns, whose width follows the row height so the
// pictures stay square.
void TfmListFax::applyFixedColumnLook()
{
    QHeaderView *titles = xdbgFax->horizontalHeader();
    const int h = xdbgFax->rowHeightFor();
    xdbgFax->setColumnHidden(TypeColumn, true);
    xdbgFax->setColumnHidden(HandledColumn, true);
    titles->setSectionResizeMode(KindPictureColumn, QHeaderView::Fixed);
    titles->setSectionResizeMode(StateColumn, QHeaderView::Fixed);
    titles->resizeSection(KindPictureColumn, qMax(fixedColumns()[KindPictureColumn].width, 3 * h - 1));
    titles->resizeSection(StateColumn, qMax(fixedColumns()[StateColumn].width, h + 1));
}

void TfmListFax::buildColumns()
{
    const ColumnLayout layout = readColumnLayout(m_dm.UserConfig.Lines);
    QList<int> kinds;
    for (const ExtraColumnEntry &entry : layout.extras)
        kinds.append(entry.kind);
    m_model->setExtraColumns(kinds);

    QHeaderView *titles = xdbgFax->horizontalHeader();
    applyFixedColumnLook();
    for (int column = 0; column < SizedFixedColumns; ++column)
        titles->resizeSection(column, layout.fixedWidths[size_t(column)]);
    for (int position = 0; position < layout.extras.size(); ++position)
        titles->resizeSection(extraColumnIndex(position), layout.extras.at(position).width);
}

void TfmListFax::AddExtraColumn(int kind)
{
    if (!addExtraColumnLine(m_dm.UserConfig.Lines, kind))
        return;     // unknown, or shown already
    if (!m_model->addExtraColumn(kind))
        return;
    const int column = m_model->columnCount() - 1;
    xdbgFax->horizontalHeader()->resizeSection(column, qdcore::FaxColumns()[size_t(kind)].width);
}

void TfmListFax::RemoveExtraColumn(int kind)
{
    for (int position : removeExtraColumnLines(m_dm.UserConfig.Lines, kind))
        m_model->removeExtraColumnAt(position);
}

// The current widths into the column block: the four sized fixed columns, then the optional
// columns in grid order.
void TfmListFax::writeColumnWidths()
{
    const QHeaderView *titles = xdbgFax->horizontalHeader();
    std::array<int, SizedFixedColumns> fixed{};
    for (int column = 0; column < SizedFixedColumns; ++column)
        fixed[size_t(column)] = titles->sectionSize(column);
    QList<int> extras;
    for (int position = 0; position < m_model->extraColumns().size(); ++position)
        extras.append(titles->sectionSize(extraColumnIndex(position)));
    qdfaxlist::writeColumnWidths(m_dm.UserConfig.Lines, fixed, extras);
}
