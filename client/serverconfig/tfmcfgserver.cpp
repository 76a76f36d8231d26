/*
 * Edits the server's configuration file as a tree two levels deep: top-level items are sections or
 * loose lines, and a section's children are its lines. The file is fetched once, on the first
 * show, and setTree turns its nodes into items; Tree reads the items back into nodes, and save
 * sends those back as lines. Choosing an item fills the three fields through showNode. The buttons
 * set m_mode ('G' new section, 'V' new line), and apply then adds or rewrites an item by that mode
 * and the current item, and returns the mode to 'M'.
 */
#include "tfmcfgserver.h"

#include "dmdb.h"
#include "formlook.h"
#include "qdmxconn.h"
#include "qdresize.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Top-level items carry whether they are a section; a top-level item that is not one is a
// loose line from before the first section, and is edited like a line.
constexpr int SectionRole = Qt::UserRole;

// Only a top-level item can be a section, whatever a child's role holds; null gives false, so
// showNode and Tree can pass items unchecked.
bool isSection(const QTreeWidgetItem *item)
{
    return item && !item->parent() && item->data(0, SectionRole).toBool();
}

// Items from setTree and apply alike are made here, so each of them carries SectionRole.
QTreeWidgetItem *newItem(const QString &text, bool section)
{
    auto *item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, SectionRole, section);
    return item;
}

} // namespace

TfmCFGserver::TfmCFGserver(TDmDB &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("fmCFGserver"));
    setWindowTitle(QStringLiteral("CFG Server"));
    setSizeGripEnabled(true);

    TreeView1 = qdform::Named(new QTreeWidget(this), "TreeView1");
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    TreeView1->setAllColumnsShowFocus(true);
    TreeView1->setAccessibleName(QStringLiteral("Configurazione del server"));

    edGruppo = qdform::Named(new QLineEdit(this), "edGruppo");
    edVariabile = qdform::Named(new QLineEdit(this), "edVariabile");
    edValore = qdform::Named(new QLineEdit(this), "edValore");
    btGruppo = qdform::Named(new QPushButton(QStringLiteral("Nuovo gruppo"), this), "btGruppo");
    btVariabile = qdform::Named(new QPushButton(QStringLiteral("Nuova variabile"), this), "btVariabile");
    btAggiorna = qdform::Named(new QPushButton(QStringLiteral("Aggiorna"), this), "btAggiorna");
    btDelGruppo = qdform::Named(new QPushButton(QStringLiteral("Elimina gruppo"), this), "btDelGruppo");
    btDelVariabile = qdform::Named(new QPushButton(QStringLiteral("Elimina variabile"), this), "btDelVariabile");
    bbSalva = qdform::Named(new QPushButton(QStringLiteral("Salva CFG su Server"), this), "bbSalva");
    // With autoDefault off none of these becomes the dialog's default button, so Enter in a field
    // presses none of them.
    for (QPushButton *b : {btGruppo, btVariabile, btAggiorna, btDelGruppo, btDelVariabile, bbSalva})
        b->setAutoDefault(false);

    auto *fields = new QGridLayout;
    fields->addWidget(qdform::CaptionLabel(QStringLiteral("Gruppo"), edGruppo, this), 0, 0);
    fields->addWidget(edGruppo, 0, 1);
    fields->addWidget(qdform::CaptionLabel(QStringLiteral("Variabile"), edVariabile, this), 1, 0);
    fields->addWidget(edVariabile, 1, 1);
    fields->addWidget(qdform::CaptionLabel(QStringLiteral("Valore"), edValore, this), 2, 0);
    fields->addWidget(edValore, 2, 1);
    fields->setColumnStretch(1, 1);

    auto *edits = new QGridLayout;
    edits->addWidget(btGruppo, 0, 0);
    edits->addWidget(btVariabile, 0, 1);
    edits->addWidget(btAggiorna, 0, 2);
    edits->addWidget(btDelGruppo, 1, 0);
    edits->addWidget(btDelVariabile, 1, 1);
    auto *closing = new QHBoxLayout;
    closing->addStretch(1);
    closing->addWidget(bbSalva);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TreeView1, 1);
    layout->addLayout(fields);
    layout->addLayout(edits);
    layout->addLayout(closing);
    setMinimumWidth(450);
    resize(520, 480);
    new TQDResize(this);

    // The lambda drops the previous-item argument; showNode also gets null, e.g. when the tree is
    // cleared or the current item is deleted.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) { showNode(item); });
    connect(btGruppo, &QPushButton::clicked, this, &TfmCFGserver::newSection);
    connect(btVariabile, &QPushButton::clicked, this, &TfmCFGserver::newLine);
    connect(btAggiorna, &QPushButton::clicked, this, &TfmCFGserver::apply);
    connect(btDelVariabile, &QPushButton::clicked, this, &TfmCFGserver::deleteNode);
    connect(btDelGruppo, &QPushButton::clicked, this, &TfmCFGserver::deleteSection);
    connect(bbSalva, &QPushButton::clicked, this, &TfmCFGserver::save);
    // Starts with all fields blank and read-only and both delete buttons disabled, since nothing
    // is current yet.
    showNode(nullptr);
}

void TfmCFGserver::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The file is read on the first show only; hiding and showing again keeps the tree's edits.
    if (m_shown)
        return;
    m_shown = true;
    load();
}

void TfmCFGserver::load()
{
    TreeView1->clear();
    // ReplyLines is read only after GetServerIni reported success.
    const bool read = m_dm.Conn.GetServerIni();
    // Without the file there is nothing to save: an empty tree sent back would wipe the server's
    // configuration.
    bbSalva->setEnabled(read);
    if (!read) {
        m_dm.ShowTransmissionError(this);
        return;
    }
    setTree(qdcore::ConfigTreeFromLines(m_dm.Conn.ReplyLines()));
    // Loading ends in modify mode, so Aggiorna rewrites the selected node until a new one is
    // begun.
    m_mode = QLatin1Char('M');
}

// Each node becomes one top-level item, with its lines as children in order; load clears the tree
// first.
void TfmCFGserver::setTree(const QList<qdcore::ConfigNode> &tree)
{
    for (const qdcore::ConfigNode &node : tree) {
        QTreeWidgetItem *item = newItem(node.text, node.section);
        for (const QString &line : node.lines)
            item->addChild(newItem(line, false));
        TreeView1->addTopLevelItem(item);
    }
    TreeView1->expandAll();
}

// The reverse of setTree: each top-level item gives a node with its section flag and text, and its
// children give the lines in order. Deeper items are not read, but apply never makes any.
QList<qdcore::ConfigNode> TfmCFGserver::Tree() const
{
    QList<qdcore::ConfigNode> tree;
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = TreeView1->topLevelItem(i);
        qdcore::ConfigNode node{isSection(item), item->text(0), {}};
        for (int j = 0; j < item->childCount(); ++j)
            node.lines.append(item->child(j)->text(0));
        tree.append(node);
    }
    return tree;
}

void TfmCFGserver::editSection(bool section)
{
    edGruppo->setReadOnly(!section);
    qdform::SetSilver(edGruppo, !section);
    for (QLineEdit *field : {edVariabile, edValore}) {
        field->setReadOnly(section);
        qdform::SetSilver(field, section);
    }
}

// Delete section is enabled for any item, since on a line it removes the line's section; delete
// line only for non-sections, loose lines included.
void TfmCFGserver::showNode(QTreeWidgetItem *item)
{
    btDelGruppo->setEnabled(item != nullptr);
    btDelVariabile->setEnabled(item && !isSection(item));
    if (!item) {
        // Nothing chosen: nothing to edit until a node is, or a new one is begun.
        for (QLineEdit *field : {edGruppo, edVariabile, edValore}) {
            field->clear();
            field->setReadOnly(true);
            qdform::SetSilver(field, true);
        }
        return;
    }
    if (isSection(item)) {
        editSection(true);
        edGruppo->setText(item->text(0));
        edVariabile->clear();
        edValore->clear();
        return;
    }
    editSection(false);
    // A loose line has no parent, so the section field is left blank.
    edGruppo->setText(item->parent() ? item->parent()->text(0) : QString());
    const qdcore::ConfigLineParts parts = qdcore::SplitConfigLine(item->text(0));
    edVariabile->setText(parts.name);
    edValore->setText(parts.value);
}

// Only the title is editable for a new section; no item exists until apply runs.
void TfmCFGserver::newSection()
{
    edGruppo->clear();
    edVariabile->clear();
    edValore->clear();
    editSection(true);
    m_mode = QLatin1Char('G');
    edGruppo->setFocus();
}

// edGruppo is left as it is: it still names the section of the current item, where the new line
// will go.
void TfmCFGserver::newLine()
{
    edVariabile->clear();
    edValore->clear();
    editSection(false);
    m_mode = QLatin1Char('V');
    edVariabile->setFocus();
}

// Example for a loose line: with top-level items [a, b, section S] and b current, 'V' inserts the
// new line at index 2, before S. 'V' with nothing current adds nothing and only resets the mode.
void TfmCFGserver::apply()
{
    QTreeWidgetItem *current = TreeView1->currentItem();
    QTreeWidgetItem *added = nullptr;
    const QString line = qdcore::JoinConfigLine(edVariabile->text(), edValore->text());
    if (m_mode == QLatin1Char('G')) {
        // 'G' appends at the end of the top level whatever is selected, even with an empty title.
        added = newItem(edGruppo->text(), true);
        TreeView1->addTopLevelItem(added);
    } else if (current && m_mode == QLatin1Char('V')) {
        added = newItem(line, false);
        if (isSection(current)) {
            current->addChild(added);
        } else if (current->parent()) {
            current->parent()->addChild(added);
        } else {
            // A loose line: the new one joins the loose lines, after the last of them.
            int at = 0;
            while (at < TreeView1->topLevelItemCount() && !isSection(TreeView1->topLevelItem(at)))
                ++at;
            TreeView1->insertTopLevelItem(at, added);
        }
    } else if (current && m_mode == QLatin1Char('M')) {
        // On a line the fields replace its whole text and edGruppo is ignored, so a line cannot be
        // moved to another section this way.
        current->setText(0, isSection(current) ? edGruppo->text() : line);
    }
    // Back to 'M' in every case, so a second Aggiorna rewrites the item just added instead of
    // adding another.
    m_mode = QLatin1Char('M');
    if (added) {
        // Making the new item current fires currentItemChanged, which runs showNode. Otherwise the
        // current item is unchanged, so showNode is called by hand to refresh the fields'
        // read-only state.
        TreeView1->setCurrentItem(added);
        TreeView1->scrollToItem(added);
    } else {
        showNode(TreeView1->currentItem());
    }
}

void TfmCFGserver::deleteNode()
{
    // Deleting an item takes it and its children out of the tree, and deleting null does nothing.
    // The button is disabled on sections, but this method does not check.
    delete TreeView1->currentItem();
    showNode(TreeView1->currentItem());
}

void TfmCFGserver::deleteSection()
{
    QTreeWidgetItem *current = TreeView1->currentItem();
    if (!current)
        return;
    // On a line its whole section goes, all lines included; a loose line has no parent and is
    // deleted alone.
    delete (current->parent() ? current->parent() : current);
    showNode(TreeView1->currentItem());
}

void TfmCFGserver::save()
{
    // Pending field edits are applied first in the current mode, so a new section or line begun
    // but not yet applied is added before the send.
    apply();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The whole tree is sent as one file, rebuilt into lines from the items.
    const bool saved = m_dm.Conn.PutServerIni(qdcore::ConfigLinesFromTree(Tree()));
    QApplication::restoreOverrideCursor();
    if (saved)
        m_dm.Ui().ShowMessage(this, SavedMessage);
    else
        m_dm.ShowTransmissionError(this);
    // The dialog closes whether or not the server took the file.
    accept();
}
