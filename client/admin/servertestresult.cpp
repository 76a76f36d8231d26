/*
 * Builds the shared test controls into a caller's layout and drives the lamps around one test. Run
 * sets the lamps to busy, calls send, copies the connection's reply lines into the memo and sets
 * the lamps back to idle. ShowIdle lets a window show the idle lamps on its own.
 */
#include "servertestresult.h"

#include "formlook.h"
#include "qdmxconn.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace qdadmin {

ServerTestResult::ServerTestResult(QWidget *window, QBoxLayout *layout) : m_window(window)
{
    bbTest = qdform::Named(new QPushButton(QStringLiteral("Esegui test"), window), "bbTest");
    bbTest->setToolTip(QStringLiteral("Avvia il test"));
    bbTest->setAccessibleDescription(bbTest->toolTip());
    lib = qdform::Lamp(window, "lib", QStringLiteral("Libero"));
    occ = qdform::Lamp(window, "occ", QStringLiteral("Occupato"));
    Memo1 = qdform::Named(new QPlainTextEdit(window), "Memo1");
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setMinimumSize(420, 160);
    qdform::SetSilver(Memo1, true);

    auto *run = new QHBoxLayout;
    run->addWidget(bbTest);
    run->addStretch();
    run->addWidget(lib);
    run->addWidget(occ);
    layout->addLayout(run);
    layout->addWidget(qdform::CaptionLabel(QStringLiteral("RISULTATO"), Memo1, window));
    layout->addWidget(Memo1);
}

// Busy: lib takes the button colour and occ turns red. Idle: lib is green and occ takes the button
// colour. The accessible descriptions state the same.
void ServerTestResult::light(bool busy)
{
    const QColor buttonFace = m_window->palette().color(QPalette::Button);
    qdform::SetLampColour(lib, busy ? buttonFace : QColor(Qt::green));
    qdform::SetLampColour(occ, busy ? QColor(Qt::red) : buttonFace);
    lib->setAccessibleDescription(busy ? QStringLiteral("spento") : QStringLiteral("acceso"));
    occ->setAccessibleDescription(busy ? QStringLiteral("acceso") : QStringLiteral("spento"));
    // repaint paints at once rather than queueing a paint, so the busy lamps appear before send
    // runs.
    lib->repaint();
    occ->repaint();
}

void ServerTestResult::ShowIdle()
{
    light(false);
}

void ServerTestResult::Run(TQDMXConn &conn, const std::function<void()> &send)
{
    light(true);
    send();
    // Shown as the server wrote it, whether the test succeeded or not: its lines say which.
    Memo1->setPlainText(conn.ReplyLines().join(QLatin1Char('\n')));
    light(false);
}

} // namespace qdadmin
