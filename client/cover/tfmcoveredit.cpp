/*
 * Runs the cover page editor. A fixed-size picture shows the background page with one hidden
 * CoverMarker per variable, a button per variable places it, and a panel shows the selected
 * variable's position, size and font. All edits go into m_design, whose variables and selected
 * number the markers and the panel only mirror. showMarker and showProperties copy the model out;
 * marker signals and spin boxes write back through SelectVariable, MoveVariable and the change
 * handlers. Start must run first: it resets the design, loads a description in mode R, draws the
 * background and shows the markers. Save writes the description and records its path in
 * m_fileName.
 */
#include "tfmcoveredit.h"

#include "covermarker.h"
#include "formlook.h"
#include "qdpreview_fit.h"
#include "qdpreview_scale.h"
#include "qdresize.h"
#include "tiffpages.h"
#include "uiservices.h"

#include <QFont>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace qdcover {

using namespace qdcore;

namespace {

QLabel *valueLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // The labels can be selected so their values can be copied, but they cannot be edited.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QSpinBox *spinBox(QWidget *parent, const char *name, int low, int high)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(low, high);
    box->setMinimumWidth(70);
    // The style's grey text of a disabled field does not show on silver: the value stays legible.
    QPalette legible = box->palette();
    legible.setColor(QPalette::Disabled, QPalette::Text, legible.color(QPalette::Active, QPalette::Text));
    box->setPalette(legible);
    return box;
}

} // namespace

// m_design is built from m_face, so m_face must be initialised before it.
TfmCoverEdit::TfmCoverEdit(QDUiServices &ui, QWidget *parent)
    : QDialog(parent), m_ui(ui), m_face(InstalledCoverFace()), m_design(m_face)
{
    setObjectName(QStringLiteral("TfmCoverEdit"));
    setWindowTitle(QStringLiteral("Editor copertina"));
    new TQDResize(this);

    buildPicture();
    QWidget *buttons = buildButtons();
    QWidget *properties = buildProperties();
    bbOK = new QPushButton(QStringLiteral("OK"), this);
    bbOK->setObjectName(QStringLiteral("bbOK"));
    bbOK->setDefault(true);

    pmMarker = new QMenu(this);
    pmMarker->setObjectName(QStringLiteral("pmMarker"));
    miCancella = pmMarker->addAction(QStringLiteral("Cancella"));
    miCancella->setObjectName(QStringLiteral("miCancella"));
    miFont = pmMarker->addAction(QStringLiteral("Modifica carattere"));
    miFont->setObjectName(QStringLiteral("miFont"));

    auto *side = new QVBoxLayout;
    side->addWidget(buttons);
    side->addWidget(properties);
    side->addStretch();
    auto *okRow = new QHBoxLayout;
    okRow->addStretch();
    okRow->addWidget(bbOK);
    side->addLayout(okRow);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(Image1, 0, Qt::AlignTop);
    layout->addLayout(side);
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    connect(bbOK, &QPushButton::clicked, this, &TfmCoverEdit::Save);
    // bbFont acts on the selected variable. The menu actions act on m_menuVariable, the variable
    // recorded when the menu opened.
    connect(bbFont, &QPushButton::clicked, this, [this] { ChangeFont(m_design.selected); });
    connect(miCancella, &QAction::triggered, this, [this] { DeleteVariable(m_menuVariable); });
    connect(miFont, &QAction::triggered, this, [this] { ChangeFont(m_menuVariable); });
    // Both handlers ignore changes made while showProperties fills the boxes, through m_showing.
    for (QSpinBox *box : {edCaratteri, edRighe, edInter})
        connect(box, &QSpinBox::valueChanged, this, &TfmCoverEdit::propertyChanged);
    for (QSpinBox *box : {eX, eY})
        connect(box, &QSpinBox::valueChanged, this, &TfmCoverEdit::positionChanged);

    // No variable is selected yet, so the panel starts disabled and empty.
    enableProperties(false);
    showProperties();
}

void TfmCoverEdit::buildPicture()
{
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAccessibleName(QStringLiteral("Pagina"));
    // The picture is fixed to the cover area, so marker geometry in picture pixels is the same as
    // design coordinates.
    Image1->setFixedSize(CoverAreaWidth, CoverAreaHeight);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette white = Image1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Image1->setPalette(white);
    Image1->setAutoFillBackground(true);
    for (const CoverVariableInfo &info : CoverVariables) {
        auto *marker = new CoverMarker(info.number, Image1);
        // Markers is indexed by number - 1, so variable numbers start at 1.
        Markers[size_t(info.number - 1)] = marker;
        connect(marker, &CoverMarker::taken, this, &TfmCoverEdit::SelectVariable);
        connect(marker, &CoverMarker::moveWanted, this, &TfmCoverEdit::MoveVariable);
        connect(marker, &CoverMarker::menuWanted, this, &TfmCoverEdit::openMenu);
    }
}

QWidget *TfmCoverEdit::buildButtons()
{
    auto *box = new QGroupBox(QStringLiteral("VARIABILI DISPONIBILI"), this);
    box->setObjectName(QStringLiteral("gbVariabili"));
    auto *grid = new QGridLayout(box);
    int row = 0;
    // Rows follow CoverButtonOrder, while Buttons is still indexed by number - 1.
    for (const int number : CoverButtonOrder) {
        const CoverVariableInfo &info = CoverVariableOf(number);
        auto *swatch = new QFrame(box);
        // info.panel + 1 skips the first character of the panel name.
        swatch->setObjectName(QStringLiteral("s") + QLatin1String(info.panel + 1));
        swatch->setFixedSize(16, 16);
        swatch->setFrameShape(QFrame::Box);
        QPalette look = swatch->palette();
        look.setColor(QPalette::Window, QColor::fromRgb(info.colour));
        swatch->setPalette(look);
        swatch->setAutoFillBackground(true);
        auto *button = new QPushButton(QString::fromUtf8(info.button), box);
        button->setObjectName(QLatin1String(info.buttonName));
        Buttons[size_t(number - 1)] = button;
        // number is captured by value, so each button places its own variable.
        connect(button, &QPushButton::clicked, this, [this, number] { PlaceVariable(number); });
        grid->addWidget(swatch, row, 0);
        grid->addWidget(button, row, 1);
        ++row;
    }
    return box;
}

QWidget *TfmCoverEdit::buildProperties()
{
    auto *box = new QGroupBox(QStringLiteral("VARIABILE SELEZIONATA"), this);
    box->setObjectName(QStringLiteral("gbSelezionata"));
    lbVariabile = valueLabel(box, "lbVariabile");
    QFont bold = lbVariabile->font();
    bold.setBold(true);
    lbVariabile->setFont(bold);

    // These ranges only start the boxes off; showProperties narrows them to the selected field's
    // size.
    eX = spinBox(box, "eX", 0, CoverAreaWidth);
    eY = spinBox(box, "eY", 0, CoverAreaHeight);
    eX->setAccessibleName(QStringLiteral("Posizione X"));
    eY->setAccessibleName(QStringLiteral("Posizione Y"));
    // Typed values are not taken: the up-down buttons (or the arrow keys) move the field.
    for (QSpinBox *position : {eX, eY})
        position->findChild<QLineEdit *>()->setReadOnly(true);
    edCaratteri = spinBox(box, "edCaratteri", MinCharacters, MaxCharacters);
    edRighe = spinBox(box, "edRighe", MinLines, MaxLines);
    edInter = spinBox(box, "edInter", MinInterline, MaxInterline);

    lbCarattere = valueLabel(box, "lbCarattere");
    lbDimensione = valueLabel(box, "lbDimensione");
    lbBold = valueLabel(box, "lbBold");
    lbItalic = valueLabel(box, "lbItalic");
    lbUnderline = valueLabel(box, "lbUnderline");
    lbBold->setText(QStringLiteral("Bold"));
    lbItalic->setText(QStringLiteral("Italic"));
    lbUnderline->setText(QStringLiteral("Underline"));
    bbFont = new QPushButton(QStringLiteral("Modifica carattere"), box);
    bbFont->setObjectName(QStringLiteral("bbFont"));

    auto caption = [box](const QString &text, QWidget *buddy) {
        auto *label = new QLabel(text, box);
        label->setBuddy(buddy);
        return label;
    };
    auto *form = new QFormLayout(box);
    form->addRow(lbVariabile);
    auto *position = new QHBoxLayout;
    position->addWidget(eX);
    position->addWidget(eY);
    form->addRow(caption(QStringLiteral("Posizione"), eX), position);
    form->addRow(caption(QStringLiteral("Numero caratteri"), edCaratteri), edCaratteri);
    form->addRow(caption(QStringLiteral("Numero righe"), edRighe), edRighe);
    form->addRow(caption(QStringLiteral("Interlinea"), edInter), edInter);

    auto *fontBox = new QGroupBox(box);
    fontBox->setObjectName(QStringLiteral("gbCarattere"));
    auto *fontForm = new QFormLayout(fontBox);
    fontForm->addRow(caption(QStringLiteral("Carattere"), lbCarattere), lbCarattere);
    fontForm->addRow(caption(QStringLiteral("Dimensione"), lbDimensione), lbDimensione);
    auto *styles = new QHBoxLayout;
    styles->addWidget(lbBold);
    styles->addWidget(lbItalic);
    styles->addWidget(lbUnderline);
    styles->addStretch();
    // The style row's caption is the buddy of the Bold label.
    fontForm->addRow(caption(QStringLiteral("Stile"), lbBold), styles);
    fontForm->addRow(bbFont);
    form->addRow(fontBox);
    return box;
}

bool TfmCoverEdit::Start(const QString &mode, const QString &path)
{
    m_ok = false;
    m_fileName.clear();
    // The result and the design are reset on every Start, so a second run keeps nothing from the
    // first.
    m_design = CoverDesign(m_face);
    QString background = path;
    // In mode R the file is a description: it fills m_design and names the background image, which
    // replaces the path. Any other mode takes the path itself as the background.
    if (mode == QLatin1String("R")) {
        QString error;
        if (!LoadCoverDescription(path, m_design, background, &error, m_face)) {
            m_ui.ShowMessage(this, error);
            return false;
        }
    }
    if (!showBackground(background)) {
        m_ui.ShowMessage(this, QStringLiteral("Immagine di sfondo non leggibile: %1").arg(background));
        return false;
    }
    // The background is kept for Save, which writes it into the description.
    m_background = background;
    for (int n = 1; n <= CoverVariableCount; ++n)
        showMarker(n);
    // A loaded description may come with a selection, which enables the panel at once.
    enableProperties(m_design.selected != 0);
    showProperties();
    return true;
}

bool TfmCoverEdit::showBackground(const QString &path)
{
    double dpiX = 0, dpiY = 0;
    // Only the first page is shown; the resolution read with it goes into the natural size.
    const QImage page = qdtiff::readPage(path, 0, &dpiX, &dpiY);
    if (page.isNull())
        return false;
    // Scaled proportionally into the picture from its top left corner, square pixels.
    const QSize natural = qdpreview::naturalSize(page.size(), dpiX, dpiY);
    // With an area of 600x800, for example, a natural 1700x2200 page becomes 600x776; expandedTo
    // keeps at least 1x1.
    const QSize shown = natural.scaled(CoverAreaWidth, CoverAreaHeight, Qt::KeepAspectRatio).expandedTo({1, 1});
    Image1->setPixmap(QPixmap::fromImage(qdpreview::boxResample(page, shown)));
    return true;
}

void TfmCoverEdit::showMarker(int number)
{
    const CoverVariable &v = m_design.variable(number);
    CoverMarker *marker = Markers[size_t(number - 1)];
    // The marker is at least 1x1 even for a zero-sized field, and its placed flag alone decides
    // whether it is visible.
    marker->setGeometry(v.left, v.top, std::max(1, v.width), std::max(1, v.height));
    marker->setVisible(v.placed);
}

void TfmCoverEdit::PlaceVariable(int number)
{
    CoverVariable &v = m_design.variable(number);
    // Placing a variable that is already placed does nothing, so its button never moves or resets
    // it.
    if (v.placed)
        return;
    v.placed = true;
    showMarker(number);
    SelectVariable(number);
    // The arrow keys move it from here on.
    Markers[size_t(number - 1)]->setFocus();
}

void TfmCoverEdit::SelectVariable(int number)
{
    // Out-of-range or unplaced numbers are ignored, so a click on or focus to a hidden marker
    // never selects it.
    if (number < 1 || number > CoverVariableCount || !m_design.variable(number).placed)
        return;
    m_design.selected = number;
    showProperties();
    enableProperties(true);
}

void TfmCoverEdit::MoveVariable(int number, QPoint topLeft)
{
    CoverVariable &v = m_design.variable(number);
    if (!v.placed)
        return;
    // With a width of 120 in an area 600 wide, x runs from 0 to 480: a request at 550 becomes 480
    // and one at -10 becomes 0. A field wider than the area stays at 0.
    v.left = std::clamp(topLeft.x(), 0, std::max(0, CoverAreaWidth - v.width));
    v.top = std::clamp(topLeft.y(), 0, std::max(0, CoverAreaHeight - v.height));
    showMarker(number);
    // Only the selected variable's position is shown in the panel, so only its move refreshes it.
    if (number == m_design.selected)
        showProperties();
}

void TfmCoverEdit::DeleteVariable(int number)
{
    if (number < 1 || number > CoverVariableCount)
        return;
    m_design.variable(number).reset(number, m_face);
    if (m_design.selected == number)
        m_design.selected = 0;
    enableProperties(false);
    showProperties();
    // The focus goes to the field's button rather than on to another marker, which would take it
    // and select its field.
    if (Markers[size_t(number - 1)]->hasFocus())
        Buttons[size_t(number - 1)]->setFocus();
    showMarker(number);
}

void TfmCoverEdit::ChangeFont(int number)
{
    if (number < 1 || number > CoverVariableCount || !m_design.variable(number).placed)
        return;
    CoverVariable &v = m_design.variable(number);
    // The dialog opens on the variable's current font and styles.
    QFont font(v.fontName, v.fontSize);
    font.setBold(v.bold);
    font.setItalic(v.italic);
    font.setUnderline(v.underline);
    if (!m_ui.FontDialog(this, font))
        return;
    v.fontName = font.family();
    // pointSize() is -1 for a font sized in pixels, and the old size is then kept.
    if (font.pointSize() > 0)
        v.fontSize = font.pointSize();
    v.bold = font.bold();
    v.italic = font.italic();
    v.underline = font.underline();
    v.resize();
    MoveVariable(number, {v.left, v.top});   // a larger field stays inside the picture
    // SelectVariable refreshes the panel with the new font and size.
    SelectVariable(number);
}

void TfmCoverEdit::Save()
{
    // A description needs at least one placed variable.
    if (!m_design.anyPlaced()) {
        m_ui.ShowMessage(this, QStringLiteral("Deve essere creata almeno una variabile"));
        return;
    }
    QString path, error;
    // WriteCoverDescription chooses the output path and returns it in path; on failure the dialog
    // stays open with its message.
    if (!WriteCoverDescription(m_design, m_background, path, &error)) {
        m_ui.ShowMessage(this, error);
        return;
    }
    m_fileName = path;
    m_ok = true;
    accept();
}

void TfmCoverEdit::openMenu(int number, QPoint globalPos)
{
    // The number is kept so that the menu's actions still act on this variable if the selection
    // changes before one is chosen.
    m_menuVariable = number;
    pmMarker->popup(globalPos);
}

void TfmCoverEdit::showProperties()
{
    // m_showing stops the spin boxes' valueChanged from writing these values back into the design.
    m_showing = true;
    const int n = m_design.selected;
    // With no selection, a default CoverVariable fills the boxes and the texts are blanked.
    const CoverVariable &v = n ? m_design.variable(n) : CoverVariable();
    lbVariabile->setText(n ? v.caption : QString());
    // The position can go as far as the field stays inside the picture.
    eX->setRange(0, std::max(0, CoverAreaWidth - v.width));
    eY->setRange(0, std::max(0, CoverAreaHeight - v.height));
    // Values are set after the ranges, so a position that the new field size allows is not cut to
    // the previous field's range.
    eX->setValue(n ? v.left : 0);
    eY->setValue(n ? v.top : 0);
    edCaratteri->setValue(v.characters);
    edRighe->setValue(v.lines);
    edInter->setValue(v.interline);
    lbCarattere->setText(n ? v.fontName : QString());
    lbDimensione->setText(n ? QString::number(v.fontSize) : QString());
    // Each style label is visible only when that style is set.
    lbBold->setVisible(n && v.bold);
    lbItalic->setVisible(n && v.italic);
    lbUnderline->setVisible(n && v.underline);
    m_showing = false;
}

void TfmCoverEdit::enableProperties(bool enabled)
{
    // Lines and interline can be edited only for the comment variable; the other variables keep
    // theirs fixed.
    const bool comment = enabled && m_design.selected == CommentVariable;
    for (QWidget *w : std::initializer_list<QWidget *>{eX, eY, edCaratteri, bbFont})
        w->setEnabled(enabled);
    for (QSpinBox *box : {eX, eY})
        qdform::SetSilver(box, true);
    qdform::SetSilver(edCaratteri, !enabled);
    for (QSpinBox *box : {edRighe, edInter}) {
        box->setEnabled(comment);
        qdform::SetSilver(box, !comment);
    }
}

void TfmCoverEdit::propertyChanged()
{
    const int n = m_design.selected;
    if (m_showing || n == 0)
        return;
    CoverVariable &v = m_design.variable(n);
    v.characters = edCaratteri->value();
    // Only the comment variable takes lines and interline from the boxes.
    if (n == CommentVariable) {
        v.lines = edRighe->value();
        v.interline = edInter->value();
    }
    v.resize();
    MoveVariable(n, {v.left, v.top});   // a larger field stays inside the picture
}

void TfmCoverEdit::positionChanged()
{
    const int n = m_design.selected;
    if (m_showing || n == 0)
        return;
    // MoveVariable clamps the position and, for the selected variable, refreshes the panel; that
    // refresh runs under m_showing, so it does not come back here.
    MoveVariable(n, {eX->value(), eY->value()});
}

} // namespace qdcover
