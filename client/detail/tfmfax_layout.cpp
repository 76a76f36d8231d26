// The controls of the detail window and their places: the row's fields with the printing and the
// per-fax buttons on the left, the preview (or the SMS text) on the right, the copy to other users
// and the phonebook below.
#include "tfmfax.h"

#include "dmdb.h"
#include "formlook.h"
#include "qdpreview.h"
#include "userdroplist.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using qdform::Named;

namespace {

// Every text button of the window is made here. autoDefault is off so that no button becomes the
// dialog's default on getting focus, and Enter does not press it.
QPushButton *newButton(QWidget *parent, const char *name, const QString &caption, const QString &hint)
{
    auto *button = Named(new QPushButton(caption, parent), name);
    button->setToolTip(hint);
    button->setAutoDefault(false);
    return button;
}

// A button shown as a picture: its hint is its tool tip and its accessible name.
QToolButton *newPictureButton(QWidget *parent, const char *name, QStyle::StandardPixmap icon, const QString &hint)
{
    auto *button = Named(new QToolButton(parent), name);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    return button;
}

// Both trees show one headerless column, so the names live in column 0, the column UsersOfNode
// reads for TreeView1.
QTreeWidget *newTree(QWidget *parent, const char *name, const QString &accessible)
{
    auto *tree = Named(new QTreeWidget(parent), name);
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setAccessibleName(accessible);
    tree->setMinimumSize(120, 90);
    return tree;
}

} // namespace

// Lays the window out in two bands: on top, the fields and actions column beside the view; below,
// the copy box beside the phonebook. The 820x700 starting size is above the 580x520 minimum, so
// the window can still be made smaller.
void TfmFax::buildControls()
{
    setObjectName(QStringLiteral("TfmFax"));
    setWindowTitle(FaxCaption);
    setMinimumSize(MinimumWidth, MinimumHeight);
    resize(820, 700);

    // The fields sit on top and the actions beneath them. The final stretch keeps both at the top
    // when the window grows taller.
    auto *top = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(buildFields());
    left->addWidget(buildActions());
    left->addStretch(1);
    // Stretch 0 keeps the left column at its size hint, and the view's stretch 1 takes the width
    // left over.
    top->addLayout(left, 0);
    top->addWidget(buildView(), 1);

    auto *bottom = new QHBoxLayout;
    // The copy box gets three parts of the width for every two that go to the phonebook.
    bottom->addWidget(buildCopy(), 3);
    bottom->addWidget(buildBook(), 2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    // The preview gets the larger share of the height.
    layout->addLayout(top, 3);
    layout->addLayout(bottom, 2);
}

// Builds the read-only data box. Each call of the field lambda adds a caption and a value label on
// the next grid row, so the order of the calls is the order on screen.
QWidget *TfmFax::buildFields()
{
    auto *box = Named(new QGroupBox(QStringLiteral("Dati"), this), "gbDati");
    auto *grid = new QGridLayout(box);
    grid->setVerticalSpacing(2);
    int row = 0;
    // A value label: the value in bold and selectable, read by a screen reader as its own name and
    // tied to its caption as buddy.
    const auto field = [&](const char *name, const QString &caption, QLabel **captionOut = nullptr) {
        auto *value = Named(new QLabel(box), name);
        QFont bold = value->font();
        bold.setBold(true);
        value->setFont(bold);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setMinimumWidth(130);
        auto *label = new QLabel(caption, box);
        // The caption's object name swaps the value's two-letter prefix for "lbl": "lbData"
        // becomes "lblData", which keeps the two names apart.
        label->setObjectName(QStringLiteral("lbl") + QLatin1String(name).mid(2));
        label->setBuddy(value);
        value->setAccessibleDescription(caption);
        grid->addWidget(label, row, 0);
        grid->addWidget(value, row++, 1);
        // Only lbNumero asks for its caption back. It is kept in lbNumeroCaption, so the
        // "Identificativo FAX" text can be changed later, for an SMS.
        if (captionOut)
            *captionOut = label;
        return value;
    };
    lbData = field("lbData", QStringLiteral("Data"));
    lbOra = field("lbOra", QStringLiteral("Ora"));
    lbVerso = field("lbVerso", QStringLiteral("Verso"));
    lbProprietario = field("lbProprietario", QStringLiteral("Proprietario"));
    lbPrimoProprietario = field("lbPrimoProprietario", QStringLiteral("Primo proprietario"));
    lbEsterno = field("lbEsterno", QStringLiteral("Esterno"));
    lbNumero = field("lbNumero", QStringLiteral("Identificativo FAX"), &lbNumeroCaption);
    lbUltimoMov = field("lbUltimoMov", QStringLiteral("Data/Ora ult. mov."));
    // The values' column takes any extra width, and the captions keep their natural width.
    grid->setColumnStretch(1, 1);
    return box;
}

// Builds the printer choice, the print mode and the per-fax buttons, and connects each button to
// its action in tfmfax_actions.cpp.
QWidget *TfmFax::buildActions()
{
    auto *panel = new QWidget(this);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);

    cbStampante = Named(new QComboBox(panel), "cbStampante");
    cbStampante->setToolTip(QStringLiteral("Stampante"));
    cbTipoStampa = Named(new QComboBox(panel), "cbTipoStampa");
    // The item order matters: printFax sends the "-o" option only for index 0, "Con timbro". An
    // item inserted before it would change what gets printed.
    cbTipoStampa->addItems({QStringLiteral("Con timbro"), QStringLiteral("Senza timbro")});
    cbTipoStampa->setCurrentIndex(0);
    bbPrint = newButton(panel, "bbPrint", QStringLiteral("Stampa"), QStringLiteral("Stampa"));
    bbPrint->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    grid->addWidget(qdform::CaptionLabel(QStringLiteral("Stampante"), cbStampante, panel), 0, 0);
    grid->addWidget(cbStampante, 0, 1, 1, 2);
    grid->addWidget(qdform::CaptionLabel(QString::fromUtf8("Modalità"), cbTipoStampa, panel), 1, 0);
    grid->addWidget(cbTipoStampa, 1, 1);
    grid->addWidget(bbPrint, 1, 2);

    bbReinv = newButton(panel, "bbReinv", QStringLiteral("Reinvia"), QStringLiteral("Reinvia stesso numero"));
    bbRenew = newButton(panel, "bbRenew", QStringLiteral("Invia a nuovi destinatari"), QStringLiteral("Nuovo numero"));
    bbAdvanced = newButton(panel, "bbAdvanced", QStringLiteral("Informazioni avanzate"), QStringLiteral("Altri dati fax"));
    bbRecheck = newButton(panel, "bbRecheck", QStringLiteral("Aggiorna Esterno"), QStringLiteral("Aggiorna esterno"));
    bbVoice = newPictureButton(panel, "bbVoice", QStyle::SP_MediaVolume, QStringLiteral("Messaggio vocale"));
    grid->addWidget(bbReinv, 2, 0);
    grid->addWidget(bbRenew, 2, 1, 1, 2);
    grid->addWidget(bbAdvanced, 3, 0, 1, 2);
    grid->addWidget(bbVoice, 3, 2, Qt::AlignLeft);
    grid->addWidget(bbRecheck, 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    // A printer change re-runs applyRules, as the tree, recipient and phonebook changes below also
    // do.
    connect(cbStampante, &QComboBox::currentIndexChanged, this, &TfmFax::applyRules);
    connect(bbPrint, &QPushButton::clicked, this, &TfmFax::printFax);
    connect(bbReinv, &QPushButton::clicked, this, &TfmFax::resend);
    connect(bbRenew, &QPushButton::clicked, this, &TfmFax::sendToNewRecipients);
    connect(bbAdvanced, &QPushButton::clicked, this, &TfmFax::showAdvanced);
    connect(bbRecheck, &QPushButton::clicked, this, &TfmFax::recheck);
    connect(bbVoice, &QToolButton::clicked, this, &TfmFax::playVoice);
    return panel;
}

// Builds the copy and transfer box. Users reach ListBox1 from TreeView1 by drag and drop, by Enter
// or a double click on a node, or through the ">>" button. Copia and Trasferisci then hand the
// list to copyFax.
QWidget *TfmFax::buildCopy()
{
    auto *box = Named(new QGroupBox(this), "gbCopia");
    box->setAccessibleName(QStringLiteral("Copia e trasferimento"));
    TreeView1 = newTree(box, "TreeView1", QStringLiteral("Reparti"));
    // The tree only gives drags and never takes drops, so its nodes cannot be moved within it.
    TreeView1->setDragEnabled(true);
    TreeView1->setDragDropMode(QAbstractItemView::DragOnly);
    // ListBox1 is given TreeView1 as its source and accepts drops from that tree alone.
    ListBox1 = Named(new qddetail::UserDropList(TreeView1, box), "ListBox1");
    ListBox1->setMinimumSize(100, 90);
    lbSelDest = Named(new QLabel(QStringLiteral("Seleziona destinatari"), box), "lbSelDest");
    lbSelDest->setBuddy(TreeView1);
    lbDest = qdform::CaptionLabel(QStringLiteral("Destinatari"), ListBox1, box);
    lbDest->setObjectName(QStringLiteral("lbDest"));
    bbAddDest = newButton(box, "bbAddDest", QStringLiteral(">>"), QStringLiteral("Aggiungi ai destinatari"));
    bbAddDest->setAccessibleName(QStringLiteral("Aggiungi ai destinatari"));
    bbAddDest->setMaximumWidth(36);
    bbCopia = newButton(box, "bbCopia", QStringLiteral("Copia"), QStringLiteral("Copia"));
    bbTrasf = newButton(box, "bbTrasf", QStringLiteral("Trasferisci"), QStringLiteral("Trasferisci"));

    auto *grid = new QGridLayout(box);
    grid->addWidget(lbSelDest, 0, 0);
    grid->addWidget(lbDest, 0, 2);
    // The tree and the list span rows 1 and 2. This lets ">>" sit between them and the two action
    // buttons stack beside the list.
    grid->addWidget(TreeView1, 1, 0, 2, 1);
    grid->addWidget(bbAddDest, 1, 1, Qt::AlignVCenter);
    grid->addWidget(ListBox1, 1, 2, 2, 1);
    grid->addWidget(bbCopia, 1, 3, Qt::AlignTop);
    grid->addWidget(bbTrasf, 2, 3, Qt::AlignTop);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    // The button and the activation both take the tree's current item. addUsers ignores it while
    // ListBox1 is disabled; a department, or the root, adds all of its users.
    const auto addChosen = [this] { addUsers(TreeView1->currentItem()); };
    connect(bbAddDest, &QPushButton::clicked, this, addChosen);
    connect(TreeView1, &QTreeWidget::itemActivated, this, addChosen);   // Enter or a double click
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, &TfmFax::applyRules);
    connect(ListBox1, &qddetail::UserDropList::usersChanged, this, &TfmFax::applyRules);
    // Copia and Trasferisci share copyFax. The flag decides whether the last listed user receives
    // the fax as a transfer instead of a copy.
    connect(bbCopia, &QPushButton::clicked, this, [this] { copyFax(false); });
    connect(bbTrasf, &QPushButton::clicked, this, [this] { copyFax(true); });
    return box;
}

// Builds the phonebook box. addToPhonebook works on either a contact chosen in TreeView2 or a new
// name typed in eBook, and the typed name takes precedence.
QWidget *TfmFax::buildBook()
{
    auto *box = Named(new QGroupBox(this), "gbRubrica");
    box->setAccessibleName(QStringLiteral("Rubrica"));
    TreeView2 = newTree(box, "TreeView2", QStringLiteral("Rubrica"));
    lbRubrica = Named(new QLabel(QStringLiteral("Rubrica"), box), "lbRubrica");
    lbRubrica->setBuddy(TreeView2);
    eBook = Named(new QLineEdit(box), "eBook");
    eBook->setAccessibleName(QStringLiteral("Nuovo nominativo"));
    // Names longer than 30 characters cannot be typed.
    eBook->setMaxLength(30);
    bbAddBook = newButton(box, "bbAddBook", QStringLiteral("Aggiungi"), QStringLiteral("Aggiungi a Rubrica"));

    auto *grid = new QGridLayout(box);
    grid->addWidget(lbRubrica, 0, 0, 1, 2);
    grid->addWidget(TreeView2, 1, 0, 1, 2);
    grid->addWidget(eBook, 2, 0);
    grid->addWidget(bbAddBook, 2, 1);
    grid->setColumnStretch(0, 1);

    // Choosing a contact clears the typed name; typing a name is the other way.
    connect(TreeView2, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!TreeView2->selectedItems().isEmpty())
            eBook->clear();
        // applyRules runs after the clear, so it sees only one of the two ways in use.
        applyRules();
    });
    // textEdited fires only on typing, so the clear() in the handler above does not come back here
    // and clear the selection again.
    connect(eBook, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!text.isEmpty())
            TreeView2->clearSelection();
        applyRules();
    });
    // textChanged also reports programmatic changes, such as that clear(), so applyRules sees an
    // emptied eBook. While typing, applyRules runs twice.
    connect(eBook, &QLineEdit::textChanged, this, &TfmFax::applyRules);
    connect(bbAddBook, &QPushButton::clicked, this, &TfmFax::addToPhonebook);
    return box;
}

// Builds the right side: a stacked panel holding the fax preview and the SMS text. Below it sits a
// bar with the preview switch and the two stepping arrows.
QWidget *TfmFax::buildView()
{
    auto *side = new QWidget(this);
    pnlView = Named(new QStackedWidget(side), "pnlView");
    QDPreview1 = Named(new TQDPreview(m_dm.Ui(), pnlView), "QDPreview1");
    QDPreview1->setAccessibleName(QStringLiteral("Anteprima del fax"));
    QDPreview1->setVisualtype(TQDVisualType::StretchProp);
    QDPreview1->setMinimumSize(260, 240);
    auto *smsPanel = Named(new QGroupBox(QStringLiteral("Messaggio SMS"), pnlView), "pnlSMS");
    mSms = Named(new QPlainTextEdit(smsPanel), "mSms");
    mSms->setReadOnly(true);
    mSms->setAccessibleName(QStringLiteral("Messaggio SMS"));
    qdform::SetSilver(mSms, true);
    auto *smsLayout = new QVBoxLayout(smsPanel);
    smsLayout->addWidget(mSms);
    // Pages are indexed in insertion order: the preview is page 0 and the SMS panel is page 1.
    pnlView->addWidget(QDPreview1);
    pnlView->addWidget(smsPanel);

    // The preview switch: the two buttons share one place, one of them shown.
    auto *switchPanel = Named(new QWidget(side), "pnlAnteprima");
    auto *switchRow = new QHBoxLayout(switchPanel);
    switchRow->setContentsMargins(0, 0, 0, 0);
    auto *previewLabel = new QLabel(QStringLiteral("Anteprima"), switchPanel);
    // bbON carries the "Disattiva" hint and turns the preview off when clicked; bbOFF does the
    // reverse. The button that is shown therefore tells the current state.
    bbON = newPictureButton(switchPanel, "bbON", QStyle::SP_DialogYesButton, QStringLiteral("Disattiva anteprima"));
    bbOFF = newPictureButton(switchPanel, "bbOFF", QStyle::SP_DialogNoButton, QStringLiteral("Attiva anteprima"));
    switchRow->addWidget(previewLabel);
    switchRow->addWidget(bbON);
    switchRow->addWidget(bbOFF);
    bbPrec = newPictureButton(side, "bbPrec", QStyle::SP_ArrowBack, QStringLiteral("Fax precedente"));
    bbSucc = newPictureButton(side, "bbSucc", QStyle::SP_ArrowForward, QStringLiteral("Fax successivo"));

    auto *bar = new QHBoxLayout;
    bar->addWidget(switchPanel);
    bar->addStretch(1);
    bar->addWidget(bbPrec);
    bar->addWidget(bbSucc);
    auto *layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    // pnlView takes all the height that the bar leaves.
    layout->addWidget(pnlView, 1);
    layout->addLayout(bar);

    connect(bbON, &QToolButton::clicked, this, [this] { showPreview(false); });
    connect(bbOFF, &QToolButton::clicked, this, [this] { showPreview(true); });
    connect(bbPrec, &QToolButton::clicked, this, [this] { step(+1); });
    connect(bbSucc, &QToolButton::clicked, this, [this] { step(-1); });
    return side;
}
