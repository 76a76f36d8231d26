// The send-fax dialog's widgets: recipients and the parameter or address box on the left, the
// document's preview with its switch and the buttons on the right.
#include "tfmsendfax.h"

#include "addressbox.h"
#include "dmdb.h"
#include "formlook.h"
#include "qdpreview.h"
#include "recipientlist.h"
#include "sendpanels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace qdsend {

namespace {

// Creates a named spin box whose range includes both ends. If the style gives it no inner line
// edit, the box stays editable.
QSpinBox *spin(const char *name, int min, int max, QWidget *parent)
{
    auto *box = qdform::Named(new QSpinBox(parent), name);
    box->setRange(min, max);
    // Changed with the arrows only, as an up-down beside a read-only field.
    if (auto *edit = box->findChild<QLineEdit *>())
        edit->setReadOnly(true);
    return box;
}

} // namespace

// The parameters are built before SendPanels, which receives the parameter box. The shared panels
// then supply the recipient controls that the dialog exposes under their own names.
void TfmSendFax::buildWidgets()
{
    setObjectName(QStringLiteral("TfmSendFax"));
    setWindowTitle(QStringLiteral("Invio FAX"));
    setMinimumSize(MinimumWidth, MinimumHeight);

    QWidget *parameters = buildParameters();
    m_panels = new SendPanels(m_dm, AddressTree::Flavour::Fax, this, parameters);
    gbDest = m_panels->gbDest;
    Recipients = m_panels->recipients;
    sbRubrica = m_panels->sbRubrica;
    gbLista = m_panels->gbLista;

    // The recipients take two fifths of the left column's height and the panel stack three fifths.
    auto *left = new QVBoxLayout;
    left->addWidget(gbDest, 2);
    left->addWidget(m_panels->stack, 3);

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    // The left column and the preview side get equal shares of the width.
    layout->addWidget(buildPreviewSide(), 1);
}

QWidget *TfmSendFax::buildParameters()
{
    // The group box is the parent of every parameter widget and is returned for SendPanels to
    // hold.
    gbParamFax = qdform::Named(new QGroupBox(QStringLiteral(" Parametri Fax "), this), "gbParamFax");
    QWidget *p = gbParamFax;

    cbxCopertina = qdform::Named(new QCheckBox(QStringLiteral("Copertina"), p), "cbxCopertina");
    cbCopertina = qdform::Named(new QComboBox(p), "cbCopertina");
    cbCopertina->setAccessibleName(QStringLiteral("Copertina scelta"));
    cbxSfondo = qdform::Named(new QCheckBox(QStringLiteral("Sfondo"), p), "cbxSfondo");
    cbSfondo = qdform::Named(new QComboBox(p), "cbSfondo");
    cbSfondo->setAccessibleName(QStringLiteral("Sfondo scelto"));
    // A width of twelve characters keeps long cover or background names from widening the grid.
    for (QComboBox *names : {cbCopertina, cbSfondo}) {
        names->setMinimumContentsLength(12);
        names->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }
    cbxVoice = qdform::Named(new QCheckBox(QStringLiteral("Voce"), p), "cbxVoice");
    bbVoice = qdform::Named(new QToolButton(p), "bbVoice");
    bbVoice->setIcon(style()->standardIcon(QStyle::SP_MediaVolume));
    bbVoice->setToolTip(QStringLiteral("Registra il messaggio vocale"));
    bbVoice->setAccessibleName(QStringLiteral("Registra il messaggio vocale"));

    // Series from 1 to 3 and tries from 1 to 10. The configured defaults that the constructor sets
    // later are clamped into these ranges by setValue.
    eSerie = spin("eSerie", 1, 3, p);
    eTempt = spin("eTempt", 1, 10, p);
    cbTipoDocu = qdform::Named(new QComboBox(p), "cbTipoDocu");
    cbTipoSTO = qdform::Named(new QComboBox(p), "cbTipoSTO");
    cbLinea = qdform::Named(new QComboBox(p), "cbLinea");
    eEsterno = qdform::Named(new QLineEdit(p), "eEsterno");
    eOggetto = qdform::Named(new QLineEdit(p), "eOggetto");
    eDest = qdform::Named(new QLineEdit(p), "eDest");
    eRep = qdform::Named(new QLineEdit(p), "eRep");
    Memo1 = qdform::Named(new QPlainTextEdit(p), "Memo1");
    Memo1->setTabChangesFocus(true);

    // Four columns: caption and field pairs sit in columns 0–1 and 2–3, and a single wide field
    // spans columns 1 to 3.
    auto *grid = new QGridLayout(p);
    int row = 0;
    grid->addWidget(cbxCopertina, row, 0);
    grid->addWidget(cbCopertina, row, 1);
    grid->addWidget(cbxSfondo, row, 2);
    // Each row advances only on its last widget, so the next row starts after it.
    grid->addWidget(cbSfondo, row++, 3);
    auto *voiceRow = new QHBoxLayout;
    voiceRow->addWidget(bbVoice);
    voiceRow->addStretch(1);
    grid->addWidget(cbxVoice, row, 0);
    grid->addLayout(voiceRow, row++, 1);

    // PriorityAndTime adds its own rows from row onward with the default priority and now as the
    // time, and returns the row that follows them; its widgets are then exposed under the dialog's
    // names.
    row = m_when.addTo(grid, row, 3, p, m_dm.UserConfig.DefaultPriority, m_dm.Ui().Now());
    TrackBar1 = m_when.TrackBar1;
    Label5 = m_when.Label5;
    dtpData = m_when.dtpData;
    dtpOra = m_when.dtpOra;

    grid->addWidget(qdform::CaptionLabel(QStringLiteral("Serie"), eSerie, p), row, 0);
    grid->addWidget(eSerie, row, 1);
    grid->addWidget(qdform::CaptionLabel(QStringLiteral("Tentativi"), eTempt, p), row, 2);
    grid->addWidget(eTempt, row++, 3);

    grid->addWidget(qdform::CaptionLabel(QStringLiteral("Catalogo"), cbTipoDocu, p), row, 0);
    grid->addWidget(cbTipoDocu, row, 1);
    grid->addWidget(qdform::CaptionLabel(QStringLiteral("Storicizz."), cbTipoSTO, p), row, 2);
    grid->addWidget(cbTipoSTO, row++, 3);

    grid->addWidget(qdform::CaptionLabel(QStringLiteral("Linea"), cbLinea, p), row, 0);
    // Single fields span one row and three columns, from column 1 to 3.
    grid->addWidget(cbLinea, row++, 1, 1, 3);
    grid->addWidget(qdform::CaptionLabel(QStringLiteral("Destinatario"), eEsterno, p), row, 0);
    grid->addWidget(eEsterno, row++, 1, 1, 3);
    grid->addWidget(qdform::CaptionLabel(QStringLiteral("Oggetto"), eOggetto, p), row, 0);
    grid->addWidget(eOggetto, row++, 1, 1, 3);
    grid->addWidget(qdform::CaptionLabel(QStringLiteral("Alla C.A."), eDest, p), row, 0);
    grid->addWidget(eDest, row, 1);
    grid->addWidget(qdform::CaptionLabel(QStringLiteral("Reparto"), eRep, p), row, 2);
    grid->addWidget(eRep, row++, 3);
    // The caption sits at the top, beside the first line of the tall memo.
    grid->addWidget(qdform::CaptionLabel(QStringLiteral("Commenti"), Memo1, p), row, 0, Qt::AlignTop);
    grid->addWidget(Memo1, row++, 1, 1, 3);
    // Only the comments row stretches, so extra height goes to the memo, and the field columns 1
    // and 3 share the extra width.
    grid->setRowStretch(row - 1, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return gbParamFax;
}

QWidget *TfmSendFax::buildPreviewSide()
{
    auto *side = new QWidget(this);
    // The preview gets the stretch of the right side, with a 300 by 300 floor.
    QDPreview1 = qdform::Named(new TQDPreview(m_dm.Ui(), side), "QDPreview1");
    QDPreview1->setAccessibleName(QStringLiteral("Anteprima del documento"));
    QDPreview1->setMinimumSize(300, 300);

    // Builds one named icon button whose tooltip is also its accessible name.
    const auto switchButton = [side](const char *name, const QString &hint, QStyle::StandardPixmap icon) {
        auto *button = qdform::Named(new QToolButton(side), name);
        button->setIcon(side->style()->standardIcon(icon));
        button->setToolTip(hint);
        button->setAccessibleName(hint);
        return button;
    };
    // bbON shows while the preview is on, so its hint offers turning it off; bbOFF does the
    // reverse.
    bbON = switchButton("bbON", QStringLiteral("Disattiva anteprima"), QStyle::SP_DialogYesButton);
    bbOFF = switchButton("bbOFF", QStringLiteral("Attiva anteprima"), QStyle::SP_DialogNoButton);

    bbStatus = qdform::Named(new QPushButton(QStringLiteral("Status e Code"), side), "bbStatus");
    bbCover = qdform::Named(new QPushButton(QStringLiteral("Usa come copertina"), side), "bbCover");
    bbCover->setToolTip(QStringLiteral("Salva come copertina"));
    bbSpedisci = qdform::Named(new QPushButton(QStringLiteral("Invia"), side), "bbSpedisci");
    bbSpedisci->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    // With auto-default off, Enter in a field presses none of these buttons, so sending takes an
    // explicit click.
    for (QPushButton *button : {bbStatus, bbCover, bbSpedisci})
        button->setAutoDefault(false);

    auto *switchRow = new QHBoxLayout;
    switchRow->addWidget(new QLabel(QStringLiteral("Anteprima"), side));
    switchRow->addWidget(bbON);
    switchRow->addWidget(bbOFF);
    switchRow->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(bbStatus);
    buttons->addWidget(bbCover);
    buttons->addStretch(1);
    buttons->addWidget(bbSpedisci);

    auto *layout = new QVBoxLayout(side);
    // No margins, so the side lines up with the left column's edges.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(QDPreview1, 1);
    layout->addLayout(switchRow);
    layout->addLayout(buttons);
    return side;
}

} // namespace qdsend
