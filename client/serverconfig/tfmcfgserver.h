// TfmCFGserver ("CFG Server"): the administrator's editor of the messaging server's configuration
// file. The file is read from the server when the window shows, edited as a tree of sections
// ("Gruppo") and their "name=value" lines ("Variabile", "Valore"), and sent back whole with
// "Salva CFG su Server". The editor treats the keys as opaque text.
#pragma once

#include "serverconfigtext.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDmDB;

class TfmCFGserver : public QDialog
{
    Q_OBJECT

public:
    static inline const QString SavedMessage =
        QStringLiteral("CFG salvato. Le modifiche saranno operative al prossimo avvio di QDMX");

    explicit TfmCFGserver(TDmDB &dm, QWidget *parent = nullptr);

    // The edit mode: 'M' modify the selected node, 'G' new section, 'V' new line.
    QChar Mode() const { return m_mode; }
    // The tree as it stands, and the file it would be saved as.
    QList<qdcore::ConfigNode> Tree() const;

    QTreeWidget *TreeView1;
    QLineEdit *edGruppo;
    QLineEdit *edVariabile;
    QLineEdit *edValore;
    QPushButton *btGruppo;
    QPushButton *btVariabile;
    QPushButton *btAggiorna;
    QPushButton *btDelGruppo;
    QPushButton *btDelVariabile;
    QPushButton *bbSalva;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void load();
    void setTree(const QList<qdcore::ConfigNode> &tree);
    void showNode(QTreeWidgetItem *item);
    // The section field editable or not; the name and value fields the other way round.
    void editSection(bool section);
    void newSection();
    void newLine();
    void apply();
    void deleteNode();
    void deleteSection();
    void save();

    TDmDB &m_dm;
    QChar m_mode = QLatin1Char('M');
    bool m_shown = false;
};
