// The controls of the fax list window and their places: the user's header, the radio groups and
// buttons that choose the view, the count, the grid and the status line.
#include "tfmlistfax.h"

#include "faxcelldelegate.h"
#include "tfmlistfax_grid.h"
#include "faxlistmodel.h"
#include "programicons.h"

#include "dmdb.h"
#include "qdresize.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace qdfaxlist;

namespace {

QLabel *newLabel(QWidget *parent, const QString &name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// A value label of the header: the value in bold, selectable for copying. A screen reader reads
// the value as the label's name and finds its caption through the buddy relation.
QLabel *newValue(QWidget *parent, const QString &name, QLabel *caption)
{
    auto *value = newLabel(parent, name, QString());
    QFont font = value->font();
    font.setBold(true);
    value->setFont(font);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    caption->setBuddy(value);
    return value;
}

QRadioButton *newRadio(QWidget *parent, const QString &name, const QString &text, const QString &group)
{
    auto *radio = new QRadioButton(text, parent);
    radio->setObjectName(name);
    // Three groups have a "Tutti": the group tells them apart for a screen reader.
    radio->setAccessibleDescription(group);
    return radio;
}

// A button shown as a picture: its hint is its tool tip and its accessible name.
QToolButton *newPictureButton(QWidget *parent, const QString &name, const QString &icon, const QString &hint)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(qdwidgets::programIcon(icon));
    button->setIconSize(QSize(22, 22));
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setAutoRaise(true);
    return button;
}

QToolButton *newTextButton(QWidget *parent, const QString &name, const QString &text, const QString &hint)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(hint);
    button->setAccessibleName(text);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setMinimumWidth(64);
    return button;
}

QGroupBox *newGroup(QWidget *parent, const QString &name, const QString &accessible,
                    std::initializer_list<QRadioButton *> radios)
{
    auto *box = new QGroupBox(parent);
    box->setObjectName(name);
    box->setAccessibleName(accessible);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(8, 2, 8, 2);
    layout->setSpacing(0);
    auto *group = new QButtonGroup(box);
    for (QRadioButton *radio : radios) {
        radio->setParent(box);
        layout->addWidget(radio);
        group->addButton(radio);
    }
    return box;
}

} // namespace

void TfmListFax::buildControls()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlMain"));
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 2);
    layout->setSpacing(4);

    layout->addWidget(buildHeader());
    auto *controls = new QHBoxLayout;
    controls->setSpacing(6);
    controls->addWidget(buildFilters(), 0);
    controls->addWidget(buildNavigation(), 1);
    layout->addLayout(controls);

    xdbgFax = new FaxGridView(central);
    xdbgFax->setObjectName(QStringLiteral("xdbgFax"));
    xdbgFax->setAccessibleName(QStringLiteral("Elenco fax"));
    // The model reads through m_dm.ODBCqdmxList and is owned by the window rather than the grid.
    m_model = new FaxListModel(m_dm.ODBCqdmxList, this);
    m_model->setObjectName(QStringLiteral("QYfax"));
    // Counts and far pages come from a connection of the list's own in the background, so the
    // window never waits for them.
    m_model->startBackgroundReading();
    // The model is already reading in the background when it is attached, so the grid's first
    // paint can ask it for rows.
    xdbgFax->setModel(m_model);
    // A drag only tells the model to hold back far reads. Letting go repaints the viewport, and
    // that repaint is what makes the model fetch the rows now in view.
    connect(xdbgFax, &FaxGridView::scrollDragChanged, this, [this](bool dragging) {
        m_model->setScrollDragging(dragging);
        if (!dragging)
            xdbgFax->viewport()->update();   // asks for the rows where the drag stopped
    });
    // "Dettaglio" and a double click on a row open the detail of the current row.
    connect(m_model, &FaxListModel::countChanged, sbGestione, [this](int count) { sbGestione->setEnabled(count > 0); });
    connect(sbGestione, &QToolButton::clicked, this, &TfmListFax::openDetail);
    connect(xdbgFax, &FaxGridView::rowActivated, this, &TfmListFax::openDetail);
    // Parented to the grid, so the delegate is destroyed with it.
    m_delegate = new FaxCellDelegate(xdbgFax);
    xdbgFax->setItemDelegate(m_delegate);
    layout->addWidget(xdbgFax, 1);

    // The status message is bold red in a sunken panel.
    PanelMess = newLabel(central, QStringLiteral("PanelMess"), QString());
    QFont bold = PanelMess->font();
    bold.setBold(true);
    PanelMess->setFont(bold);
    QPalette red = PanelMess->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    PanelMess->setPalette(red);
    PanelMess->setFrameShape(QFrame::StyledPanel);
    PanelMess->setFrameShadow(QFrame::Sunken);
    // A floor of one text line plus 6 pixels, so the panel keeps its height while it holds no
    // message.
    PanelMess->setMinimumHeight(PanelMess->fontMetrics().height() + 6);
    PanelMess->setAccessibleDescription(QStringLiteral("Messaggi di stato"));   // its name is the message
    // Stays hidden and capped at 200 pixels wide, to the right of the message, until some action
    // shows it.
    actionProgress = new QProgressBar(central);
    actionProgress->setObjectName(QStringLiteral("actionProgress"));
    actionProgress->setAccessibleName(QStringLiteral("Avanzamento"));
    actionProgress->setMaximumWidth(200);
    actionProgress->hide();
    auto *statusRow = new QHBoxLayout;
    statusRow->addWidget(PanelMess, 1);
    statusRow->addWidget(actionProgress);
    layout->addLayout(statusRow);

    // The hidden memo that collects the user messages of one poll.
    messageLog = new QPlainTextEdit(central);
    // Made invisible and never added to a layout, so it takes no place in the window.
    messageLog->setObjectName(QStringLiteral("M"));
    messageLog->setVisible(false);

    // The three timers get only object names here; their intervals and connections are not set in
    // this function.
    refreshTimer = new QTimer(this);
    refreshTimer->setObjectName(QStringLiteral("Timer1"));
    trayPollTimer = new QTimer(this);
    trayPollTimer->setObjectName(QStringLiteral("Timer2"));
    trayBlinkTimer = new QTimer(this);
    trayBlinkTimer->setObjectName(QStringLiteral("Timer3"));
    QDResize1 = new TQDResize(this);

    // From here the window owns central and everything built under it.
    setCentralWidget(central);
}

// One row of caption/value pairs for the user, the group, the access type and the name, pushed to
// the left by the final stretch.
QWidget *TfmListFax::buildHeader()
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("pnlUtente"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(4);

    // For name "utente" this makes a caption "lblutente" and a value "utente", then leaves 16
    // pixels before the next pair. The value label is returned so it can be kept in its member.
    const auto pair = [&](const QString &caption, const QString &name) {
        QLabel *label = newLabel(header, QStringLiteral("lbl") + name, caption);
        QLabel *value = newValue(header, name, label);
        row->addWidget(label);
        row->addWidget(value);
        row->addSpacing(16);
        return value;
    };
    utente = pair(QStringLiteral("Utente:"), QStringLiteral("utente"));
    gruppo = pair(QStringLiteral("Gruppo:"), QStringLiteral("gruppo"));
    tipo = pair(QStringLiteral("Accesso:"), QStringLiteral("tipo"));
    nome = pair(QStringLiteral("Nome:"), QStringLiteral("nome"));
    row->addStretch(1);
    return header;
}

// The three radio groups sit side by side, each in its own box with its own exclusive button
// group.
QWidget *TfmListFax::buildFilters()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlFiltri"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);

    // The same text is the group box's accessible name and each of its radios' description.
    const QString direction = QStringLiteral("Direzione");
    rbSpediti = newRadio(panel, QStringLiteral("rbSpediti"), QStringLiteral("Spediti"), direction);
    rbRicevuti = newRadio(panel, QStringLiteral("rbRicevuti"), QStringLiteral("Ricevuti"), direction);
    rbTuttiDirezione = newRadio(panel, QStringLiteral("rbTuttiDirezione"), QStringLiteral("Tutti"), direction);
    row->addWidget(newGroup(panel, QStringLiteral("rgDirezione"), direction,
                            {rbSpediti, rbRicevuti, rbTuttiDirezione}));

    const QString scope = QStringLiteral("Ambito");
    rbDiGruppo = newRadio(panel, QStringLiteral("rbDiGruppo"), QStringLiteral("Di gruppo"), scope);
    rbPersonali = newRadio(panel, QStringLiteral("rbPersonali"), QStringLiteral("Personali"), scope);
    rbTuttiAmbito = newRadio(panel, QStringLiteral("rbTuttiAmbito"), QStringLiteral("Tutti"), scope);
    row->addWidget(newGroup(panel, QStringLiteral("rgAmbito"), scope, {rbDiGruppo, rbPersonali, rbTuttiAmbito}));

    const QString seen = QStringLiteral("Visti");
    rbNonVisti = newRadio(panel, QStringLiteral("rbNonVisti"), QStringLiteral("Non visti"), seen);
    rbGiaVisti = newRadio(panel, QStringLiteral("rbGiaVisti"), QString::fromUtf8("Già visti"), seen);
    rbTuttiVisti = newRadio(panel, QStringLiteral("rbTuttiVisti"), QStringLiteral("Tutti"), seen);
    row->addWidget(newGroup(panel, QStringLiteral("rgVisti"), seen, {rbNonVisti, rbGiaVisti, rbTuttiVisti}));

    // The preset choices; creation then restores the user's.
    rbTuttiDirezione->setChecked(true);
    rbTuttiAmbito->setChecked(true);
    rbTuttiVisti->setChecked(true);
    // Whatever checks a choice applies it: a click, the keyboard or a screen reader's "Toggle".
    for (QRadioButton *radio : {rbSpediti, rbRicevuti, rbTuttiDirezione, rbDiGruppo, rbPersonali, rbTuttiAmbito,
                                rbNonVisti, rbGiaVisti, rbTuttiVisti})
        connect(radio, &QRadioButton::toggled, this, [this](bool checked) {
            // A change of choice also emits toggled(false) from the radio that lost the check;
            // only the one gaining it calls radioClicked, so a change runs it once. The presets
            // above were set before these connections existed, so they call nothing.
            if (checked)
                radioClicked();
        });
    return panel;
}

// The button's choice is applied whenever it becomes checked: by a click, by the keyboard or by a
// screen reader's "Toggle".
void TfmListFax::whenChecked(QToolButton *button, void (TfmListFax::*apply)())
{
    // apply is a member-function pointer run on this window. toggled(false) from the button losing
    // the check is ignored.
    connect(button, &QToolButton::toggled, this, [this, apply](bool checked) {
        if (checked)
            (this->*apply)();
    });
}

// A two-column grid: row 0 holds the field filter, row 1 the section and view groups, and row 2
// the count and the detail, refresh and navigator buttons.
QWidget *TfmListFax::buildNavigation()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlComandi"));
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);

    // Field filter: the button opens it, the check box turns it on.
    sbFilter = newTextButton(panel, QStringLiteral("sbFilter"), QStringLiteral("Filtro campi"),
                             QStringLiteral("Filtro campi"));
    // The filter button shows its icon beside its text, overriding the text-only style that
    // newTextButton set.
    sbFilter->setIcon(qdwidgets::programIcon(QStringLiteral("filtro")));
    sbFilter->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    cbxFiltro = new QCheckBox(panel);
    cbxFiltro->setObjectName(QStringLiteral("cbxFiltro"));
    cbxFiltro->setToolTip(QStringLiteral("Filtro campi attivo"));
    cbxFiltro->setAccessibleName(QStringLiteral("Filtro campi attivo"));
    connect(sbFilter, &QToolButton::clicked, this, &TfmListFax::openFieldFilter);
    // Until m_created is set, a toggle of the box only changes its check and calls no
    // filterCheckClicked.
    connect(cbxFiltro, &QCheckBox::toggled, this, [this] {
        if (m_created)
            filterCheckClicked();
    });
    auto *filter = new QHBoxLayout;
    filter->setSpacing(2);
    filter->addWidget(sbFilter);
    filter->addWidget(cbxFiltro);
    filter->addStretch(1);
    grid->addLayout(filter, 0, 0);

    // Sections, one group.
    sbAttuale = newTextButton(panel, QStringLiteral("sbAttuale"), QStringLiteral("Attuale"),
                              QStringLiteral("Sezione attuale"));
    sbStorico = newTextButton(panel, QStringLiteral("sbStorico"), QStringLiteral("Storico"),
                              QStringLiteral("Sezione storica"));
    // In an exclusive group exactly one of the two stays checked, and clicking the checked one
    // leaves it checked, so its choice is not applied again.
    auto *sections = new QButtonGroup(panel);
    for (QToolButton *button : {sbAttuale, sbStorico}) {
        button->setCheckable(true);
        sections->addButton(button);
    }
    sections->setExclusive(true);
    sbAttuale->setChecked(true);
    whenChecked(sbAttuale, &TfmListFax::showCurrentSection);
    whenChecked(sbStorico, &TfmListFax::showHistoricSection);
    auto *sectionRow = new QHBoxLayout;
    sectionRow->setSpacing(2);
    sectionRow->addWidget(sbAttuale);
    sectionRow->addWidget(sbStorico);
    sectionRow->addStretch(1);
    grid->addLayout(sectionRow, 1, 0);

    // Active list or trash, one group.
    sbClean = newPictureButton(panel, QStringLiteral("sbClean"), QStringLiteral("listaattivi"),
                               QStringLiteral("Lista attivi"));
    sbTrash = newPictureButton(panel, QStringLiteral("sbTrash"), QStringLiteral("cestino"), QStringLiteral("Cestino"));
    auto *views = new QButtonGroup(panel);
    for (QToolButton *button : {sbClean, sbTrash}) {
        button->setCheckable(true);
        views->addButton(button);
    }
    views->setExclusive(true);
    // As with the sections, this preset precedes whenChecked, so showActiveList is not run while
    // building.
    sbClean->setChecked(true);
    whenChecked(sbClean, &TfmListFax::showActiveList);
    whenChecked(sbTrash, &TfmListFax::showTrash);
    auto *viewRow = new QHBoxLayout;
    viewRow->setSpacing(2);
    viewRow->addWidget(sbClean);
    viewRow->addWidget(sbTrash);
    viewRow->addStretch(1);
    grid->addLayout(viewRow, 1, 1);

    // The count, the detail and refresh buttons, first and last row.
    countCaption = newLabel(panel, QStringLiteral("Label6"), QStringLiteral("FAX in elenco: "));
    faxCount = newLabel(panel, QStringLiteral("Label7"), QStringLiteral("0"));
    QFont bold = faxCount->font();
    bold.setBold(true);
    faxCount->setFont(bold);
    // Measured after the bold font is set, so the width is that of seven bold zeros. Counts up to
    // 9,999,999 then fit without moving the buttons beside the count.
    faxCount->setMinimumWidth(faxCount->fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
    countCaption->setBuddy(faxCount);     // the count is read as its own name, captioned by this
    auto *count = new QHBoxLayout;
    count->setSpacing(0);
    count->addWidget(countCaption);
    count->addWidget(faxCount);
    count->addStretch(1);
    grid->addLayout(count, 2, 0);

    sbGestione = newPictureButton(panel, QStringLiteral("sbGestione"), QStringLiteral("dettaglio"),
                                  QStringLiteral("Dettaglio"));
    sbReset = newPictureButton(panel, QStringLiteral("sbReset"), QStringLiteral("refresh"), QStringLiteral("Refresh"));
    // Requeries with CurrentRowNumber, counted from 1 with 0 for none. For example, the fifth row
    // passes 5, so the list can restore that row after the requery.
    connect(sbReset, &QToolButton::clicked, this, [this] { RefreshFaxList(CurrentRowNumber()); });
    // The countChanged connection in buildControls turns it on once the count is above 0.
    sbGestione->setEnabled(false);     // until the list has rows

    // A plain container holding only the first/last buttons; its accessible name groups them for a
    // screen reader.
    DBNavigator1 = new QWidget(panel);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setAccessibleName(QStringLiteral("Navigatore"));
    auto *navigator = new QHBoxLayout(DBNavigator1);
    navigator->setContentsMargins(0, 0, 0, 0);
    navigator->setSpacing(0);
    QToolButton *first = newPictureButton(DBNavigator1, QStringLiteral("nbFirst"), QStringLiteral("primo"),
                                          QStringLiteral("Primo"));
    QToolButton *last = newPictureButton(DBNavigator1, QStringLiteral("nbLast"), QStringLiteral("ultimo"),
                                         QStringLiteral("Ultimo"));
    navigator->addWidget(first);
    navigator->addWidget(last);
    // Row 0 is the first row.
    connect(first, &QToolButton::clicked, this, [this] { xdbgFax->goToRow(0); });
    // count() - 1 is the last row counted from 0; for example, 250 rows go to row 249.
    connect(last, &QToolButton::clicked, this, [this] { xdbgFax->goToRow(m_model->count() - 1); });

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    buttons->addWidget(sbGestione);
    buttons->addWidget(sbReset);
    buttons->addSpacing(8);
    buttons->addWidget(DBNavigator1);
    buttons->addStretch(1);
    grid->addLayout(buttons, 2, 1);

    // Column 0 stays as narrow as its widest content, and column 1 takes all the extra width.
    grid->setColumnStretch(0, 0);
    grid->setColumnStretch(1, 1);
    return panel;
}
