// The list of cover pages and backgrounds: every entry of qdcover with its marks and file type,
// and buttons to show, reset, delete and add an entry. Entries are changed only through the
// messaging server, in the form TfmCover.
#pragma once

#include <QDialog>

class QMenu;
class QTableWidget;
class TDmDB;

namespace qdcover {

class TfmListCover : public QDialog
{
    Q_OBJECT

public:
    explicit TfmListCover(TDmDB &dm, QWidget *parent = nullptr);

    QTableWidget *Grid() const { return m_grid; }
    // Reads the entries again; the cursor stays on the same name when it is still there.
    void LoadList();
    // The name of the current row, empty when there is none.
    QString CurrentName() const;

    // The speed buttons' actions.
    void ShowCurrent();
    void DeleteCurrent();
    void NewCover();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    TDmDB &m_dm;
    QTableWidget *m_grid = nullptr;
    QMenu *m_menu = nullptr;
};

} // namespace qdcover
