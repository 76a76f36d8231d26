// What the windows that ask the server for a test share: "Esegui test" with the lamps "lib"
// (green while no test runs) and "occ" (red while the server works), and under "RISULTATO" the
// server's reply, line by line, whether the test succeeded or not.
#pragma once

#include <functional>

class QBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class TQDMXConn;

namespace qdadmin {

class ServerTestResult
{
public:
    // The controls, children of `window`, added to `layout`: the button row, then the result.
    ServerTestResult(QWidget *window, QBoxLayout *layout);

    // Lamps to busy (repainted at once), `send` sends the test's command on `conn`, its reply
    // lines into the result, lamps back to idle.
    void Run(TQDMXConn &conn, const std::function<void()> &send);
    // Lamps to idle.
    void ShowIdle();

    QPushButton *bbTest = nullptr;
    QLabel *lib = nullptr;
    QLabel *occ = nullptr;
    QPlainTextEdit *Memo1 = nullptr;

private:
    void light(bool busy);

    QWidget *m_window;
};

} // namespace qdadmin
