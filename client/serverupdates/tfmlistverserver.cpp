/*
 * Lists the server's update packages and runs commands on the chosen one. load runs on the first
 * show and after every upload or action: it asks ListServerPackages, splits each line and keeps
 * the name and state on the item. lineChosen enables buttons by that state. act serves all four
 * package buttons: it sends the chosen name through the given call, reports and reloads. reboot
 * asks first, runs BeforeReboot, then asks the server to restart and sets ClientEnds.
 */
#include "tfmlistverserver.h"

#include "dmdb.h"
#include "formlook.h"
#include "qdmxconn.h"
#include "qdresize.h"
#include "serverpackagetext.h"
#include "tfmverserver.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The name is what commands are sent with; the state is kept as a one-letter string for lineChosen
// to compare.
constexpr int NameRole = Qt::UserRole;
constexpr int StateRole = Qt::UserRole + 1;

// The hint serves as both tooltip and accessible description; autoDefault off keeps Enter from
// pressing any of these.
QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QString &hint)
{
    auto *b = qdform::Named(new QPushButton(caption, parent), name);
    b->setToolTip(hint);
    b->setAccessibleDescription(hint);
    b->setAutoDefault(false);
    return b;
}

} // namespace

TfmListVerServer::TfmListVerServer(TDmDB &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("fmListVerServer"));
    setWindowTitle(QStringLiteral("Aggiornamenti  server"));
    setSizeGripEnabled(true);

    lbVersioni = qdform::Named(new QListWidget(this), "lbVersioni");
    lbVersioni->setAccessibleName(QStringLiteral("Pacchetti del server"));
    lbVersioni->setSelectionMode(QAbstractItemView::SingleSelection);
    bbStore = button(this, "bbStore", QStringLiteral("Nuovo"), QStringLiteral("Aggiungi versione"));
    bbCanc = button(this, "bbCanc", QStringLiteral("Elimina"), QStringLiteral("Elimina versione"));
    bbInst = button(this, "bbInst", QStringLiteral("Installa"), QStringLiteral("Installa versione"));
    bbDeinst = button(this, "bbDeinst", QStringLiteral("Deinstalla"), QStringLiteral("Deinstalla versione"));
    bbTest = button(this, "bbTest", QStringLiteral("Test"), QStringLiteral("Testa versione"));
    BitBtn4 = button(this, "BitBtn4", QStringLiteral("Reboot QDMX"), QStringLiteral("Fai ripartire QDMX"));

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {bbStore, bbCanc, bbInst, bbDeinst, bbTest})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn4);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbVersioni, 1);
    layout->addLayout(buttons);
    // At least 430 pixels wide, or wider if the button row needs it; the starting width is at
    // least 560.
    setMinimumWidth(qMax(430, layout->sizeHint().width()));
    resize(qMax(560, minimumWidth()), 360);
    new TQDResize(this);

    // This also runs with a null current item, e.g. when load clears the list, and then disables
    // the three buttons.
    connect(lbVersioni, &QListWidget::currentItemChanged, this, [this] { lineChosen(); });
    connect(bbStore, &QPushButton::clicked, this, &TfmListVerServer::upload);
    connect(bbCanc, &QPushButton::clicked, this, [this] {
        // Delete runs without the wait cursor; install, uninstall and test show it.
        act([](TDmDB &dm, const QString &name) { return dm.Conn.DeleteServerPackage(name); }, DeleteDone, false);
    });
    connect(bbInst, &QPushButton::clicked, this, [this] {
        act([](TDmDB &dm, const QString &name) { return dm.Conn.InstallServerPackage(name); }, InstallDone, true);
    });
    connect(bbDeinst, &QPushButton::clicked, this, [this] {
        act([](TDmDB &dm, const QString &name) { return dm.Conn.UninstallServerPackage(name); }, UninstallDone, true);
    });
    connect(bbTest, &QPushButton::clicked, this, [this] {
        act([](TDmDB &dm, const QString &name) { return dm.Conn.TestServerPackage(name); }, TestDone, true);
    });
    connect(BitBtn4, &QPushButton::clicked, this, &TfmListVerServer::reboot);
}

void TfmListVerServer::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    load();
}

void TfmListVerServer::load()
{
    lbVersioni->clear();
    bbCanc->setEnabled(false);
    bbInst->setEnabled(false);
    bbDeinst->setEnabled(false);
    if (!m_dm.Conn.ListServerPackages()) {
        m_dm.ShowTransmissionError(this);
        return;
    }
    for (const QString &line : m_dm.Conn.ReplyLines()) {
        // At most MaxLines (201) packages are listed; later lines are dropped.
        if (lbVersioni->count() >= MaxLines)
            break;
        // An empty list comes as one empty line, which is no package.
        if (line.isEmpty())
            continue;
        const qdserverupdates::ServerPackageLine package = qdserverupdates::SplitServerPackageLine(line);
        auto *item = new QListWidgetItem(package.shown(), lbVersioni);
        item->setData(NameRole, package.name);
        item->setData(StateRole, QString(package.state));
    }
    // No line is chosen after a load, so each action needs a fresh choice.
    lbVersioni->setCurrentItem(nullptr);
    lbVersioni->clearSelection();
    // Clearing the current line above may have enabled nothing, or something: loading ends with
    // none of the three.
    bbCanc->setEnabled(false);
    bbInst->setEnabled(false);
    bbDeinst->setEnabled(false);
}

void TfmListVerServer::lineChosen()
{
    const QListWidgetItem *item = lbVersioni->currentItem();
    const QString state = item ? item->data(StateRole).toString() : QString();
    // Example: state "I" enables delete and install, "U" enables only uninstall, and any other
    // state or none enables neither. Test is never disabled; act does nothing without a choice.
    bbCanc->setEnabled(state == QLatin1String("I"));
    bbInst->setEnabled(state == QLatin1String("I"));
    bbDeinst->setEnabled(state == QLatin1String("U"));
}

void TfmListVerServer::upload()
{
    TfmVerServer window(m_dm, this);
    // The upload window is modal; the list is reloaded whether the upload was done or cancelled.
    m_dm.Ui().Exec(window);
    load();
}

void TfmListVerServer::act(bool (*send)(TDmDB &, const QString &), const QString &done, bool wait)
{
    const QListWidgetItem *item = lbVersioni->currentItem();
    if (!item)
        return;
    // The command goes with the stored name, not with the text as shown.
    const QString name = item->data(NameRole).toString();
    if (wait)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = send(m_dm, name);
    if (wait)
        QApplication::restoreOverrideCursor();
    if (ok)
        m_dm.Ui().ShowMessage(this, done);
    else
        m_dm.ShowTransmissionError(this);
    // The list is reloaded on failure too, which clears the choice.
    load();
}

void TfmListVerServer::reboot()
{
    // The one question of the client with OK and Cancel: a message box run as a modal window of
    // the UI services.
    QMessageBox question(QMessageBox::Warning, RebootCaption, RebootQuestion, QMessageBox::Ok | QMessageBox::Cancel,
                         this);
    question.setObjectName(QStringLiteral("RebootQuestion"));
    question.setDefaultButton(QMessageBox::Cancel);
    // Anything but OK returns with nothing sent.
    if (m_dm.Ui().Exec(question) != QMessageBox::Ok)
        return;
    // BeforeReboot may be empty; it runs before the request, whether or not the server then
    // accepts it.
    if (BeforeReboot)
        BeforeReboot();
    if (!m_dm.Conn.RebootServer()) {
        m_dm.ShowTransmissionError(this);
        return;
    }
    // Set only once the server accepted; on failure the dialog stays open and ClientEnds stays
    // false.
    m_clientEnds = true;
    accept();
}
