// The cover page editor on real widgets (offscreen): its controls, placing fields with the
// buttons, dragging and moving markers inside the picture, the field's size following its
// properties, the pop-up menu, the font dialog, and OK with and without fields; then the
// description it wrote opened again.
#include "covermarker.h"
#include "coverdesign.h"
#include "fontfile.h"
#include "guitest.h"
#include "scriptedui.h"
#include "tempfiles.h"
#include "testtiff.h"
#include "tfmcoveredit.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace qdcover;
using namespace qdcore;

namespace {

// Mouse events straight to a marker, positions in its own coordinates.
void mouse(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    const QPointF local(at);
    QMouseEvent event(type, local, w->mapToGlobal(local), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

QRect geometryOf(const CoverVariable &v)
{
    return QRect(v.left, v.top, v.width, v.height);
}

} // namespace

class TestCoverEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void controls();
    void placeByButton();
    void dragKeepsInside_data();
    void dragKeepsInside();
    void moveWithoutMouse();
    void sizeFollowsProperties();
    void popupMenu();
    void fontDialog();
    void okWritesDescriptionAndReopens();
    void unreadableFiles();

private:
    std::unique_ptr<TfmCoverEdit> editor(const QString &mode = QStringLiteral("S"), QString path = {});

    QTemporaryDir m_dir;
    QString m_page;
    std::unique_ptr<ScriptedUi> m_ui;
};

void TestCoverEdit::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_page = m_dir.filePath(QStringLiteral("page.tif"));
    QVERIFY(testtiff::write(m_page, {testtiff::faxPage(testtiff::letterImage(1728, 2292, 1, 1), 204, 196)}));
}

void TestCoverEdit::init()
{
    m_ui = std::make_unique<ScriptedUi>();
}

void TestCoverEdit::cleanup()
{
    if (!QTest::currentTestFailed())
        QVERIFY(m_ui->verifyAllUsed());
    m_ui.reset();
    qdutil::DeleteTempFiles();
}

std::unique_ptr<TfmCoverEdit> TestCoverEdit::editor(const QString &mode, QString path)
{
    auto e = std::make_unique<TfmCoverEdit>(*m_ui);
    if (!e->Start(mode, path.isEmpty() ? m_page : path))
        return {};
    e->show();
    if (!QTest::qWaitForWindowExposed(e.get()))
        return {};
    return e;
}

void TestCoverEdit::controls()
{
    auto e = editor();
    QVERIFY(e);
    QCOMPARE(e->windowTitle(), QStringLiteral("Editor copertina"));
    QCOMPARE(e->Image1->size(), QSize(385, 521));
    // The page is 1728 x 2385 square pixels: its height fills the picture.
    QCOMPARE(e->Image1->pixmap().size(), QSize(377, 521));
    QStringList captions;
    for (QPushButton *b : e->findChild<QGroupBox *>(QStringLiteral("gbVariabili"))->findChildren<QPushButton *>())
        captions << b->text();
    QCOMPARE(captions, (QStringList{"Destinatario", "Oggetto", "Identificativo fax", "Alla C.A.", "Reparto", "Mittente",
                                    "Reparto mitt.", "Data e ora", "Pagine", "Commento", "Verso"}));
    QStringList markers;
    for (const CoverVariableInfo &info : CoverVariables) {
        CoverMarker *m = e->findChild<CoverMarker *>(QLatin1String(info.panel));
        QVERIFY2(m && m->parentWidget() == e->Image1 && !m->isVisible(), info.panel);
        markers << m->toolTip();
        QCOMPARE(m->palette().color(QPalette::Window), QColor::fromRgb(info.colour));
        auto *swatch = e->findChild<QFrame *>(QStringLiteral("s") + QLatin1String(info.panel + 1));
        QVERIFY2(swatch && swatch->palette().color(QPalette::Window) == QColor::fromRgb(info.colour), info.panel);
    }
    QCOMPARE(markers, (QStringList{"Oggetto", "Destinatario", "Reparto des.", "Mittente", "Reparto mitt.", "Data e ora",
                                   "Pagine", "Righe commento", "Righe commento", "Esterno", "Identificativo fax"}));
    QCOMPARE(e->findChild<QGroupBox *>(QStringLiteral("gbSelezionata"))->title(), QStringLiteral("VARIABILE SELEZIONATA"));
    QCOMPARE(e->bbFont->text(), QStringLiteral("Modifica carattere"));
    QCOMPARE(e->miCancella->text(), QStringLiteral("Cancella"));
    QCOMPARE(e->miFont->text(), QStringLiteral("Modifica carattere"));
    // Starting from a page: nothing selected, nothing to change.
    for (QWidget *w : std::initializer_list<QWidget *>{e->eX, e->eY, e->edCaratteri, e->edRighe, e->edInter, e->bbFont})
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    QCOMPARE(qdtest::unnamedControls(e.get()), QStringList());
}

void TestCoverEdit::placeByButton()
{
    auto e = editor();
    QVERIFY(e);
    e->Buttons[0]->click();   // "Oggetto"
    CoverMarker *marker = e->Markers[0];
    QVERIFY(marker->isVisible());
    QCOMPARE(marker->geometry(), QRect(16, 16, 10, 6));
    QCOMPARE(e->Design().selected, 1);
    QCOMPARE(e->lbVariabile->text(), QStringLiteral("Oggetto"));
    QCOMPARE(QList<int>({e->eX->value(), e->eY->value(), e->edCaratteri->value()}), QList<int>({16, 16, 3}));
    QVERIFY(e->eX->isEnabled() && e->edCaratteri->isEnabled() && e->bbFont->isEnabled());
    QVERIFY(!e->edRighe->isEnabled() && !e->edInter->isEnabled());
    QCOMPARE(e->lbCarattere->text(), InstalledCoverFace());
    QCOMPARE(e->lbDimensione->text(), QStringLiteral("10"));
    QVERIFY(!e->lbBold->isVisible() && !e->lbItalic->isVisible() && !e->lbUnderline->isVisible());

    // The comment: lines and interline open.
    e->Buttons[CommentVariable - 1]->click();
    QCOMPARE(e->Design().selected, CommentVariable);
    QVERIFY(e->edRighe->isEnabled() && e->edInter->isEnabled());
    // The button of a placed field does nothing: the selection stays.
    e->Buttons[0]->click();
    QCOMPARE(e->Design().selected, CommentVariable);
    // A press on a marker selects its field.
    mouse(marker, QEvent::MouseButtonPress, {1, 1});
    mouse(marker, QEvent::MouseButtonRelease, {1, 1});
    QCOMPARE(e->Design().selected, 1);
    QVERIFY(!e->edRighe->isEnabled());
}

void TestCoverEdit::dragKeepsInside_data()
{
    QTest::addColumn<QPoint>("to");        // where the grabbed point goes, picture coordinates
    QTest::addColumn<QPoint>("topLeft");   // where the 66 x 6 marker ends
    QTest::newRow("inside") << QPoint(105, 201) << QPoint(100, 200);
    QTest::newRow("left of and above") << QPoint(-40, -3) << QPoint(0, 0);
    QTest::newRow("past the right and bottom") << QPoint(900, 700) << QPoint(385 - 66, 521 - 6);
    QTest::newRow("right edge exactly") << QPoint(385 - 66 + 5, 31) << QPoint(385 - 66, 30);
}

void TestCoverEdit::dragKeepsInside()
{
    QFETCH(QPoint, to);
    QFETCH(QPoint, topLeft);
    auto e = editor();
    QVERIFY(e);
    e->Buttons[5]->click();   // "Data e ora"
    e->edCaratteri->setValue(20);
    CoverMarker *marker = e->Markers[5];
    QCOMPARE(marker->size(), QSize(66, 6));
    const QPoint grab(5, 1);
    mouse(marker, QEvent::MouseButtonPress, grab);
    // Halfway, then to the target; each position relative to where the marker is at that moment.
    mouse(marker, QEvent::MouseMove, (marker->pos() + grab + to) / 2 - marker->pos());
    mouse(marker, QEvent::MouseMove, to - marker->pos());
    mouse(marker, QEvent::MouseButtonRelease, to - marker->pos());
    QCOMPARE(marker->pos(), topLeft);
    QCOMPARE(geometryOf(e->Design().variable(6)), QRect(topLeft, QSize(66, 6)));
    QCOMPARE(QPoint(e->eX->value(), e->eY->value()), topLeft);
    // Once released, moving the mouse no longer drags.
    mouse(marker, QEvent::MouseMove, {-30, -30});
    QCOMPARE(marker->pos(), topLeft);
}

// Without a mouse: a button places the field, the position's up-down buttons and the arrow keys
// on the marker move it, never out of the picture.
void TestCoverEdit::moveWithoutMouse()
{
    auto e = editor();
    QVERIFY(e);
    QApplication::setActiveWindow(e.get());
    QVERIFY(QTest::qWaitForWindowActive(e.get()));
    e->Buttons[6]->setFocus();
    QTest::keyClick(e->Buttons[6], Qt::Key_Space);   // "Pagine"
    QCOMPARE(e->Design().selected, 7);
    // The placed marker has the focus: the arrow keys move it at once.
    QVERIFY(e->Markers[6]->hasFocus());
    QTest::keyClick(e->Markers[6], Qt::Key_Up);
    QCOMPARE(e->Markers[6]->pos(), QPoint(16, 15));
    e->eX->setFocus();
    QTest::keyClick(e->eX, Qt::Key_Up);
    QTest::keyClick(e->eX, Qt::Key_PageUp);   // ten at a time
    e->eY->stepBy(-100);
    QCOMPARE(QPoint(e->Design().variable(7).left, e->Design().variable(7).top), QPoint(27, 0));
    QCOMPARE(e->Markers[6]->pos(), QPoint(27, 0));
    // The up-down buttons stop where the field touches the edge.
    e->eX->stepBy(1000);
    QCOMPARE(e->eX->value(), 385 - 10);
    QCOMPARE(e->Markers[6]->x(), 385 - 10);
    // The marker itself takes the focus and the arrow keys.
    e->Markers[6]->setFocus();
    QTest::keyClick(e->Markers[6], Qt::Key_Left);
    QTest::keyClick(e->Markers[6], Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(e->Markers[6]->pos(), QPoint(385 - 11, 10));
    QCOMPARE(QPoint(e->eX->value(), e->eY->value()), QPoint(385 - 11, 10));
    QTest::keyClick(e->Markers[6], Qt::Key_Right);
    QTest::keyClick(e->Markers[6], Qt::Key_Right);
    QCOMPARE(e->Markers[6]->x(), 385 - 10);
}

void TestCoverEdit::sizeFollowsProperties()
{
    auto e = editor();
    QVERIFY(e);
    e->Buttons[CommentVariable - 1]->click();
    e->eY->setValue(500);   // near the bottom
    e->edCaratteri->setValue(30);
    e->edRighe->setValue(3);
    e->edInter->setValue(4);
    const CoverVariable &v = e->Design().variable(CommentVariable);
    QCOMPARE(QList<int>({v.characters, v.lines, v.interline}), QList<int>({30, 3, 4}));
    // 30 x 10 / 3 wide, 3 lines of 6 and two interlines of 4 high, moved up to stay inside.
    QCOMPARE(geometryOf(v), QRect(16, 521 - 26, 100, 26));
    QCOMPARE(e->Markers[CommentVariable - 1]->geometry(), geometryOf(v));
    QCOMPARE(e->eY->value(), 521 - 26);
    QCOMPARE(e->eY->maximum(), 521 - 26);
    // Another field's lines are not the comment's.
    e->Buttons[1]->click();   // "Alla C.A."
    QVERIFY(!e->edRighe->isEnabled());
    QCOMPARE(e->edRighe->value(), 1);
    e->edCaratteri->setValue(20);
    QCOMPARE(geometryOf(e->Design().variable(2)), QRect(16, 16, 66, 6));
    QCOMPARE(e->Design().variable(CommentVariable).lines, 3);
}

// The marker's pop-up menu: "Cancella" hides it and resets its field.
void TestCoverEdit::popupMenu()
{
    auto e = editor();
    QVERIFY(e);
    QApplication::setActiveWindow(e.get());
    QVERIFY(QTest::qWaitForWindowActive(e.get()));
    e->Buttons[0]->click();   // "Oggetto"
    e->edCaratteri->setValue(12);
    e->eX->setValue(200);
    e->Buttons[1]->click();   // "Alla C.A." selected now
    CoverMarker *marker = e->Markers[0];
    marker->setFocus();
    QContextMenuEvent menu(QContextMenuEvent::Mouse, {2, 2}, marker->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(marker, &menu);
    QVERIFY(e->pmMarker->isVisible());
    QCOMPARE(e->Design().selected, 1);
    e->miCancella->trigger();
    e->pmMarker->close();
    QVERIFY(!marker->isVisible());
    const CoverVariable &v = e->Design().variable(1);
    QVERIFY(!v.placed);
    QCOMPARE(QList<int>({v.left, v.top, v.characters, v.width}), QList<int>({16, 16, 3, 10}));
    // Nothing selected, even for the keyboard: the focus went to the field's button, not to the
    // other marker.
    QCOMPARE(e->Design().selected, 0);
    QVERIFY(!e->edCaratteri->isEnabled() && !e->bbFont->isEnabled());
    QVERIFY(e->Markers[1]->isVisible());
    QVERIFY(e->Buttons[0]->hasFocus());
    // Placed again: from its defaults.
    e->Buttons[0]->click();
    QCOMPARE(marker->geometry(), QRect(16, 16, 10, 6));
}

void TestCoverEdit::fontDialog()
{
    auto e = editor();
    QVERIFY(e);
    e->Buttons[3]->click();   // "Mittente"
    QFont offered;
    m_ui->expectFontDialog([&offered](QFont &font) {
        offered = font;
        font = QFont(QStringLiteral("DejaVu Serif"), 14);
        font.setBold(true);
        font.setUnderline(true);
        return true;
    });
    e->bbFont->click();
    QCOMPARE(offered.family(), InstalledCoverFace());
    QCOMPARE(offered.pointSize(), 10);
    QVERIFY(!offered.bold() && !offered.italic() && !offered.underline());
    const CoverVariable &v = e->Design().variable(4);
    QCOMPARE(v.fontName, QStringLiteral("DejaVu Serif"));
    QCOMPARE(v.fontSize, 14);
    QVERIFY(v.bold && !v.italic && v.underline);
    QCOMPARE(e->lbCarattere->text(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(e->lbDimensione->text(), QStringLiteral("14"));
    QVERIFY(e->lbBold->isVisible() && !e->lbItalic->isVisible() && e->lbUnderline->isVisible());
    QCOMPARE(e->Markers[3]->size(), QSize(14, 8));

    // From the menu, for the marker's field; a cancelled dialog changes nothing.
    m_ui->expectFontDialog([](QFont &font) {
        font.setItalic(true);
        return false;
    });
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, {1, 1}, e->Markers[3]->mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(e->Markers[3], &menu);
    e->miFont->trigger();
    e->pmMarker->close();
    QVERIFY(!e->Design().variable(4).italic);
}

void TestCoverEdit::okWritesDescriptionAndReopens()
{
    if (GetFontFile(InstalledCoverFace()).isEmpty())
        QSKIP("no TrueType face for the fields");
    QString written;
    {
        auto e = editor();
        QVERIFY(e);
        m_ui->expectMessage(QStringLiteral("Deve essere creata almeno una variabile"));
        e->bbOK->click();
        QVERIFY(!e->Ok() && e->isVisible() && e->FileName().isEmpty());
        e->Buttons[10]->click();   // "Identificativo fax"
        e->eX->setValue(120);
        e->eY->setValue(44);
        e->Buttons[0]->click();    // "Oggetto"
        e->eY->setValue(300);
        e->bbOK->click();
        QVERIFY(e->Ok());
        QCOMPARE(e->result(), int(QDialog::Accepted));
        written = e->FileName();
    }
    QVERIFY(QFileInfo(written).fileName().startsWith(QLatin1String("xml")) && written.endsWith(QLatin1String(".xml")));
    QVERIFY(qdutil::RegisteredTempFiles().contains(written));

    auto again = editor(QStringLiteral("R"), written);
    QVERIFY(again);
    QCOMPARE(again->Markers[0]->geometry(), QRect(16, 300, 10, 6));
    QCOMPARE(again->Markers[10]->geometry(), QRect(120, 44, 10, 6));
    QVERIFY(again->Markers[0]->isVisible() && again->Markers[10]->isVisible() && !again->Markers[1]->isVisible());
    // The first field of the description is selected, its controls open.
    QCOMPARE(again->Design().selected, 1);
    QCOMPARE(again->lbVariabile->text(), QStringLiteral("Oggetto"));
    QVERIFY(again->edCaratteri->isEnabled());
    QCOMPARE(again->Image1->pixmap().size(), QSize(377, 521));
}

void TestCoverEdit::unreadableFiles()
{
    const QString notXml = m_dir.filePath(QStringLiteral("broken.xml"));
    QFile f(notXml);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write("<FAXcover><ImgType>TIF</ImgType><Img>SUkq") > 0);
    f.close();
    m_ui->expectMessage(QStringLiteral("Descrizione della copertina non leggibile: XML incompleto o non valido "
                                       "(riga 1: Premature end of document.)"))
        .expectMessage(QStringLiteral("Immagine di sfondo non leggibile: ") + notXml);
    TfmCoverEdit e(*m_ui);
    QVERIFY(!e.Start(QStringLiteral("R"), notXml));
    QVERIFY(!e.Start(QStringLiteral("S"), notXml));
}

QTEST_MAIN(TestCoverEdit)
#include "tst_coveredit.moc"
