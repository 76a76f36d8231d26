/*
 * Builds the connected-users window. The list is filled from TDmDB::ConnectedUsers when the window
 * is built and on "Refresh". Each of the popup menu's three actions calls StartMessage with its
 * own addressing mode. A double-click on a line triggers the first action, and a right-click on a
 * line makes it current before the menu opens. applyRules enables the actions only while a line is
 * current. StartMessage runs TfmMessagg on the current line's text, then accepts this dialog
 * whatever the editor did.
 */
#include "tfmmess.h"

#include "tfmmessagg.h"

#include "dmdb.h"
#include "formlook.h"
#include "programicons.h"
#include "qdresize.h"
#include "usermessage.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace qdmessages {

TfmMess::TfmMess(TDmDB &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TfmMess"));
    setWindowTitle(QStringLiteral("Utenti connessi"));
    setMinimumSize(420, 240);
    resize(600, 320);
    QDResize1 = new TQDResize(this);

    lbxUsers = qdform::Named(new QListWidget(this), "lbxUsers");
    lbxUsers->setContextMenuPolicy(Qt::CustomContextMenu);
    sbRefreshUser = qdform::Named(new QToolButton(this), "sbRefreshUser");
    sbRefreshUser->setIcon(qdwidgets::programIcon(QStringLiteral("refresh")));
    sbRefreshUser->setIconSize(QSize(24, 24));
    sbRefreshUser->setToolTip(QStringLiteral("Refresh"));
    sbRefreshUser->setAccessibleName(QStringLiteral("Refresh"));

    // The menu's second item reaches the chosen user's connections and the third everybody, as
    // their captions say.
    PopupMenu1 = qdform::Named(new QMenu(this), "PopupMenu1");
    // The lambda captures mode by value, so each action keeps its own mode after addItem returns;
    // the returned action is stored in the matching member.
    const auto addItem = [this](const char *name, const QString &caption, const QString &mode) {
        QAction *action = PopupMenu1->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, [this, mode] { StartMessage(mode); });
        return action;
    };
    miInviaUtente = addItem("miInviaUtente", QStringLiteral("Invia all'utente selezionato"), qdcore::OneConnection);
    miInviaStessoUtente = addItem("miInviaStessoUtente", QStringLiteral("Invia a tutti connessi con lo stesso utente"),
                                  qdcore::SameUser);
    miInviaTutti = addItem("miInviaTutti", QStringLiteral("Invia a tutti"), qdcore::Everybody);

    auto *top = new QHBoxLayout;
    top->addWidget(qdform::CaptionLabel(QStringLiteral("Utenti connessi"), lbxUsers, this));
    top->addStretch(1);
    top->addWidget(sbRefreshUser);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lbxUsers, 1);
    auto *hint = new QLabel(QStringLiteral("Doppio clic: messaggio all'utente selezionato; tasto destro: altre scelte"),
                            this);
    hint->setObjectName(QStringLiteral("lbIstruzioni"));
    hint->setEnabled(false);
    layout->addWidget(hint);

    connect(sbRefreshUser, &QToolButton::clicked, this, &TfmMess::RefreshUsers);
    connect(lbxUsers, &QListWidget::currentRowChanged, this, &TfmMess::applyRules);
    connect(lbxUsers, &QListWidget::itemDoubleClicked, miInviaUtente, &QAction::trigger);
    // A right-click on empty space leaves the earlier current line in place, so the menu then acts
    // on that line.
    connect(lbxUsers, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (QListWidgetItem *item = lbxUsers->itemAt(pos))
            lbxUsers->setCurrentItem(item);
        PopupMenu1->popup(lbxUsers->viewport()->mapToGlobal(pos));
    });

    // The window is filled while it is built, so it opens already listing the connections, or
    // after the transmission error has been shown.
    RefreshUsers();
}

void TfmMess::RefreshUsers()
{
    // The list is cleared before asking, so a failed request leaves it empty and applyRules then
    // disables every action.
    lbxUsers->clear();
    const std::optional<QStringList> users = m_dm.ConnectedUsers();
    if (!users)
        m_dm.ShowTransmissionError(this);
    else
        lbxUsers->addItems(*users);
    if (lbxUsers->count() > 0)
        lbxUsers->setCurrentRow(0);
    applyRules();
}

// Every item works from the chosen line.
void TfmMess::applyRules()
{
    const bool chosen = lbxUsers->currentRow() >= 0;
    for (QAction *action : PopupMenu1->actions())
        action->setEnabled(chosen);
}

void TfmMess::StartMessage(const QString &mode)
{
    QListWidgetItem *item = lbxUsers->currentItem();
    // With no current line, for example on an empty list, nothing opens and this window stays.
    if (!item)
        return;
    TfmMessagg editor(m_dm, QString(), item->text(), mode, qdcore::NewMessage, this);
    m_dm.Ui().Exec(editor);
    accept();
}

} // namespace qdmessages
