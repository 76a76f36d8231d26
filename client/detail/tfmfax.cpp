#include "tfmfax.h"

#include "booknode.h"
#include "dmdb.h"
#include "faxdetail.h"
#include "lookups.h"
#include "lookupwidgets.h"
#include "qdpreview.h"
#include "tempfiles.h"
#include "userdroplist.h"

#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>

TfmFax::TfmFax(TDmDB &dm, const QString &table, qint64 faxId, qddetail::FaxStepper stepper, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_table(table), m_stepper(std::move(stepper))
{
    buildControls();
    readRow(faxId);
}

TfmFax::~TfmFax()
{
    // The viewer lets go of its file first.
    QDPreview1->setFilename(QString());
    qdutil::DeleteTempFiles();
}

bool TfmFax::IsSms() const
{
    return text("qdtysend") == QLatin1String("S");
}

QString TfmFax::text(const char *field) const
{
    return m_row.value(QLatin1String(field)).toString();
}

bool TfmFax::readRow(qint64 faxId)
{
    m_faxId = faxId;
    const qddb::LookupValue<QSqlRecord> row = qddb::ReadFaxRow(m_dm.ODBCqdmx, m_table, faxId);
    if (row.failed()) {
        qdwidgets::ShowDatabaseError(row.message, row.detail, this, m_dm.Ui());
        return false;
    }
    m_row = row.value;
    return true;
}

void TfmFax::OpenFax(qint64 faxId)
{
    readRow(faxId);
    fillFields();
}

void TfmFax::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        activate();
    }
}

// The first activation: the place kept from the last opening, the fields, the lists, the preview
// switch and what a user who may not modify cannot use. Later activations (after a message box
// of the window's own) leave everything as the user has it.
void TfmFax::activate()
{
    const qdcore::UserConfig &config = m_dm.UserConfig;
    const qdcore::WindowPos &pos = config.Pos(qdcore::UserConfig::DetailWindow);
    const qdcore::WindowSize &size = config.Size(qdcore::UserConfig::DetailWindow);
    if (pos.Found)
        move(pos.Left, pos.Top);
    if (size.Found)
        resize(std::max(size.Width, MinimumWidth), std::max(size.Height, MinimumHeight));

    QDUiServices &ui = m_dm.Ui();
    qdwidgets::FillCombo(cbStampante, qddb::LoadPrinters(m_dm.ODBCqdmx, false), ui);
    // The phonebook's contacts are read when the tree is first opened: a phonebook of many
    // thousands of contacts does not slow the opening of every fax.
    for (const QString &root : qddb::BookTreeRoots) {
        auto *item = new QTreeWidgetItem(TreeView2, {root});
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    connect(TreeView2, &QTreeWidget::itemExpanded, this, &TfmFax::fillBookContacts);
    if (!m_dm.ModifyDenied)
        qdwidgets::FillTree(TreeView1, qddb::FillDepartmentTree(m_dm.ODBCqdmx), ui);

    if (config.DetailPreview)
        QDPreview1->setVisualtype(qdpreview::visualTypeFromName(config.DetailPreviewMode));
    bbON->setVisible(config.DetailPreview);
    bbOFF->setVisible(!config.DetailPreview);
    fillFields();
}

// The row's fields, the SMS or fax look, the image, the enabling rules, and the seen mark.
void TfmFax::fillFields()
{
    const bool sms = IsSms();
    pnlView->setCurrentWidget(sms ? mSms->parentWidget() : QDPreview1);
    mSms->setPlainText(sms ? text("qdcovcmm") : QString());
    bbON->parentWidget()->setVisible(!sms);
    setWindowTitle(sms ? SmsCaption : FaxCaption);
    lbNumeroCaption->setText(sms ? QStringLiteral("Numero cellulare") : QStringLiteral("Identificativo FAX"));
    lbNumero->setAccessibleDescription(lbNumeroCaption->text());
    showRow();
    if (!sms && m_dm.UserConfig.DetailPreview)
        loadPreview();
    else if (sms)
        QDPreview1->setFilename(QString());
    eBook->clear();
    markSeen();
}

// The labels of the row as read now.
void TfmFax::showRow()
{
    lbData->setText(text("qddate"));
    lbOra->setText(text("qdtime"));
    lbVerso->setText(text("qdtype") == QLatin1String("S") ? QStringLiteral("Spedito") : QStringLiteral("Ricevuto"));
    lbProprietario->setText(text("qduser"));
    lbPrimoProprietario->setText(text("qdfuser"));
    lbEsterno->setText(text("qdext"));
    lbNumero->setText(text("qdfaxnum"));
    lbUltimoMov->setText(text("qddatelast") + QLatin1Char(' ') + text("qdtimelast"));
    applyRules();
}

// Opening a fax of one's own that was not seen yet marks it seen.
void TfmFax::markSeen()
{
    if (m_row.isEmpty())
        return;
    const QString handled = text("qdhandled");
    if (handled == QLatin1String("C") || handled == QLatin1String("T") || text("qduser") != m_dm.User)
        return;
    if (!m_dm.Conn.ChangeHandle(QStringLiteral("T"), m_faxId)) {
        m_dm.Conn.ClearReply();
        m_dm.Ui().ShowMessage(this, SeenErrorMessage);
    }
}

// Every enabling rule of the window in one place, from the row, the section and the rights.
void TfmFax::applyRules()
{
    const bool sms = IsSms();
    const bool historic = m_table == QLatin1String(qddb::HistoricHistoryTable);
    const bool changes = !historic && !m_dm.ModifyDenied;
    const bool haveRow = !m_row.isEmpty();

    cbStampante->setEnabled(!sms);
    cbTipoStampa->setEnabled(!sms);
    bbPrint->setEnabled(!sms && haveRow && cbStampante->currentIndex() >= 0);
    bbReinv->setEnabled(haveRow && !historic && text("qdtype") == QLatin1String("S"));
    // A fax of its cover page alone has nothing to send on; an SMS always has its text.
    bbRenew->setEnabled(haveRow && !historic && (sms || hasDocumentPages()));
    bbVoice->setEnabled(!text("qdvoicepath").isEmpty());
    bbAdvanced->setEnabled(haveRow);
    bbRecheck->setEnabled(haveRow && changes);

    for (QWidget *w : std::initializer_list<QWidget *>{TreeView1, ListBox1, bbAddDest, TreeView2, eBook})
        w->setEnabled(changes);
    for (QLabel *label : {lbSelDest, lbDest, lbRubrica})
        label->setEnabled(!historic);
    bbAddDest->setEnabled(changes && TreeView1->currentItem());
    bbAddBook->setEnabled(haveRow && changes && (!eBook->text().isEmpty() || contactChosen()));
    const bool users = changes && haveRow && ListBox1->count() > 0;
    bbCopia->setEnabled(users);
    bbTrasf->setEnabled(users);
}

bool TfmFax::hasDocumentPages() const
{
    return m_row.value(QStringLiteral("qdqpag")).toInt() - m_row.value(QStringLiteral("qdcovnp")).toInt() >= 1;
}

bool TfmFax::contactChosen() const
{
    const QList<QTreeWidgetItem *> chosen = TreeView2->selectedItems();
    return !chosen.isEmpty() && qddetail::ContactOfNode(chosen.first()).has_value();
}

// The image of the row, downloaded into a registered temporary file; a failed download leaves
// the viewer empty.
void TfmFax::loadPreview()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_previewFile = m_row.isEmpty() ? QString() : m_dm.Conn.RetrieveFax(m_faxId, QStringLiteral("TIF"));
    QApplication::restoreOverrideCursor();
    if (m_previewFile.isEmpty()) {
        qWarning().noquote() << "detail: no image for fax" << m_faxId << m_dm.Conn.ReplyLines().join(QLatin1Char(' '));
        m_dm.Conn.ClearReply();
    }
    QDPreview1->setFilename(m_previewFile);
}

// "Attiva anteprima" / "Disattiva anteprima": for the rest of the run (the choice is saved with
// the user's configuration).
void TfmFax::showPreview(bool on)
{
    m_dm.UserConfig.DetailPreview = on;
    bbON->setVisible(on);
    bbOFF->setVisible(!on);
    if (on) {
        QDPreview1->setVisualtype(qdpreview::visualTypeFromName(m_dm.UserConfig.DetailPreviewMode));
        if (!IsSms())
            loadPreview();
    } else {
        m_previewFile.clear();
        QDPreview1->setFilename(QString());
    }
}

// "Fax precedente" (+1: the list is newest first) and "Fax successivo" (-1).
void TfmFax::step(int direction)
{
    const qint64 next = m_stepper ? m_stepper(direction) : m_faxId;
    OpenFax(next > 0 ? next : m_faxId);
}

void TfmFax::storePlace()
{
    qdcore::UserConfig &config = m_dm.UserConfig;
    config.SetWindowPos(qdcore::UserConfig::DetailWindow, pos().x(), pos().y());
    config.SetWindowSize(qdcore::UserConfig::DetailWindow, height(), width());
    // A viewer that never showed a page has no mode of its own to keep.
    if (QDPreview1->visualtype() != TQDVisualType::Nothing) {
        config.DetailPreviewMode = qdpreview::visualTypeName(QDPreview1->visualtype());
        config.SetLine(QStringLiteral("##ANDE"), config.DetailPreviewMode);
    }
}

void TfmFax::done(int result)
{
    if (!m_closed) {
        m_closed = true;
        storePlace();
    }
    QDialog::done(result);
}

void TfmFax::fillBookContacts()
{
    if (m_bookFilled)
        return;
    m_bookFilled = true;
    const qddb::LookupTree book = qddb::FillBookTree(m_dm.ODBCqdmx, m_dm.Scope(), false);
    if (book.failed())
        qdwidgets::ShowDatabaseError(book.message, book.detail, this, m_dm.Ui());
    for (int r = 0; r < TreeView2->topLevelItemCount(); ++r) {
        QTreeWidgetItem *top = TreeView2->topLevelItem(r);
        top->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
        for (const qddb::TreeNode &root : book.roots) {
            if (root.text != top->text(0))
                continue;
            QList<QTreeWidgetItem *> contacts;
            contacts.reserve(root.children.size());
            for (const qddb::TreeNode &contact : root.children)
                contacts.append(new QTreeWidgetItem(QStringList{contact.text}));
            top->addChildren(contacts);
        }
    }
}
