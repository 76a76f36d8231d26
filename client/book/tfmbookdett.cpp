/*
 * Edits a phonebook contact and the grid of its numbers. SetNew starts an "INS" contact whose
 * scope and owner follow the scope buttons. SetContact reads a stored contact, switches to "MOD"
 * and fills the grid through LoadNumbers, which keeps m_indexes parallel to the grid rows. Adding
 * a number first saves the contact and then opens TfmBook with the contact's key. Opening,
 * deleting and the Delete key act on the current row's index, and each reloads the grid
 * afterwards. OK saves the contact and closes the dialog.
 */
#include "tfmbookdett.h"

#include "bookui.h"
#include "contactrouting.h"
#include "dmdb.h"
#include "formlook.h"
#include "lookupwidgets.h"
#include "qdresize.h"
#include "tfmbook.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qdbook {

namespace {

QLineEdit *field(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

} // namespace

TfmBookDett::TfmBookDett(TDmDB &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TfmBookDett"));
    setWindowTitle(QStringLiteral("Tabella Contatto in Rubrica"));
    setMinimumSize(685, 390);
    new TQDResize(this);

    m_name = field(this, "edNome");
    m_name->setMaxLength(30);
    m_company = field(this, "edAzienda");
    m_company->setMaxLength(30);
    m_phone = field(this, "edTelefono");
    m_phone->setMaxLength(20);
    m_owner = field(this, "edProprietario");
    m_owner->setReadOnly(true);
    qdform::SetSilver(m_owner, true);

    auto *left = new QFormLayout;
    left->addRow(QStringLiteral("Nome:"), m_name);
    left->addRow(QStringLiteral("Azienda:"), m_company);
    left->addRow(QStringLiteral("Telefono:"), m_phone);
    auto *right = new QFormLayout;
    m_routing = new ContactRouting(dm, this, right);
    right->addRow(QStringLiteral("Proprietario:"), m_owner);

    auto *scopeBox = new QGroupBox(this);
    scopeBox->setObjectName(QStringLiteral("gbTipo"));
    auto *scopeRow = new QHBoxLayout(scopeBox);
    // The buttons follow ScopeChoices order. Each one passes its scope letter to scopeChosen when
    // it turns on, and scopeChosen acts only while inserting.
    m_scopes = scopeButtons(scopeBox, scopeRow, 3);
    scopeRow->addStretch();
    scopeRow->addWidget(m_routing->remoteRow());
    for (int i = 0; i < m_scopes.size(); ++i) {
        const QString scope = QString::fromLatin1(ScopeChoices[i].scope);
        connect(m_scopes[i], &QRadioButton::toggled, this, [this, scope](bool on) {
            if (on)
                scopeChosen(scope);
        });
    }

    m_identifierLabel = new QLabel(this);
    m_identifierLabel->setObjectName(QStringLiteral("lblIdentificativo"));
    auto *buttons = new QHBoxLayout;
    m_add = pictureButton(this, "sbNuovo", "nuovo", "Crea un nuovo record");
    QToolButton *open = pictureButton(this, "sbGestione", "dettaglio", "Visualizza il record selezionato");
    QToolButton *remove = pictureButton(this, "sbCancella", "cestino", "Cancella un record");
    m_copy = pictureButton(this, "sbCopia", "rubrica", "Inserisci l'identificativo");
    for (QToolButton *b : {m_add, open, remove, m_copy})
        buttons->addWidget(b);
    buttons->addWidget(m_identifierLabel);
    buttons->addStretch();

    m_numbers = new QTableWidget(0, 6, this);
    m_numbers->setObjectName(QStringLiteral("DBGrid1"));
    m_numbers->setAccessibleName(QStringLiteral("Numeri del contatto"));
    m_numbers->setHorizontalHeaderLabels({QStringLiteral("Destinatario"), QStringLiteral("Reparto"),
                                          QStringLiteral("Numero FAX"), QStringLiteral("Numero telefono"),
                                          QStringLiteral("Utente di destinazione"), QStringLiteral("Regola associata")});
    m_numbers->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_numbers->setSelectionMode(QAbstractItemView::SingleSelection);
    m_numbers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_numbers->verticalHeader()->hide();
    m_numbers->horizontalHeader()->setStretchLastSection(true);
    m_numbers->resizeColumnsToContents();
    m_numbers->setContextMenuPolicy(Qt::CustomContextMenu);
    m_menu = new QMenu(this);
    QAction *menuDelete = m_menu->addAction(QStringLiteral("Cancella"));
    menuDelete->setObjectName(QStringLiteral("miCancella"));

    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    auto *fields = new QHBoxLayout;
    fields->addLayout(left, 1);
    fields->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(scopeBox);
    layout->addLayout(buttons);
    layout->addWidget(m_numbers, 1);
    layout->addLayout(qdform::OkCancelRow(this, ok, cancel));

    connect(ok, &QPushButton::clicked, this, &TfmBookDett::okClicked);
    // New numbers need a name, since addNumber saves the contact under that name first.
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString &text) { m_add->setEnabled(!text.isEmpty()); });
    connect(m_add, &QToolButton::clicked, this, [this] { addNumber(QString(), true); });
    // The copy button adds a number preset with the fax-mode identifier, not flagged as outgoing.
    connect(m_copy, &QToolButton::clicked, this, [this] { addNumber(m_identifier, false); });
    connect(open, &QToolButton::clicked, this, &TfmBookDett::openNumber);
    connect(m_numbers, &QTableWidget::cellDoubleClicked, this, &TfmBookDett::openNumber);
    connect(remove, &QToolButton::clicked, this, &TfmBookDett::deleteNumber);
    connect(menuDelete, &QAction::triggered, this, &TfmBookDett::deleteNumber);
    connect(m_numbers, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menu->popup(m_numbers->viewport()->mapToGlobal(at)); });
    // Starts in "R" mode, with no identifier and the copy button hidden, on an empty new contact.
    SetFaxMode(QStringLiteral("R"));
    SetNew();
}

void TfmBookDett::SetFaxMode(const QString &mode, const QString &identifier)
{
    // Only mode "F" keeps the identifier and shows it with the copy button; any other mode clears
    // it.
    const bool fax = mode == QLatin1String("F");
    m_identifier = fax ? identifier : QString();
    m_identifierLabel->setText(m_identifier);
    m_identifierLabel->setVisible(fax);
    m_copy->setVisible(fax);
}

void TfmBookDett::SetNew(const QString &name)
{
    // The mode must be "INS" before the scope button is checked, or scopeChosen would ignore it.
    m_mode = QStringLiteral("INS");
    m_name->setText(name);
    m_name->setReadOnly(false);
    qdform::SetSilver(m_name, false);
    for (QRadioButton *b : std::as_const(m_scopes))
        b->setEnabled(true);
    m_scopes[2]->setChecked(true);   // "Aziendale"
    // Checking a button that is already checked emits no toggled signal, so this call sets scope
    // and owner in every case.
    scopeChosen(QStringLiteral("A"));
    m_add->setEnabled(!name.isEmpty());
    m_numbers->setRowCount(0);
    m_indexes.clear();
    m_name->setFocus();
}

bool TfmBookDett::SetContact(const qddb::OwnedKey &key)
{
    const auto read = qddb::ReadContact(m_dm.ODBCqdmx, m_dm.Scope(), key);
    if (read.failed())
        qdwidgets::ShowDatabaseError(read.message, read.detail, this, m_dm.Ui());
    if (!read.value)
        return false;
    const qddb::ContactHead &head = *read.value;
    // The mode is "MOD" before showStoredKey, so any scope-button toggle it causes no longer
    // rewrites the scope and owner.
    m_mode = QStringLiteral("MOD");
    m_scope = head.key.tyown;
    showStoredKey(head.key, m_name, m_scopes, m_owner);
    m_company->setText(head.company);
    m_phone->setText(head.phone);
    m_routing->setValues(head.user, head.rule, head.remote);
    LoadNumbers();
    m_company->setFocus();
    return true;
}

void TfmBookDett::scopeChosen(const QString &scope)
{
    // Only a new contact's scope can change. The owner shown is the one the user's scope gives for
    // the letter, and Key() reads it back from the field.
    if (m_mode != QLatin1String("INS"))
        return;
    m_scope = scope;
    m_owner->setText(qddb::ScopeOwner(m_dm.Scope(), scope));
}

qddb::OwnedKey TfmBookDett::Key() const
{
    // Read from the fields, so a new contact's key follows the name as typed.
    return {m_name->text(), m_scope, m_owner->text()};
}

bool TfmBookDett::SaveContact()
{
    qddb::ContactHead head;
    head.key = Key();
    head.company = m_company->text();
    head.phone = m_phone->text();
    head.user = m_routing->user();
    head.rule = m_routing->rule();
    head.remote = m_routing->remote();
    const qddb::ChangeResult result =
        qddb::SaveContact(m_dm.ODBCqdmx, m_dm.Scope(), head, m_mode == QLatin1String("INS"));
    showFailures(result, this, m_dm.Ui());
    if (!result.ok())
        return false;
    // After the first insert the contact is read back, which turns the form into "MOD". A later
    // save, for example OK after adding a number, then updates instead of inserting again.
    if (m_mode == QLatin1String("INS"))
        SetContact(head.key);
    return true;
}

void TfmBookDett::LoadNumbers()
{
    const auto read = qddb::ReadContactNumbers(m_dm.ODBCqdmx, m_dm.Scope(), Key());
    if (read.failed())
        qdwidgets::ShowDatabaseError(read.message, read.detail, this, m_dm.Ui());
    // On a read error the grid shows whatever came back, possibly nothing. m_indexes gets one
    // index per row in grid order, so currentIndex() maps a row to its number.
    m_numbers->setRowCount(int(read.value.size()));
    m_indexes.clear();
    for (int row = 0; row < read.value.size(); ++row) {
        const qddb::ContactNumber &n = read.value[row];
        m_indexes << n.index;
        const QStringList cells{n.dest, n.branch, n.numfax, n.phone, n.user, n.rule};
        for (int column = 0; column < cells.size(); ++column) {
            auto *item = new QTableWidgetItem(cells[column]);
            // Numbers offered to the send dialogs stand out.
            if (n.outgoing)
                item->setForeground(OutgoingColor);
            m_numbers->setItem(row, column, item);
        }
    }
    m_numbers->resizeColumnsToContents();   // titles and numbers whole
    if (!m_indexes.isEmpty())
        m_numbers->setCurrentCell(0, 0);
}

qlonglong TfmBookDett::currentIndex() const
{
    const int row = m_numbers->currentRow();
    // 0 stands for no number: either there is no current row or the row lies beyond m_indexes.
    return row >= 0 && row < m_indexes.size() ? m_indexes[row] : 0;
}

void TfmBookDett::addNumber(const QString &faxNumber, bool outgoing)
{
    // An empty name or a failed save stops before the number form opens.
    if (m_name->text().isEmpty() || !SaveContact())
        return;
    TfmBook number(m_dm, this);
    number.SetNew(Key(), faxNumber, outgoing);
    m_dm.Ui().Exec(number);
    // The grid is reloaded whether the number form was accepted or not.
    LoadNumbers();
}

void TfmBookDett::openNumber()
{
    const qlonglong index = currentIndex();
    if (index == 0)
        return;
    TfmBook number(m_dm, this);
    if (number.SetNumber(index))
        m_dm.Ui().Exec(number);
    // Reloads even when the number could not be read, so a number that is gone drops out of the
    // grid.
    LoadNumbers();
}

void TfmBookDett::deleteNumber()
{
    const qlonglong index = currentIndex();
    // Nothing is deleted without a current row and a yes.
    if (index == 0
        || !m_dm.Ui().AskYesNo(this, QString::fromUtf8(DeleteCaption), QString::fromUtf8(DeleteQuestion)))
        return;
    showFailures(qddb::DeleteNumber(m_dm.ODBCqdmx, m_dm.Scope(), index), this, m_dm.Ui());
    LoadNumbers();
}

void TfmBookDett::okClicked()
{
    if (m_name->text().isEmpty()) {
        m_dm.Ui().ShowMessage(this, QStringLiteral("Nome rubrica mancante"));
        m_name->setFocus();
        return;
    }
    if (SaveContact())
        accept();
}

void TfmBookDett::keyPressEvent(QKeyEvent *event)
{
    // Delete in the grid deletes the current number; every other key keeps the dialog's own
    // handling.
    if (event->key() == Qt::Key_Delete && m_numbers->hasFocus()) {
        deleteNumber();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace qdbook
