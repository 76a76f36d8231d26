/*
 * Builds the rule window: the rule's name and description over a TableListPanel of that rule's
 * rows in qdrulerow, each row opened in a TfmRule window made with the current rule. Open reads
 * only the head, and the first show locks a stored rule's name and reads the operations filtered
 * by m_rule. SaveHead inserts the head the first time and afterwards updates only its description,
 * then switches the window to Modify. The panel's before-new hook and OK both rely on that switch.
 * "Nuovo" stays disabled while the name is empty, since a new operation is stored under that name.
 */
#include "tfmruledett.h"

#include "dmdb.h"
#include "formlook.h"
#include "keyedtable.h"
#include "lookupwidgets.h"
#include "qdresize.h"
#include "tfmrule.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qdadmin {

namespace {

// Describes one flag column of the operation grid: shown with CellLook::Mark and the value "T",
// its caption given as plain Latin-1 text.
GridColumn mark(const char *column, const char *caption)
{
    return GridColumn{QLatin1String(column), QLatin1String(caption), CellLook::Mark, QStringLiteral("T")};
}

} // namespace

TableDescriptor RuleRowsTable()
{
    TableDescriptor t;
    t.table = QStringLiteral("qdrulerow");
    t.listCaption = QStringLiteral("Elenco operazioni");
    t.columns = {
        {QStringLiteral("qdtype"), QStringLiteral("Tipo")},
        {QStringLiteral("qdcmdname"), QStringLiteral("Comando")},
        {QStringLiteral("qdparam"), QStringLiteral("Parametri/Lista utenti")},
        mark("qdeinput", "IN"),
        mark("qdesubmit", "OUT"),
        mark("qdesendok", "SendOK"),
        mark("qdesendko", "SendKO"),
        mark("qdesendrq", "SendRQ"),
        mark("qdetransfin", "TrasIN"),
        mark("qdetransfout", "TrasOUT"),
    };
    t.order = {{QStringLiteral("qdrow")}};
    // One bound value for the one placeholder; LoadOperations replaces it with m_rule before every
    // Refresh.
    t.condition = QStringLiteral("qdrule = ?");
    t.conditionValues = {QString()};
    t.refreshMessage = QStringLiteral("Errore in query righe regole");
    t.deleteMessage = QStringLiteral("Errore in cancellazione riga regole");
    return t;
}

TfmRuleDett::TfmRuleDett(TDmDB &dm, QWidget *parent) : TableEditWindow(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TfmRuleDett"));
    setWindowTitle(QStringLiteral("Tabella Regola - elenco operazioni"));
    setMinimumSize(500, 340);
    resize(860, 420);
    new TQDResize(this);
    auto *layout = new QVBoxLayout(this);
    auto *head = new QGridLayout;
    dbeRegola = qdform::Named(new QLineEdit(this), "dbeRegola");
    dbeDesc = qdform::Named(new QLineEdit(this), "dbeDesc");
    // A limit is applied only to the edits whose column the head table reports one for; the others
    // keep QLineEdit's default length.
    const QHash<QString, int> limits = qddb::KeyedTable(dm.ODBCqdmx, QStringLiteral("qdrulehead")).textLimits();
    for (auto [edit, column] : {std::pair{dbeRegola, "qdrule"}, std::pair{dbeDesc, "qddesc"}}) {
        if (limits.contains(QLatin1String(column)))
            edit->setMaxLength(limits.value(QLatin1String(column)));
    }
    head->addWidget(qdform::CaptionLabel(QStringLiteral("Regola:"), dbeRegola, this), 0, 0);
    head->addWidget(dbeRegola, 0, 1);
    head->addWidget(qdform::CaptionLabel(QStringLiteral("Descrizione:"), dbeDesc, this), 1, 0);
    head->addWidget(dbeDesc, 1, 1);
    head->setColumnStretch(1, 1);
    layout->addLayout(head);

    Operations = new TableListPanel(dm, RuleRowsTable(), QString(), this);
    Operations->setObjectName(QStringLiteral("pnOperazioni"));
    // The lambda reads m_rule when the operation window is made, not when the factory is set, so
    // it gets the name SaveHead last stored.
    Operations->SetEditFactory([this](QWidget *parent) { return std::make_unique<TfmRule>(m_dm, m_rule, parent); });
    // A new rule is stored before its first operation, which names it.
    Operations->SetBeforeNew([this] { SaveHead(); });
    // Whenever the panel reports a change, the list is read again with the rule the window holds
    // at that moment.
    connect(Operations, &TableListPanel::changed, this, &TfmRuleDett::LoadOperations);
    layout->addWidget(Operations, 1);
    layout->addLayout(qdform::OkCancelRow(this, bbOK, bbAnnulla));

    // Only typed or set text reaches this slot, so showEvent sets the button's first state itself.
    connect(dbeRegola, &QLineEdit::textChanged, this,
            [this](const QString &text) { Operations->Button(QStringLiteral("sbNuovo"))->setEnabled(!text.isEmpty()); });
    connect(bbOK, &QPushButton::clicked, this, &TfmRuleDett::ok);
}

// Insert leaves m_rule empty and the edits as built. Modify looks the head up by key and returns
// false when it is absent, logging only when the table reports an error.
bool TfmRuleDett::Open(EditMode mode, const QVariantList &key)
{
    m_mode = mode;
    m_rule.clear();
    if (mode == EditMode::Insert)
        return true;
    qddb::KeyedTable heads(m_dm.ODBCqdmx, QStringLiteral("qdrulehead"));
    const std::optional<QSqlRecord> row = heads.locate(key);
    if (!row) {
        if (!heads.error().isEmpty())
            qWarning().noquote() << windowTitle() << "-" << heads.error();
        return false;
    }
    m_rule = row->value(QStringLiteral("qdrule")).toString();
    dbeRegola->setText(m_rule);
    dbeDesc->setText(row->value(QStringLiteral("qddesc")).toString());
    return true;
}

void TfmRuleDett::lockName()
{
    // A stored rule keeps its name: read-only, silver, out of the tab order.
    dbeRegola->setReadOnly(true);
    qdform::SetSilver(dbeRegola, true);
    dbeRegola->setFocusPolicy(Qt::NoFocus);
}

// Only the first show does the setup; a later show event, such as one after a message box, keeps
// the user's focus and the list as they are.
void TfmRuleDett::showEvent(QShowEvent *event)
{
    TableEditWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    if (m_mode == EditMode::Modify) {
        lockName();
        dbeDesc->setFocus();
    } else {
        dbeRegola->setFocus();
        Operations->Button(QStringLiteral("sbNuovo"))->setEnabled(!dbeRegola->text().isEmpty());
    }
    // For a new rule m_rule is still empty here, so the list is filtered with an empty name.
    LoadOperations();
}

void TfmRuleDett::LoadOperations()
{
    Operations->SetConditionValues({m_rule});
    Operations->Refresh();
}

void TfmRuleDett::SaveHead()
{
    // The name is taken before writing so the insert, the later filter and every new operation
    // window use the same text.
    m_rule = dbeRegola->text();
    qddb::KeyedTable heads(m_dm.ODBCqdmx, QStringLiteral("qdrulehead"));
    const QString description = dbeDesc->text();
    // Insert writes both columns; Modify updates only qddesc under the key {m_rule}. A second
    // call, e.g. OK after adding an operation, takes the update branch because the first call
    // already set Modify.
    const bool saved = m_mode == EditMode::Insert
        ? heads.insert({{QStringLiteral("qdrule"), m_rule}, {QStringLiteral("qddesc"), description}})
        : heads.update({m_rule}, {{QStringLiteral("qddesc"), description}});
    if (!saved)
        qdwidgets::ShowDatabaseError(QStringLiteral("Errore in Aggiornamento Regole"), heads.error(), this, m_dm.Ui());
    // From now on the stored rule is edited, under the name it was stored with.
    m_mode = EditMode::Modify;
    lockName();
}

void TfmRuleDett::ok()
{
    // An empty name stops OK with a message and puts the focus back, without writing anything.
    if (dbeRegola->text().isEmpty()) {
        m_dm.Ui().ShowMessage(this, QStringLiteral("Campo Regola obbligatorio"));
        dbeRegola->setFocus();
        return;
    }
    SaveHead();
    accept();
}

} // namespace qdadmin
